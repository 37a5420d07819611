#!/bin/bash
# kvtool print read back with poppler's tools: the page count and size for
# each paper and hex size, the title, the hex numbers as text, and page 1 as a
# picture that shows the map.
#
#   tests/e2e/print_pdf.sh BUILD_DIR DATA_DIR
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BUILD_DIR DATA_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
data=$(cd "$2" && pwd)
kvtool="$build/kvtool"
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in pdfinfo pdftotext pdftoppm python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (poppler-utils, python3)"
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

# map2.dat: 32 x 34 hexes of every tile, described in manames.dat
awk 'BEGIN { printf " 32            34            4 \r\n"
             for (i = 0; i < 1088; i++) printf " %d \r\n", (i % 5 + 1) * 10 + int(i / 3) % 7 }' > map2.dat
printf '%-24s%-24s' "" "HILL FIGHT" > manames.dat

# paper, hex size: pages (the map's pages and the legend), page size in points
while read -r paper hex pages size; do
  "$kvtool" print map2.dat -o "map-$paper-$hex.pdf" --paper "$paper" --hex "$hex" --data "$data" >/dev/null ||
    fail "kvtool print --paper $paper --hex $hex"
  info=$(pdfinfo "map-$paper-$hex.pdf")
  grep -q "^Pages: *$pages\$" <<<"$info" || fail "$paper at $hex: $(grep Pages <<<"$info"), expected $pages"
  grep -q "^Page size: *$size pts" <<<"$info" || fail "$paper: $(grep 'Page size' <<<"$info"), expected $size"
  grep -q "^Title: *HILL FIGHT\$" <<<"$info" || fail "$paper at $hex: the PDF's title is not the description"
  echo "ok: --paper $paper --hex $hex gives $pages pages of $size points"
done <<'CASES'
a4 16mm 10 595.276 x 841.89
letter 16mm 10 612 x 792
a4 8mm 5 595.276 x 841.89
a4 5mm 2 595.276 x 841.89
CASES

# the first page: its title and the numbers of the hexes it holds, as text
text=$(pdftotext -f 1 -l 1 map-a4-16mm.pdf -)
for word in "HILL FIGHT" 0101 0712 1101; do
  grep -qw "$word" <<<"$text" || fail "page 1 does not say $word"
done
grep -qw 3234 <<<"$text" && fail "page 1 holds hex 3234, which belongs on the last page"
grep -qw 3234 <<<"$(pdftotext -f 9 -l 9 map-a4-16mm.pdf -)" || fail "the last map page does not hold hex 3234"
grep -q "terrain 5" <<<"$(pdftotext -f 10 -l 10 map-a4-16mm.pdf -)" || fail "the legend names no terrains"

# page 1 as a picture: mostly the map's colours, not white paper
pdftoppm -f 1 -l 1 -r 40 -gray map-a4-16mm.pdf page
python3 - page-01.pgm <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
magic, size, depth, pixels = data.split(b'\n', 3)
w, h = map(int, size.split())
ink = sum(1 for b in pixels[:w * h] if b < 240) / (w * h)
if ink < 0.5:
    sys.exit(f"FAIL: page 1 is {ink:.0%} ink; the map should fill most of it")
print(f"ok: page 1 is {ink:.0%} ink")
PY

# a bad --hex or name says so and writes nothing
for args in "--hex 2mm" "--hex wide" "-o out.png"; do
  if "$kvtool" print map2.dat -o out.pdf $args --data "$data" 2>err.txt; then fail "print $args was accepted"; fi
  [ ! -e out.pdf ] && [ ! -e out.png ] || fail "print $args left a file behind"
done
# kvtool hands print over to kvtool-print beside its real file: a link to it
# elsewhere still prints; a copy without the helper says so and writes nothing
mkdir linked alone
ln -s "$kvtool" linked/kvtool
linked/kvtool print map2.dat -o linked.pdf --data "$data" >/dev/null || fail "print through a link to kvtool"
grep -q "^Pages: *10\$" <<<"$(pdfinfo linked.pdf)" || fail "print through a link made no whole PDF"
cp "$kvtool" alone/kvtool
status=0
alone/kvtool print map2.dat -o alone.pdf --data "$data" 2>err.txt || status=$?
[ "$status" -eq 1 ] || fail "print without its helper ended with status $status, not 1"
grep -q "^kvtool print: the printing helper is missing" err.txt || fail "print without its helper said: $(cat err.txt)"
[ ! -e alone.pdf ] || fail "print without its helper left a file behind"
echo "print pdf: all passed"
