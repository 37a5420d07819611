#!/usr/bin/env python3
"""Checks the rooms' libraries against the room table of HACKING.md: no library
uses a function or variable that the library of a room above or beside it
defines. The include check sees what a file names; this one sees what the
compiled code calls, whatever header declared it.

Usage: check_links.py [--nm NM] SOURCE_DIR ROOM=ARCHIVE...
   e.g. check_links.py . kit/=build/libkvkit.a editor/=build/libkveditor.a
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_includes import read_hacking, read_rooms, table_after  # noqa: E402

# Strong definitions only: an inline function or template that several
# libraries compile (weak, W/V/u) belongs to the header that the include check sees.
STRONG = set("TDBRGSC")


def symbols(nm, archive):
    """(defined, used): the strong definitions and the undefined names of an archive."""
    out = subprocess.run([nm, "--no-sort", archive], capture_output=True, text=True, check=True).stdout
    defined, used = set(), set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[0] == "U":
            used.add(parts[1])
        elif len(parts) == 3 and parts[1] in STRONG:
            defined.add(parts[2])
    return defined, used - defined


def readable(name):
    done = subprocess.run(["c++filt", name], capture_output=True, text=True)
    return done.stdout.strip() if done.returncode == 0 and done.stdout.strip() else name


def main():
    args = sys.argv[1:]
    nm = "nm"
    if len(args) >= 2 and args[0] == "--nm":
        nm, args = args[1], args[2:]
    if len(args) < 2 or any("=" not in a for a in args[1:]):
        sys.exit(__doc__)
    root = args[0]
    home, allowed, faults = read_rooms(table_after(read_hacking(root), "## Rooms and their arrows"), root)
    libraries = [tuple(a.split("=", 1)) for a in args[1:]]
    for room, _ in libraries:
        if room not in allowed:
            faults.append(f"{room}: not a room of HACKING.md's table")
    if faults:
        print("\n".join(faults))
        return 1

    table = [symbols(nm, archive) for _, archive in libraries]
    owner = {}  # name -> the room whose library defines it
    for (room, _), (defined, _) in zip(libraries, table):
        for name in defined:
            owner.setdefault(name, room)
    for (room, archive), (_, used) in zip(libraries, table):
        for name in sorted(used):
            other = owner.get(name)
            if other is None or other == room or other in allowed[room]:
                continue
            faults.append(f"{os.path.basename(archive)} ({room}) uses {readable(name)}, "
                          f"defined in {other}, which is not below it")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s)")
        return 1
    print(f"{len(libraries)} libraries use only the rooms below them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
