#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60)
# from the seed corpus in fuzz/seeds; findings land in build-fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DKV_FUZZ=ON -DKV_TESTS=OFF -DKV_BENCH=OFF -DKV_WINDOW=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_script fuzz_map_file fuzz_palette fuzz_files_lst fuzz_index fuzz_resource fuzz_tiled
findings="$PWD/build-fuzz/findings/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$findings"
for target in script map_file palette files_lst index resource tiled; do
  corpus="$PWD/build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  cp -n fuzz/seeds/"$target"/* "$corpus"/ 2>/dev/null || true
  echo "== fuzz_$target for ${seconds}s"
  build-fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -artifact_prefix="$findings/$target"- "$corpus" 2>&1 | grep -E '^(#[0-9]+ +DONE|Done|==[0-9]+==ERROR|SUMMARY)' || true
done
if ls "$findings"/* >/dev/null 2>&1; then
  echo "findings in $findings:"; ls "$findings"; exit 1
fi
