#!/usr/bin/env python3
"""The editor's web page in Debian's headless Chromium, against kelvane-headless.

  tests/web/browser_e2e.py SITE_DIR HEADLESS DATA_DIR

1. Scenario scripts (tests/web/scenarios/*.script, and one long generated
   script) are played in the page and in kelvane-headless: every shot must be
   pixel-identical and every map file byte-identical.
2. A saved map survives reloading the page, and loads back as it was.
3. "Download all" gives a .zip of exactly the stored files, a single download
   gives the file; uploading that .zip into an empty browser gives the same
   files byte for byte, kept across a reload; uploading over a file asks first.
4. A storage write that fails makes a save show the editor's own message
   "cannot write the file! map not saved.", as kelvane-headless shows it for
   a map file it may not replace, and the stored map stays as it was.
5. The 4:3 view and a small window (scale 1) still put every click where
   kelvane-headless puts it; quitting tells the page, and "Start again"
   brings the editor back.
6. The single-file page (site-single/ beside SITE_DIR), opened from file://,
   gives the same pictures and files and keeps its maps across a reload.
7. The page's title is the window's: the hex under the pointer, the brush,
   and a leading "*" while the map has unsaved changes; leaving the page asks
   first only then, not on a fresh page nor right after a save.

Each part runs in a browser context of its own (empty storage); Chromium runs
with a fresh profile and is driven over its DevTools socket."""

import io
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kelvane_browser as kb  # noqa: E402

from PIL import Image  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


expand = kb.expand_buttons


def pixels(png_bytes):
    image = Image.open(io.BytesIO(png_bytes))
    return image.size, image.convert("RGB").tobytes()


def generated_script(data_dir, seed=15, commands=320):
    """A long editing session: brushes, painting, scrolling, shots, a save."""
    rng = random.Random(seed)
    lines = ["click 10 190", "click @edit.but:12", "click @other.but:2", "click @sizemap.but:4", "click @other.but:8"]
    shots = 0
    while len(lines) < commands:
        r = rng.random()
        if r < 0.6:
            lines.append("click %d %d" % (rng.randrange(0, 280), rng.randrange(0, 190)))
        elif r < 0.75:
            lines.append("click @edit.but:%d" % rng.randrange(5, 10))
        elif r < 0.85:
            lines.append("click @edit.but:%d" % rng.choice((10, 11)))
        elif r < 0.95:
            lines.append("click @edit.but:%d" % rng.randrange(1, 5))
        else:
            shots += 1
            lines.append("shot long-%02d.png" % shots)
    lines += ["click @edit.but:12", "click @other.but:1", "type generated %d" % seed, "key enter",
              "click @other.but:5", "click @disk.but:4", "click @other.but:8", "shot long-end.png"]
    return expand("\n".join(lines) + "\n", data_dir)


class Test:
    def __init__(self, site_dir, headless, data_dir):
        self.site_dir, self.headless, self.data_dir = site_dir, os.path.abspath(headless), data_dir
        self.work = tempfile.mkdtemp(prefix="kelvane-web-e2e-")
        self.passed, self.failed = 0, 0

    def check(self, condition, what):
        if condition:
            self.passed += 1
        else:
            self.failed += 1
            print("FAIL: " + what, file=sys.stderr)
        return condition

    def folder(self, name, with_data=True):
        path = os.path.join(self.work, name)
        os.makedirs(path)
        if with_data:
            for f in os.listdir(self.data_dir):
                shutil.copy(os.path.join(self.data_dir, f), path)
        return path

    def run_headless(self, folder, script):
        with open(os.path.join(folder, "run.script"), "w") as f:
            f.write(script)
        r = subprocess.run([self.headless, "run.script"], cwd=folder, capture_output=True, timeout=300)
        if r.returncode != 0 or r.stderr:
            raise kb.BrowserError("kelvane-headless: status %d, %s" % (r.returncode, r.stderr.decode(errors="replace")))

    def map_files(self, folder):
        data = set(os.listdir(self.data_dir))
        out = {}
        for name in os.listdir(folder):
            # the desktop's lock file is no map: the page locks with the browser's own locks
            if name in data or name in ("run.script", ".kelvane.lock") or name.endswith(".png"):
                continue
            out[name] = open(os.path.join(folder, name), "rb").read()
        return out

    def compare(self, label, script, page, headless_dir, browser_dir):
        """Plays script in the page; compares its shots and files with kelvane-headless's."""
        self.run_headless(headless_dir, script)
        left = page.play(script, browser_dir)
        self.check(left == 0, "%s: the program ended in the browser at line %d" % (label, left))
        shots = sorted(line.split(None, 1)[1].strip() for line in script.splitlines() if line.startswith("shot "))
        for shot in shots:
            want = pixels(open(os.path.join(headless_dir, shot), "rb").read())
            got = pixels(open(os.path.join(browser_dir, shot), "rb").read())
            self.check(got[0] == (320, 200), "%s: %s is %s, not 320 x 200" % (label, shot, got[0]))
            if not self.check(want == got, "%s: %s differs from kelvane-headless's" % (label, shot)):
                print("  kept in " + browser_dir, file=sys.stderr)
        want, got = self.map_files(headless_dir), page.files()
        self.check(sorted(want) == sorted(got), "%s: maps folder %s, kelvane-headless wrote %s" %
                   (label, sorted(got), sorted(want)))
        for name in sorted(set(want) & set(got)):
            self.check(want[name] == got[name], "%s: %s differs from kelvane-headless's" % (label, name))
        return len(shots)

    # ---- the parts ----

    def scenarios(self, browser, site):
        scripts = []
        for name in sorted(os.listdir(os.path.join(HERE, "scenarios"))):
            if name.endswith(".script"):
                scripts.append((name, expand(open(os.path.join(HERE, "scenarios", name)).read(), self.data_dir)))
        scripts.append(("generated", generated_script(self.data_dir)))
        for label, script in scripts:
            page = browser.new_page()
            try:
                page.open(site.url)
                n = self.compare(label, script, page, self.folder(label + "-headless"),
                                 self.folder(label + "-browser", False))
                print("%s: %d commands, %d shots compared" % (label, len(script.splitlines()), n))
            finally:
                page.close()

    def persistence_and_transfer(self, browser, site):
        downloads = self.folder("downloads", False)
        page = browser.new_page(downloads)
        try:
            page.open(site.url)
            first = expand("click 10 190\nclick @edit.but:8\nclick 45 45\nclick 65 25\nclick @edit.but:12\n"
                           "click @other.but:1\ntype kept across reloads\nkey enter\nclick @other.but:5\n"
                           "click @disk.but:4\nclick @other.but:8\n", self.data_dir)
            second = expand("click 10 190\nclick @edit.but:12\nclick @other.but:4\nclick @disk.but:3\n"
                            "click @other.but:8\nshot reloaded.png\n", self.data_dir)
            headless_dir, browser_dir = self.folder("reload-headless"), self.folder("reload-browser", False)
            self.run_headless(headless_dir, first)
            page.play(first, browser_dir)
            before = page.files()
            self.check(sorted(before) == ["manames.dat", "map1.dat"], "saved files: %s" % sorted(before))
            self.check(before == self.map_files(headless_dir), "saved files differ from kelvane-headless's")
            page.reload()
            self.check(page.files() == before, "the maps folder changed across a reload")
            self.compare("reload", second, page, headless_dir, browser_dir)

            # download all, and one file
            page.evaluate("document.getElementById('download-all').click()")
            archive = self.wait_download(browser, downloads, "kelvane-maps.zip")
            with zipfile.ZipFile(archive) as z:
                self.check(z.testzip() is None, "the .zip's checksums are wrong")
                got = {n: z.read(n) for n in z.namelist()}
            self.check(got == before, "download all gave %s" % sorted(got))
            page.evaluate("document.querySelector('#map-list a[title=\"Download map1.dat\"]').click()")
            single = self.wait_download(browser, downloads, "map1.dat")
            self.check(open(single, "rb").read() == before["map1.dat"], "the downloaded map1.dat differs")
        finally:
            page.close()

        # upload into an empty browser, kept across a reload
        page = browser.new_page()
        try:
            page.open(site.url)
            self.upload(page, [archive])
            page.wait_for("kelvane.listFiles().indexOf('map1.dat') >= 0", "the uploaded files")
            page.wait_for("document.getElementById('message').textContent.indexOf('Uploaded') === 0",
                          "the upload to be stored")
            self.check(page.files() == before, "uploading the .zip gave other files")
            page.reload()
            self.check(page.files() == before, "the uploaded files were not kept across a reload")
            # over an existing file: the page asks, and "no" keeps the file
            other = os.path.join(self.work, "map1.dat")
            with open(other, "wb") as f:
                f.write(b" 16            17            1 \r\n" + b" 11 \r\n" * 272)
            asked = len(browser.dialogs)
            browser.dialog_answer = False
            self.upload(page, [other])
            page.wait_for("document.getElementById('message').textContent === 'Nothing was uploaded.'",
                          "the refused upload")
            self.check(len(browser.dialogs) == asked + 1 and browser.dialogs[-1]["type"] == "confirm",
                       "uploading over map1.dat did not ask")
            self.check(page.files() == before, "a refused upload changed the files")
            browser.dialog_answer = True
            self.upload(page, [other])
            page.wait_for("document.getElementById('message').textContent.indexOf('Uploaded') === 0",
                          "the accepted upload")
            self.check(page.files()["map1.dat"] == open(other, "rb").read(), "an accepted upload did not replace")
        finally:
            browser.dialog_answer = True
            page.close()

    def wait_download(self, browser, folder, name):
        path = os.path.join(folder, name)
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            done = [e for e in browser.events if e.get("method") == "Browser.downloadProgress" and
                    e["params"].get("state") == "completed"]
            if done and os.path.exists(path):
                browser.events = [e for e in browser.events if e not in done]
                return path
            browser.pump(0.05)
        raise kb.BrowserError("no download of " + name)

    def upload(self, page, paths):
        document = page.call("DOM.getDocument")["root"]["nodeId"]
        node = page.call("DOM.querySelector", nodeId=document, selector="#upload")["nodeId"]
        page.call("DOM.setFileInputFiles", nodeId=node, files=[os.path.abspath(p) for p in paths])

    def failed_sync(self, browser, site):
        old_map = b" 16            17            1 \r\n" + b" 56 \r\n" * 272
        old_index = b"OLD MAP".ljust(24, b" ")
        script = expand("click 10 190\nclick @edit.but:6\nclick 25 15\nclick @edit.but:12\nclick @other.but:5\n"
                        "click @disk.but:3\nclick @overwrit.but:1\nshot message.png\nclick 5 5\n"
                        "shot after.png\n", self.data_dir)
        # kelvane-headless may not replace a map file marked read-only: the same message
        headless_dir = self.folder("failed-headless")
        open(os.path.join(headless_dir, "map1.dat"), "wb").write(old_map)
        open(os.path.join(headless_dir, "manames.dat"), "wb").write(old_index)
        os.chmod(os.path.join(headless_dir, "map1.dat"), 0o444)
        files = ("Module.kv.writeFiles([{name: 'map1.dat', bytes: new Uint8Array([%s])}, "
                 "{name: 'manames.dat', bytes: new Uint8Array([%s])}]).catch(function() {})" %
                 (",".join(map(str, old_map)), ",".join(map(str, old_index))))
        for label, broken_before_load in (("full storage", False), ("no storage at all", True)):
            browser_dir = self.folder("failed-browser-" + label.replace(" ", "-"), False)
            page = browser.new_page()
            try:
                if broken_before_load:
                    # a browser that refuses the page any storage (as some private modes do)
                    page.call("Page.addScriptToEvaluateOnNewDocument", source=(
                        "indexedDB.open = function() {"
                        " throw new DOMException('The operation is insecure.', 'SecurityError'); };"))
                page.open(site.url)
                page.evaluate(files, await_promise=True)
                if broken_before_load:
                    self.check("cannot be saved" in page.evaluate("document.getElementById('storage-line').textContent"),
                               "%s: the page does not say that maps cannot be saved" % label)
                else:
                    # every write to IndexedDB fails from here on, as when the disk is full
                    page.evaluate("IDBObjectStore.prototype.put = function() {"
                                  " throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); }")
                self.compare(label, script, page, headless_dir, browser_dir)
                self.check(page.files()["map1.dat"] == old_map, "%s: the failed save changed map1.dat" % label)
                if not broken_before_load:
                    page.reload()
                    self.check(page.files() == {"map1.dat": old_map, "manames.dat": old_index},
                               "%s: the stored maps changed after a failed save" % label)
            finally:
                page.close()

    def view_and_ending(self, browser, site):
        """The 4:3 view and a smaller window keep every click where it belongs;
        quitting tells the page, and "Start again" brings the editor back."""
        first = expand("click 10 190\nclick @edit.but:9\nclick 25 15\nclick 265 185\nclick @edit.but:10\n"
                       "shot aspect.png\n", self.data_dir)
        second = expand("click @edit.but:6\nclick 145 105\nclick 5 5\nclick @edit.but:12\nshot small.png\n"
                        "click @other.but:9\nclick @erase.but:1\n", self.data_dir)
        headless_dir, browser_dir = self.folder("view-headless"), self.folder("view-browser", False)
        self.run_headless(headless_dir, first + second)
        page = browser.new_page()
        try:
            page.open(site.url)
            page.evaluate("document.getElementById('aspect').click()")
            page.wait_idle()
            rect = page.canvas_rect()
            self.check(rect[2:] == [640, 480], "the 4:3 view is %s, not 640 x 480" % rect[2:])
            area = page.evaluate("(function(){var r=document.getElementById('screen-area').getBoundingClientRect();"
                                 "return [r.left, r.top, r.width, r.height];})()")
            self.check(abs((rect[0] - area[0]) * 2 + rect[2] - area[2]) <= 1 and
                       abs((rect[1] - area[1]) * 2 + rect[3] - area[3]) <= 1, "the view is not centred")
            page.play(first, browser_dir)
            page.call("Emulation.setDeviceMetricsOverride", width=700, height=500, deviceScaleFactor=1, mobile=False)
            page.wait_for("document.getElementById('screen').getBoundingClientRect().width === 320",
                          "the view at scale 1 in a small window")
            page.wait_idle()
            page.play(second, browser_dir)
            for shot in ("aspect.png", "small.png"):
                want = pixels(open(os.path.join(headless_dir, shot), "rb").read())
                got = pixels(open(os.path.join(browser_dir, shot), "rb").read())
                self.check(want == got, "%s differs from kelvane-headless's" % shot)
            page.wait_for("kelvane.ended !== null", "the end of the program")
            self.check(page.evaluate("kelvane.ended") == 0, "the program ended with %s" % page.evaluate("kelvane.ended"))
            self.check(page.evaluate("!document.getElementById('ended').hidden"), "the page does not say it ended")
            # the map went with the program: the plain title, nothing to lose by leaving
            self.check(page.evaluate("document.title") == "Kelvane Map Editor V1.2" and
                       page.evaluate("kelvane.unsaved") is False, "the ended editor's title reads '%s'" %
                       page.evaluate("document.title"))
            page.evaluate("document.getElementById('start-again').click()")
            page.wait_for("kelvane.firstFrameMs > 0 && kelvane.ended === null && kelvane.waiting",
                          "the editor started again")
            self.check(page.evaluate("localStorage.getItem('kelvane.aspect')") == "1", "the 4:3 choice was not kept")
        finally:
            page.close()


    def single_file(self, browser, site):
        """The site-single/ variant, opened from file://: it runs the same, keeps
        its maps, and its "Download all" (fflate, inside the page's one script)
        gives them as a .zip."""
        index = os.path.join(os.path.dirname(os.path.abspath(self.site_dir)), "site-single", "index.html")
        if not self.check(os.path.exists(index), "no single-file page at " + index):
            return
        script = expand("click 10 190\nclick @edit.but:7\nclick 45 45\nclick @edit.but:12\nclick @other.but:1\n"
                        "type from the disk\nkey enter\nclick @other.but:5\nclick @disk.but:4\nclick @other.but:8\n"
                        "shot single.png\n", self.data_dir)
        downloads = self.folder("single-downloads", False)
        page = browser.new_page(downloads)
        try:
            page.open("file://" + index)
            self.compare("single file", script, page, self.folder("single-headless"),
                         self.folder("single-browser", False))
            saved = page.files()
            page.reload()
            self.check(page.files() == saved and "map1.dat" in saved, "the single-file page did not keep its map")
            page.evaluate("document.getElementById('download-all').click()")
            with zipfile.ZipFile(self.wait_download(browser, downloads, "kelvane-maps.zip")) as z:
                self.check(z.testzip() is None and {n: z.read(n) for n in z.namelist()} == saved,
                           "the single-file page's download all did not give its maps")
        finally:
            page.close()

    def title_and_leaving(self, browser, site):
        """document.title reads as the desktop window's title
        (tests/e2e/window_editing.sh: 08.05 under screen pixel (150, 90), 03.03
        under (45, 45)), and the browser asks before leaving ("Leave site?")
        only while the map has unsaved changes. Shared with the Firefox test."""
        title = "Kelvane Map Editor V1.2"
        page = browser.new_page()

        def reload_asks(label):
            """Reloads; whether the page asked first (the question is answered yes)."""
            asked = len(browser.dialogs)
            page.reload()
            questions = [d.get("type") for d in browser.dialogs[asked:]]
            self.check(questions in ([], ["beforeunload"]), "%s: reloading asked %s" % (label, questions))
            return questions == ["beforeunload"]

        def title_is(want, label):
            got = page.evaluate("document.title")
            return self.check(got == want, "%s: the title reads '%s', not '%s'" % (label, got, want))

        try:
            page.open(site.url)
            title_is(title, "the title picture")
            page.play("click 10 190\nmouse 300 90\n", self.work)
            title_is(title + " - 08.05", "hovering over a hex")
            page.play("type ]\nmouse 90 45\n", self.work)
            title_is(title + " - 03.03 - brush 7", "a larger brush")
            page.play("type [\n", self.work)
            title_is(title + " - 03.03", "the brush back to one hex")
            self.check(not page.evaluate("kelvane.unsaved"), "the unchanged map counts as unsaved")
            # clicked and typed into (the browser may ask now), but nothing changed
            self.check(not reload_asks("unchanged"), "leaving a fresh editor asked first")
            title_is(title, "after reloading")

            # a paint: the unsaved mark, the same picture as kelvane-headless's
            paint = expand("click 10 190\nclick @edit.but:8\nclick 45 45\nmouse 300 90\nshot painted.png\n",
                           self.data_dir)
            self.compare("title: a paint", paint, page, self.folder("title-paint-headless"),
                         self.folder("title-paint-browser", False))
            title_is("*" + title + " - 08.05", "after a paint")
            self.check(page.evaluate("kelvane.unsaved") is True, "a painted map does not count as unsaved")
            self.check(reload_asks("painted"), "leaving a painted map did not ask first")

            # saved as a new map: the mark goes, leaving asks nothing, the map stays
            save = expand("click 10 190\nclick @edit.but:8\nclick 45 45\nclick @edit.but:12\nclick @other.but:5\n"
                          "click @disk.but:4\nclick @other.but:8\nmouse 90 45\nshot saved.png\n", self.data_dir)
            self.compare("title: a save", save, page, self.folder("title-save-headless"),
                         self.folder("title-save-browser", False))
            title_is(title + " - 03.03", "after saving")
            saved = page.files()
            self.check("map1.dat" in page.evaluate("kelvane.listFiles()"), "the saved map is not in listFiles()")
            self.check(not reload_asks("saved"), "leaving right after a save asked first")
            self.check(page.files() == saved, "the saved map was not kept across a reload")
        finally:
            page.close()


def main():
    if len(sys.argv) != 4:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    site_dir, headless, data_dir = sys.argv[1:]
    test = Test(site_dir, headless, data_dir)
    site = kb.Site(site_dir)
    browser = kb.Chromium(log=os.path.join(test.work, "chromium.log"))
    ok = False
    try:
        for part in (test.scenarios, test.persistence_and_transfer, test.failed_sync, test.view_and_ending,
                     test.single_file, test.title_and_leaving):
            try:
                before = test.passed
                part(browser, site)
                print("%s: %d checks passed" % (part.__name__, test.passed - before))
            except kb.BrowserError as e:
                test.check(False, "%s: %s" % (part.__name__, e))
        ok = test.failed == 0
    finally:
        browser.close()
        site.close()
        if ok:
            shutil.rmtree(test.work, ignore_errors=True)
        else:
            print("the runs are kept in " + test.work, file=sys.stderr)
    print("browser: %d passed, %d failed" % (test.passed, test.failed))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
