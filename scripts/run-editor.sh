#!/usr/bin/env bash
# Builds the editor and runs it in ./run, a folder of its own beside the
# sources: the data files are copied there and the maps you save stay there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target kelvane kelvane-headless kvtool
mkdir -p run
cp data/* run/   # data files only: maps and manames.dat in run/ are never touched
cd run
exec ../build/kelvane "$@"
