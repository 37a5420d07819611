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

# ---- 4. docs/performance.md ----

echo "== writing $out"
python3 - "$work" "$out" "$window_size" "$(git rev-parse --short HEAD 2>/dev/null || echo unknown)" \
  "$("${CXX:-c++}" --version | head -n1)" "$load_before" <<'EOF'
import json, os, platform, re, subprocess, sys, datetime

work, out, window_size, commit, compiler, load_before = sys.argv[1:7]

def read(p):
    with open(os.path.join(work, p)) as f:
        return f.read()

def timev(p, key):
    m = re.search(r"^\s*" + re.escape(key) + r":\s*(.+)$", read(p), re.M)
    return m.group(1).strip() if m else "?"

cpu = "?"
for line in open("/proc/cpuinfo"):
    if line.startswith("model name"):
        cpu = line.split(":", 1)[1].strip()
        break
mem_kib = int(re.search(r"MemTotal:\s+(\d+)", open("/proc/meminfo").read()).group(1))
nproc = os.cpu_count()
today = datetime.date.today().isoformat()

bench = json.loads(read("bench.json"))
medians, cvs = {}, {}
for b in bench["benchmarks"]:
    if b.get("run_type") != "aggregate":
        continue
    # CPU time: on a shared 2-core machine wall time also counts the waits for
    # a core that other processes hold
    if b["aggregate_name"] == "median":
        medians[b["run_name"]] = (b["cpu_time"], b["time_unit"], b)
    elif b["aggregate_name"] == "cv":
        cvs[b["run_name"]] = b["cpu_time"]

def fmt_time(value, unit):
    ns = value * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[unit]
    if ns < 1e3:
        return f"{ns:.1f} ns"
    if ns < 1e6:
        return f"{ns / 1e3:.2f} µs"
    return f"{ns / 1e6:.2f} ms"

def us(name):
    v, unit, _ = medians[name]
    return v * {"ns": 1e-3, "us": 1, "ms": 1e3, "s": 1e6}[unit]

what = {
    "BM_CopyFullScreen": "copy 64,000 bytes (memcpy), for scale",
    "BM_Memcpy64000": "copy 64,000 bytes (memcpy), for scale",
    "BM_PresentFrame/w:960/h:600/aspect:0": "one whole present: indices to colours, 3x scaling into a 960 x 600 buffer (hot in cache)",
    "BM_PresentFrame/w:960/h:720/aspect:1": "one present, 960 x 720 with the 4:3 view",
    "BM_PresentFrame/w:1920/h:1080/aspect:0": "one present, full screen 1920 x 1080 (5x with bars)",
    "BM_RedrawView": "`redrawView`: the 14 x 9 hexes of the view",
    "BM_PaintHex": "paint one hex (`paintHexAt`)",
    "BM_DrawText24": "`drawText` of a 24-character description",
    "BM_DrawFrame": "`drawFrame`",
    "BM_SaveMap32x34": "save a 32 x 34 map (`saveMap`: file written, flushed, index record)",
    "BM_LoadMap32x34": "load a 32 x 34 map (`loadMap`)",
    "BM_FormatMapFile32x34": "the text of a 32 x 34 map file alone",
    "BM_ParseMapFile32x34": "reading that text alone",
    "BM_ShowMinimap/size:1": "the minimap of a 16 x 17 map: plaques read, blocks drawn, view and frame drawn again",
    "BM_ShowMinimap/size:4": "the minimap of a 32 x 34 map, the same",
    "BM_MinimapBlocks32x34": "the 1088 blocks of a 32 x 34 minimap alone",
    "BM_RenderMap32x34": "`kvtool render`: lay out a 32 x 34 map (640 x 691 picture)",
    "BM_RenderMap32x34WithNumbers": "`kvtool render --numbers`: the same map, rows spread apart, each hex's number in 3 x 5 digits in a band above its tile (640 x 966 picture)",
    "BM_RenderMap32x34ToPng": "the whole command: map text to PNG file",
    "BM_PresentHexChange": "one 20 x 21 tile put, the changed area taken and only its rectangle converted into the 960 x 600 frame",
    "BM_FillRegion32x34": "flood fill of a 32 x 34 map of one code: 1,088 hexes, the fill alone",
    "BM_FillStep32x34": "Shift + click on that map: state taken, 1,088 hexes filled, the step recorded, the view redrawn",
    "BM_UndoFill32x34": "Ctrl+Z of a full-map fill (1,088 hexes back): step undone, view and both labels redrawn",
    "BM_RedoFill32x34": "Ctrl+Y of a full-map fill, the same",
    "BM_History10000/paints": "10,000 steps of one painted hex, recorded as the editor records them (memory in the table below)",
    "BM_History10000/strokes": "10,000 strokes of 12 hexes each",
    "BM_History10000/fills": "10,000 full-map fills of 1,088 hexes each (the worst case)",
    "BM_History10000/mixed": "10,000 steps; of every 20: 14 one-hex paints, 5 strokes of 12, 1 fill of 272 hexes",
}

rows = []
for name, (v, unit, b) in medians.items():
    cv = cvs.get(name)
    rows.append(f"| `{name}` | {fmt_time(v, unit)} | {cv * 100:.1f}% | {what.get(name, '')} |" if cv is not None
                else f"| `{name}` | {fmt_time(v, unit)} | | {what.get(name, '')} |")

copy = us("BM_Memcpy64000") if "BM_Memcpy64000" in medians else us("BM_CopyFullScreen")
def times_copy(name):
    return f"{us(name) / copy:.1f}x" if name in medians else "?"

hf = json.loads(read("hyperfine.json"))["results"][0]
idle = [line.split("\t") for line in read("idle.txt").strip().splitlines()]

head_rss = int(timev("headless-time.txt", "Maximum resident set size (kbytes)"))
win_rss = int(timev("window-time.txt", "Maximum resident set size (kbytes)"))

def mib(kib):
    return f"{kib / 1024:.1f} MiB"

lines = []
w = lines.append
w("# Performance, measured")
w("")
w("Every figure below was measured by `scripts/bench.sh` (also `cmake --build build --target bench`),")
w("which wrote this file; the sections between `<!-- ... figures -->` marks are kept from the file as")
w("it was and say how they were measured. Nothing here is asserted by a test: run the script again to")
w("get the figures of your machine.")
w("")
w("## The machine")
w("")
w(f"- Date: {today}; commit {commit}")
w(f"- CPU: {cpu}, {nproc} cores (`nproc`); memory {mem_kib / 1024 / 1024:.1f} GiB")
w(f"- System: {platform.system()} {platform.release()}; compiler: {compiler}; Release build (`-O3`)")
w(f"- Display: Xvfb (no GPU), 24-bit; window {window_size} (the default scale 3)")
w(f"- Load average when the run began: {load_before} (1, 5, 15 min)")
w("")
w("## Summary")
w("")
w("| What | Measured | Target |")
w("|---|---|---|")
w(f"| One present (960 x 600 window), conversion alone | {fmt_time(*medians['BM_PresentFrame/w:960/h:600/aspect:0'][:2])} ({times_copy('BM_PresentFrame/w:960/h:600/aspect:0')} a 64,000-byte copy) | at most 60x |")
w(f"| `redrawView` | {fmt_time(*medians['BM_RedrawView'][:2])} ({times_copy('BM_RedrawView')} a 64,000-byte copy) | at most 2x |")
w(f"| One hex painted and presented (its rectangle only) | {fmt_time(*medians['BM_PresentHexChange'][:2])} ({times_copy('BM_PresentHexChange')} a 64,000-byte copy) | at most 5x |")
w(f"| Paint one hex | {fmt_time(*medians['BM_PaintHex'][:2])} | |")
w(f"| Save a 32 x 34 map | {fmt_time(*medians['BM_SaveMap32x34'][:2])} | |")
w(f"| Load a 32 x 34 map | {fmt_time(*medians['BM_LoadMap32x34'][:2])} | |")
w(f"| Minimap of a 32 x 34 map | {fmt_time(*medians['BM_ShowMinimap/size:4'][:2])} | |")
w(f"| Copy 64,000 bytes (for scale) | {fmt_time(copy, 'us')} | |")
w(f"| Start-up to the title picture, headless, whole process | {hf['mean'] * 1000:.1f} ms ± {hf['stddev'] * 1000:.1f} ms (mean ± σ of {len(hf['times'])} runs) | |")
for name, ticks, ms, pct, sched_ms, sched_pct, before_ms, rss in idle:
    w(f"| Idle CPU over 10 s: {name} | {sched_pct}% of a core ({sched_ms} ms of CPU in 10 s) | under 1% |")
w(f"| Peak resident memory, window program, whole session | {mib(win_rss)} | under 40 MiB |")
w(f"| Peak resident memory, headless start-up | {mib(head_rss)} | |")
w("")
w("## The benchmark suite")
w("")
w("`build-bench/kv_bench`, Google Benchmark, 5 repetitions of each; the median CPU time and the")
w("coefficient of variation across the repetitions (CPU time, as other work shares the machine). The drawing benchmarks use made-up tiles of the")
w("real sizes; the minimap ones run in the data folder with the real pictures. The save figure")
w(f"includes flushing the file to the disk ({'/tmp'}, ext4 on a virtual disk here), so it is mostly the disk's.")
w("")
w("| Benchmark | Median | CV | What it does |")
w("|---|---|---|---|")
lines.extend(sorted(rows))
history = sorted((n, b) for n, (_, _, b) in medians.items() if "bytes" in b)
if history:
    w("")
    w("Memory of 10,000 steps of undo history (`BM_History10000`): heap in use after the steps as glibc counts")
    w("it (`mallinfo2`, allocator overhead included), and the bytes the step records and their changed cells take.")
    w("")
    w("| Steps | Heap held | A step | Steps' own bytes |")
    w("|---|---|---|---|")
    for n, b in history:
        w(f"| {n.split('/')[-1]} | {b['bytes'] / 2**20:.2f} MiB | {b['bytes_per_step']:.0f} B | {b['payload_bytes'] / 2**20:.2f} MiB |")
w("")
w("## Whole process")
w("")
w("Start-up to the title picture: `kelvane-headless` with a one-line script `shot title.png`, in a")
w("folder holding copies of the data files: the process starts, checks the files, loads the palette")
w("and the fifteen start-up files, draws the title, writes it as a PNG and ends.")
w("")
w(f"- hyperfine, {len(hf['times'])} runs after 5 warm-up runs: mean {hf['mean'] * 1000:.2f} ms, σ {hf['stddev'] * 1000:.2f} ms,"
  f" min {hf['min'] * 1000:.2f} ms, max {hf['max'] * 1000:.2f} ms (user {hf['user'] * 1000:.2f} ms, system {hf['system'] * 1000:.2f} ms)")
w(f"- `/usr/bin/time -v`, one run: peak resident {mib(head_rss)}")
w("")
w("Idle CPU of the window program (`build-bench/kelvane`, default scale) under Xvfb, with the pointer")
w("resting over the window and no input, over 10 s: CPU time of all its threads, read before and after")
w("`sleep 10` from `/proc/PID/task/*/schedstat` (nanoseconds) and from `/proc/PID/stat` (utime + stime,")
w("clock ticks of 10 ms).")
w("")
w("| Screen | utime + stime in 10 s | schedstat in 10 s | Share of one core | CPU used before (schedstat) | VmRSS then |")
w("|---|---|---|---|---|---|")
for name, ticks, ms, pct, sched_ms, sched_pct, before_ms, rss in idle:
    w(f"| {name} | {ticks} ticks ({ms} ms) | {sched_ms} ms | {sched_pct}% | {before_ms} ms | {mib(int(rss))} |")
w("")
w("The CPU time used before each measurement (start-up, drawing, the clicks that led there) shows")
w("that the counters are read from the right, live process.")
w("")
w("Peak resident memory of the window program: `/usr/bin/time -v build-bench/kelvane` over a whole")
w("session — title, editor with hexes painted, options, description entry, minimap, map browser, quit —")
w(f"maximum resident set size {win_rss} KiB = {mib(win_rss)}. It includes SDL2 and the X11")
w("libraries; the frame buffer is a plain memory surface (no OpenGL).")
w("")
# ---- side by side ----
import statistics

def median(xs):
    return statistics.median(xs) if xs else None

def lines_of(p):
    path = os.path.join(work, p)
    return [l.split() for l in open(path).read().splitlines() if l.strip()] if os.path.exists(path) else []

launch = {}
for name, ms in lines_of("launch.txt"):
    if float(ms) > 0:
        launch.setdefault(name, []).append(float(ms))
clicks = {}
for name, us_ in lines_of("clicks.txt"):
    clicks.setdefault(name, []).append(float(us_) / 1000)
peers = [l.split("\t") for l in read("peers.txt").strip().splitlines()]
presents = {}
for who in ("kelvane", "bare"):
    for px, took in lines_of(f"presents-{who}.txt"):
        presents.setdefault(who, []).append((int(px), float(took) / 1000))
win_w, win_h = (int(v) for v in window_size.split("x"))
whole_px = win_w * win_h
hex_px = 60 * 63  # one 20 x 21 tile at scale 3

def idle_of(name):
    return [p for p in peers if p[0] == name]

def fmt_ms(v):
    return "—" if v is None else (f"{v:.2f} ms" if v < 10 else f"{v:.1f} ms")

def ratio(a, b):
    return "" if a is None or b is None or b == 0 else f"{a / b:.2f}x"

have_tiled = "tiled" in launch or bool(idle_of("tiled"))
rss = {n: max((int(p[4]) for p in idle_of(n)), default=None) for n in ("kelvane", "bare", "tiled")}
idle_rate = {n: (max((int(p[3]) for p in idle_of(n)), default=None)) for n in ("kelvane", "bare", "tiled")}
render = json.loads(read("render.json"))["results"]
render_ms = [r["median"] * 1000 for r in render]
raster_ms = render_ms[1] if len(render_ms) > 1 else None
kv_present_whole = median([t for px, t in presents.get("kelvane", []) if px == whole_px])
kv_present_hex = median([t for px, t in presents.get("kelvane", []) if px == hex_px])
bare_present = median([t for px, t in presents.get("bare", []) if px == whole_px])

w("## Side by side")
w("")
w("Measured in the same run under the same Xvfb, interleaved where it says so: the editor")
w("(`build-bench/kelvane`), a bare SDL2 window program of the same size built by the script")
w("(`bench/probe/bare_sdl.c`: `SDL_GetWindowSurface` + `SDL_UpdateWindowSurface`, eight colour bars,")
w("repainting the whole window on a click, idling in `SDL_WaitEvent`), and Tiled " +
  ("with the same 32 x 34 map exported by `kvtool export`." if have_tiled else "(not installed here: its column is empty)."))
w("Ratios are ours divided by theirs: below 1 is better.")
w("")
w("| What | Kelvane | Bare SDL2 | Tiled | Kelvane / bare | Kelvane / Tiled |")
w("|---|---|---|---|---|---|")
lk, lb, lt = median(launch.get("kelvane", [])), median(launch.get("bare", [])), median(launch.get("tiled", []))
w(f"| Launch to the first drawn picture (median of {len(launch.get('kelvane', []))}, interleaved) | {fmt_ms(lk)} | {fmt_ms(lb)} | {fmt_ms(lt)} | {ratio(lk, lb)} | {ratio(lk, lt)} |")
ck, cb = median(clicks.get("kelvane", [])), median(clicks.get("bare", []))
w(f"| Click to screen (median of {len(clicks.get('kelvane', []))}, alternating) | {fmt_ms(ck)} | {fmt_ms(cb)} | — | {ratio(ck, cb)} | |")
w(f"| One present in the running program, whole {window_size} window | {fmt_ms(kv_present_whole)} | {fmt_ms(bare_present)} | — | {ratio(kv_present_whole, bare_present)} | |")
w(f"| One present in the running program, one painted hex | {fmt_ms(kv_present_hex)} | — | — | | |")
def mib_or(v):
    return "—" if v is None else mib(v)
w(f"| Peak resident memory (VmHWM) | {mib_or(rss['kelvane'])} | {mib_or(rss['bare'])} | {mib_or(rss['tiled'])} | {ratio(rss['kelvane'], rss['bare'])} | {ratio(rss['kelvane'], rss['tiled'])} |")
wk = idle_rate["kelvane"]
w(f"| Wake-ups in 10 s idle (worst screen) | {wk if wk is not None else '—'} | {idle_rate['bare'] if idle_rate['bare'] is not None else '—'} | {idle_rate['tiled'] if idle_rate['tiled'] is not None else '—'} | | |")
w(f"| `kvtool render` of 32 x 34 against `tmxrasterizer --no-smoothing`, whole process (hyperfine median of 20, each run after `sync`) | {fmt_ms(render_ms[0])} | — | {fmt_ms(raster_ms)} | | {ratio(render_ms[0], raster_ms)} |")
if "bare-c" in launch:
    lc = median(launch["bare-c"])
    w("")
    w("What the X input method and the locale cost SDL's start: the bare window started with `LC_ALL=C")
    w(f"XMODIFIERS=@im=none` took {fmt_ms(lc)} against {fmt_ms(lb)} as started in the caller's locale")
    w(f"(`LANG={os.environ.get('LANG', '')}` here; {ratio(lc, lb)}), interleaved with the rounds above. The editor reads printable")
    w("ASCII only and sets both for itself before SDL starts; typing in the description entry is unchanged")
    w("(tests/e2e/window_flow.sh and window_pixels.sh type into it).")
w("")
w("Idle: 10 s left alone after each screen was drawn; CPU from `/proc/PID/task/*/schedstat`, wake-ups")
w("as the voluntary and involuntary context switches of all threads (`/proc/PID/task/*/status`).")
w("")
w("| Program | Screen | CPU in 10 s | Wake-ups in 10 s | VmHWM then |")
w("|---|---|---|---|---|")
for name, screen, ns, wakes, hwm in peers:
    w(f"| {name} | {screen} | {int(ns) / 1e6:.2f} ms | {wakes} | {mib(int(hwm))} |")
w("")
w("How each is measured (`bench/probe/`):")
w("")
w("- Launch: `xprobe launch` forks the program and reads the screen back from the X server until a window")
w("  with the program's title shows at least 8 colours in a 32 x 20 grid of samples (the title picture,")
w("  the colour bars, Tiled's map and panels).")
w("- Click to screen: `xprobe click` moves the pointer onto a hex (an unpainted one each time, with a")
w("  terrain picked) or a point of the bare window, waits 150 ms, clicks with XTest and reads a 9 x 9")
w("  square back until it differs: the time until the changed pixels are on the X server.")
w("- Present in the running program: `present_timer.so`, loaded with `LD_PRELOAD`, times from the")
w("  program's `SDL_GetWindowSurface` to the return of `SDL_UpdateWindowSurface(Rects)`, which on X11")
w("  waits for the server to take the picture (XSync): conversion plus the server's copy, cold caches")
w("  and all. Whole-window presents come from the title, the screens drawn whole and re-exposures; hex")
w("  presents are the 60 x 63 rectangles of the painted hexes.")
w("")
w("### PNG writing: level and filter")
w("")
w("`BM_PngWrite` writes the real pictures (`kvtool render` and `kvtool minimap` of the 32 x 34 map above,")
w("a screenshot of the editor) at each zlib level and row filter. Time per write (to /tmp) and file size;")
w("the row marked ◀ is what the programs use (maps: level 6 with UP; screenshots: level 6 unfiltered,")
w("libpng's own choice for palette pictures).")
w("")
png = json.loads(read("png.json"))
grid = {}
for b in png["benchmarks"]:
    if "label" not in b:
        continue
    pic, _, level, flt = b["label"].split()
    grid.setdefault(pic, []).append((int(level), flt, b["cpu_time"], int(b["bytes"])))
chosen = {"render": (6, "up"), "minimap": (6, "up"), "shot": (6, "none")}
for pic in ("render", "minimap", "shot"):
    rows_ = grid.get(pic, [])
    if not rows_:
        continue
    base = next((r for r in rows_ if r[0] == 6 and r[1] == "none"), rows_[0])
    w(f"| {pic}: level, filter | Time | Size | Time / level 6 none | Size / level 6 none |")
    w("|---|---|---|---|---|")
    for level, flt, t, size in sorted(rows_, key=lambda r: (r[0], r[1])):
        mark = " ◀" if (level, flt) == chosen[pic] else ""
        w(f"| {level}, {flt}{mark} | {t:.0f} µs | {size} B | {t / base[2]:.2f} | {size / base[3]:.3f} |")
    w("")
w("## Reproducing")
w("")
w("    scripts/bench.sh                 # everything above, rewrites docs/performance.md but for its marked sections")
w("")
w("or piece by piece, from the top of the sources:")
w("")
w("    cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF")
w("    cmake --build build-bench -j$(nproc) --target kv_bench kelvane kelvane-headless")
w("    KV_BENCH_DATA=$PWD/data build-bench/kv_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true")
w("    mkdir /tmp/kv && cp data/* /tmp/kv && cd /tmp/kv && echo 'shot title.png' > title.script")
w("    hyperfine --warmup 5 --runs 100 -N '/path/to/build-bench/kelvane-headless title.script'")
w("    /usr/bin/time -v /path/to/build-bench/kelvane-headless title.script")
w("    # under Xvfb, the window program in a folder with the data files:")
w("    /usr/bin/time -v /path/to/build-bench/kelvane     # leave it idle, then:")
w("    cat /proc/$(pgrep -n kelvane)/stat; sleep 10; cat /proc/$(pgrep -n kelvane)/stat   # fields 14 + 15")
w("")
w("The script drives the window with xdotool (pointer and keys) and reads button places from the")
w("`.but` files. Release figures on a 2-core virtual machine vary by a few percent from run to run;")
w("the CV column shows by how much for each benchmark.")
w("")
# Sections written elsewhere stand between "<!-- NAME figures: ... -->" and
# "<!-- end of NAME figures -->" (with the heading right above the first, if
# any): they are kept as the old file has them, in its order, after ours. The
# browser's is then rewritten in place by scripts/bench-web.sh.
kept = []
if os.path.exists(out):
    old = open(out).read().splitlines()
    i = 0
    while i < len(old):
        m = re.fullmatch(r"<!-- (.+?) figures: .*-->", old[i].strip())
        if m:
            end = next((j for j in range(i + 1, len(old)) if old[j].strip() == f"<!-- end of {m.group(1)} figures -->"), None)
            if end is not None:
                start = i - 1 if i > 0 and old[i - 1].startswith("#") else i
                kept.append("\n".join(old[start:end + 1]))
                i = end + 1
                continue
        i += 1
for section in kept:
    w(section)
    w("")
with open(out, "w") as f:
    f.write("\n".join(lines))
print(open(out).read())
EOF

# ---- the web page in headless Chromium, in a section of its own ----
echo "== the web page"
scripts/bench-web.sh "$out"
