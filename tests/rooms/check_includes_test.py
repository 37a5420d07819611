#!/usr/bin/env python3
"""The include and link checks on small trees: each kind of fault is found,
and a sound tree passes."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_includes.py")
CHECK_LINKS = os.path.join(HERE, "check_links.py")

HACKING = """# Hacking

## Rooms and their arrows

| Room | What | May include |
|---|---|---|
| `top/` | the top | `top/model.h`, `low/` |
| `top/model.h`, `top/model.cpp` | pure state | — |
| `low/` | the bottom | — |
| `low/window/` | a backend | `low/` |

## Outside libraries

| Header | Only in |
|---|---|
| `<SDL*>` | `low/window/` |

## Which file draws which screen

| Screen | File |
|---|---|
| title | `top/title.cpp` (`showTitle`) | `title.gra` |
"""

SOUND = {
    "top/title.cpp": '#include "top/model.h"\n#include "low/screen.h"\n#include <vector>\nvoid showTitle() {}\n',
    "data/title.gra": "",
    "top/model.h": "#pragma once\n",
    "top/model.cpp": '#include "top/model.h"\n',
    "low/screen.h": "#pragma once\n",
    "low/screen.cpp": '#include "low/screen.h"\n#include "screen.h"\n',
    "low/window/window.cpp": '#include <SDL.h>\n#include "low/screen.h"\n',
    "build/CMakeCache.txt": "",
    "build/generated.cpp": '#include "top/title.h"\n',
}


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


def run(files, hacking=HACKING):
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, {**files, "HACKING.md": hacking})
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stdout


def run_links(low_source):
    """The link check on two one-file libraries: top/ calls down into low/."""
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, {**SOUND, "HACKING.md": HACKING, "top.cpp": "void lowCall();\nvoid topCall() { lowCall(); }\n",
                          "low.cpp": low_source})
        archives = []
        for name in ("top", "low"):
            source, obj, archive = (os.path.join(root, name + suffix) for suffix in (".cpp", ".o", ".a"))
            subprocess.run([os.environ.get("CXX", "c++"), "-c", source, "-o", obj], check=True)
            subprocess.run([os.environ.get("AR", "ar"), "rcs", archive, obj], check=True)
            archives.append(f"{name}/={archive}")
        done = subprocess.run([sys.executable, CHECK_LINKS, "--nm", os.environ.get("NM", "nm"), root, *archives],
                              capture_output=True, text=True)
        return done.returncode, done.stdout


class IncludeCheck(unittest.TestCase):
    def test_a_sound_tree_passes(self):
        status, out = run(SOUND)
        self.assertEqual(status, 0, out)
        self.assertIn("6 includes keep to the room table", out)

    def test_each_fault_is_named_with_its_place(self):
        cases = [
            ("up", {"low/screen.cpp": '#include "top/model.h"\n'},
             'low/screen.cpp:1: "top/model.h" (top/model.h) is not below low/'),
            ("into a file's own room", {"top/model.cpp": '\n#include "top/title.h"\n'},
             'top/model.cpp:2: "top/title.h" (top/) is not below top/model.h'),
            ("sideways into a backend", {"low/screen.cpp": '#include "low/window/window.h"\n'},
             'low/screen.cpp:1: "low/window/window.h" (low/window/) is not below low/'),
            ("a library outside its files", {"top/title.cpp": "#include <SDL2/SDL.h>\n"},
             "top/title.cpp:1: <SDL2/SDL.h> belongs to low/window/ only"),
            ("a file in no room", {"stray/file.cpp": ""}, "stray/file.cpp: in no room"),
            ("a cycle inside a room", {"top/title.cpp": '#include "top/menu.h"\n',
                                       "top/menu.cpp": '#include "top/title.h"\n'},
             "units include each other: top/menu -> top/title -> top/menu"),
        ]
        extra = {"top/title.h": "", "top/menu.h": "", "low/window/window.h": ""}
        for name, change, fault in cases:
            with self.subTest(name):
                status, out = run({**SOUND, **extra, **change})
                self.assertEqual(status, 1, out)
                self.assertIn(fault, out)

    def test_the_tables_may_name_only_what_exists(self):
        cases = [
            ("a moved screen", HACKING.replace("`top/title.cpp`", "`top/gone.cpp`"),
             "the screen table names top/gone.cpp, which does not exist"),
            ("a renamed function", HACKING.replace("`showTitle`", "`drawTitle`"),
             "the screen table names drawTitle, which its row's files do not hold"),
            ("a renamed data file", HACKING.replace("`title.gra`", "`title.pic`"),
             "the screen table names title.pic, which data/ does not hold"),
            ("an arrow to nowhere", HACKING.replace("`top/model.h`, `low/` |", "`top/model.h`, `low/`, `mid/x.h` |"),
             "top/ may include mid/x.h, which is neither a room nor a file"),
        ]
        for name, hacking, fault in cases:
            with self.subTest(name):
                status, out = run(SOUND, hacking)
                self.assertEqual(status, 1, out)
                self.assertIn(fault, out)


class LinkCheck(unittest.TestCase):
    def test_calls_down_pass_and_a_call_up_is_named(self):
        status, out = run_links("void lowCall() {}\n")
        self.assertEqual(status, 0, out)
        status, out = run_links("void topCall();\nvoid lowCall() { topCall(); }\n")
        self.assertEqual(status, 1, out)
        self.assertIn("low.a (low/) uses topCall(), defined in top/, which is not below it", out)


if __name__ == "__main__":
    unittest.main()
