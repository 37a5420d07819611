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

if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR DATA_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
data=$(cd "$2" && pwd)
title="Kelvane Map Editor V1.2"

for tool in Xvfb xdotool xwd python3 convert compare; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done
[ -x "$build/kelvane" ] || { echo "FAIL: $build/kelvane not built" >&2; exit 1; }
[ -x "$build/kelvane-headless" ] || { echo "FAIL: $build/kelvane-headless not built" >&2; exit 1; }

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
  exit 1
}

button() { button_centre "$data/$1" "$2"; }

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
mkdir "$scratch/window"
cp "$data"/* "$scratch/window/"
start_xvfb "$scratch" || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
(cd "$scratch/window" && exec "$build/kelvane") >"$scratch/out.txt" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --name "$title" | head -n1) || fail "no window titled '$title'"
eval "$(xdotool getwindowgeometry --shell "$window")"  # WIDTH, HEIGHT
scale=$(( WIDTH / 320 < HEIGHT / 200 ? WIDTH / 320 : HEIGHT / 200 ))
left=$(( (WIDTH - 320 * scale) / 2 ))
top=$(( (HEIGHT - 200 * scale) / 2 ))
settle() { window_settle "$window" || fail "the window never settled"; }
sleep 0.5
settle

for s in "${steps[@]}"; do
  set -- $s
  case "$1" in
    click)
      xdotool mousemove --window "$window" $(( left + $2 * scale + scale / 2 )) $(( top + $3 * scale + scale / 2 ))
      settle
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
