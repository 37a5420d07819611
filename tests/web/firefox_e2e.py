#!/usr/bin/env python3
"""The editor's web page in Debian's headless Firefox ESR, as in Chromium.

  tests/web/firefox_e2e.py SITE_DIR HEADLESS DATA_DIR

Firefox is driven through its WebDriver BiDi agent (firefox_bidi.py); the
parts are browser_e2e.py's, so both browsers are held to the same:

1. The scenario scripts (tests/web/scenarios/*.script and the long generated
   one) give pixel-identical shots and byte-identical map files to
   kelvane-headless's: clicks, drags, keys, the wheel, Shift, Ctrl and Alt.
2. The title after a hover, a larger brush, a paint and a save ("*" while the
   map has unsaved changes); leaving asks first only while it has; a map
   saved as new is in window.kelvane.listFiles() and kept across a reload.
3. The single-file page (site-single/ beside SITE_DIR), opened from file://,
   gives the same picture and files and keeps its map across a reload.

Each part runs in a user context of its own (empty storage)."""

import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_e2e as e2e  # noqa: E402
import firefox_bidi as fb  # noqa: E402
import kelvane_browser as kb  # noqa: E402


def single_file(test, browser):
    index = os.path.join(os.path.dirname(os.path.abspath(test.site_dir)), "site-single", "index.html")
    if not test.check(os.path.exists(index), "no single-file page at " + index):
        return
    script = e2e.expand("click 10 190\nclick @edit.but:7\nclick 45 45\nclick @edit.but:12\nclick @other.but:1\n"
                        "type from the disk\nkey enter\nclick @other.but:5\nclick @disk.but:4\nclick @other.but:8\n"
                        "shot single.png\n", test.data_dir)
    page = browser.new_page()
    try:
        page.open("file://" + index)
        test.compare("single file", script, page, test.folder("single-headless"), test.folder("single-browser", False))
        saved = page.files()
        page.reload()
        test.check(page.files() == saved and "map1.dat" in saved, "the single-file page did not keep its map")
    finally:
        page.close()


def main():
    if len(sys.argv) != 4:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    site_dir, headless, data_dir = sys.argv[1:]
    test = e2e.Test(site_dir, headless, data_dir)
    site = kb.Site(site_dir)
    log = os.path.join(test.work, "firefox.log")
    browser = fb.Firefox(log=log)
    ok = False
    try:
        parts = (("scenarios", lambda: test.scenarios(browser, site)),
                 ("title_and_leaving", lambda: test.title_and_leaving(browser, site)),
                 ("single_file", lambda: single_file(test, browser)))
        for name, part in parts:
            try:
                before = test.passed
                part()
                print("%s: %d checks passed" % (name, test.passed - before))
            except kb.BrowserError as e:
                test.check(False, "%s: %s" % (name, e))
        for text in browser.console_errors():
            test.check(False, "the page's console: %s" % text)
        ok = test.failed == 0
    finally:
        browser.close()
        site.close()
        if ok:
            shutil.rmtree(test.work, ignore_errors=True)
        else:
            print("the runs are kept in %s (Firefox's output: firefox.log)" % test.work, file=sys.stderr)
    print("firefox: %d passed, %d failed" % (test.passed, test.failed))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
