#!/usr/bin/env bash
# Builds everything and runs every test: the unit and scenario tests, built with
# g++ and again with clang++ (both without a single warning), the same again
# under AddressSanitizer and UndefinedBehaviorSanitizer, a short run of
# every fuzz target, the real window under Xvfb, the exchange with Tiled and the
# web page in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs="$(nproc)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

# the second compiler, for everything the tests run (the benchmarks are measured
# with the g++ build)
cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DKV_WERROR=ON \
  -DKV_BENCH=OFF >/dev/null
cmake --build build-clang -j"$jobs"
(cd build-clang && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_WERROR=ON -DKV_WINDOW=OFF -DKV_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")

# the web page, for the browser test among the end-to-end tests
scripts/build-web.sh

# every fuzz target for a bounded time from its seeds; scripts/fuzz.sh runs longer
scripts/fuzz.sh 10

for t in tests/e2e/*.sh; do
  [ -e "$t" ] || continue
  echo "== $t"
  bash "$t" build data
done
echo "all test suites passed"
