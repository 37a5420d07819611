#!/bin/bash
# The maps kept in the browser when tabs of one profile save in turn (every
# map and record kept, new maps numbered after every other tab's), and uploads
# past the limits refused with their reason, nothing written; the tab's memory
# during them is reported.
#
#   tests/e2e/browser_storage.sh BUILD_DIR DATA_DIR [SITE_DIR]
#
# BUILD_DIR is not used (the page runs alone); SITE_DIR defaults to
# build-web/site (scripts/build-web.sh). Needs chromium and python3-websocket.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR DATA_DIR [SITE_DIR]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
data=$(cd "$2" && pwd)
site=${3:-$root/build-web/site}
[ -f "$site/kelvane.js" ] || { echo "FAIL: no web page in $site (scripts/build-web.sh)" >&2; exit 1; }
command -v chromium >/dev/null || { echo "FAIL: chromium is not installed" >&2; exit 1; }
# Debian's python, where python3-websocket is installed
exec /usr/bin/python3 "$root/tests/web/storage_e2e.py" "$site" "$data"
