#!/bin/bash
# The editor's web page in headless Chromium against kelvane-headless: the same
# scripts give the same pictures and files; maps survive a reload; download
# and upload round-trip; a failed storage write shows the editor's message.
#
#   tests/e2e/browser.sh BUILD_DIR DATA_DIR [SITE_DIR]
#
# SITE_DIR defaults to build-web/site (scripts/build-web.sh). Needs chromium,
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
command -v chromium >/dev/null || { echo "FAIL: chromium is not installed" >&2; exit 1; }
# Debian's python, where python3-websocket and python3-pil are installed
exec /usr/bin/python3 "$root/tests/web/browser_e2e.py" "$site" "$build/kelvane-headless" "$data"
