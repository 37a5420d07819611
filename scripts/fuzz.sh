#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each from the seed corpus in
# fuzz/seeds, for a time or for a number of runs:
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]  each target (or the ones named: png,
#                                          map_file, ...) for SECONDS (default 60)
#   scripts/fuzz.sh --runs N [--at-most SECONDS] [TARGET...]
#                                          each target for N runs, or until
#                                          SECONDS have passed
#   scripts/fuzz.sh --no-build ...         the same with the targets already
#                                          built (cmake --preset fuzz; the test
#                                          tier `fuzz` runs them so, in parallel)
#
# Prints each target's runs, time and rate; findings land in build-fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=60
runs=""
at_most=""
build=1
if [ "${1:-}" = "--no-build" ]; then
  build=0
  shift
fi
if [ "${1:-}" = "--runs" ]; then
  runs="${2:?--runs needs a number}"
  shift 2
  if [ "${1:-}" = "--at-most" ]; then
    at_most="${2:?--at-most needs a number of seconds}"
    shift 2
  fi
elif [ $# -gt 0 ]; then
  seconds="$1"
  shift
fi
if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for source in fuzz/fuzz_*.cpp; do
    name="$(basename "$source" .cpp)"
    targets+=("${name#fuzz_}")
  done
fi

if [ "$build" = 1 ]; then
  # clang++, KV_FUZZ=ON, neither tests nor benchmarks nor the window (CMakePresets.json)
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"
else
  for target in "${targets[@]}"; do
    [ -x "build-fuzz/fuzz/fuzz_$target" ] ||
      { echo "FAIL: build-fuzz/fuzz/fuzz_$target is not built (cmake --preset fuzz, or scripts/fuzz.sh)" >&2; exit 1; }
  done
fi
# one folder per run: runs of single targets may go on side by side
findings="$PWD/build-fuzz/findings/$(date +%Y%m%d-%H%M%S)-$$"
mkdir -p "$findings"

# The longest input each target tries: a 32 x 34 map is 6,561 bytes, a Tiled
# map of one is near 10 KB.
max_len() {
  case "$1" in
    map_file) echo 8192 ;;
    tiled*|png) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

for target in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  [ -d "fuzz/seeds/$target" ] && cp -n fuzz/seeds/"$target"/* "$corpus"/ 2>/dev/null || true
  limit=(-max_total_time="$seconds")
  what="${seconds}s"
  if [ -n "$runs" ]; then
    limit=(-runs="$runs")
    what="$runs runs"
    if [ -n "$at_most" ]; then
      limit+=(-max_total_time="$at_most")
      what="$what (at most ${at_most}s)"
    fi
  fi
  echo "== fuzz_$target for $what"
  start=$(date +%s.%N)
  log="$(build-fuzz/fuzz/fuzz_"$target" "${limit[@]}" -max_len="$(max_len "$target")" -rss_limit_mb=2048 \
    -artifact_prefix="$findings/$target"- "$corpus" 2>&1)" || true
  end=$(date +%s.%N)
  grep -E '^(==[0-9]+==ERROR|SUMMARY)' <<<"$log" || true
  done_line="$(grep -E '^Done [0-9]+ runs' <<<"$log" | tail -1 || true)"
  if [ -n "$done_line" ]; then
    n="$(awk '{print $2}' <<<"$done_line")"
    awk -v n="$n" -v s="$start" -v e="$end" -v t="$target" \
      'BEGIN { d = e - s; printf "fuzz_%s: %d runs in %.1f s, %.0f runs/s\n", t, n, d, n / d }'
  else
    grep -E '^#[0-9]+ +(DONE|pulse|NEW)' <<<"$log" | tail -1 || true
  fi
done
if ls "$findings"/* >/dev/null 2>&1; then
  echo "findings in $findings:"; ls "$findings"; exit 1
fi
rmdir "$findings" 2>/dev/null || true
