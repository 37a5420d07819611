#!/bin/bash
# scripts/sync-data.sh, as scripts/run-editor.sh uses it: the first run copies
# every data file; a new shipped version replaces only files the user left
# alone; a file the user changed, and the maps, are kept.
#   tests/e2e/sync_data.sh BUILD_DIR DATA_DIR
set -euo pipefail
data=$(cd "$2" && pwd)
sync="$(cd "$(dirname "$0")/../.." && pwd)/scripts/sync-data.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$data" "$scratch/shipped"
maps="$scratch/maps"

"$sync" "$maps" "$scratch/shipped" >/dev/null
diff -r -x .kelvane-shipped "$scratch/shipped" "$maps" >/dev/null || fail "the first run did not copy every data file"
echo "MY MAP" > "$maps/map1.dat"
echo "my re-skinned credits" > "$maps/credits.box"
rm "$maps/oops.box"
# a new version ships: two pictures change
echo "new shipped credits" > "$scratch/shipped/credits.box"
echo "new shipped minimap plaque" > "$scratch/shipped/mapplaq1.box"
out=$("$sync" "$maps" "$scratch/shipped")
[ "$(cat "$maps/credits.box")" = "my re-skinned credits" ] || fail "the user's credits.box was overwritten"
grep -q "kept your credits.box" <<<"$out" || fail "the kept file was not reported: $out"
[ "$(cat "$maps/mapplaq1.box")" = "new shipped minimap plaque" ] || fail "an untouched file was not updated"
cmp -s "$maps/oops.box" "$data/oops.box" || fail "a missing file was not copied"
[ "$(cat "$maps/map1.dat")" = "MY MAP" ] || fail "a map was touched"
echo "sync data: all passed"
