#!/bin/bash
# A session in the real window recorded with --record, then played back by
# kelvane-headless: the same map file, the same description and the same last
# screen. The session clicks, drags, types, uses a key of the editor and saves;
# the editor is then stopped with a kill, as a crash would, since the record is
# written line by line as the input arrives.
#
#   tests/e2e/window_record.sh BUILD_DIR DATA_DIR
#
# Needs Xvfb (xvfb), xdotool, xwd (x11-apps), python3 and convert/compare
# (imagemagick).
set -euo pipefail
source "$(dirname "$0")/lib/x11.sh"

e2e_args "$@"
[ -x "$build/kelvane-headless" ] || { echo "FAIL: $build/kelvane-headless not built" >&2; exit 1; }
e2e_begin convert compare

editor_start "$scratch/window" --record "$scratch/session.script"

step="title CONTINUE"; click_at 32 191
step="terrain"; click_button edit.but 7
step="paint"; click_at 45 45
step="drag"
point 10 100
xdotool mousedown 1
point 90 110
point 200 130
xdotool mouseup 1
settle
step="Ctrl+Z"; keys key ctrl+z
step="right-click paint"; point 130 70; xdotool click 3; settle
step="name"
click_button edit.but 12
click_button other.but 1
xdotool type --delay 30 "river ford"
xdotool key Return
settle
step="save as new"
click_button other.but 5
click_button disk.but 4
click_button other.but 8
settle

step="the window's last screen"
xwd -silent -id "$window" | convert xwd:- -crop "$(( 320 * scale ))x$(( 200 * scale ))+$left+$top" +repage \
  -sample 320x200 "png24:$scratch/window.png"
{ kill -9 "$app_pid"; wait "$app_pid"; } 2>/dev/null || true
app_pid=""

step="the record"
grep -q '^down left$' "$scratch/session.script" || fail "the record holds no drag: $(cat "$scratch/session.script")"
grep -q '^type river ford$' "$scratch/session.script" || fail "the record holds no typed name"

step="playback"
mkdir "$scratch/playback"
cp "$data"/* "$scratch/playback/"
{ cat "$scratch/session.script"; echo "shot last.png"; } >"$scratch/playback/session.script"
(cd "$scratch/playback" && "$build/kelvane-headless" session.script >/dev/null) || fail "the playback failed"
for f in map1.dat manames.dat; do
  cmp -s "$scratch/window/$f" "$scratch/playback/$f" || fail "$f differs between the window and the playback"
done
convert "$scratch/playback/last.png" "png24:$scratch/playback.png"
differ=$(compare -metric AE "$scratch/window.png" "$scratch/playback.png" null: 2>&1 || true)
[ "$differ" = "0" ] || fail "the last screen differs in $differ pixels"
echo "PASS: the recorded session played back to the same map, description and screen"
