#!/bin/bash
# The real window shows exactly the picture the program drew. The window
# backend sends only what changed since its last present, so a wrong changed
# area would leave old pixels on the display: here the same clicks and keys go
# to the window and to the headless program, and at each checkpoint the window
# as the X server holds it, scaled back to 320 x 200, must equal the headless
# screenshot pixel for pixel.
#
#   tests/e2e/window_pixels.sh BUILD_DIR DATA_DIR
#
# Needs Xvfb (xvfb), xdotool, xwd (x11-apps), python3 and convert/compare
# (imagemagick). Button places come from the .but files of DATA_DIR.
set -euo pipefail
source "$(dirname "$0")/lib/x11.sh"

e2e_args "$@"

[ -x "$build/kelvane-headless" ] || { echo "FAIL: $build/kelvane-headless not built" >&2; exit 1; }
e2e_begin convert compare

# The session: "click X Y", "type TEXT", "key NAME" or "check NAME", in the
# headless script language; a check is a shot there and a comparison here.
steps=(
  "click 32 191"                          # title: CONTINUE
  "click $(button edit.but 7)"            # a terrain
  "click $(button edit.but 10)"           # one level up
  "click 50 70" "click 110 30" "click 130 110" "click 279 189"
  "check painted"
  "click $(button edit.but 12)"           # options
  "check options"
  "click $(button other.but 1)"           # description entry
  "type hills by the river"
  "key backspace" "key left" "key left"
  "check typing"
  "key enter"
  "check described"
  "click $(button other.but 7)"           # minimap
  "check minimap"
  "click 150 100"                         # dismiss it
  "check back"
)

# the headless program's pictures
mkdir "$scratch/headless"
cp "$data"/* "$scratch/headless/"
for s in "${steps[@]}"; do
  case "$s" in
    check\ *) echo "shot ${s#check }.png" ;;
    *) echo "$s" ;;
  esac
done >"$scratch/headless/session.script"
(cd "$scratch/headless" && "$build/kelvane-headless" session.script >/dev/null) || fail "the headless run failed"

# the window
editor_start "$scratch/window"

for s in "${steps[@]}"; do
  step=$s
  set -- $s
  case "$1" in
    click)
      point "$2" "$3"
      xdotool click 1 ;;
    type) shift; xdotool type --delay 30 "$*" ;;
    key)
      case "$2" in
        backspace) xdotool key BackSpace ;; left) xdotool key Left ;; enter) xdotool key Return ;;
        *) fail "no key $2 here" ;;
      esac ;;
    check)
      sleep 0.3
      settle
      xwd -silent -id "$window" | convert xwd:- -crop "$(( 320 * scale ))x$(( 200 * scale ))+$left+$top" +repage \
        -sample 320x200 "png24:$scratch/$2-window.png"
      convert "$scratch/headless/$2.png" "png24:$scratch/$2-headless.png"
      differ=$(compare -metric AE "$scratch/$2-window.png" "$scratch/$2-headless.png" null: 2>&1 || true)
      [ "$differ" = "0" ] || fail "at '$2' the window differs from the drawn screen in $differ pixels"
      echo "ok: $2" ;;
  esac
  settle
done
echo "PASS: the window showed every checkpoint exactly as drawn"
