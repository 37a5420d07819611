#!/bin/bash
# Our maps in Tiled: every size of map exported by kvtool and drawn by Tiled's
# own tmxrasterizer must match kvtool render pixel for pixel, and maps that
# Tiled itself saves (TMX and JSON, every layer format, an external tileset)
# must import back to the very bytes of the map file.
#
#   tests/e2e/tiled_interop.sh BUILD_DIR DATA_DIR
#
# Installs Debian's tiled package when tmxrasterizer is missing. Needs python3
# (the picture comparison) and zstd. Works in a scratch folder; exits 1 on a mismatch.
#
# The bottom row: Tiled's picture is the map's bounds, 20 x width by
# 20 x height + 10 pixels. Our tiles are 21 pixels tall, so the last tile of
# every shifted column sticks out one pixel below those bounds, and Tiled cuts
# it off. kvtool render keeps that row (the editor shows whole tiles); the
# comparison covers Tiled's bounds and checks that they are exactly one pixel
# row shorter than our picture, so only that row is left out.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR DATA_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
data=$(cd "$2" && pwd)
kvtool="$build/kvtool"
[ -x "$kvtool" ] || { echo "FAIL: $kvtool not built" >&2; exit 1; }
[ -f "$data/kvashape.ary" ] || { echo "FAIL: no data files in $data" >&2; exit 1; }
command -v python3 >/dev/null || { echo "FAIL: python3 is not installed" >&2; exit 1; }

if ! command -v tmxrasterizer >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq tiled >/dev/null
fi
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A map file exactly as the editor writes it, every one of the 35 tiles used
# and each column's neighbours different, so that any shift or overlap shows.
write_map() {  # FILE WIDTH HEIGHT SIZECODE
  awk -v w="$2" -v h="$3" -v code="$4" 'BEGIN {
    line = sprintf(" %d ", w); do line = line " "; while (length(line) % 14)
    line = line sprintf(" %d ", h); do line = line " "; while (length(line) % 14)
    printf "%s %d \r\n", line, code
    for (r = 1; r <= h; r++)
      for (c = 1; c <= w; c++) {
        k = (c * 5 + r * 3 + int(c / 7)) % 35
        printf " %d \r\n", (int(k / 7) + 1) * 10 + k % 7
      }
  }' > "$1"
}

# Compares kvtool's indexed picture with Tiled's RGBA one over the map's bounds.
cat > compare.py <<'PY'
import struct, sys, zlib

def read_png(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        sys.exit(f"FAIL: {path} is not a PNG")
    pos, idat, chunks = 8, b'', {}
    while pos < len(data):
        n, = struct.unpack('>I', data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b'IDAT':
            idat += body
        else:
            chunks.setdefault(kind, body)
    w, h, depth, ctype, _, _, interlace = struct.unpack('>IIBBBBB', chunks[b'IHDR'])
    if depth != 8 or interlace != 0 or ctype not in (2, 3, 6):
        sys.exit(f"FAIL: {path}: PNG colour type {ctype}, depth {depth}, interlace {interlace} not handled")
    bpp = {2: 3, 3: 1, 6: 4}[ctype]
    raw, stride = zlib.decompress(idat), w * bpp
    plte = chunks.get(b'PLTE', b'')
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if ctype == 3:  # (r, g, b, alpha, palette index)
            rows.append([(plte[3 * i], plte[3 * i + 1], plte[3 * i + 2], 255, i) for i in line])
        elif ctype == 2:
            rows.append([(line[3 * x], line[3 * x + 1], line[3 * x + 2], 255, None) for x in range(w)])
        else:
            rows.append([(line[4 * x], line[4 * x + 1], line[4 * x + 2], line[4 * x + 3], None) for x in range(w)])
    return w, h, rows

ours_path, tiled_path, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
ow, oh, ours = read_png(ours_path)
tw, th, tiled = read_png(tiled_path)
if (tw, th) != (width, height):
    sys.exit(f"FAIL: tmxrasterizer drew {tw} x {th}; the map's bounds are {width} x {height}")
if (ow, oh) != (width, height + 1):
    sys.exit(f"FAIL: kvtool render drew {ow} x {oh}; expected {width} x {height + 1}")
bad, first = 0, None
for y in range(height):
    for x in range(width):
        r, g, b, _, index = ours[y][x]
        tr, tg, tb, ta, _ = tiled[y][x]
        # Where no tile reaches, Tiled leaves the picture transparent and the
        # hex view keeps colour 0; everywhere else the colours must agree.
        same = index == 0 if ta == 0 else (ta == 255 and (tr, tg, tb) == (r, g, b))
        if not same:
            bad += 1
            first = first or (x, y, (r, g, b, index), (tr, tg, tb, ta))
if bad:
    x, y, o, t = first
    sys.exit(f"FAIL: {tiled_path}: {bad} pixels differ, the first at ({x}, {y}): kvtool {o}, Tiled {t}")
print(f"ok: {tiled_path} matches kvtool render over {width} x {height} pixels")
PY

for size in "16 17 1 tmx" "32 17 2 tmj" "16 34 3 tmx" "32 34 4 tmx" "32 34 4 tmj"; do
  read -r w h code ext <<<"$size"
  name="map$code-$ext"
  write_map "$name.dat" "$w" "$h" "$code"
  "$kvtool" render "$name.dat" -o "$name-kvtool.png" --data "$data" || fail "kvtool render $name.dat"
  "$kvtool" export "$name.dat" -o "$name.$ext" --data "$data" || fail "kvtool export $name.dat"
  tmxrasterizer --no-smoothing "$name.$ext" "$name-tiled.png" 2>tiled.err || fail "tmxrasterizer: $(cat tiled.err)"
  python3 compare.py "$name-kvtool.png" "$name-tiled.png" $((20 * w)) $((20 * h + 10))
  "$kvtool" import "$name.$ext" -o "$name-back.dat" || fail "kvtool import $name.$ext"
  cmp -s "$name.dat" "$name-back.dat" || fail "$name.$ext does not import back to $name.dat"
done

# Tiled's own saving of an exported map, in every layer format it writes (the
# layer format is a property of the map, so each variant is written by hand and
# Tiled saves it again keeping that format), and with the tileset in a .tsx file
# of its own in a subfolder; TMX and JSON.
write_map saved.dat 32 17 2
"$kvtool" export saved.dat -o saved.tmx --data "$data" || fail "kvtool export saved.dat"
python3 - saved.tmx <<'PY'
import base64, gzip, re, struct, subprocess, sys, zlib
text = open(sys.argv[1]).read()
m = re.search(r'<data encoding="csv">(.*?)</data>', text, re.S)
gids = [int(t) for t in re.split(r'[,\s]+', m.group(1).strip())]
raw = b''.join(struct.pack('<I', g) for g in gids)
def data(attributes, body):
    return '<data ' + attributes + '>' + body + '</data>' if attributes else '<data>' + body + '</data>'
variants = {
    'xml': data('', ''.join('<tile gid="%d"/>' % g for g in gids)),
    'base64': data('encoding="base64"', base64.b64encode(raw).decode()),
    'zlib': data('encoding="base64" compression="zlib"', base64.b64encode(zlib.compress(raw)).decode()),
    'gzip': data('encoding="base64" compression="gzip"', base64.b64encode(gzip.compress(raw)).decode()),
    'zstd': data('encoding="base64" compression="zstd"',
                 base64.b64encode(subprocess.run(['zstd', '-q', '-c'], input=raw, capture_output=True,
                                                 check=True).stdout).decode()),
}
for name, element in variants.items():
    open('saved-' + name + '.tmx', 'w').write(text.replace(m.group(0), element))
tileset = re.search(r' <tileset (.*?)</tileset>\n', text, re.S)
tsx = '<?xml version="1.0" encoding="UTF-8"?>\n<tileset version="1.8" ' + tileset.group(1).replace(
    'firstgid="1" ', '').replace('source="', 'source="../') + '</tileset>\n'
import os
os.makedirs('sets', exist_ok=True)
open('sets/kvashape.tsx', 'w').write(tsx)
open('saved-external.tmx', 'w').write(text.replace(tileset.group(0), ' <tileset firstgid="1" source="sets/kvashape.tsx"/>\n'))
PY
for source in saved.tmx saved-xml.tmx saved-base64.tmx saved-zlib.tmx saved-gzip.tmx saved-zstd.tmx saved-external.tmx; do
  # .json is the name Tiled's export gives a JSON map: imported as it is
  for target in tiled-${source%.tmx}.tmx tiled-${source%.tmx}.tmj tiled-${source%.tmx}.json; do
    format=tmx
    [ "${target##*.}" != tmx ] && format=json
    tiled --export-map "$format" "$source" "$target" 2>tiled.err || fail "tiled --export-map $source: $(cat tiled.err)"
    grep -q 'tiledversion' "$target" || fail "$target was not written by Tiled"
    "$kvtool" import "$target" -o back.dat 2>import.err || fail "kvtool import $target: $(cat import.err)"
    if [ "${target##*.}" = json ]; then
      grep -q "^kvtool import: $target: read as a Tiled JSON map (.tmj), by what it holds\$" import.err ||
        fail "kvtool import $target did not say what it took the file for: $(cat import.err)"
    fi
    cmp -s saved.dat back.dat || fail "$target does not import back to saved.dat"
    echo "ok: Tiled's $target imports back to the same map file"
  done
done
grep -q 'encoding="base64"' tiled-saved-base64.tmx || fail "Tiled did not keep the Base64 layer format"
for how in zlib gzip zstd; do
  grep -q "compression=\"$how\"" tiled-saved-$how.tmx || fail "Tiled did not keep the $how layer format"
  grep -q "\"compression\":\"$how\"" tiled-saved-$how.tmj || fail "Tiled did not keep the $how layer format in JSON"
done
grep -q '<tile gid=' tiled-saved-xml.tmx || fail "Tiled did not keep the XML layer format"
grep -q 'source="sets/kvashape.tsx"' tiled-saved-external.tmx || fail "Tiled did not keep the external tileset"

# The description travels as a map property: from manames.dat through export,
# Tiled's own saving and import --into a maps folder, back into its record.
mkdir -p named into
write_map named/map3.dat 16 17 1
printf '%-24s%-24s%-24s' "" "" "CROSSING AT DAWN" > named/manames.dat
"$kvtool" export named/map3.dat -o named.tmx --data "$data" || fail "kvtool export named/map3.dat"
for format in tmx json; do
  tiled --export-map "$format" named.tmx "tiled-named.$format" 2>tiled.err || fail "tiled --export-map named.tmx: $(cat tiled.err)"
  rm -rf into && mkdir into
  "$kvtool" import "tiled-named.$format" --into into >/dev/null || fail "kvtool import tiled-named.$format --into"
  [ "$(head -c 24 into/manames.dat)" = "CROSSING AT DAWN        " ] || fail "tiled-named.$format lost its description"
  cmp -s named/map3.dat into/map1.dat || fail "tiled-named.$format does not import back to the same map"
  echo "ok: the description survives export, Tiled ($format) and import --into"
done

echo "tiled interop: all passed"
