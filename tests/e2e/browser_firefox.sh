#!/bin/bash
# The editor's web page in headless Firefox ESR, driven through its WebDriver
# BiDi agent, against kelvane-headless: the scenario scripts give the same
# pictures and files; the title shows the hex under the pointer and the
# unsaved mark; leaving asks first only while the map has unsaved changes; a
# map saved as new is listed and kept; the single-file page works from file://.
#
#   tests/e2e/browser_firefox.sh BUILD_DIR DATA_DIR [SITE_DIR]
#
# SITE_DIR defaults to build-web/site (scripts/build-web.sh). Needs firefox-esr,
# python3-websocket and python3-pil (Debian's).
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR DATA_DIR [SITE_DIR]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
data=$(cd "$2" && pwd)
site=${3:-$root/build-web/site}
[ -x "$build/kelvane-headless" ] || { echo "FAIL: $build/kelvane-headless not built" >&2; exit 1; }
[ -f "$site/kelvane.js" ] || { echo "FAIL: no web page in $site (scripts/build-web.sh)" >&2; exit 1; }
command -v firefox-esr >/dev/null || { echo "FAIL: firefox-esr is not installed (scripts/install-deps.sh)" >&2; exit 1; }
# Debian's python, where python3-websocket and python3-pil are installed
exec /usr/bin/python3 "$root/tests/web/firefox_e2e.py" "$site" "$build/kelvane-headless" "$data"
