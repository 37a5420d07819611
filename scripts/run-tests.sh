#!/usr/bin/env bash
# Builds everything and runs every test tier:
#
#   unit      the unit tests (g++, build/)
#   scenario  the whole program through kelvane-headless (g++, build/)
#   rooms     every #include and every library call against HACKING.md's rooms
#   e2e       the real window under Xvfb, the exchange with Tiled, printing,
#             installing, re-skinning (g++, build/)
#   clang     unit, scenario and rooms built with clang++ (build-clang/, -O3)
#   asan      unit, scenario and rooms under AddressSanitizer and
#             UndefinedBehaviorSanitizer (build-asan/)
#   fuzz      every fuzz target from its seeds for 10 s (build-fuzz/)
#   web       the web page in headless Chromium and Firefox against
#             kelvane-headless (build-web/, by scripts/build-web.sh)
#
# Every build with warnings counting as errors, through the presets of
# CMakePresets.json.
#
#   scripts/run-tests.sh              every tier
#   scripts/run-tests.sh TIER...      only the tiers named, and only what they
#                                     need built (`scripts/run-tests.sh unit`)
#
# The builds go one after another at a low priority while the tiers whose build
# is done run beside them, so the cores have work while a window test waits for
# its picture. Each build and tier writes to build-logs/NAME.log, printed when
# it fails. At the end a table gives each one's seconds, the processor seconds
# of its processes, and its result; the exit status is 1 when any failed.
set -uo pipefail
cd "$(dirname "$0")/.."

all_tiers=(unit scenario rooms e2e clang asan fuzz web)
usage() {
  echo "usage: scripts/run-tests.sh [TIER...]    tiers: ${all_tiers[*]} (default: all)"
}
tiers=()
for arg in "$@"; do
  case "$arg" in
    -h|--help) usage; exit 0 ;;
    --tier) ;;  # `--tier unit` reads as `unit`
    unit|scenario|rooms|e2e|clang|asan|fuzz|web) tiers+=("$arg") ;;
    *) usage >&2; exit 2 ;;
  esac
done
everything=0
if [ ${#tiers[@]} -eq 0 ]; then
  tiers=("${all_tiers[@]}")
  everything=1
fi
wanted() { [[ " ${tiers[*]} " == *" $1 "* ]]; }

jobs=$(nproc)
logs=$PWD/build-logs
mkdir -p "$logs"

# ---- the steps: a name, a lane, the steps it needs, a command ----
# A lane runs one step at a time: the builds in "build", niced but for the
# first (the g++ tree, which nothing runs beside); the tiers in "tests", but for
# the end-to-end tier, which mostly waits for windows and has a lane of its own.

declare -A lane needs command
order=()
step() {  # step NAME LANE "NEEDS..." COMMAND...
  local name=$1
  lane[$name]=$2
  needs[$name]=$3
  shift 3
  command[$name]=$(printf '%q ' "$@")
  order+=("$name")
}
# build [--beside] PRESET [TARGET...]: configure and build with a preset; with
# --beside at a low priority, as it runs beside tiers
build() {
  local nice=()
  if [ "$1" = --beside ]; then
    nice=(nice -n 10)
    shift
  fi
  local preset=$1
  shift
  cmake --preset "$preset" || return 1
  if [ "$#" -eq 1 ] && [ "$1" = "-" ]; then
    return 0  # configured only: nothing of this tree is run
  fi
  "${nice[@]}" cmake --build --preset "$preset" -j"$jobs" ${1:+--target "$@"}
}

# What the g++ tree builds: everything for the whole run, else what the tiers run.
release_targets=()
if [ "$everything" = 0 ]; then
  wanted unit && release_targets+=(kv_unit_tests)
  wanted scenario && release_targets+=(kv_scenario_tests)
  wanted rooms && release_targets+=(kvplatform kvpng kvkit kvmodel kvstorage kveditor kvcontrol)
  wanted e2e && release_targets+=(kelvane kelvane-headless kvtool kvtool-print)
  wanted web && release_targets+=(kelvane-headless)
  [ ${#release_targets[@]} -gt 0 ] || release_targets=(-)  # the fuzz tier alone: its tests are registered there
fi

step deps setup "" scripts/install-deps.sh
if wanted unit || wanted scenario || wanted rooms || wanted e2e || wanted web || wanted fuzz; then
  step build-release build "deps" build release "${release_targets[@]}"
fi
# After the g++ tree, the web page first (a short build, then the longest tier
# of the other trees: Chromium and Firefox) and the clang tree last, so that
# what is left running alone at the end is a short tier. scripts/build-web.sh
# installs the npm packages the page's script is put together from.
wanted web && step build-web build "deps" nice -n 10 scripts/build-web.sh
wanted asan && step build-asan build "deps" build --beside asan
fuzz_targets=()
for source in fuzz/fuzz_*.cpp; do fuzz_targets+=("$(basename "$source" .cpp)"); done
wanted fuzz && step build-fuzz build "deps" build --beside fuzz "${fuzz_targets[@]}"  # not the programs
wanted clang && step build-clang build "deps" build --beside clang

wanted unit && step unit tests "build-release" ctest --preset unit -j"$jobs"
wanted scenario && step scenario tests "build-release" ctest --preset scenario -j"$jobs"
wanted rooms && step rooms tests "build-release" ctest --preset rooms -j"$jobs"
wanted e2e && step e2e e2e "build-release" ctest --preset e2e -j"$jobs"
wanted asan && step asan tests "build-asan" ctest --preset asan -j"$jobs"
wanted clang && step clang tests "build-clang" ctest --preset clang -j"$jobs"
wanted fuzz && step fuzz tests "build-release build-fuzz" ctest --preset fuzz -j"$jobs"
wanted web && step web tests "build-release build-web" ctest --preset web -j"$jobs"

# ---- running them ----

declare -A state took began pid_step lane_busy
for name in "${order[@]}"; do state[$name]=waiting; took[$name]=-; rm -f "$logs/$name.cpu"; done
micros() { local t=${EPOCHREALTIME/[.,]/}; echo $(( 10#$t )); }
seconds_since() {  # seconds_since MICROS: "12.3"
  local d=$(( $(micros) - $1 ))
  printf '%d.%d' $(( d / 1000000 )) $(( d / 100000 % 10 ))
}
t0=$(micros)
say() { printf '%7ss  %s\n' "$(seconds_since "$t0")" "$*"; }

start() {
  local name=$1
  state[$name]=running
  lane_busy[${lane[$name]}]=1
  began[$name]=$(micros)
  say "start   $name"
  # the processor time its processes took goes beside the log, from `times`
  (
    eval "${command[$name]}"
    status=$?
    times >"$logs/$name.cpu"  # its second line: the processes it waited for
    exit "$status"
  ) </dev/null >"$logs/$name.log" 2>&1 &
  pid_step[$!]=$name
}
finish() {
  local name=$1 status=$2
  took[$name]=$(seconds_since "${began[$name]}")
  unset "lane_busy[${lane[$name]}]"
  if [ "$status" -eq 0 ]; then
    state[$name]=passed
    say "passed  $name (${took[$name]} s)"
  else
    state[$name]=FAILED
    say "FAILED  $name (${took[$name]} s); its output (build-logs/$name.log):"
    sed 's/^/    /' "$logs/$name.log"
  fi
}
# pick: the first waiting step whose needs passed and whose lane is free, or
# nothing. A step that needs one that failed is not run.
pick=""
next_ready() {
  local name need blocked
  pick=""
  for name in "${order[@]}"; do
    [ "${state[$name]}" = waiting ] || continue
    blocked=0
    for need in ${needs[$name]}; do
      case "${state[$need]}" in
        passed) ;;
        FAILED|"not run") state[$name]="not run"; say "not run $name ($need failed)"; blocked=1; break ;;
        *) blocked=1 ;;
      esac
    done
    if [ "$blocked" = 0 ] && [ -z "${lane_busy[${lane[$name]}]:-}" ]; then
      pick=$name
      return
    fi
  done
}

while :; do
  while next_ready && [ -n "$pick" ]; do
    start "$pick"
  done
  [ ${#pid_step[@]} -gt 0 ] || break
  wait -n -p done_pid
  status=$?
  name=${pid_step[$done_pid]}
  unset "pid_step[$done_pid]"
  finish "$name" "$status"
done

# ---- the table ----

total=$(seconds_since "$t0")
echo
# cpu_seconds NAME: user + system seconds of a step's processes, from the
# second line of `times` ("1m2.5s 0m3.1s")
cpu_seconds() {
  [ -s "$logs/$1.cpu" ] || { echo -; return; }
  awk 'NR == 2 { t = 0; for (i = 1; i <= 2; i++) { split($i, p, "m"); t += p[1] * 60 + p[2] } printf "%.1f", t }' \
    "$logs/$1.cpu"
}
printf '%-14s %8s %8s  %s\n' step seconds "cpu s" result
failed=0
for name in "${order[@]}"; do
  printf '%-14s %8s %8s  %s\n' "$name" "${took[$name]}" "$(cpu_seconds "$name")" "${state[$name]}"
  [ "${state[$name]}" = passed ] || failed=1
done
printf '%-14s %8s\n' "all" "$total"
if [ "$failed" = 0 ]; then
  echo "all test suites passed"
else
  echo "FAILED: see above; every output is in build-logs/"
  exit 1
fi
