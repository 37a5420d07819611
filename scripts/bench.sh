#!/usr/bin/env bash
# Measures the editor and writes docs/performance.md:
#   - the Google Benchmark suite of a Release build (build-bench/kv_bench);
#   - start-up to the title picture, whole process, headless;
#   - the window program's idle CPU over 10 s in the editor (also after a
#     drag stroke, an undo and a fill) and in the description entry, under
#     Xvfb, and its peak resident memory;
#   - the web page in headless Chromium (scripts/bench-web.sh).
#
#   scripts/bench.sh [OUTPUT.md]      (default docs/performance.md)
#
# The file is written anew, but for the sections that stand between
# "<!-- NAME figures: ... -->" and "<!-- end of NAME figures -->" marks (the
# browser's, the hand-written fuzzing figures): they are kept as they were.
#
# The measurements go to a scratch folder; scripts/bench_report.py writes the
# page from them.
#
# Needs what scripts/install-deps.sh installs, plus hyperfine and time (both
# installed here when missing). Nothing here is a test: the figures are written
# down, never compared with a limit.
set -euo pipefail
source "$(dirname "$0")/../tests/e2e/lib/x11.sh"
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-docs/performance.md}
case "$out" in /*) ;; *) out="$root/$out" ;; esac
jobs=$(nproc)

scripts/install-deps.sh
extra=()
for p in hyperfine time libxtst-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || extra+=("$p")
done
if [ ${#extra[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${extra[@]}"
fi

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
echo "== Release build in build-bench"
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF >/dev/null
cmake --build build-bench -j"$jobs" --target kv_bench kelvane kelvane-headless kvtool
bench="$root/build-bench"

work=$(mktemp -d)
scratch=$work xvfb_pid="" wm_pid="" app_pid=""
trap e2e_cleanup EXIT  # the window program and Xvfb stopped, $work removed

# ---- 1. the benchmark suite ----

echo "== kv_bench (5 repetitions, medians)"
sync; sleep 2  # the build's writes go to disk before, not during, the timings
bench_cmd=(build-bench/kv_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
           --benchmark_filter=-BM_PngWrite --benchmark_out_format=json --benchmark_out="$work/bench.json")
KV_BENCH_DATA="$root/data" "${bench_cmd[@]}" | tee "$work/bench.txt"

# ---- 1b. the pictures the programs write, and a 32 x 34 map for the peers ----

echo "== PNG level and filter, on the real pictures"
mkdir "$work/maps"
cp data/* "$work/maps/"
python3 - "$work/maps/map1.dat" <<'PY'
# a 32 x 34 map of patches of terrain at mixed levels, as a person paints one
import random, sys
rng = random.Random(16)
w, h = 32, 34
seeds = [(rng.randrange(1, w + 1), rng.randrange(1, h + 1), rng.randrange(1, 6)) for _ in range(24)]
lines = [f" {w}  {h}  4 "]
for r in range(1, h + 1):
    for c in range(1, w + 1):
        t = min(seeds, key=lambda s: (s[0] - c) ** 2 + (s[1] - r) ** 2)[2]
        level = min(6, max(0, int(3 + 2.5 * ((c * 7 + r * 3) % 11) / 11 - 1.2 + rng.random())))
        lines.append(f" {t * 10 + level} ")
open(sys.argv[1], "w", newline="").write("\r\n".join(lines) + "\r\n")
PY
(cd "$work/maps" && "$bench/kvtool" render map1.dat -o render.png && "$bench/kvtool" minimap map1.dat -o minimap.png &&
 "$bench/kvtool" export map1.dat -o map.tmx)
(cd "$work/maps" && printf 'click 32 191\nclick %s\nclick %s\nclick 50 70\nclick 110 30\nshot shot.png\n' \
   "$(button_centre edit.but 7)" "$(button_centre edit.but 10)" >shot.script && "$bench/kelvane-headless" shot.script >/dev/null)
KV_BENCH_PNG="$work/maps" build-bench/kv_bench --benchmark_filter=BM_PngWrite --benchmark_min_time=0.2 \
  --benchmark_out_format=json --benchmark_out="$work/png.json" >/dev/null

# ---- 2. start-up to the title picture, headless ----

echo "== start-up to the title, headless"
mkdir "$work/headless"
cp data/* "$work/headless/"
echo "shot title.png" >"$work/headless/title.script"
(cd "$work/headless" && /usr/bin/time -v -o "$work/headless-time.txt" "$bench/kelvane-headless" title.script >/dev/null)
[ -s "$work/headless/title.png" ] || { echo "the headless run wrote no title.png" >&2; exit 1; }
(cd "$work/headless" && hyperfine --warmup 5 --runs 100 -N --export-json "$work/hyperfine.json" \
   "$bench/kelvane-headless title.script")

# ---- 3. the window program under Xvfb: idle CPU and peak memory ----

echo "== window program under Xvfb"
start_xvfb "$work" || { echo "Xvfb did not start" >&2; exit 1; }

button() { button_centre "data/$1" "$2"; }  # "X Y": the centre of button $2 of the .but file $1
settle() {  # the same picture three times in a row
  window_settle "$window" || { echo "the window never settled" >&2; exit 1; }
}
click_at() {  # a left click at screen pixel (X, Y), then wait for the window to settle
  xdotool mousemove --window "$window" $(( left + $1 * scale + scale / 2 )) $(( top + $2 * scale + scale / 2 ))
  settle
  xdotool click 1
  sleep 0.3
  settle
}
click_button() { click_at $(button "$1" "$2"); }
drag_at() {  # a left-button drag from screen pixel (X1, Y1) to (X2, Y2), then wait for the window to settle
  local i
  xdotool mousemove --window "$window" $(( left + $1 * scale + scale / 2 )) $(( top + $2 * scale + scale / 2 ))
  settle
  xdotool mousedown 1
  for i in 1 2 3 4; do
    xdotool mousemove --window "$window" $(( left + ($1 + ($3 - $1) * i / 4) * scale + scale / 2 )) \
      $(( top + ($2 + ($4 - $2) * i / 4) * scale + scale / 2 ))
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.3
  settle
}
# CPU time of every thread of process $1: "ticks nanoseconds" (utime + stime
# in clock ticks from /proc/PID/stat; run time in ns summed over the threads'
# /proc/PID/task/*/schedstat).
cpu_now() {
  local ticks ns=0 t
  ticks=$(sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}')
  for t in /proc/"$1"/task/*/schedstat; do ns=$(( ns + $(cut -d' ' -f1 "$t") )); done
  echo "$ticks $ns"
}
idle_cpu() {  # idle_cpu NAME: 10 s of the running window program, appended to idle.txt
  local a b
  sleep 1
  a=$(cpu_now "$app_pid")
  sleep 10
  b=$(cpu_now "$app_pid")
  local rss
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$app_pid/status")
  python3 - "$1" "$a" "$b" "$(getconf CLK_TCK)" "$rss" >>"$work/idle.txt" <<'EOF'
import sys
name, (t0, n0), (t1, n1), hz, rss = sys.argv[1], sys.argv[2].split(), sys.argv[3].split(), int(sys.argv[4]), sys.argv[5]
ticks, ns = int(t1) - int(t0), int(n1) - int(n0)
# the CPU time used before the 10 s shows that the counters are live
print(f"{name}\t{ticks}\t{ticks / hz * 1000:.0f}\t{ticks / hz / 10 * 100:.2f}\t{ns / 1e6:.2f}\t{ns / 1e9 / 10 * 100:.3f}"
      f"\t{int(n0) / 1e6:.1f}\t{rss}")
EOF
  tail -n1 "$work/idle.txt"
}

mkdir "$work/window"
cp data/* "$work/window/"
: >"$work/idle.txt"
(cd "$work/window" && exec /usr/bin/time -v -o "$work/window-time.txt" "$bench/kelvane") >"$work/window.out" 2>&1 &
time_pid=$!
window=$(timeout 20 xdotool search --sync --name "Kelvane Map Editor" | head -n1)
app_pid=$(xdotool getwindowpid "$window")
eval "$(xdotool getwindowgeometry --shell "$window")"  # WIDTH, HEIGHT
scale=$(( WIDTH / 320 < HEIGHT / 200 ? WIDTH / 320 : HEIGHT / 200 ))
left=$(( (WIDTH - 320 * scale) / 2 ))
top=$(( (HEIGHT - 200 * scale) / 2 ))
window_size="${WIDTH}x${HEIGHT}"
sleep 1
settle

click_at 32 191                        # title: CONTINUE
click_button edit.but 7                # a terrain
click_button edit.but 10               # one level up
click_at 50 70                         # paint two hexes
click_at 110 30
idle_cpu "editor (edit loop, pointer over the view)"
drag_at 30 150 250 110                 # a stroke across the view
idle_cpu "editor after a drag stroke (pointer over the view)"
xdotool key ctrl+z                     # undo it, then a Shift + click fill
sleep 0.3; settle
xdotool keydown shift click 1 keyup shift
sleep 0.3; settle
idle_cpu "editor after Ctrl+Z and a fill (pointer over the view)"
click_button edit.but 12               # options
click_button other.but 1               # description entry
idle_cpu "description entry (cursor shown, keyboard polled)"
xdotool key Escape                     # cancel
sleep 0.3; settle
click_button other.but 7               # minimap
click_at 150 100                       # dismiss it
click_button other.but 4               # the browser in load mode
click_button disk.but 5                # cancel
click_button other.but 9               # quit
xdotool mousemove --window "$window" $(( left + $(button erase.but 1 | cut -d' ' -f1) * scale )) \
  $(( top + $(button erase.but 1 | cut -d' ' -f2) * scale )) click 1
set +e; wait "$time_pid"; status=$?; set -e
app_pid=""
[ "$status" -eq 0 ] || { echo "the window program ended with status $status" >&2; cat "$work/window.out" >&2; exit 1; }

# ---- 3b. side by side: the editor, a bare SDL2 window, Tiled ----

echo "== side by side: build the probes"
cc -O2 -o "$work/xprobe" bench/probe/xprobe.c -lX11 -lXtst
cc -O2 -o "$work/bare_sdl" bench/probe/bare_sdl.c $(pkg-config --cflags --libs sdl2)
cc -O2 -shared -fPIC -o "$work/present_timer.so" bench/probe/present_timer.c $(pkg-config --cflags sdl2) -ldl
have_tiled=0
command -v tiled >/dev/null && have_tiled=1
mkdir -p "$work/home"  # Tiled keeps its settings here, not in the caller's home

# run_program NAME: the command line of one of the programs compared
run_program() {
  case "$1" in
    kelvane) echo "$bench/kelvane" ;;
    bare-c) echo "env LC_ALL=C XMODIFIERS=@im=none $work/bare_sdl" ;;
    bare) echo "$work/bare_sdl" ;;
    tiled) echo "env HOME=$work/home tiled $work/maps/map.tmx" ;;
  esac
}
title_of() {
  case "$1" in kelvane) echo "Kelvane Map Editor" ;; bare*) echo "Bare SDL2 window" ;; tiled) echo "Tiled" ;; esac
}
programs=(kelvane bare bare-c)
[ "$have_tiled" = 1 ] && programs+=(tiled)
stop_program() {  # PID: ends it and waits until it is gone
  kill "$1" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.05; done
  kill -9 "$1" 2>/dev/null || true
}

echo "== launch to the first drawn picture, interleaved, 20 rounds"
: >"$work/launch.txt"
for round in $(seq 20); do
  for p in "${programs[@]}"; do
    ms=0 pid=""
    read -r ms _ pid < <(cd "$work/window" && "$work/xprobe" launch "$(title_of "$p")" 8 $(run_program "$p") || true) || true
    echo "$p ${ms:-0}" >>"$work/launch.txt"
    [ -n "${pid:-}" ] && stop_program "$pid"
  done
done

# wakeups_now PID: context switches of all its threads (each one a wake-up)
wakeups_now() {
  local n=0 t
  for t in /proc/"$1"/task/*/status; do
    n=$(( n + $(awk '/^(non)?voluntary_ctxt_switches:/ {s += $2} END {print s}' "$t") ))
  done
  echo "$n"
}
# idle_peer PROGRAM SCREEN PID: 10 s of a program left alone, appended to peers.txt
idle_peer() {
  local a b wa wb
  sleep 1
  a=$(cpu_now "$3"); wa=$(wakeups_now "$3")
  sleep 10
  b=$(cpu_now "$3"); wb=$(wakeups_now "$3")
  echo "$1	$2	$(( ${b#* } - ${a#* } ))	$(( wb - wa ))	$(awk '/^VmHWM:/ {print $2}' "/proc/$3/status")" \
    >>"$work/peers.txt"
  tail -n1 "$work/peers.txt"
}
# at WINDOW X Y: window pixel of screen pixel (X, Y) of the editor's view
view_x() { echo $(( left + $1 * scale + scale / 2 )); }
view_y() { echo $(( top + $1 * scale + scale / 2 )); }

echo "== idle, wake-ups and memory on five screens; click-to-screen"
: >"$work/peers.txt"
: >"$work/clicks.txt"
rm -f "$work/presents-kelvane.txt" "$work/presents-bare.txt"
read -r _ window app_pid < <(cd "$work/window" && KV_PRESENT_LOG="$work/presents-kelvane.txt" \
  LD_PRELOAD="$work/present_timer.so" "$work/xprobe" launch "Kelvane Map Editor" 8 "$bench/kelvane")
read -r _ bare_window bare_pid < <(KV_PRESENT_LOG="$work/presents-bare.txt" LD_PRELOAD="$work/present_timer.so" \
  "$work/xprobe" launch "Bare SDL2 window" 8 "$work/bare_sdl")
idle_peer bare "its window" "$bare_pid"
xdotool windowraise "$window"
settle
idle_peer kelvane "title" "$app_pid"
click_at 32 191                        # title: CONTINUE
click_button edit.but 7                # a terrain
click_button edit.but 10               # one level up
idle_peer kelvane "editor" "$app_pid"
# click-to-screen: 20 hexes, each still cleared, so each click changes it;
# 4 rounds of 5 clicks on each window, the window clicked raised first
hexes=()
for i in 0 1 2 3 4 5 6 7 8 9; do
  for j in 2 6; do hexes+=("$(view_x $(( 20 * i + 10 )))" "$(view_y $(( 20 * j + 10 + (i % 2) * 10 )))"); done
done
for round in 0 1 2 3; do
  xdotool windowraise "$window"; settle
  "$work/xprobe" click "$window" "${hexes[@]:$(( round * 10 )):10}" | sed 's/^/kelvane /' >>"$work/clicks.txt"
  xdotool windowraise "$bare_window"; sleep 0.5
  "$work/xprobe" click "$bare_window" 100 100 300 300 500 200 700 400 900 500 | sed 's/^/bare /' >>"$work/clicks.txt"
done
xdotool windowraise "$window"; settle
click_button edit.but 12               # options
click_button other.but 1               # description entry
idle_peer kelvane "description entry" "$app_pid"
xdotool key Escape
sleep 0.3; settle
click_button other.but 7               # minimap
idle_peer kelvane "minimap" "$app_pid"
click_at 150 100                       # dismiss it
click_button other.but 4               # the browser in load mode
idle_peer kelvane "map browser" "$app_pid"
click_button disk.but 5                # cancel
stop_program "$app_pid"
stop_program "$bare_pid"
app_pid=""
if [ "$have_tiled" = 1 ]; then
  read -r _ tiled_window tiled_pid < <("$work/xprobe" launch "Tiled" 8 $(run_program tiled))
  sleep 2
  idle_peer tiled "the map open" "$tiled_pid"
  stop_program "$tiled_pid"
fi

echo "== kvtool render against tmxrasterizer"
render_cmds=("$bench/kvtool render $work/maps/map1.dat -o $work/maps/r.png")
have_raster=0
if command -v tmxrasterizer >/dev/null; then
  have_raster=1
  render_cmds+=("tmxrasterizer --no-smoothing $work/maps/map.tmx $work/maps/t.png")
fi
# Every run starts with nothing else waiting to be written (Tiled saves its
# session as it ends): the render's fsync would otherwise wait for it too.
(cd "$work/maps" && hyperfine --warmup 3 --runs 20 -N --prepare sync --export-json "$work/render.json" \
   "${render_cmds[@]}")

# ---- 4. docs/performance.md, written from $work by scripts/bench_report.py ----

echo "== writing $out"
python3 "$root/scripts/bench_report.py" "$work" "$out" "$window_size" "$(git rev-parse --short HEAD 2>/dev/null || echo unknown)" \
  "$("${CXX:-c++}" --version | head -n1)" "$load_before"

# ---- the web page in headless Chromium, in a section of its own ----
echo "== the web page"
scripts/bench-web.sh "$out"
