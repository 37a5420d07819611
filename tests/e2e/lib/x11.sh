# Shared by the scripts that drive the real window: sourced, not run.

# start_xvfb DIR: a virtual X server on a display number it chooses itself,
# black root window; sets xvfb_pid and DISPLAY. Returns 1 when it did not start
# (its log is DIR/xvfb.log).
start_xvfb() {
  local dir=$1
  exec 3>"$dir/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -br >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    sleep 0.1
  done
  [ -s "$dir/display" ] || return 1
  export DISPLAY=":$(head -n1 "$dir/display")"
}

# button_centre FILE I: "X Y", the centre of button I of a .but file in screen
# pixels (a 7-byte header, then 4 x N little-endian words column by column:
# N left x, N top y, N right x, N bottom y).
button_centre() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
raw = open(sys.argv[1], "rb").read()
n = (len(raw) - 7) // 8
w = struct.unpack("<%dh" % (4 * n), raw[7:7 + 8 * n])
i = int(sys.argv[2]) - 1
if not 0 <= i < n:
    sys.exit("no button %d in %s" % (i + 1, sys.argv[1]))
print((w[i] + w[2 * n + i]) // 2, (w[n + i] + w[3 * n + i]) // 2)
PY
}

# window_snapshot WINDOW: a fingerprint of the window's pixels as the X server
# holds them; empty when the window cannot be read (it is gone).
window_snapshot() {
  local file sum header colours
  # the pixels only: the header holds the window's title, which changes as the
  # pointer moves
  file=$(mktemp)
  if xwd -silent -id "$1" >"$file" 2>/dev/null && [ "$(stat -c %s "$file")" -gt 100 ]; then
    header=$(od -An -tu4 --endian=big -N4 "$file")
    colours=$(od -An -tu4 --endian=big -j76 -N4 "$file")
    sum=$(tail -c +$(( header + 12 * colours + 1 )) "$file" | md5sum)
    echo "${sum%% *}"
  fi
  rm -f "$file"
}

# window_settle WINDOW: waits until the window shows the same picture three
# times in a row; runs the command in $settle_guard (if set) each round, so a
# caller can stop early. Returns 1 when the picture never settles.
window_settle() {
  local a b c
  a=$(window_snapshot "$1")
  for _ in $(seq 100); do
    [ -z "${settle_guard:-}" ] || $settle_guard
    sleep 0.15
    b=$(window_snapshot "$1")
    if [ -n "$b" ] && [ "$a" = "$b" ]; then
      sleep 0.15
      c=$(window_snapshot "$1")
      [ "$b" = "$c" ] && return 0
      b=$c
    fi
    a=$b
  done
  return 1
}
