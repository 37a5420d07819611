#!/bin/bash
# Installed use: `cmake --install` puts the programs (kvtool's printing helper
# in libexec/kelvane), the data files, a desktop entry and the man pages under
# a prefix; the installed editor then runs in a folder without data files of
# its own, while the build tree's program keeps reporting the missing files
# there, and the installed kvtool prints.
#
#   tests/e2e/installed_use.sh BUILD_DIR DATA_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# A start-up that stops at a check exits 1 with one line of advice on standard
# error; what it printed on the text screen is the output to look at.
refused() {
  local status=0
  out=$("$@" 2>/dev/null) || status=$?
  [ "$status" -eq 1 ] || fail "$* ended with status $status, not 1: $out"
}

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for f in bin/kelvane bin/kvtool libexec/kelvane/kvtool-print share/kelvane/files.lst share/kelvane/kvashape.ary \
         share/applications/kelvane.desktop share/icons/hicolor/64x64/apps/kelvane.png \
         share/man/man1/kelvane.1 share/man/man1/kvtool.1; do
  [ -e "$scratch/prefix/$f" ] || fail "cmake --install did not put $f under the prefix"
done

# The build tree's program in an empty folder: the missing-files report, as the classic editor gives it.
mkdir "$scratch/empty"
refused env -C "$scratch/empty" DISPLAY= "$build/kelvane"
expected=$'\nOne or more of the above files is missing.  Please check the archive for\nfor the missing files, place them into the directory, and try again.'
[ "$out" = "$expected" ] || fail "the build tree's editor printed: $out"
[ -z "$(ls -A "$scratch/empty")" ] || fail "the build tree's editor wrote into the empty folder"

# Where the installed editor keeps maps: KELVANE_MAPS when set, made on first
# start; from the desktop menu (its entry sets KELVANE_START=menu) ~/kelvane-maps,
# never the home folder itself; from a terminal the current folder. Without a
# display it stops at the graphics check, after the file check found the data.
grep -q '^Exec=env KELVANE_START=menu kelvane$' "$scratch/prefix/share/applications/kelvane.desktop" ||
  fail "the desktop entry does not start the editor as from the menu"
grep -q '^Icon=kelvane$' "$scratch/prefix/share/applications/kelvane.desktop" ||
  fail "the desktop entry names no icon"
[ "$(head -c 8 "$scratch/prefix/share/icons/hicolor/64x64/apps/kelvane.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "the installed icon is no PNG"
vga="A VGA/MCGA graphics card"
mkdir "$scratch/home" "$scratch/cwd"
refused env -C "$scratch/cwd" KELVANE_MAPS="$scratch/mine" DISPLAY= "$scratch/prefix/bin/kelvane"
grep -q "$vga" <<<"$out" || fail "with KELVANE_MAPS the installed editor printed: $out"
[ -d "$scratch/mine" ] || fail "KELVANE_MAPS was not made on first start"
refused env -C "$scratch/home" -u KELVANE_MAPS KELVANE_START=menu HOME="$scratch/home" DISPLAY= "$scratch/prefix/bin/kelvane"
grep -q "$vga" <<<"$out" || fail "started from the menu the installed editor printed: $out"
[ -d "$scratch/home/kelvane-maps" ] || fail "started from the menu, ~/kelvane-maps was not made"
[ "$(ls -A "$scratch/home")" = kelvane-maps ] || fail "started from the menu, the editor wrote into the home folder"
refused env -C "$scratch/cwd" -u KELVANE_MAPS -u KELVANE_START HOME="$scratch/home" DISPLAY= "$scratch/prefix/bin/kelvane"
grep -q "$vga" <<<"$out" || fail "from a terminal the installed editor printed: $out"
[ -z "$(ls -A "$scratch/cwd")" ] || fail "from a terminal the editor wrote into the current folder"

# The installed kvtool prints through its helper in libexec.
awk 'BEGIN { printf " 16            17            1 \r\n"; for (i = 0; i < 272; i++) printf " 10 \r\n" }' > "$scratch/map1.dat"
"$scratch/prefix/bin/kvtool" print "$scratch/map1.dat" -o "$scratch/map1.pdf" --data "$scratch/prefix/share/kelvane" \
  >/dev/null || fail "the installed kvtool did not print"
[ "$(head -c 5 "$scratch/map1.pdf")" = "%PDF-" ] || fail "the installed kvtool's print wrote no PDF"
# From a folder holding only a map, every installed command finds the installed
# data without --data: the printing helper in libexec/kelvane as kvtool in bin/.
mkdir "$scratch/maps"
cp "$scratch/map1.dat" "$scratch/maps/map1.dat"
for command in "print map1.dat -o map1.pdf" "render map1.dat -o map1.png" "minimap map1.dat -o mini.png" \
               "export map1.dat -o map1.tmx"; do
  # shellcheck disable=SC2086
  env -C "$scratch/maps" "$scratch/prefix/bin/kvtool" $command >/dev/null ||
    fail "the installed kvtool $command failed in a folder holding only a map"
done
[ "$(head -c 5 "$scratch/maps/map1.pdf")" = "%PDF-" ] || fail "the installed kvtool's print in a maps folder wrote no PDF"

# The installed program in an empty folder shows its title from the installed data.
KELVANE_PROGRAM="$scratch/prefix/bin/kelvane" bash "$here/window_title.sh" "$build" - \
  || fail "the installed editor did not show its title in an empty folder"
echo "PASS: installed editor runs from its own data; the build tree's editor reports the missing files"
