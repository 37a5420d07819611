#!/usr/bin/env bash
# Builds the editor and runs it in a maps folder of its own, outside the source
# tree (default ~/kelvane-maps, or $KELVANE_MAPS): the data files are copied
# there and the maps you save stay there, out of reach of any build or clean.
# A data file you changed there (a re-skin, say) is never overwritten
# (scripts/sync-data.sh).
#
# Only what the window needs is installed and built: the packages of
# `scripts/install-deps.sh editor` and the `kelvane` target, in a tree of its
# own (build-editor/, without the tests and benchmarks), so that the first
# window comes quickly and build/ stays as the test command configures it.
# The script runner, the tool and every test come with scripts/run-tests.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh editor
cmake -S . -B build-editor -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TESTS=OFF -DKV_BENCH=OFF -DKV_WINDOW=ON >/dev/null
cmake --build build-editor -j"$(nproc)" --target kelvane
maps="${KELVANE_MAPS:-$HOME/kelvane-maps}"
scripts/sync-data.sh "$maps" data
echo "maps folder: $maps"
cd "$maps"
exec "$OLDPWD/build-editor/kelvane" "$@"
