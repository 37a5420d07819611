#!/usr/bin/env bash
# The README's screenshots, taken from scripted runs of the real program (so
# they stay true): title, editor, options panel, browser, description entry
# and minimap, enlarged 2x into docs/screens/.
#   scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
out="$PWD/docs/screens"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp data/* "$scratch"/
mkdir -p "$out"

# The script is made from the button tables, so it follows the artwork.
python3 - "$scratch" > "$scratch/screens.script" <<'PY'
import struct, sys
folder = sys.argv[1]

def table(name):
    raw = open(f"{folder}/{name}", "rb").read()
    length = struct.unpack_from("<H", raw, 5)[0]
    words = struct.unpack_from(f"<{length // 2}h", raw, 7)
    n = len(words) // 4
    return [((words[i] + words[2 * n + i]) // 2, (words[n + i] + words[3 * n + i]) // 2) for i in range(n)]

edit, other, disk, size = table("edit.but"), table("other.but"), table("disk.but"), table("sizemap.but")
def press(t, i): print(f"click {t[i - 1][0]} {t[i - 1][1]}")
def cell(c, r): print(f"click {(c - 1) * 20 + 10} {(r - 1) * 20 + 10 + (10 if c % 2 == 0 else 0)}")
level = 0
def brush(terrain, lv):
    global level
    press(edit, terrain + 4)
    while level < lv: press(edit, 10); level += 1
    while level > lv: press(edit, 11); level -= 1

print("shot title.png")
print("click 10 190")
press(edit, 12); press(other, 2); press(size, 4)
press(other, 8)
# a river, woods along it, hills to the east and a town at the ford
for c in range(1, 15):
    for r in range(1, 10):
        d = c - (r // 2 + 4)
        if abs(d) == 0: brush(4, 0); cell(c, r)
        elif d == -1 or d == -2 and r % 3: brush(2, 1); cell(c, r)
        elif d >= 4: brush(3, min(6, (d - 3) + r // 4)); cell(c, r)
        elif d == 1 and r in (4, 5, 6): brush(5, 1); cell(c, r)
        else: brush(1, 1 if (c + r) % 4 else 2); cell(c, r)
brush(3, 4)
print("shot editor.png")
press(edit, 12)
print("shot options.png")
press(other, 1)
print("type The ford at Kelvane")
print("shot entry.png")
print("key enter")
press(other, 5); press(disk, 4)
for name in ("Hills east of the ford", "Kelvane town in winter", "Night crossing at dawn!"):
    press(other, 1); print(f"type {name}"); print("key enter"); press(other, 5); press(disk, 4)
press(other, 4)
print("click 100 50")
print("shot browser.png")
press(disk, 5)
press(other, 7)
print("shot minimap.png")
print("click 10 10")
PY
(cd "$scratch" && "$build/kelvane-headless" screens.script >/dev/null)
for s in title editor options entry browser minimap; do
  "$build/kvtool" enlarge "$scratch/$s.png" "$out/$s.png" --scale 2
done
echo "screenshots written to $out"
