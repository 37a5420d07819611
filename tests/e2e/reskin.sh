#!/bin/bash
# Re-skinning through a paint program: every picture file out to PNG, through
# ImageMagick as RGB (and as an indexed PNG with its palette reordered), and
# back by colour gives the very same bytes; a colour outside the palette or a
# picture of the wrong size is refused before anything is written.
#
#   tests/e2e/reskin.sh BUILD_DIR DATA_DIR
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BUILD_DIR DATA_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
data=$(cd "$2" && pwd)
kvtool="$build/kvtool"
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v convert >/dev/null || fail "ImageMagick's convert is not installed"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
cp "$data"/* .

for file in kvashape.ary gchars.ary lsbuts.ary mapplaq1.box credits.box mmenu.ary kvmatitl.gra; do
  "$kvtool" topng "$file" "$file.png" || fail "topng $file"
  convert "$file.png" -define png:color-type=2 "$file-rgb.png"
  convert "$file.png" -define png:color-type=6 "$file-rgba.png"
  cp "$file" "$file.orig"
  for variant in rgb rgba; do
    "$kvtool" frompng "$file-$variant.png" "$file" || fail "frompng $file-$variant.png"
    cmp -s "$file" "$file.orig" || fail "$file through $variant PNG is not the same file"
  done
  echo "ok: $file comes back byte for byte from RGB and RGBA"
done

python3 - kvashape.ary.png reordered.png <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
chunks, pos = [], 8
while pos < len(data):
    n, = struct.unpack('>I', data[pos:pos + 4])
    chunks.append([data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]])
    pos += 12 + n
w, h, depth, ctype = struct.unpack('>IIBB', dict((k, v) for k, v in chunks)[b'IHDR'][:10])
assert depth == 8 and ctype == 3
raw = zlib.decompress(b''.join(v for k, v in chunks if k == b'IDAT'))
rows = [raw[y * (w + 1) + 1:(y + 1) * (w + 1)] for y in range(h)]
assert all(raw[y * (w + 1)] == 0 for y in range(h)), "unfiltered rows expected"
plte = dict((k, v) for k, v in chunks)[b'PLTE']
n = len(plte) // 3
order = list(range(n))[::-1]                      # new index k holds old colour order[k]
new_plte = b''.join(plte[3 * order[k]:3 * order[k] + 3] for k in range(n))
where = {old: k for k, old in enumerate(order)}
idat = zlib.compress(b''.join(b'\0' + bytes(where[i] for i in r) for r in rows))
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
kept = [(k, v) for k, v in chunks if k not in (b'IDAT', b'IEND')]
out = b'\x89PNG\r\n\x1a\n' + b''.join(chunk(k, new_plte if k == b'PLTE' else v) for k, v in kept)
out += chunk(b'IDAT', idat) + chunk(b'IEND', b'')
open(sys.argv[2], 'wb').write(out)
PY
"$kvtool" frompng reordered.png kvashape.ary || fail "frompng of a reordered palette"
cmp -s kvashape.ary kvashape.ary.orig || fail "a reordered palette does not come back to the same file"
echo "ok: a PNG whose palette a paint program reordered comes back byte for byte"

# refusals, each before anything is written
convert kvashape.ary.png -fill '#123457' -draw 'point 3,4' -define png:color-type=2 stray.png
convert kvmatitl.gra.png -define png:color-type=2 screen.png
for case in "stray.png kvashape.ary|pixel (3, 4) has colour #123457, which is not in the palette" \
            "screen.png mapplaq1.box|is 320x200; mapplaq1.box holds a"; do
  args=${case%%|*} message=${case#*|}
  target=${args#* }
  cp "$target" before
  if "$kvtool" frompng $args 2>err.txt; then fail "frompng $args was accepted"; fi
  grep -qF "$message" err.txt || fail "frompng $args said: $(cat err.txt)"
  cmp -s before "$target" || fail "frompng $args changed $target"
done
echo "ok: a stray colour and a picture of the wrong size are refused, nothing written"
echo "reskin: all passed"
