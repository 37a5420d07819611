#!/usr/bin/env bash
# Builds the editor as a web page with Debian's emscripten, into two folders:
#   build-web/site/          index.html, kelvane-page.js, kelvane.js, .wasm and .data,
#                            for a web server (scripts/serve-web.sh);
#   build-web/site-single/   the same page with program and data inside kelvane.js,
#                            which opens from file:// without a server.
# The page's npm packages (fflate, and esbuild, which puts the page's script
# together) come from the npm registry as backends/web/package-lock.json pins
# them, into build-web/npm/; again only when the lock file changed.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 0 ] || { echo "usage: scripts/build-web.sh" >&2; exit 2; }
command -v emcmake >/dev/null || { echo "build-web.sh: emscripten is missing (scripts/install-deps.sh)" >&2; exit 1; }
command -v npm >/dev/null || { echo "build-web.sh: npm is missing (scripts/install-deps.sh)" >&2; exit 1; }
mkdir -p build-web/npm
if ! cmp -s backends/web/package-lock.json build-web/npm/node_modules/.kelvane-lock ||
   ! cmp -s backends/web/package.json build-web/npm/package.json; then
  cp backends/web/package.json backends/web/package-lock.json build-web/npm/
  # no install scripts: the packages need none (esbuild's binary comes as a package of its own)
  (cd build-web/npm && npm ci --ignore-scripts --no-audit --no-fund --prefer-offline --loglevel=error)
  cp backends/web/package-lock.json build-web/npm/node_modules/.kelvane-lock
fi
# emscripten's JavaScript optimizer loads Debian's acorn; a node that is not
# Debian's own does not look for modules in /usr/share/nodejs.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null 2>&1 ||
  emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release
cmake --build build-web -j2
echo "built build-web/site and build-web/site-single"
