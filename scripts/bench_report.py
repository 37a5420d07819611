#!/usr/bin/env python3
"""Writes docs/performance.md from what scripts/bench.sh measured.

    scripts/bench_report.py WORK OUT WINDOW_SIZE COMMIT COMPILER LOAD_BEFORE

WORK is bench.sh's scratch folder with its measurements (bench.json, png.json,
hyperfine.json, render.json, headless-time.txt, window-time.txt, idle.txt,
launch.txt, clicks.txt, peers.txt, presents-*.txt); OUT the page to write. The
sections of an existing OUT that stand between "<!-- NAME figures: ... -->" and
"<!-- end of NAME figures -->" marks are kept as they are. Prints the page.
"""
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
