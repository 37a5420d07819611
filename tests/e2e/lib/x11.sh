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

# ---- a script that drives the editor's window ----
# The editor is $program when set, else $build/kelvane. $step names what the
# script is doing, for failures.

# e2e_args "$@": the script's arguments BUILD_DIR DATA_DIR into build and data
# (DATA_DIR "-": no data files), and the window's title into title.
e2e_args() {
  if [ $# -lt 2 ]; then
    echo "usage: $0 BUILD_DIR DATA_DIR${usage_more:-}" >&2
    exit 2
  fi
  build=$(cd "$1" && pwd)
  data=$2
  [ "$data" = "-" ] || data=$(cd "$data" && pwd)
  title="Kelvane Map Editor V1.2"
}

# e2e_begin TOOL...: checks that Xvfb, xdotool, xwd, python3 and the named tools are
# installed and the editor is built; makes $scratch, removed at exit together
# with the processes in app_pid, wm_pid and xvfb_pid; starts the X server.
e2e_begin() {
  local tool
  for tool in Xvfb xdotool xwd python3 "$@"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
  done
  [ -x "${program:-$build/kelvane}" ] || { echo "FAIL: ${program:-$build/kelvane} not built" >&2; exit 1; }
  scratch=$(mktemp -d)
  xvfb_pid="" wm_pid="" app_pid="" window="" step=${step:-start}
  trap e2e_cleanup EXIT
  start_xvfb "$scratch" || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
}

e2e_cleanup() {
  local pid
  for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  rm -rf "$scratch"
}

# fail MESSAGE: ends the script, with the step it was at and what the editor
# printed.
fail() {
  echo "FAIL (${step:-start}): $*" >&2
  [ -s "${scratch:-}/out.txt" ] && sed 's/^/  kelvane: /' "$scratch/out.txt" >&2
  exit 1
}

# editor_start FOLDER [ARG...]: the editor in FOLDER, which gets copies of the
# data files (unless data is "-"); sets app_pid and window, and returns once
# the window shows its first picture, settled.
editor_start() {
  local folder=$1 colours=0
  shift
  mkdir -p "$folder"
  [ "$data" = "-" ] || cp "$data"/* "$folder/"
  (cd "$folder" && exec "${program:-$build/kelvane}" "$@") >"$scratch/out.txt" 2>&1 &
  app_pid=$!
  window=$(timeout 20 xdotool search --sync --name "$title" | head -n1) || fail "no window titled '$title'"
  # the first picture has arrived when the window shows more than a few colours
  for _ in $(seq 100); do
    colours=$(colour_count)
    [ "$colours" -gt 8 ] && break
    sleep 0.1
  done
  [ "$colours" -gt 8 ] || fail "the window shows no picture"
  window_fit
  settle
}

# window_fit: scale, left and top of the 320 x 200 screen in the window (a
# whole-number scale, centred).
window_fit() {
  local WIDTH HEIGHT X Y SCREEN
  eval "$(xdotool getwindowgeometry --shell "$window")"
  scale=$(( WIDTH / 320 < HEIGHT / 200 ? WIDTH / 320 : HEIGHT / 200 ))
  [ "$scale" -ge 1 ] || fail "window too small: ${WIDTH}x${HEIGHT}"
  left=$(( (WIDTH - 320 * scale) / 2 ))
  top=$(( (HEIGHT - 200 * scale) / 2 ))
}

# The number of distinct colours in the window (sampled).
colour_count() {
  xwd -silent -id "$window" 2>/dev/null | python3 -c '
import struct, sys
raw = sys.stdin.buffer.read()
if len(raw) < 100: sys.exit(print(0))
f = struct.unpack(">25I", raw[:100])
body = raw[f[0] + 12 * f[19]:]
print(len(set(body[i:i + 4] for i in range(0, len(body) - 3, 4 * 7))))
' 2>/dev/null || echo 0
}

alive() { [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; }
guard_alive() { alive || fail "the editor ended early"; }
snapshot() { window_snapshot "$window"; }

# settle: waits until the window shows the same picture three times in a row.
settle() { settle_guard=guard_alive window_settle "$window" || fail "the window never settled"; }

# changed_from SNAPSHOT: waits until the window's picture differs, then settles.
changed_from() {
  local now
  for _ in $(seq 150); do
    guard_alive
    now=$(snapshot)
    if [ -n "$now" ] && [ "$now" != "$1" ]; then
      settle
      return 0
    fi
    sleep 0.1
  done
  fail "the window did not change"
}

# point X Y: the pointer to screen pixel (X, Y), then waits for it to be drawn.
point() {
  guard_alive
  xdotool mousemove --window "$window" $(( left + $1 * scale + scale / 2 )) $(( top + $2 * scale + scale / 2 ))
  settle
}

# click_at X Y: one left click at screen pixel (X, Y) that changes the screen.
click_at() {
  point "$1" "$2"
  local before
  before=$(snapshot)
  xdotool click 1
  changed_from "$before"
}

button() { button_centre "$data/$1" "$2"; }  # "X Y": the centre of button $2 of $1
click_button() { step="$1 button $2"; click_at $(button "$1" "$2"); }

# keys ARGS...: one xdotool keyboard command into the window, which must
# change the screen.
keys() {
  guard_alive
  local before
  before=$(snapshot)
  xdotool windowfocus "$window" 2>/dev/null || true
  xdotool "$@"
  changed_from "$before"
}

# wait_exit: the editor must end by itself, with status 0, within 15 s.
wait_exit() {
  local status=""
  for _ in $(seq 150); do
    if ! alive; then
      set +e; wait "$app_pid"; status=$?; set -e
      break
    fi
    sleep 0.1
  done
  [ -n "$status" ] || fail "still running 15 s after $step"
  app_pid=""
  [ "$status" -eq 0 ] || fail "exit status $status after $step"
}
