#!/usr/bin/env python3
"""Takes the README's picture of the web page: a map painted, named and saved,
in headless Chromium at 1100 x 800.

  tests/web/page_picture.py SITE_DIR DATA_DIR OUTPUT.png"""

import base64
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kelvane_browser as kb  # noqa: E402

SCRIPT = """click 10 190
click @edit.but:7
click @edit.but:10
click 25 15
click 45 45
click 45 65
click 65 55
click @edit.but:8
click @edit.but:10
click 125 85
click 145 95
click 145 115
click 165 105
click @edit.but:12
click @other.but:1
type river crossing
key enter
click @other.but:5
click @disk.but:4
click @other.but:8
mouse 300 120
"""


def main():
    if len(sys.argv) != 4:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    site_dir, data_dir, out = sys.argv[1:]
    site = kb.Site(site_dir)
    browser = kb.Chromium()
    try:
        page = browser.new_page()
        page.open(site.url)
        page.play(kb.expand_buttons(SCRIPT, data_dir), os.devnull)
        page.wait_for("document.querySelectorAll('#map-list a').length >= 2", "the list of maps")
        shot = page.call("Page.captureScreenshot", format="png")["data"]
        with open(out, "wb") as f:
            f.write(base64.b64decode(shot))
    finally:
        browser.close()
        site.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
