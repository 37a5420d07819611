#!/bin/bash
# The real window under a virtual X server: it opens with the title picture and
# the title's QUIT strip ends the program with status 0, creating no index.
#
#   tests/e2e/window_title.sh BUILD_DIR DATA_DIR [SCREENSHOT.png]
#
# DATA_DIR "-" starts the program in an empty folder; KELVANE_PROGRAM names
# another program to start than BUILD_DIR/kelvane (an installed one, say).
#
# Needs Xvfb (xvfb), xdotool, xwd (x11-apps) and convert/identify (imagemagick).
# Runs in a scratch folder holding copies of the data files; needs no network.
set -euo pipefail
source "$(dirname "$0")/lib/x11.sh"

if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR DATA_DIR [SCREENSHOT.png]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
data="$2"
[ "$data" = "-" ] || data=$(cd "$data" && pwd)
program=${KELVANE_PROGRAM:-$build/kelvane}
shot_out=${3:-}
title="Kelvane Map Editor V1.2"

for tool in Xvfb xdotool xwd convert identify; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done
[ -x "$program" ] || { echo "FAIL: $program not built" >&2; exit 1; }
[ "$data" = "-" ] || [ -f "$data/files.lst" ] || { echo "FAIL: no data files in $data" >&2; exit 1; }

scratch=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -s "$scratch/out.txt" ] && sed 's/^/  kelvane: /' "$scratch/out.txt" >&2
  exit 1
}

mkdir "$scratch/run"
[ "$data" = "-" ] || cp "$data"/* "$scratch/run/"

# A free display number chosen by the server itself; black root window.
start_xvfb "$scratch" || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"

(cd "$scratch/run" && exec "$program") >"$scratch/out.txt" 2>&1 &
app_pid=$!

window=$(timeout 20 xdotool search --sync --name "$title" | head -n1) || fail "no window titled '$title'"

# The title picture: wait until the window shows more than a few colours.
colours=0
for _ in $(seq 50); do
  if xwd -silent -id "$window" 2>/dev/null | convert xwd:- "png:$scratch/shot.png" 2>/dev/null; then
    colours=$(identify -format '%k' "$scratch/shot.png")
    [ "$colours" -gt 8 ] && break
  fi
  sleep 0.1
done
[ -n "$shot_out" ] && cp "$scratch/shot.png" "$shot_out"
[ "$colours" -gt 8 ] || fail "the window shows only $colours colours: no title picture"

# The QUIT strip is screen x 256..319, y 184..199; aim at its middle (288, 191)
# through the same whole-number fit the window uses.
eval "$(xdotool getwindowgeometry --shell "$window")"  # sets WIDTH and HEIGHT
scale=$(( WIDTH / 320 < HEIGHT / 200 ? WIDTH / 320 : HEIGHT / 200 ))
[ "$scale" -ge 1 ] || fail "window too small: ${WIDTH}x${HEIGHT}"
x=$(( (WIDTH - 320 * scale) / 2 + 288 * scale + scale / 2 ))
y=$(( (HEIGHT - 200 * scale) / 2 + 191 * scale + scale / 2 ))
xdotool mousemove --window "$window" "$x" "$y" click 1

status=""
for _ in $(seq 100); do
  if ! kill -0 "$app_pid" 2>/dev/null; then
    set +e; wait "$app_pid"; status=$?; set -e
    break
  fi
  sleep 0.1
done
[ -n "$status" ] || fail "still running 10 s after the click on QUIT"
app_pid=""
[ "$status" -eq 0 ] || fail "exit status $status after QUIT"
[ ! -e "$scratch/run/manames.dat" ] || fail "quitting on the title created manames.dat"
echo "PASS: window '$title' showed the title ($colours colours) and QUIT ended it with status 0"
