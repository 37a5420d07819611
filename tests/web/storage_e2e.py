#!/usr/bin/env python3
"""The maps kept in the browser, shared by tabs of one profile, and uploads
that ask for more than the maps folder can hold.

  tests/web/storage_e2e.py SITE_DIR DATA_DIR

1. Two tabs of one profile save maps as new in turn: tab B opens its save
   dialog before tab A saves three maps, then saves as new; A saves one more
   and then saves over its first map. A push from B, whose copy of the folder
   lacks A's maps or holds an older version of them, keeps every one of them.
   A fresh tab of the profile then finds every map and record as the tab that
   saved it wrote it, numbered 1 to 5 in the order they were saved, and no
   tab ever stored a name but the maps' own (never the temporary file a map
   is written to before it replaces the map). The same
   again in a browser without Web Locks, where a save still reads in what the
   other tab stored before it counts.
2. An upload waits while another tab holds the maps folder, then is stored;
   a save while another tab holds it past the editor's wait is refused, and
   the next one, once the folder is free, is stored.
3. The maps that the page kept in emscripten's IDBFS come into its own
   store when it opens, without the temporary file of an unfinished save;
   while a tab of the earlier page holds them, the page says so and waits.
4. Uploads past the limits (a map file stated as 190 MiB, a .zip whose header
   states a few KB for a stream of 1 GiB, entries sharing one compressed
   stream, 40 MiB in all, a single map file or index one byte past its limit)
   are refused, each with its reason on the page, and nothing is written;
   an upload within the limits is taken. The tab's memory (its renderer's
   peak resident size, and the JavaScript heap) is measured and reported.

Chromium runs with a fresh profile and is driven over its DevTools socket."""

import io
import os
import shutil
import struct
import sys
import tempfile
import time
import zipfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kelvane_browser as kb  # noqa: E402

MiB = 1 << 20
# a 16 x 17 map file as the editor writes it
SMALL_MAP = b" 16            17            1 \r\n" + b" 11 \r\n" * 272


def deflated(chunks):
    """Raw deflate of the chunks' concatenation, as a .zip entry holds it."""
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    out = [packer.compress(c) for c in chunks]
    out.append(packer.flush())
    return b"".join(out)


def raw_zip(entries):
    """A .zip written by hand, so that its headers can say what they like.
    entries: (name, packed data or None to share the data of the entry
    before, stated size, crc, method)."""
    body, central, offset = [], [], 0
    for name, packed, size, crc, method in entries:
        raw_name = name.encode()
        if packed is not None:
            local_at = offset
            header = struct.pack("<IHHHHHIIIHH", 0x04034b50, 20, 0, method, 0, 0x21, crc, len(packed), size,
                                 len(raw_name), 0)
            body += [header, raw_name, packed]
            offset += len(header) + len(raw_name) + len(packed)
            shared_size = len(packed)
        central.append(struct.pack("<IHHHHHHIIIHHHHHII", 0x02014b50, 20, 20, 0, method, 0, 0x21, crc,
                                   shared_size, size, len(raw_name), 0, 0, 0, 0, 0, local_at) + raw_name)
    directory = b"".join(central)
    end = struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, len(entries), len(entries), len(directory), offset, 0)
    return b"".join(body) + directory + end


def map_record(index, n):
    return index[(n - 1) * 24:n * 24].rstrip(b" \0").decode("ascii", "replace")


class Test:
    def __init__(self, site_dir, data_dir):
        self.site_dir, self.data_dir = site_dir, data_dir
        self.work = tempfile.mkdtemp(prefix="kelvane-web-storage-")
        self.passed, self.failed = 0, 0
        self.figures = []

    def check(self, condition, what):
        if condition:
            self.passed += 1
        else:
            self.failed += 1
            print("FAIL: " + what, file=sys.stderr)
        return condition

    def expand(self, script):
        return kb.expand_buttons(script, self.data_dir)

    # ---- two tabs of one profile ----

    def settle(self, page):
        """Until the tab has nothing left to store and no tab holds the maps folder."""
        page.wait_idle()
        deadline = time.monotonic() + 60
        while True:
            busy = page.evaluate("Module.kv.syncChain.then(function() {"
                                 " return navigator.locks ? navigator.locks.query() : { held: [], pending: [] }; })"
                                 ".then(function(q) { return q.held.length + q.pending.length; })", await_promise=True)
            if not busy:
                return
            if time.monotonic() > deadline:
                raise kb.BrowserError("the maps folder stayed locked")
            page.browser.pump(0.02)

    def stored(self, browser, site, context):
        """What the profile's storage holds, as a fresh tab of it finds it."""
        page = browser.new_page(context=context)
        try:
            page.open(site.url)
            return page.files()
        finally:
            page.close()

    @staticmethod
    def stored_names(page):
        """The names in the profile's storage, read straight from IndexedDB (no lock taken)."""
        return page.evaluate(
            "new Promise((done, failed) => { const r = indexedDB.open('/maps'); r.onerror = failed;"
            " r.onsuccess = () => { const keys = r.result.transaction('maps').objectStore('maps').getAllKeys();"
            " keys.onsuccess = () => { r.result.close(); done(keys.result.sort()); }; }; })",
            await_promise=True)

    # Every name a tab writes to its object stores, kept in window.storedNames.
    RECORD_STORES = ("window.storedNames = []; const put = IDBObjectStore.prototype.put;"
                     "IDBObjectStore.prototype.put = function(value, key) {"
                     " window.storedNames.push(String(key)); return put.apply(this, arguments); };")

    def edit_and_describe(self, cell, description):
        """Paints one hex, so that every saved map differs, and types the description."""
        return self.expand("click @edit.but:7\nclick %d %d\nclick @edit.but:12\nclick @other.but:1\n"
                           "type %s\nkey enter\n" % (cell[0], cell[1], description))

    def save_as_new(self, cell, description):
        return self.edit_and_describe(cell, description) + self.expand(
            "click @other.but:5\nclick @disk.but:4\nclick @other.but:8\n")

    def two_tabs(self, browser, site, locks=True):
        context = browser.new_context()
        a = browser.new_page(context=context)
        b = browser.new_page(context=context)
        shots = self.work
        try:
            for page in (a, b):
                page.call("Page.addScriptToEvaluateOnNewDocument", source=self.RECORD_STORES)
                if not locks:
                    page.call("Page.addScriptToEvaluateOnNewDocument", source=(
                        "Object.defineProperty(Navigator.prototype, 'locks', { get: function() { return undefined; } });"))
            a.open(site.url)
            b.open(site.url)
            b.call("Emulation.setFocusEmulationEnabled", enabled=True)
            a.call("Emulation.setFocusEmulationEnabled", enabled=True)
            # B's save dialog, opened while the folder holds no map
            b.play(self.expand("click 10 190\n") + self.edit_and_describe((105, 65), "B1") +
                   self.expand("click @other.but:5\n"), shots)
            saved = {}  # map file -> (the tab's copy when it saved it, description)
            a.play(self.expand("click 10 190\n"), shots)
            cells = [(25, 15), (45, 45), (65, 25)]
            for n, cell in enumerate(cells, 1):
                a.play(self.save_as_new(cell, "A%d" % n), shots)
                self.settle(a)
                files = a.files()
                self.check("map%d.dat" % n in files, "tab A's save %d did not give map%d.dat: %s" % (n, n, sorted(files)))
                saved["map%d.dat" % n] = (files.get("map%d.dat" % n), "A%d" % n)
            index_of_a = files.get("manames.dat")
            self.check(not any(name.startswith("map") for name in b.files()),
                       "tab B read A's maps before its own save: the test would not show the save's own pull")

            # a push from B, whose folder has none of A's maps, keeps them
            b.evaluate("Module.kv.syncMaps()", await_promise=True)
            self.settle(b)
            now = self.stored(browser, site, context)
            self.check(all(now.get(name) == saved[name][0] for name in saved) and
                       now.get("manames.dat") == index_of_a,
                       "a push from another tab removed or changed A's maps: %s" % sorted(now))

            # B saves as new from its dialog drawn with no map: it takes number 4
            b.play(self.expand("click @disk.but:4\nclick @other.but:8\n"), shots)
            self.settle(b)
            files = b.files()
            self.check("map4.dat" in files, "tab B's save as new did not give map4.dat: %s" % sorted(files))
            saved["map4.dat"] = (files.get("map4.dat"), "B1")
            self.check(all(files.get(name) == saved[name][0] for name in ("map1.dat", "map2.dat", "map3.dat")),
                       "tab B's save did not bring in A's maps as A stored them")

            # A, whose copy of the folder knows three maps, saves as new: number 5
            a.play(self.save_as_new((125, 85), "A4"), shots)
            self.settle(a)
            files = a.files()
            self.check("map5.dat" in files, "tab A's fourth save did not give map5.dat: %s" % sorted(files))
            saved["map5.dat"] = (files.get("map5.dat"), "A4")

            # A saves over its map 1; B, holding map 1 as it was, pushes: A's version stays
            a.play(self.edit_and_describe((145, 105), "A1 AGAIN") + self.expand(
                "click @other.but:5\nclick @disk.but:3\nclick @overwrit.but:1\nclick @other.but:8\n"), shots)
            self.settle(a)
            saved["map1.dat"] = (a.files().get("map1.dat"), "A1 AGAIN")
            self.check(saved["map1.dat"][0] != b.files().get("map1.dat"), "A's save over map 1 changed nothing")
            b.evaluate("Module.kv.syncMaps()", await_promise=True)
            self.settle(b)

            final = self.stored(browser, site, context)
            want = sorted(list(saved) + ["manames.dat"])
            self.check(sorted(final) == want, "the profile keeps %s, not %s" % (sorted(final), want))
            for name, (data, description) in sorted(saved.items()):
                self.check(data is not None and final.get(name) == data,
                           "%s is not the map its tab saved" % name)
            index = final.get("manames.dat", b"")
            self.check(len(index) == 5 * 24, "the index holds %d bytes, not 5 records" % len(index))
            records = [map_record(index, n) for n in range(1, 6)]
            want_records = [saved["map%d.dat" % n][1] for n in range(1, 6)]
            self.check(records == want_records, "the records read %s, not %s" % (records, want_records))
            # a map file is written under a temporary name, then renamed over its own:
            # the storage only ever sees the map's own name
            written = set(a.evaluate("window.storedNames") + b.evaluate("window.storedNames"))
            self.check(written and written <= set(want),
                       "the tabs stored other names than the maps': %s" % sorted(written - set(want)))
        finally:
            a.close()
            b.close()
            browser.dispose_context(context)

    # ---- a folder held by another tab ----

    def held_folder(self, browser, site):
        """An upload holds the maps folder as a save does: while another tab
        of the profile holds it, nothing is written; then the upload goes on.
        A save that cannot have the folder within the editor's wait is refused."""
        context = browser.new_context()
        holder = browser.new_page(context=context)
        page = browser.new_page(context=context)
        try:
            holder.open(site.url)
            page.open(site.url)
            holder.evaluate("navigator.locks.request('kelvane-maps', function() {"
                            " return new Promise(function(letGo) { window.letGo = letGo; }); }); true")
            holder.wait_for("window.letGo !== undefined", "the other tab to hold the folder")
            self.choose(page, self.write("map3.dat", SMALL_MAP))
            deadline = time.monotonic() + 30
            while not page.evaluate("navigator.locks.query().then(function(q) { return q.pending.length; })",
                                    await_promise=True):
                if time.monotonic() > deadline:
                    raise kb.BrowserError("the upload never asked for the folder")
                browser.pump(0.02)
            self.check(page.evaluate("kelvane.listFiles()") == [] and
                       page.evaluate("document.getElementById('message').textContent") == "",
                       "the upload wrote while another tab held the folder")
            holder.evaluate("window.letGo(); true")
            message = page.wait_for("document.getElementById('message').textContent", "the upload's outcome")
            self.check(message == "Uploaded map3.dat.", "the upload after the other tab let go: %r" % message)
            self.check(self.stored(browser, site, context) == {"map3.dat": SMALL_MAP},
                       "the upload was not stored once the folder was free")

            # a save while another tab holds the folder for longer than the
            # editor waits: refused, and the editor goes on
            holder.evaluate("window.letGo = undefined; navigator.locks.request('kelvane-maps', function() {"
                            " return new Promise(function(letGo) { window.letGo = letGo; }); }); true")
            holder.wait_for("window.letGo !== undefined", "the other tab to hold the folder again")
            page.play(self.expand("click 10 190\n") + self.edit_and_describe((45, 45), "WAITED") +
                      self.expand("click @other.but:5\nclick @disk.but:4\n"), self.work)
            self.check(self.stored_names(holder) == ["map3.dat"] and
                       [n for n in page.files() if n.startswith("map")] == ["map3.dat"],
                       "a save went ahead while another tab held the folder")
            holder.evaluate("window.letGo(); true")
            page.play(self.expand("click 5 5\nclick @other.but:5\nclick @disk.but:4\nclick @other.but:8\n"), self.work)
            self.settle(page)
            stored = self.stored(browser, site, context)
            self.check(sorted(stored) == ["manames.dat", "map3.dat", "map4.dat"] and
                       map_record(stored["manames.dat"], 4) == "WAITED",
                       "the save once the folder was free: %s" % sorted(stored))
        finally:
            holder.close()
            page.close()
            browser.dispose_context(context)

    # ---- maps kept by the earlier page ----

    def kept_by_the_earlier_page(self, browser, site):
        """The maps that the page kept before it had a store of its own (as
        emscripten's IDBFS kept them: paths under /maps, each with its mode,
        time and contents) are there when the page opens, each as it was, and
        stay across a reload; the folder's own entry and the temporary file of
        a save that never ended are left behind. While a tab of the earlier
        page holds the database open, the page says so and waits for it."""
        index = b"FROM BEFORE".ljust(24) + b"SECOND".ljust(24)
        kept = {"/maps/map2.dat": SMALL_MAP, "/maps/manames.dat": index,
                "/maps/map1.dat.new.k3x9q1": SMALL_MAP[:40]}
        context = browser.new_context()
        earlier = browser.new_page(context=context)
        page = browser.new_page(context=context)
        try:
            # a page of the site's origin that is not the editor
            earlier.call("Page.navigate", url=site.url + "no-such-page")
            earlier.wait_for("document.readyState === 'complete'", "a page of the site")
            entries = ",".join("[%r, new Uint8Array([%s])]" % (path, ",".join(map(str, data)))
                               for path, data in kept.items())
            earlier.evaluate(
                "new Promise((done, failed) => { const r = indexedDB.open('/maps', 21); r.onerror = failed;"
                " r.onupgradeneeded = () => { const store = r.result.createObjectStore('FILE_DATA');"
                " store.createIndex('timestamp', 'timestamp', { unique: false });"
                " const timestamp = new Date(2024, 0, 2);"
                " store.put({ timestamp, mode: 0o40777 }, '/maps');"
                " for (const [path, contents] of [%s]) store.put({ timestamp, mode: 0o100666, contents }, path); };"
                " r.onsuccess = () => { window.earlierPage = r.result; done(true); }; })" % entries,
                await_promise=True)
            page.call("Page.navigate", url=site.url)
            line = page.wait_for("document.getElementById('storage-line').textContent.startsWith('Waiting') && "
                                 "document.getElementById('storage-line').textContent", "the page to wait")
            self.check("close the other tabs" in line, "while the earlier page held the maps, the page said %r" % line)
            self.check(page.evaluate("kelvane.firstFrameMs") == 0, "the editor started before the maps were read")
            earlier.evaluate("window.earlierPage.close(); true")
            page.wait_for("window.kelvane !== undefined && kelvane.firstFrameMs > 0", "the first frame")
            page.wait_idle()
            want = {"map2.dat": SMALL_MAP, "manames.dat": index}
            self.check(page.files() == want, "the maps kept before came in as %s" % sorted(page.files()))
            self.check(self.stored_names(page) == ["manames.dat", "map2.dat"],
                       "the store holds %s" % self.stored_names(page))
            stores = page.evaluate(
                "new Promise((done) => { const r = indexedDB.open('/maps'); r.onsuccess = () => {"
                " const names = [...r.result.objectStoreNames]; r.result.close(); done(names); }; })",
                await_promise=True)
            self.check(stores == ["maps"], "the database keeps the stores %s" % stores)
            page.reload()
            self.check(page.files() == want, "the maps kept before were lost across a reload: %s" % sorted(page.files()))
        finally:
            earlier.close()
            page.close()
            browser.dispose_context(context)

    # ---- uploads past the limits ----

    @staticmethod
    def choose(page, path):
        """Chooses a file in the page's upload button, with the message cleared."""
        page.evaluate("document.getElementById('message').textContent = ''")
        document = page.call("DOM.getDocument")["root"]["nodeId"]
        node = page.call("DOM.querySelector", nodeId=document, selector="#upload")["nodeId"]
        page.call("DOM.setFileInputFiles", nodeId=node, files=[os.path.abspath(path)])

    def upload(self, page, path):
        self.choose(page, path)
        return page.wait_for("document.getElementById('message').textContent", "the upload's outcome", timeout=300)

    def renderer(self, browser, before):
        """The renderer process of a tab opened on the editor: of those started
        since, the one with the most resident memory (the others are spares)."""
        new = self.renderers(browser) - before
        sized = [(self.memory(pid)[0] or 0, pid) for pid in new]
        return max(sized)[1] if sized else None

    @staticmethod
    def renderers(browser):
        return {p["id"] for p in browser.call("SystemInfo.getProcessInfo")["processInfo"] if p["type"] == "renderer"}

    @staticmethod
    def memory(pid):
        """(resident now, peak resident since the last reset) in MiB, of a process."""
        if pid is None:
            return None, None
        fields = {}
        try:
            for line in open("/proc/%d/status" % pid):
                key, _, value = line.partition(":")
                fields[key] = value.split()
            return int(fields["VmRSS"][0]) / 1024.0, int(fields["VmHWM"][0]) / 1024.0
        except (OSError, KeyError, ValueError):
            return None, None

    @staticmethod
    def reset_peak(pid):
        try:
            with open("/proc/%d/clear_refs" % pid, "w") as f:
                f.write("5")
            return True
        except (OSError, TypeError):
            return False

    def js_heap(self, page):
        metrics = {m["name"]: m["value"] for m in page.call("Performance.getMetrics")["metrics"]}
        return metrics.get("JSHeapUsedSize", 0) / MiB

    def write(self, name, data):
        path = os.path.join(self.work, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def upload_limits(self, browser, site):
        zeros = bytes(MiB)
        # one entry stated as what it is: 200,000,000 bytes of zeros
        big = self.write("big.zip", raw_zip([
            ("map1.dat", deflated([zeros] * 190 + [bytes(200000000 - 190 * MiB)]), 200000000, 0, 8)]))
        # a header that states a map file's size for a stream of 1 GiB
        liar = self.write("liar.zip", raw_zip([("map1.dat", deflated([zeros] * 1024), len(SMALL_MAP),
                                                zlib.crc32(SMALL_MAP), 8)]))
        # 24 entries, 1 MiB each as stated, sharing one compressed stream
        blob = deflated([zeros])
        shared = self.write("shared.zip", raw_zip(
            [("map%d.dat" % n, blob if n == 1 else None, MiB, zlib.crc32(zeros), 8) for n in range(1, 25)]))
        # 40 ordinary map files of 1 MiB: 40 MiB in all
        buffer = io.BytesIO()
        with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
            for n in range(1, 41):
                z.writestr("map%d.dat" % n, zeros)
        many = self.write("many.zip", buffer.getvalue())
        over_map = self.write("map7.dat", bytes(MiB + 1))
        over_index = self.write("manames.dat", b" " * (32767 * 24 + 24))
        buffer = io.BytesIO()
        with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr("maps/map1.dat", SMALL_MAP)
            z.writestr("maps/manames.dat", b"UPLOADED".ljust(24))
            z.writestr("readme.txt", b"not a map")
        good = self.write("good.zip", buffer.getvalue())

        cases = [
            ("big.zip", big, "map1.dat in big.zip is 190.7 MiB; a map file may be at most 1 MiB."),
            ("liar.zip", liar, "map1.dat in liar.zip unpacks to more than the %s bytes its header states." %
             format(len(SMALL_MAP), ",")),
            ("shared.zip", shared, "shared.zip is not a plain .zip: map1.dat and map2.dat share their data."),
            ("many.zip", many, "the files come to 40 MiB unpacked; an upload may be at most 32 MiB."),
            ("map7.dat", over_map, "map7.dat is 1,048,577 bytes; a map file may be at most 1 MiB."),
            ("manames.dat", over_index, "manames.dat is 786,432 bytes; the index may be at most 786,408 bytes."),
        ]
        before = self.renderers(browser)
        page = browser.new_page()
        try:
            page.open(site.url)
            page.call("Performance.enable")
            pid = self.renderer(browser, before)
            resets = self.reset_peak(pid)
            for label, path, reason in cases:
                self.reset_peak(pid)
                rss, _ = self.memory(pid)
                heap = self.js_heap(page)
                message = self.upload(page, path)
                _, peak = self.memory(pid)
                self.check(message == "Nothing was uploaded: " + reason,
                           "%s: the page said %r, not the reason %r" % (label, message, reason))
                self.check(page.evaluate("kelvane.listFiles()") == [], "%s: a refused upload wrote files" % label)
                if rss is not None:
                    self.figures.append("%s (%s bytes): tab renderer %.0f MiB before, peak %s MiB; JS heap %.1f MiB "
                                        "before, %.1f MiB after" % (
                                            label, format(os.path.getsize(path), ","), rss,
                                            "%.0f" % peak if resets else "(lifetime) %.0f" % peak, heap,
                                            self.js_heap(page)))
            page.reload()
            self.check(page.files() == {}, "refused uploads left files in the storage: %s" % sorted(page.files()))
            message = self.upload(page, good)
            self.check(message == "Uploaded manames.dat, map1.dat. Skipped: readme.txt.",
                       "an upload within the limits: the page said %r" % message)
            page.reload()
            self.check(page.files() == {"map1.dat": SMALL_MAP, "manames.dat": b"UPLOADED".ljust(24)},
                       "an upload within the limits was not kept: %s" % sorted(page.files()))
        finally:
            page.close()


def main():
    if len(sys.argv) != 3:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    site_dir, data_dir = sys.argv[1:]
    test = Test(site_dir, data_dir)
    site = kb.Site(site_dir)
    browser = kb.Chromium(log=os.path.join(test.work, "chromium.log"))
    ok = False
    try:
        def two_tabs_without_locks(browser, site):
            test.two_tabs(browser, site, locks=False)

        for part in (test.two_tabs, two_tabs_without_locks, test.held_folder, test.kept_by_the_earlier_page,
                     test.upload_limits):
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
        for line in test.figures:
            print("memory: " + line)
        if ok:
            shutil.rmtree(test.work, ignore_errors=True)
        else:
            print("the runs are kept in " + test.work, file=sys.stderr)
    print("browser storage: %d passed, %d failed" % (test.passed, test.failed))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
