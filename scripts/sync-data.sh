#!/usr/bin/env bash
# Brings the data files of DATA_DIR into the maps folder MAPS_DIR without ever
# overwriting one the user changed there (a re-skin, say): missing files are
# copied, and a file is updated only while it still equals the version last
# copied, recorded in MAPS_DIR/.kelvane-shipped. Maps and manames.dat are
# never touched.
#   scripts/sync-data.sh MAPS_DIR DATA_DIR
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 MAPS_DIR DATA_DIR" >&2; exit 2; }
maps=$1 data=$2
mkdir -p "$maps"
record="$maps/.kelvane-shipped"
touch "$record"
remember() {
  awk -v n="$2" '$2 != n' "$record" > "$record.new"
  echo "$1 $2" >> "$record.new"
  mv "$record.new" "$record"
}
for file in "$data"/*; do
  name=$(basename "$file")
  target="$maps/$name"
  new=$(sha256sum < "$file" | cut -d' ' -f1)
  if [ -e "$target" ]; then
    have=$(sha256sum < "$target" | cut -d' ' -f1)
    if [ "$have" = "$new" ]; then
      remember "$new" "$name"
      continue
    fi
    if [ "$have" != "$(awk -v n="$name" '$2 == n { print $1 }' "$record")" ]; then
      echo "kept your $name (it differs from the shipped one)"
      continue
    fi
  fi
  cp "$file" "$target.kvnew"
  mv "$target.kvnew" "$target"
  remember "$new" "$name"
done
