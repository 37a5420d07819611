#!/usr/bin/env python3
"""Measures the editor's web page in Debian's headless Chromium and prints a
Markdown section for docs/performance.md (or puts it there with --into FILE,
replacing the section it wrote before).

  tests/web/measure_web.py SITE_DIR DATA_DIR [--into FILE]

- load to first frame: window.kelvane.firstFrameMs (navigation start to the
  animation frame after the first picture), 10 loads, each in a new browser
  context (nothing cached, storage empty), served from 127.0.0.1;
- click to frame: a real mouse press on a hex to the moment the new picture is
  put on the canvas (performance.now() in the page's pointerdown listener,
  window.kelvane.lastFrameMs), 60 clicks that each change the hex;
- idle: 10 s in the editor with no input: times the program was woken
  (window.kelvane.wakeups) and CPU time of all Chromium processes
  (/proc/PID/stat utime + stime) and of the page's renderer alone;
- transfer size: each file of the site gzipped (gzip -9), as a server that
  compresses would send it."""

import gzip
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kelvane_browser as kb  # noqa: E402

BEGIN = "<!-- browser figures: tests/web/measure_web.py -->"
END = "<!-- end of browser figures -->"


def process_tree(root):
    """Pids of root and all its descendants."""
    children = {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            fields = open("/proc/%s/stat" % pid).read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(pid))
    out, todo = [], [root]
    while todo:
        pid = todo.pop()
        out.append(pid)
        todo.extend(children.get(pid, []))
    return out


def cpu_ticks(pid):
    try:
        fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    except OSError:
        return 0
    return int(fields[11]) + int(fields[12])


def is_renderer(pid):
    try:
        return b"--type=renderer" in open("/proc/%d/cmdline" % pid, "rb").read()
    except OSError:
        return False


def main():
    args = sys.argv[1:]
    into = None
    if "--into" in args:
        i = args.index("--into")
        into = args[i + 1]
        del args[i:i + 2]
    if len(args) != 2:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    site_dir, data_dir = args
    hz = os.sysconf("SC_CLK_TCK")

    sizes = []
    for name in sorted(os.listdir(site_dir)):
        raw = open(os.path.join(site_dir, name), "rb").read()
        sizes.append((name, len(raw), len(gzip.compress(raw, 9))))

    load = " ".join(open("/proc/loadavg").read().split()[:3])
    site = kb.Site(site_dir)
    browser = kb.Chromium()
    try:
        loads = []
        for _ in range(10):
            page = browser.new_page()
            page.open(site.url)
            loads.append(page.evaluate("kelvane.firstFrameMs"))
            page.close()

        page = browser.new_page()
        page.open(site.url)
        play = lambda s: page.play(kb.expand_buttons(s, data_dir), os.devnull)  # noqa: E731
        play("click 10 190\n")
        page.evaluate("document.getElementById('screen-area').addEventListener('pointerdown',"
                      " function() { window.pressedAt = performance.now(); }, true)")
        clicks = []
        for i in range(60):
            # alternate two terrains so that every click draws a new hex
            play("click @edit.but:%d\n" % (5 + i % 2))
            page.press("left", 2 * (25 + 20 * (i % 10)), 15 + 40 * (i // 10 % 4))
            page.wait_idle()
            clicks.append(page.evaluate("kelvane.lastFrameMs - window.pressedAt"))

        # idle: the pointer rests over the view, nothing happens for 10 s
        page.move(2 * 140, 100)
        page.wait_idle()
        time.sleep(1)
        pids = process_tree(browser.process.pid)
        renderers = [p for p in pids if is_renderer(p)]
        wake_before = page.evaluate("kelvane.wakeups")
        all_before = sum(cpu_ticks(p) for p in pids)
        rend_before = sum(cpu_ticks(p) for p in renderers)
        time.sleep(10)
        all_after = sum(cpu_ticks(p) for p in pids)
        rend_after = sum(cpu_ticks(p) for p in renderers)
        wakeups = page.evaluate("kelvane.wakeups") - wake_before
        page.close()
        version = subprocess.run(["chromium", "--version"], capture_output=True, text=True).stdout.strip()
    finally:
        browser.close()
        site.close()

    def ms(ticks):
        return ticks * 1000.0 / hz

    lines = [BEGIN, "## In the browser", "",
             "The web page (`scripts/build-web.sh`, Debian's emscripten, `-O3`) in %s, headless, no GPU," % version,
             "served from 127.0.0.1 by Python's http.server; measured by `scripts/bench-web.sh`",
             "(`tests/web/measure_web.py`), which drives the page over the DevTools protocol with real",
             "mouse events on the canvas. Each figure is measured the same way every time. Load average",
             "when the run began: %s (1, 5, 15 min): the machine has 2 cores, shared." % load, "",
             "| What | Measured |", "|---|---|",
             "| Load to first frame (navigation to the title picture drawn), 10 loads | median %.0f ms (min %.0f, max %.0f) |"
             % (statistics.median(loads), min(loads), max(loads)),
             "| Click to frame (mouse press on a hex to the new picture on the canvas), 60 clicks | median %.2f ms (max %.2f) |"
             % (statistics.median(clicks), max(clicks)),
             "| Idle, 10 s in the editor: program wake-ups | %d |" % wakeups,
             "| Idle, 10 s in the editor: CPU of the page's renderer process | %.0f ms (%.2f%% of a core) |"
             % (ms(rend_after - rend_before), ms(rend_after - rend_before) / 100.0),
             "| Idle, 10 s in the editor: CPU of all Chromium processes | %.0f ms (%.2f%% of a core) |"
             % (ms(all_after - all_before), ms(all_after - all_before) / 100.0),
             "| Transfer size, gzipped (gzip -9), whole page | %.1f KB (%.1f KB unpacked) |"
             % (sum(s[2] for s in sizes) / 1000.0, sum(s[1] for s in sizes) / 1000.0),
             "", "| File | Size | Gzipped |", "|---|---|---|"]
    lines += ["| `%s` | %d bytes | %d bytes |" % s for s in sizes]
    lines += ["", "Load to first frame is `window.kelvane.firstFrameMs`: from the start of navigation to the",
              "animation frame after the first picture was put on the canvas; it includes fetching and compiling",
              "the program and its data, and reading the maps folder from IndexedDB. Click to frame runs from the",
              "page's own `pointerdown` listener to the `putImageData` of the new picture. Idle CPU is",
              "`/proc/PID/stat` utime + stime (clock ticks of %d ms) of every Chromium process, before and" % (1000 // hz),
              "after 10 s with the pointer resting over the view: the program itself sleeps until the next DOM",
              "event, so what remains is the browser's own work.", END, ""]
    section = "\n".join(lines)
    if into:
        text = open(into).read() if os.path.exists(into) else ""
        if BEGIN in text and END in text:
            text = text[:text.index(BEGIN)] + section + text[text.index(END) + len(END) + 1:]
        else:
            text = text.rstrip("\n") + "\n\n" + section
        open(into, "w").write(text)
    print(section)
    return 0


if __name__ == "__main__":
    sys.exit(main())
