#!/usr/bin/env python3
"""Checks every #include of the source tree against the room table of HACKING.md.

A file belongs to the room of the longest folder (or the file itself) named in
the table's first column. It may include the files of its own room, and of the
rooms and files named in its row's last column; nothing else of the tree. The
table of outside libraries names the only files that may include their headers.
Every path named in HACKING.md's tables must exist, and every function and data
file of the screen table must be where its row says, so the tables cannot name
what has moved. Within a room the arrows point one way too: a header and
its source are one unit, and no unit reaches itself again through includes.

Usage: check_includes.py SOURCE_DIR
"""

import fnmatch
import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc", ".inc")
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"]', re.MULTILINE)
TICKED = re.compile(r"`([^`]+)`")


def table_after(text, heading):
    """The rows (lists of cells) of the first table after a heading line."""
    lines = text.splitlines()
    try:
        start = next(i for i, line in enumerate(lines) if line.strip() == heading)
    except StopIteration:
        sys.exit(f"HACKING.md: no heading '{heading}'")
    rows = []
    for line in lines[start + 1:]:
        if line.startswith("#"):
            break
        if not line.startswith("|"):
            if rows:
                break
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if all(set(c) <= set("-: ") for c in cells):
            continue  # the separator row
        rows.append(cells)
    if len(rows) < 2:
        sys.exit(f"HACKING.md: no table after '{heading}'")
    return rows[1:]  # without the header row


def ticked(cell):
    return TICKED.findall(cell)


def source_files(root):
    for folder, subfolders, files in os.walk(root):
        # build trees (anything CMake configured) and hidden folders hold no sources of ours
        subfolders[:] = sorted(d for d in subfolders if not d.startswith(".")
                               and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def room_of(path, home):
    """The room of the longest folder or file of the table that holds path."""
    best = None
    for place in home:
        if path == place or (place.endswith("/") and path.startswith(place)):
            if best is None or len(place) > len(best):
                best = place
    return None if best is None else home[best]


def read_rooms(room_rows, root):
    """The room table: where each folder or file lives, what each room may
    use, and the faults of the table itself.

    A row may name several folders or files: together they are one room,
    called by the first of them."""
    home = {}  # folder or file of the first column -> its room
    may_use = {}  # room -> what its last column names
    for row in room_rows:
        places = ticked(row[0])
        if not places:
            sys.exit(f"HACKING.md: a room row without a folder: {row}")
        for place in places:
            home[place] = places[0]
        may_use[places[0]] = set(ticked(row[-1]))
    faults = []
    allowed = {}  # room -> the rooms and single files it may include
    for room, targets in may_use.items():
        allowed[room] = set()
        for target in targets:
            if target in home:
                allowed[room].add(home[target])
            if os.path.isfile(os.path.join(root, target)):
                allowed[room].add(target)
            elif target not in home:
                faults.append(f"HACKING.md: {room} may include {target}, which is neither a room nor a file")
    return home, allowed, faults


def read_hacking(root):
    with open(os.path.join(root, "HACKING.md"), encoding="utf-8") as f:
        return f.read()


def include_cycle(uses):
    """One cycle of units (as a list, first unit repeated at the end), or None."""
    state = {}  # unit -> 1 while on the path, 2 when done
    for start in sorted(uses):
        if start in state:
            continue
        path, todo = [], [(start, iter(sorted(uses.get(start, ()))))]
        state[start] = 1
        path.append(start)
        while todo:
            unit, rest = todo[-1]
            step = next(rest, None)
            if step is None:
                state[unit] = 2
                path.pop()
                todo.pop()
            elif state.get(step) == 1:
                return path[path.index(step):] + [step]
            elif step not in state:
                state[step] = 1
                path.append(step)
                todo.append((step, iter(sorted(uses.get(step, ())))))
    return None


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    hacking = read_hacking(root)

    room_rows = table_after(hacking, "## Rooms and their arrows")
    home, allowed, faults = read_rooms(room_rows, root)
    library_rows = table_after(hacking, "## Outside libraries")
    libraries = [(ticked(row[0]), ticked(row[-1])) for row in library_rows]
    screen_rows = table_after(hacking, "## Which file draws which screen")

    for rows, name in ((room_rows, "room"), (library_rows, "library"), (screen_rows, "screen")):
        for row in rows:
            for path in (p for cell in row for p in ticked(cell)):
                if "/" in path and not path.startswith("<") and not os.path.exists(os.path.join(root, path)):
                    faults.append(f"HACKING.md: the {name} table names {path}, which does not exist")
    # each screen's functions are in its row's files, its data files in data/
    for row in screen_rows:
        names = [p for cell in row for p in ticked(cell)]
        sources = ""
        for path in (p for p in names if "/" in p and os.path.isfile(os.path.join(root, p))):
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                sources += f.read()
        for token in names:
            if re.fullmatch(r"[A-Za-z_]\w*", token) and not re.search(rf"\b{token}\s*\(", sources):
                faults.append(f"HACKING.md: the screen table names {token}, which its row's files do not hold")
            elif re.fullmatch(r"[\w-]+\.\w+", token) and not os.path.isfile(os.path.join(root, "data", token)):
                faults.append(f"HACKING.md: the screen table names {token}, which data/ does not hold")

    checked = 0
    uses = {}  # unit (a path without its suffix) -> the units it includes
    for path in source_files(root):
        room = room_of(path, home)
        if room is None:
            faults.append(f"{path}: in no room of HACKING.md's table")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for match in INCLUDE.finditer(text):
            kind, name = match.groups()
            line = text.count("\n", 0, match.start()) + 1
            where = f"{path}:{line}"
            if kind == "<":
                for patterns, owners in libraries:
                    if any(fnmatch.fnmatch(name, p.strip("<>")) for p in patterns) and \
                            room_of(path, {o: o for o in owners}) is None:
                        faults.append(f"{where}: <{name}> belongs to {', '.join(owners)} only")
                continue
            # a name beside the including file first, as the compiler looks
            beside = os.path.normpath(os.path.join(os.path.dirname(path), name)).replace(os.sep, "/")
            target = beside if os.path.isfile(os.path.join(root, beside)) else name
            if not os.path.isfile(os.path.join(root, target)):
                continue  # generated or outside the tree
            checked += 1
            unit, used = os.path.splitext(path)[0], os.path.splitext(target)[0]
            if unit != used:
                uses.setdefault(unit, set()).add(used)
            target_room = room_of(target, home)
            if target_room == room or target_room in allowed[room] or target in allowed[room]:
                continue
            faults.append(f'{where}: "{name}" ({target_room or "no room"}) is not below {room}; '
                          f"move the code down, or change the arrows in HACKING.md's room table")

    cycle = include_cycle(uses)
    if cycle:
        faults.append("units include each other: " + " -> ".join(cycle) +
                      "; move what both need into a unit below them")

    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s)")
        return 1
    print(f"{checked} includes keep to the room table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
