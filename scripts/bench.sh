#!/usr/bin/env bash
# Measures the editor and writes docs/performance.md:
#   - the Google Benchmark suite of a Release build (build-bench/kv_bench);
#   - start-up to the title picture, whole process, headless;
#   - the window program's idle CPU over 10 s in the editor and in the
#     description entry, under Xvfb, and its peak resident memory;
#   - the web page in headless Chromium (scripts/bench-web.sh).
#
#   scripts/bench.sh [OUTPUT.md]      (default docs/performance.md)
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
for p in hyperfine time; do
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
cmake --build build-bench -j"$jobs" --target kv_bench kelvane kelvane-headless
bench="$root/build-bench"

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# ---- 1. the benchmark suite ----

echo "== kv_bench (5 repetitions, medians)"
bench_cmd=(build-bench/kv_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
           --benchmark_out_format=json --benchmark_out="$work/bench.json")
KV_BENCH_DATA="$root/data" "${bench_cmd[@]}" | tee "$work/bench.txt"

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
    if b["aggregate_name"] == "median":
        medians[b["run_name"]] = (b["real_time"], b["time_unit"], b)
    elif b["aggregate_name"] == "cv":
        cvs[b["run_name"]] = b["real_time"]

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
    "BM_PresentFrame/w:960/h:600/aspect:0": "one present: palette, indices to colours, 3x scaling into a 960 x 600 buffer",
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
    "BM_RenderMap32x34WithNumbers": "the same with hex numbers",
    "BM_RenderMap32x34ToPng": "the whole command: map text to PNG file",
}

rows = []
for name, (v, unit, b) in medians.items():
    cv = cvs.get(name)
    rows.append(f"| `{name}` | {fmt_time(v, unit)} | {cv * 100:.1f}% | {what.get(name, '')} |" if cv is not None
                else f"| `{name}` | {fmt_time(v, unit)} | | {what.get(name, '')} |")

copy = us("BM_Memcpy64000") if "BM_Memcpy64000" in medians else us("BM_CopyFullScreen")
def times_copy(name):
    return f"{us(name) / copy:.0f}x" if name in medians else "?"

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
w("which wrote this file. Nothing here is asserted by a test: run the script again to get the figures")
w("of your machine.")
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
w(f"| One present (960 x 600 window) | {fmt_time(*medians['BM_PresentFrame/w:960/h:600/aspect:0'][:2])} ({times_copy('BM_PresentFrame/w:960/h:600/aspect:0')} a 64,000-byte copy) | |")
w(f"| `redrawView` | {fmt_time(*medians['BM_RedrawView'][:2])} ({times_copy('BM_RedrawView')} a 64,000-byte copy) | |")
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
w("`build-bench/kv_bench`, Google Benchmark, 5 repetitions of each; the median wall time and the")
w("coefficient of variation across the repetitions. The drawing benchmarks use made-up tiles of the")
w("real sizes; the minimap ones run in the data folder with the real pictures. The save figure")
w(f"includes flushing the file to the disk ({'/tmp'}, ext4 on a virtual disk here), so it is mostly the disk's.")
w("")
w("| Benchmark | Median | CV | What it does |")
w("|---|---|---|---|")
lines.extend(sorted(rows))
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
w("## Reproducing")
w("")
w("    scripts/bench.sh                 # everything above, rewrites docs/performance.md")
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
with open(out, "w") as f:
    f.write("\n".join(lines))
print(open(out).read())
EOF

# ---- the web page in headless Chromium, in a section of its own ----
echo "== the web page"
scripts/bench-web.sh "$out"
