#!/usr/bin/env bash
# Builds the editor as a web page with Debian's emscripten: build-web/site/ holds
# index.html, kelvane-page.js, kelvane.js, kelvane.wasm and kelvane.data.
#   scripts/build-web.sh                 the page, for a web server (scripts/serve-web.sh)
#   scripts/build-web.sh --single-file   build-web-single/site/: everything in kelvane.js,
#                                        opens from file:// without a server
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-web
options=()
case "${1:-}" in
  "") ;;
  --single-file) dir=build-web-single; options+=(-DKV_WEB_SINGLE_FILE=ON) ;;
  *) echo "usage: scripts/build-web.sh [--single-file]" >&2; exit 2 ;;
esac
command -v emcmake >/dev/null || { echo "build-web.sh: emscripten is missing (scripts/install-deps.sh)" >&2; exit 1; }
# emscripten's JavaScript optimizer loads Debian's acorn; a node that is not
# Debian's own does not look for modules in /usr/share/nodejs.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
emcmake cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "${options[@]}" >/dev/null
cmake --build "$dir" -j2
echo "built $dir/site"
