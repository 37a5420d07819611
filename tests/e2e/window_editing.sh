#!/bin/bash
# The editor's own additions in the real window, driven with the real pointer
# and keyboard: the title shows the hex under the pointer and, once the map
# changed, the unsaved mark; a fast drag (pressed, moved in one jump, released)
# paints every hex on its line; Ctrl+Z takes back a later click; saving clears
# the mark; the saved map1.dat holds exactly the stroke.
#
#   tests/e2e/window_editing.sh BUILD_DIR DATA_DIR
#
# Needs Xvfb (xvfb), xdotool, xwd (x11-apps) and python3. Button places come
# from the .but files of DATA_DIR. Every step waits for the window to change
# and settle; nothing here measures time.
set -euo pipefail
source "$(dirname "$0")/lib/x11.sh"

e2e_args "$@"

e2e_begin md5sum
editor_start "$scratch/run" --scale 2

# The title once it is what the pattern says (it follows the program's waits).
title_becomes() {
  local name=""
  for _ in $(seq 100); do
    name=$(xdotool getwindowname "$window" 2>/dev/null || true)
    [[ "$name" =~ $1 ]] && return 0
    sleep 0.1
  done
  fail "the title reads '$name', not /$1/"
}

step="title CONTINUE"
click_at 32 191
step="terrain key"
keys key 5

step="title read-out"
point 150 90
title_becomes "^${title} - 08\.05$"

step="fast drag"
before=$(snapshot)
point 10 100
xdotool mousedown 1
point 270 100                      # one jump: the hexes between come from the line
xdotool mouseup 1
changed_from "$before"
point 150 90
title_becomes "^\*${title} - 08\.05$"

step="click then Ctrl+Z"
click_at 25 15                     # cell (2, 1)
keys key ctrl+z

step="save as new"
click_button edit.but 12
click_button other.but 5
click_button disk.but 4
click_button other.but 8
point 45 45
title_becomes "^${title} - 03\.03$"

step="quit"
click_button edit.but 12
click_button other.but 9
point $(button erase.but 1)
xdotool click 1
wait_exit

# The stroke on y 100 from x 10 to 270: odd columns 1..13 on row 6 (their
# cells start at y 0), even columns 2..14 on row 5 (they start at y 10).
step="map1.dat"
[ -f "$scratch/run/map1.dat" ] || fail "no map1.dat"
python3 - "$scratch/run/map1.dat" <<'PY' || fail "map1.dat does not hold exactly the stroke"
import sys
lines = open(sys.argv[1], "rb").read().decode().split("\r\n")
head = lines[0].split()
assert head[:2] == ["16", "17"], head
cells = [int(v) for v in lines[1:1 + 272]]
for row in range(1, 18):
    for col in range(1, 17):
        want = 50 if col <= 14 and row == (6 if col % 2 else 5) else 10
        got = cells[(row - 1) * 16 + col - 1]
        if got != want:
            sys.exit("cell %d,%d holds %d, not %d" % (col, row, got, want))
PY
echo "PASS: the title showed 08.05 and the unsaved mark; a one-jump drag painted its whole line; Ctrl+Z took back a click; saving cleared the mark"
