#!/bin/bash
# The real window, driven end to end with the real pointer and keyboard.
#
#   tests/e2e/window_flow.sh BUILD_DIR DATA_DIR
#
# 1. Title, CONTINUE; paint hexes with chosen terrains and levels; options;
#    type a description in lower case; save as new; save again onto map 1 and
#    refuse the overwrite; quit and confirm. The program exits 0, and map1.dat
#    and manames.dat hold exactly what the painted hexes and the description
#    must give.
# 2. Under a window manager (evilwm): paint a hex, close the window with the
#    window manager's own delete key (Ctrl+Alt+Escape), which asks the window
#    to close (WM_DELETE_WINDOW). The quit question appears and the program keeps running;
#    answering no brings the editor back unchanged; the map saves intact; a
#    second close answered yes ends the program with status 0.
# 3. The window waits only once the program has drawn what the input caused:
#    a click on the description field moves the field's cursor with the
#    pointer kept still after it; five clicks on scroll down sent at once give
#    five steps (four steps back up still differ from the start, the fifth
#    comes back to it). The program quits with status 0.
#
# Needs Xvfb (xvfb), xdotool, xwd (x11-apps), python3, evilwm and wmctrl (only
# to see that the window manager runs).
# Button places come from the .but files of DATA_DIR, never from copied
# coordinates. Every step waits for the window's content to change and settle;
# nothing here measures time.
set -euo pipefail
source "$(dirname "$0")/lib/x11.sh"

e2e_args "$@"

[ -f "$data/files.lst" ] || { echo "FAIL: no data files in $data" >&2; exit 1; }
e2e_begin md5sum evilwm wmctrl

# ---- the files the painted hexes must give ----

declare -A painted=()
terrain=1 level=0

choose_terrain() { click_button edit.but $(( $1 + 4 )); terrain=$1; }
level_up() { click_button edit.but 10; level=$(( level < 6 ? level + 1 : 6 )); }
level_down() { click_button edit.but 11; level=$(( level > 0 ? level - 1 : 0 )); }

# paint X Y: a click on the view; with the view at its origin (1, 1) the hex
# under (X, Y) is column 1 + X div 20 and, in even view columns, row 1 + Y div
# 20, in odd ones row 1 + (Y - 10) div 20.
paint() {
  local i=$(( $1 / 20 )) j
  if [ $(( i % 2 )) -eq 0 ]; then j=$(( $2 / 20 )); else j=$(( ($2 - 10) / 20 )); fi
  step="paint ($1, $2)"
  click_at "$1" "$2"
  painted["$(( i + 1 )),$(( j + 1 ))"]=$(( terrain * 10 + level ))
}

# The 16 x 17 map file: header line, then one " NN \r\n" line per cell in row order.
expected_map() {
  printf ' 16            17            1 \r\n'
  local row col
  for row in $(seq 17); do
    for col in $(seq 16); do
      printf ' %d \r\n' "${painted[$col,$row]:-10}"
    done
  done
}

same_bytes() {  # same_bytes FILE EXPECTED_FILE WHAT
  [ -f "$1" ] || fail "no $3"
  cmp -s "$1" "$2" || fail "$3 differs from what was painted:
$(cmp "$1" "$2" || true)
$(diff --label expected --label written <(od -c "$2") <(od -c "$1") | head -n 20)"
}

# ---- 1. paint, describe, save as new, refuse the overwrite, quit ----

editor_start "$scratch/run" --scale 2
step="title CONTINUE"
click_at 32 191

choose_terrain 3; level_up; level_up
paint 50 70                        # even view column: cell (3, 4) = 32
choose_terrain 5; level_up; level_up; level_up; level_up
paint 115 12                       # odd column at the top: cell (6, 1) = 56
choose_terrain 2; level_down; level_down; level_down; level_down; level_down
paint 265 185                      # last column, last row: cell (14, 9) = 21
choose_terrain 4; level_down
paint 5 5                          # the corner: cell (1, 1) = 40
choose_terrain 1; level_up; level_up; level_up
paint 55 75                        # cell (3, 4) again, now 13

click_button edit.but 12           # options
click_button other.but 1           # description
step="typing the description"
keys type --delay 40 "River ford, dawn!"
step="Enter"
keys key Return
click_button other.but 5           # save
click_button disk.but 4            # save as new: map 1
[ -f "$scratch/run/map1.dat" ] || fail "save as new wrote no map1.dat"
expected_map >"$scratch/expected-map1.dat"
click_button other.but 8           # back to editing
paint 150 90                       # one more hex, so that an overwrite would show
click_button edit.but 12           # options
click_button other.but 5           # save again
click_button disk.but 3            # take the marked row 1: the overwrite question
click_button overwrit.but 2        # keep the old file
click_button other.but 9           # quit
step="quit confirmed"
point $(button erase.but 1)
xdotool click 1
wait_exit

step="the files of the first run"
same_bytes "$scratch/run/map1.dat" "$scratch/expected-map1.dat" "map1.dat"
printf '%-24s' "RIVER FORD, DAWN!" >"$scratch/expected-manames.dat"
same_bytes "$scratch/run/manames.dat" "$scratch/expected-manames.dat" "manames.dat"
[ ! -e "$scratch/run/map2.dat" ] || fail "a second map file was written"
echo "PASS: painted hexes, described, saved as new, refused the overwrite, quit with status 0; map1.dat and manames.dat exact"

# ---- 2. closing the window from the window manager asks first ----

step="window manager"
evilwm -fn fixed >"$scratch/wm.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  wmctrl -m >/dev/null 2>&1 && break
  sleep 0.1
done
wmctrl -m >/dev/null 2>&1 || fail "evilwm did not start: $(cat "$scratch/wm.log")"

painted=()
terrain=1 level=0
editor_start "$scratch/run2" --scale 2
step="title CONTINUE"
click_at 32 191
choose_terrain 5
paint 150 90                       # cell (8, 5) = 50
before_close=$(snapshot)

# The window manager deletes its current window: the one under the pointer.
close_from_wm() { xdotool key ctrl+alt+Escape; }

step="close from the window manager"
close_from_wm
changed_from "$before_close"
alive || fail "closing the window ended the program without asking"

click_button erase.but 2           # no: keep editing
alive || fail "answering no ended the program"
step="back in the editor"
point 150 90                       # the pointer where it was before the close
[ "$(snapshot)" = "$before_close" ] || fail "the editor does not look as it did before the close"

click_button edit.but 12           # options
click_button other.but 5           # save
click_button disk.but 4            # save as new: map 1
step="second close, from the options panel"
before_close=$(snapshot)
close_from_wm
changed_from "$before_close"
alive || fail "closing the window ended the program without asking"
step="quit confirmed after the close"
point $(button erase.but 1)
xdotool click 1
wait_exit

step="the files of the second run"
expected_map >"$scratch/expected-map1.dat"
same_bytes "$scratch/run2/map1.dat" "$scratch/expected-map1.dat" "map1.dat after the refused close"
printf '%24s' "" >"$scratch/expected-manames.dat"
same_bytes "$scratch/run2/manames.dat" "$scratch/expected-manames.dat" "manames.dat after the refused close"
echo "PASS: a close from the window manager asked first; no kept the map, yes quit with status 0"

# ---- 3. the window waits only once the program has drawn what input caused ----

editor_start "$scratch/run3" --scale 2
step="title CONTINUE"
click_at 32 191
click_button edit.but 12           # options
click_button other.but 1           # description
step="a click on the field with the pointer kept still"
point 94 65                        # field cell 5; the cursor is under cell 1
before_click=$(snapshot)
xdotool click 1
changed_from "$before_click"       # no pointer motion follows the click
step="Esc"
keys key Escape
click_button other.but 8           # back to editing

step="five clicks on scroll down at once"
point $(button edit.but 4)
start_view=$(snapshot)
xdotool click --repeat 5 --delay 0 1
changed_from "$start_view"
for i in 1 2 3 4 5; do
  [ "$i" -lt 5 ] || [ "$(snapshot)" != "$start_view" ] || fail "five clicks sent at once gave fewer than five scroll steps"
  step="scroll up $i of 5, after five clicks sent at once"
  click_at $(button edit.but 1)     # fails when the view is already back at the start
done
[ "$(snapshot)" = "$start_view" ] || fail "five clicks sent at once gave more than five scroll steps"

click_button edit.but 12           # options
click_button other.but 9           # quit
step="quit confirmed"
point $(button erase.but 1)
xdotool click 1
wait_exit
echo "PASS: a click was drawn with the pointer kept still; five clicks sent at once gave five steps"
