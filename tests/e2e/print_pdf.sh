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

# paper, hex size: pages (the map's sheets, and the legend's when it finds no
# room on them), page size in points: the sheets upright or across, whichever
# needs fewer
while read -r paper hex pages size; do
  "$kvtool" print map2.dat -o "map-$paper-$hex.pdf" --paper "$paper" --hex "$hex" --data "$data" >/dev/null ||
    fail "kvtool print --paper $paper --hex $hex"
  info=$(pdfinfo "map-$paper-$hex.pdf")
  grep -q "^Pages: *$pages\$" <<<"$info" || fail "$paper at $hex: $(grep Pages <<<"$info"), expected $pages"
  grep -q "^Page size: *$size pts" <<<"$info" || fail "$paper: $(grep 'Page size' <<<"$info"), expected $size"
  grep -q "^Title: *HILL FIGHT\$" <<<"$info" || fail "$paper at $hex: the PDF's title is not the description"
  echo "ok: --paper $paper --hex $hex gives $pages pages of $size points"
done <<'CASES'
a4 16mm 8 841.89 x 595.276
letter 16mm 9 612 x 792
a4 8mm 3 841.89 x 595.276
a4 5mm 1 595.276 x 841.89
CASES

# the first page: its title and the numbers of the hexes it holds, as text
text=$(pdftotext -f 1 -l 1 map-a4-16mm.pdf -)
for word in "HILL FIGHT" 0101 0712 1101; do
  grep -qw "$word" <<<"$text" || fail "page 1 does not say $word"
done
grep -qw 3234 <<<"$text" && fail "page 1 holds hex 3234, which belongs on the last page"
last=$(pdftotext -f 8 -l 8 map-a4-16mm.pdf -)
grep -qw 3234 <<<"$last" || fail "the last map page does not hold hex 3234"
# the legend shares the last map sheet, naming every terrain and level
for words in "1 open ground" "2 woods" "3 rough" "4 water" "5 built-up" "level 0" "level 6" "page 8 of 8"; do
  grep -q "$words" <<<"$last" || fail "the last sheet does not say $words: $last"
done

# --fit CxR: the hex size that lays the map over exactly C x R sheets
while read -r paper fit sheets; do
  "$kvtool" print map2.dat -o "fit-$paper-$fit.pdf" --paper "$paper" --fit "$fit" --data "$data" >/dev/null ||
    fail "kvtool print --paper $paper --fit $fit"
  all=$(pdftotext "fit-$paper-$fit.pdf" -)
  across=${fit%x*} down=${fit#*x}
  [ "$(grep -c ': row [0-9]*, column [0-9]*' <<<"$all")" -eq "$sheets" ] || fail "--fit $fit: not $sheets map sheets: $all"
  grep -q ": row $down, column $across\$" <<<"$all" || fail "--fit $fit: no sheet at row $down, column $across"
  echo "ok: --paper $paper --fit $fit lays the map over $sheets sheets"
done <<'CASES'
a4 2x2 4
letter 2x2 4
a4 3x2 6
a4 1x1 1
CASES

# a sheet as a picture: the map's colours on white paper, each hex outlined
# thinly, with little dark ink
for pdf in map-a4-16mm.pdf map-letter-16mm.pdf fit-a4-2x2.pdf; do
  pdftoppm -f 1 -l 1 -r 50 -gray -singlefile "$pdf" page
  python3 - page.pgm "$pdf" <<'PY' || fail "$pdf: page 1 is not mostly light map on white"
import sys
data = open(sys.argv[1], 'rb').read()
magic, size, depth, pixels = data.split(b'\n', 3)
w, h = map(int, size.split())
pixels = pixels[:w * h]
dark = sum(1 for b in pixels if b < 48) / (w * h)
paper = sum(1 for b in pixels if b >= 250) / (w * h)
ink = sum(1 for b in pixels if b < 240) / (w * h)
print(f"{sys.argv[2]}: page 1 is {dark:.1%} dark, {ink:.0%} ink, {paper:.0%} white")
if dark >= 0.08 or ink < 0.4:
    sys.exit(1)
PY
  rm -f page.pgm
done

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
grep -q "^Pages: *8\$" <<<"$(pdfinfo linked.pdf)" || fail "print through a link made no whole PDF"
cp "$kvtool" alone/kvtool
status=0
alone/kvtool print map2.dat -o alone.pdf --data "$data" 2>err.txt || status=$?
[ "$status" -eq 1 ] || fail "print without its helper ended with status $status, not 1"
grep -q "^kvtool print: the printing helper is missing" err.txt || fail "print without its helper said: $(cat err.txt)"
[ ! -e alone.pdf ] || fail "print without its helper left a file behind"
echo "print pdf: all passed"
