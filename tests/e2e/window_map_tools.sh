#!/bin/bash
# The map tools in the real window, with the real pointer and keyboard: a
# hex painted, then Alt + drag selects it and its neighbour, Ctrl+C copies,
# Ctrl+V takes the copy into the pointer and a click places it; the saved
# map1.dat holds the painted hexes and the pasted copy, and nothing else.
#
#   tests/e2e/window_map_tools.sh BUILD_DIR DATA_DIR
#
# Needs Xvfb (xvfb), xdotool, xwd (x11-apps) and python3.
set -euo pipefail
source "$(dirname "$0")/lib/x11.sh"

e2e_args "$@"
e2e_begin md5sum
editor_start "$scratch/run" --scale 2

step="title CONTINUE"; click_at 32 191
step="woods"; keys key 2
step="paint (3, 2)"; click_at 50 30           # view column 2, row 1: map cell (3, 2)
step="water"; keys key 4
step="paint (4, 2)"; click_at 70 40           # view column 3, shifted: map cell (4, 2)

step="Alt + drag"
before=$(snapshot)
point 50 30
xdotool keydown alt
xdotool mousedown 1
point 60 35
point 70 40
xdotool mouseup 1
xdotool keyup alt
changed_from "$before"                       # the outline is drawn

step="Ctrl+C, Ctrl+V"
xdotool windowfocus "$window" 2>/dev/null || true
xdotool key ctrl+c
keys key ctrl+v
step="preview follows"
before=$(snapshot)
point 130 70                                 # view column 6, row 3: map cell (7, 4)
for _ in $(seq 50); do [ "$(snapshot)" != "$before" ] && break; sleep 0.1; done
settle
step="place"                                 # the preview already shows what the click places
xdotool click 1
settle

step="save as new"
click_button edit.but 12
click_button other.but 5
click_button disk.but 4
click_button other.but 8

step="quit"
click_button edit.but 12
click_button other.but 9
point $(button erase.but 1)
xdotool click 1
wait_exit

step="map1.dat"
[ -f "$scratch/run/map1.dat" ] || fail "no map1.dat"
python3 - "$scratch/run/map1.dat" <<'PY' || fail "map1.dat does not hold the painted hexes and their copy"
import sys
lines = open(sys.argv[1], "rb").read().decode().split("\r\n")
width, height = (int(v) for v in lines[0].split()[:2])
cells = [int(v) for v in lines[1:1 + width * height]]
painted = {(c, r): cells[(r - 1) * width + (c - 1)] for r in range(1, height + 1) for c in range(1, width + 1)
           if cells[(r - 1) * width + (c - 1)] != 10}
# (3, 2) and (4, 2) copied with (3, 2) at (7, 4): the same parity, so the
# copy's second hex lands at (8, 4)
want = {(3, 2): 20, (4, 2): 40, (7, 4): 20, (8, 4): 40}
if painted != want:
    sys.exit("painted %s, wanted %s" % (sorted(painted.items()), sorted(want.items())))
PY
echo "PASS: Alt + drag, Ctrl+C, Ctrl+V and a click placed the copy in the real window; map1.dat exact"
