#!/usr/bin/env bash
# Serves the built page (scripts/build-web.sh) on this machine only, for trying
# it in a browser:  scripts/serve-web.sh [PORT] [SITE_DIR]   (default 8015, build-web/site)
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8015}
site=${2:-build-web/site}
[ -f "$site/kelvane.js" ] || { echo "serve-web.sh: no page in $site: run scripts/build-web.sh first" >&2; exit 1; }
echo "Open http://127.0.0.1:$port/ in a browser; Ctrl+C stops the server."
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
