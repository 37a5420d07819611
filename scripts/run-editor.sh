#!/usr/bin/env bash
# Builds the editor and runs it in a maps folder of its own, outside the source
# tree (default ~/kelvane-maps, or $KELVANE_MAPS): the data files are copied
# there and the maps you save stay there, out of reach of any build or clean.
# A data file you changed there (a re-skin, say) is never overwritten
# (scripts/sync-data.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target kelvane kelvane-headless kvtool
maps="${KELVANE_MAPS:-$HOME/kelvane-maps}"
scripts/sync-data.sh "$maps" data
echo "maps folder: $maps"
cd "$maps"
exec "$OLDPWD/build/kelvane" "$@"
