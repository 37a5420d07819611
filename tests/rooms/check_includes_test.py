#!/usr/bin/env python3
"""The include check on small trees: each kind of fault is found, and a sound
tree passes."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_includes.py")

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
| title | `top/title.cpp` |
"""

SOUND = {
    "top/title.cpp": '#include "top/model.h"\n#include "low/screen.h"\n#include <vector>\n',
    "top/model.h": "#pragma once\n",
    "top/model.cpp": '#include "top/model.h"\n',
    "low/screen.h": "#pragma once\n",
    "low/screen.cpp": '#include "low/screen.h"\n#include "screen.h"\n',
    "low/window/window.cpp": '#include <SDL.h>\n#include "low/screen.h"\n',
    "build/CMakeCache.txt": "",
    "build/generated.cpp": '#include "top/title.h"\n',
}


def run(files, hacking=HACKING):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**files, "HACKING.md": hacking}.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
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
            ("an arrow to nowhere", HACKING.replace("`top/model.h`, `low/` |", "`top/model.h`, `low/`, `mid/x.h` |"),
             "top/ may include mid/x.h, which is neither a room nor a file"),
        ]
        for name, hacking, fault in cases:
            with self.subTest(name):
                status, out = run(SOUND, hacking)
                self.assertEqual(status, 1, out)
                self.assertIn(fault, out)


if __name__ == "__main__":
    unittest.main()
