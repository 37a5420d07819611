#!/bin/bash
# The real window under a virtual X server: it opens with the title picture and
# the title's QUIT strip ends the program with status 0, creating no index and
# leaving no session bus behind.
#
#   tests/e2e/window_title.sh BUILD_DIR DATA_DIR [SCREENSHOT.png]
#
# DATA_DIR "-" starts the program in an empty folder; KELVANE_PROGRAM names
# another program to start than BUILD_DIR/kelvane (an installed one, say).
#
# Needs Xvfb (xvfb), xdotool, xwd (x11-apps) and convert/identify (imagemagick);
# dbus-launch (dbus-x11) for the session bus check to mean something.
# Runs in a scratch folder holding copies of the data files; needs no network.
set -euo pipefail
source "$(dirname "$0")/lib/x11.sh"

usage_more=" [SCREENSHOT.png]"
e2e_args "$@"
program=${KELVANE_PROGRAM:-$build/kelvane}
shot_out=${3:-}

[ "$data" = "-" ] || [ -f "$data/files.lst" ] || { echo "FAIL: no data files in $data" >&2; exit 1; }
e2e_begin convert identify
# No session bus named and none in the runtime folder, as over ssh: the editor
# must not start one (dbus-launch) and leave it behind.
unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
buses_before=$(pgrep -c -f 'dbus-launch --autolaunch' || true)
editor_start "$scratch/run"

xwd -silent -id "$window" | convert xwd:- "png:$scratch/shot.png" || fail "the window cannot be read"
colours=$(identify -format '%k' "$scratch/shot.png")
[ -n "$shot_out" ] && cp "$scratch/shot.png" "$shot_out"
[ "$colours" -gt 8 ] || fail "the window shows only $colours colours: no title picture"

# The QUIT strip is screen x 256..319, y 184..199; aim at its middle (288, 191)
# through the same whole-number fit the window uses.
x=$(( left + 288 * scale + scale / 2 ))
y=$(( top + 191 * scale + scale / 2 ))
xdotool mousemove --window "$window" "$x" "$y" click 1

step="QUIT"
wait_exit
[ ! -e "$scratch/run/manames.dat" ] || fail "quitting on the title created manames.dat"
[ "$(pgrep -c -f 'dbus-launch --autolaunch' || true)" = "$buses_before" ] ||
  fail "the editor started a session bus (dbus-launch) that outlives it"
echo "PASS: window '$title' showed the title ($colours colours) and QUIT ended it with status 0, leaving no session bus behind"
