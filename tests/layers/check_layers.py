#!/usr/bin/env python3
"""Checks that every #include under src/ points down the layers.

Usage: check_layers.py SRC_DIR        report every include that points up or
                                      sideways, with its file and line
       check_layers.py --self-test SRC_DIR
                                      plant wrong includes in a copy of the
                                      tree and make sure each one is caught

The build already refuses a header of a layer that a library does not link;
this check also catches what the include paths cannot see: a relative path
into another folder, a platform's headers in game code, a new folder that
has no place in the layers yet.
"""
import os
import re
import shutil
import sys
import tempfile

GAME_BELOW = {"device", "farm", "artwork", "sound"}
# What each folder may include besides itself.
ALLOWED = {
    "device": set(),
    "device/host": {"device"},
    "device/desktop": {"device", "device/host"},
    "device/virtual": {"device", "device/host"},
    "device/sdl": {"device", "device/host", "device/desktop"},
    "device/web": {"device", "device/host"},
    "farm": {"device"},
    "artwork": {"device", "farm"},
    "sound": {"device", "farm"},
    "battlefield": GAME_BELOW,
    "ballistics": GAME_BELOW,
    "screens": GAME_BELOW,
    "shell": GAME_BELOW | {"battlefield", "ballistics", "screens"},
}
# A program's entry picks its platform, so it may reach the platforms too.
ENTRY = re.compile(r"(^|_)main\.cpp$")
PLATFORMS = {"device/host", "device/desktop", "device/sdl", "device/web", "device/virtual"}
# System headers that belong to one platform only.
PLATFORM_HEADERS = [(re.compile(r"^SDL[^/]*\.h$|^SDL2/"), "device/sdl"),
                    (re.compile(r"^emscripten([./]|$)"), "device/web")]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(path):
    """The layer of a path relative to src/, or None."""
    folder = os.path.dirname(path).replace(os.sep, "/")
    return folder if folder in ALLOWED else None


def resolve(src, rel, target):
    """The file under src/ that an include names, or None for a system header."""
    # A quoted include is looked up beside the file first, then from src/.
    for candidate in (os.path.join(os.path.dirname(rel), target), target):
        candidate = os.path.normpath(candidate).replace(os.sep, "/")
        if not candidate.startswith("../") and os.path.isfile(os.path.join(src, candidate)):
            return candidate
    return None


def check_file(src, rel, here):
    allowed = ALLOWED[here] | {here}
    if here == "shell" and ENTRY.search(os.path.basename(rel)):
        allowed |= PLATFORMS
    problems = []
    with open(os.path.join(src, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(2)
            where = f"src/{rel}:{number}"
            for pattern, owner in PLATFORM_HEADERS:
                if pattern.search(target) and owner not in allowed:
                    problems.append(f"{where}: {here} may not include <{target}>; "
                                    f"only {owner} talks to that platform")
            resolved = resolve(src, rel, target)
            there = layer_of(resolved) if resolved else None
            if there is None or there in allowed:
                continue
            why = f"{there} is above it" if here in ALLOWED[there] else f"{there} stands beside it"
            problems.append(f"{where}: {here} may not include {resolved}: {why}")
    return problems


def check(src):
    problems = []
    for root, _, files in sorted(os.walk(src)):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            rel = os.path.relpath(os.path.join(root, name), src).replace(os.sep, "/")
            here = layer_of(rel)
            if here is None:
                problems.append(f"src/{rel}: its folder is not a layer; give it a place in "
                                "tests/layers/check_layers.py and docs/architecture.md")
                continue
            problems += check_file(src, rel, here)
    return problems


def self_test(src):
    plants = [
        ("battlefield/score.cpp", '#include "shell/match.h"', "upward"),
        ("ballistics/flight.cpp", '#include "battlefield/terrain.h"', "sideways"),
        ("artwork/sprites.cpp", '#include "../screens/menu.h"', "relative"),
        ("screens/menu.cpp", "#include <SDL.h>", "platform"),
        ("device/graph.cpp", '#include "device/host/key_queue.h"', "host"),
    ]
    with tempfile.TemporaryDirectory() as work:
        copy = os.path.join(work, "src")
        shutil.copytree(src, copy)
        if check(copy):
            print("self-test: the tree has problems before planting", file=sys.stderr)
            return 1
        for path, line, _ in plants:
            with open(os.path.join(copy, path), "a", encoding="utf-8") as f:
                f.write(line + "\n")
        problems = check(copy)
        failed = False
        for path, _, what in plants:
            if not any(p.startswith(f"src/{path}:") for p in problems):
                print(f"self-test: the planted {what} include in {path} was not caught",
                      file=sys.stderr)
                failed = True
        if len(problems) != len(plants):
            print("self-test: expected one report per plant, got:\n  " + "\n  ".join(problems),
                  file=sys.stderr)
            failed = True
        if not failed:
            print("self-test: every planted include was caught:\n  " + "\n  ".join(problems))
        return 1 if failed else 0


def main(argv):
    if len(argv) == 3 and argv[1] == "--self-test":
        return self_test(argv[2])
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    problems = check(argv[1])
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"{len(problems)} include(s) against the layers (see docs/architecture.md)",
              file=sys.stderr)
        return 1
    print("every include points down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
