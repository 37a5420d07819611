#!/usr/bin/env bash
# Builds the web page and measures it in headless Chromium: load to first
# frame, click to frame, idle wake-ups and CPU, transfer size gzipped. Prints
# the figures; with a file, also puts them in their own section of it.
#
#   scripts/bench-web.sh [docs/performance.md]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh >/dev/null
into=()
[ $# -ge 1 ] && into=(--into "$1")
exec /usr/bin/python3 tests/web/measure_web.py build-web/site data "${into[@]}"
