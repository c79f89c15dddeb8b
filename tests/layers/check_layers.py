#!/usr/bin/env python3
"""Checks that every #include points down the layers.

Usage: check_layers.py ROOT             report everything against the layers
                                        in the source tree at ROOT, with its
                                        file and line
       check_layers.py --self-test ROOT plant each kind of fault in a copy of
                                        the tree and make sure each is caught

The build already refuses a header of a layer that a library does not link;
this check also catches what the include paths cannot see:
- under src/: an include that points up or sideways; one that climbs out of
  its folder with ".."; a system header outside the layer that owns it (SDL,
  Emscripten, the operating system) or one that no layer may use (a window
  system of its own); a header internal to its layer used from another;
- a folder under src/ that has no place in the table, or no library line in
  the build, or a library that links what its folder may not include;
- a unit test that includes a layer above the one it tests (the virtual
  platform links the host layer, so the compiler would let it);
- docs/architecture.md's table of layers saying other than ALLOWED, or its
  list of libraries other than the library lines.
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
    "replay": GAME_BELOW | {"battlefield", "ballistics", "screens", "shell", "device/host"},
    # The relay server stands beside the game and needs none of it.
    "server": set(),
}
# A program's entry picks its platform, so it may reach the platforms too,
# and the replays that stand beside it.
ENTRY = re.compile(r"(^|_)main\.cpp$")
PLATFORMS = {"device/host", "device/desktop", "device/sdl", "device/web", "device/virtual"}
BESIDE_ENTRIES = {"replay"}
# Headers that only their own folder (and its tests) may include.
INTERNAL = {"device/draw_span.h"}
# Every unit test runs on the virtual platform, whatever layer it tests.
TEST_BASE = {"device", "device/virtual"}

# System headers beyond the language's own, and the folders that may use
# them. A header of this list's last kind, or one not named at all, is
# refused everywhere: the window system is SDL's business.
POSIX = re.compile(r"^(unistd|pthread|sched|fcntl|pwd|signal|poll|dirent|dlfcn|termios|sys/[\w/]+)\.h$")
SYSTEM_OWNERS = [
    (re.compile(r"^SDL[^/]*\.h$|^SDL2/"), {"device/sdl"}, "SDL"),
    (re.compile(r"^emscripten([./]|$)"), {"device/web"}, "Emscripten"),
    (POSIX, {"device/desktop", "server"}, "the operating system"),
    (re.compile(r"^(immintrin|x86intrin|[a-z]mmintrin)\.h$"), {"device/host"}, "the CPU's intrinsics"),
    (re.compile(r"^(boost|nlohmann|openssl)/"), {"server"}, "the relay server's libraries"),
    (re.compile(r"^zlib\.h$"), {"device/virtual"}, "zlib (its PNG writer's)"),
]
STANDARD = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine
csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque
exception execution expected filesystem format forward_list fstream functional future
initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map memory
memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex
scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept
stop_token streambuf string string_view syncstream system_error thread tuple type_traits typeindex
typeinfo unordered_map unordered_set utility valarray variant vector version
""".split())
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
LIBRARY_LINE = re.compile(r"haybop_library\(\s*(\w+)\s+([\w/]+)([^)]*)\)", re.S)
ADD_LIBRARY = re.compile(r"add_library\(\s*(\w+)\s+STATIC\s+\$\{PROJECT_SOURCE_DIR\}/src/([\w/]+)/")
SET_LINE = re.compile(r"set\(\s*(\w+)\s+([^)]*)\)", re.S)
DOC = "docs/architecture.md"


def layer_of(path):
    """The layer of a path relative to src/, or None."""
    folder = os.path.dirname(path).replace(os.sep, "/")
    return folder if folder in ALLOWED else None


def resolve(base, rel, target, roots):
    """The file an include names, as (root, path), or None for a system header.

    A quoted include is looked up beside the file first, then in each root."""
    for root, candidate in [(base, os.path.join(os.path.dirname(rel), target))] + \
            [(r, target) for r in roots]:
        candidate = os.path.normpath(candidate).replace(os.sep, "/")
        if not candidate.startswith("../") and os.path.isfile(os.path.join(root, candidate)):
            return root, candidate
    return None


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1), match.group(2)


def system_problem(where, here, target):
    """Why the folder here may not include the system header target, or None."""
    if target in STANDARD:
        return None
    for pattern, owners, what in SYSTEM_OWNERS:
        if pattern.search(target):
            if here in owners:
                return None
            return (f"{where}: {here} may not include <{target}>; "
                    f"only {' and '.join(sorted(owners))} may talk to {what}")
    return (f"{where}: no layer may include <{target}>: it is not the language's, and no "
            "layer owns it (the window system is SDL's business)")


def check_source(src, rel, here):
    allowed = ALLOWED[here] | {here}
    if here == "shell" and ENTRY.search(os.path.basename(rel)):
        allowed |= PLATFORMS | BESIDE_ENTRIES
    problems = []
    for number, kind, target in includes(os.path.join(src, rel)):
        where = f"src/{rel}:{number}"
        if kind == "<":
            problem = system_problem(where, here, target)
            if problem:
                problems.append(problem)
            continue
        if ".." in target.split("/"):
            problems.append(f"{where}: the include \"{target}\" climbs out of its folder; "
                            "name the header from src/")
            continue
        found = resolve(src, rel, target, [src])
        if not found:
            continue
        resolved = found[1]
        there = layer_of(resolved)
        if there is None:
            continue
        if resolved in INTERNAL and there != here:
            problems.append(f"{where}: {resolved} is internal to {there}")
        elif there not in allowed:
            why = f"{there} is above it" if here in ALLOWED[there] else f"{there} stands beside it"
            problems.append(f"{where}: {here} may not include {resolved}: {why}")
    return problems


def check_sources(src):
    problems = []
    for root, _, files in sorted(os.walk(src)):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            rel = os.path.relpath(os.path.join(root, name), src).replace(os.sep, "/")
            here = layer_of(rel)
            if here is None:
                problems.append(f"src/{rel}: its folder is not a layer; give it a place in "
                                f"tests/layers/check_layers.py and {DOC}")
                continue
            problems += check_source(src, rel, here)
    return problems


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def build_files(root):
    paths = [os.path.join(root, "CMakeLists.txt")]
    cmake = os.path.join(root, "cmake")
    if os.path.isdir(cmake):
        paths += [os.path.join(cmake, n) for n in sorted(os.listdir(cmake)) if n.endswith(".cmake")]
    return paths


def libraries(root):
    """Each library line's folder and the haybop libraries it links, by name."""
    found = {}
    for path in build_files(root) + [os.path.join(root, "tests", "CMakeLists.txt")]:
        if not os.path.isfile(path):
            continue
        text = re.sub(r"#[^\n]*", "", read(path))
        variables = {m.group(1): m.group(2).split() for m in SET_LINE.finditer(text)}
        for m in LIBRARY_LINE.finditer(text):
            links = []
            for token in m.group(3).split():
                var = re.fullmatch(r"\$\{(\w+)\}", token)
                links += variables.get(var.group(1), []) if var else [token]
            found[m.group(1)] = (m.group(2), [t for t in links if t.startswith("haybop_")])
        for m in ADD_LIBRARY.finditer(text):
            found.setdefault(m.group(1), (m.group(2), []))
    return found


def check_build(root):
    """Every folder under src/ is built, and links only what it may include."""
    problems = []
    libs = libraries(root)
    folders = {folder for folder, _ in libs.values()}
    src = os.path.join(root, "src")
    for folder in sorted(ALLOWED):
        path = os.path.join(src, folder)
        has_code = os.path.isdir(path) and any(
            n.endswith(".cpp") and not ENTRY.search(n) for n in os.listdir(path))
        if has_code and folder not in folders:
            problems.append(f"src/{folder}: no library line builds it; add "
                            f"haybop_library(haybop_<name> {folder} ...) to CMakeLists.txt")
    for name, (folder, links) in sorted(libs.items()):
        if folder not in ALLOWED:
            problems.append(f"{name}: builds src/{folder}, which has no place in the layers")
            continue
        for link in links:
            if link in libs and libs[link][0] in ALLOWED and \
                    libs[link][0] not in ALLOWED[folder] | {folder}:
                problems.append(f"{name}: links {link}, but {folder} may not include "
                                f"{libs[link][0]}")
    return problems


def suite_layers(root):
    text = read(os.path.join(root, "tests", "CMakeLists.txt"))
    block = re.search(r"set\(suite_layers(.*?)\)", text, re.S)
    return dict(pair.split(":", 1) for pair in block.group(1).split()) if block else {}


def check_tests(root):
    """A unit test includes only its layer and what that layer may include."""
    problems = []
    reported = set()  # a fixture's line, once however many tests include it
    libs = libraries(root)
    tests = os.path.join(root, "tests")
    src = os.path.join(root, "src")
    for unit, lib in sorted(suite_layers(root).items()):
        name = f"{unit}_test.cpp"
        if not os.path.isfile(os.path.join(tests, name)) or lib not in libs:
            continue
        here = libs[lib][0]
        allowed = ALLOWED.get(here, set()) | {here} | TEST_BASE
        seen = set()
        pending = [name]
        while pending:
            rel = pending.pop()
            if rel in seen:
                continue
            seen.add(rel)
            for number, kind, target in includes(os.path.join(tests, rel)):
                if kind == "<":
                    continue
                where = f"tests/{rel}:{number}"
                if ".." in target.split("/"):
                    problems.append(f"{where}: the include \"{target}\" climbs out of its folder")
                    continue
                found = resolve(tests, rel, target, [tests, src])
                if not found:
                    continue
                base, resolved = found
                if base == tests:
                    pending.append(resolved)  # a shared fixture: its includes count too
                    continue
                there = layer_of(resolved)
                if there is None:
                    continue
                if where in reported:
                    continue
                if resolved in INTERNAL and there != here:
                    problems.append(f"{where}: {resolved} is internal to {there}")
                    reported.add(where)
                elif there not in allowed:
                    problems.append(f"{where}: a test of {here} may not include {resolved}; "
                                    f"{there} is not below it")
                    reported.add(where)
    return problems


def doc_layers(root):
    """The table of layers in the design: each layer and what it may include."""
    text = read(os.path.join(root, DOC))
    section = re.search(r"^## The layers\n(.*?)(?=^## )", text, re.S | re.M)
    table = {}
    for line in (section.group(1) if section else "").splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if not line.startswith("| `") or len(cells) < 2:
            continue
        layer = re.findall(r"`([^`]+)`", cells[0])
        if len(layer) == 1:
            table[layer[0]] = set(re.findall(r"`([^`]+)`", cells[-1]))
    return table


def check_doc(root):
    table = doc_layers(root)
    if not table:
        return [f"{DOC}: no table of layers under \"## The layers\""]
    problems = []
    for layer in sorted(set(table) | set(ALLOWED)):
        if layer not in table:
            problems.append(f"{DOC}: the table of layers has no row for {layer}")
        elif layer not in ALLOWED:
            problems.append(f"{DOC}: the table of layers names {layer}, which check_layers.py "
                            "does not know")
        elif table[layer] != ALLOWED[layer]:
            problems.append(f"{DOC}: {layer} may include {', '.join(sorted(table[layer])) or 'nothing'}"
                            f" by the table, {', '.join(sorted(ALLOWED[layer])) or 'nothing'}"
                            " by check_layers.py")
    return problems


def check_doc_libraries(root):
    """The design's list of libraries names each library line, no more."""
    text = read(os.path.join(root, DOC))
    listed = re.search(r"Each folder under `src/` is one static library \((.*?)\)", text, re.S)
    if not listed:
        return [f"{DOC} (libraries): no list of the libraries under \"How the build holds them\""]
    named = set(re.findall(r"`(haybop_\w+)`", listed.group(1)))
    built = set()
    for path in build_files(root):
        if os.path.isfile(path):
            built |= {m.group(1) for m in LIBRARY_LINE.finditer(re.sub(r"#[^\n]*", "", read(path)))}
    problems = []
    if built - named:
        problems.append(f"{DOC} (libraries): the list leaves out {', '.join(sorted(built - named))}")
    if named - built:
        problems.append(f"{DOC} (libraries): the list names {', '.join(sorted(named - built))}, "
                        "which no library line builds")
    return problems


def check(root):
    src = os.path.join(root, "src")
    return (check_sources(src) + check_build(root) + check_tests(root) + check_doc(root) +
            check_doc_libraries(root))


def append(path, line):
    with open(path, "a", encoding="utf-8") as f:
        f.write(line + "\n")


def replace(path, old, new):
    text = read(path)
    if old not in text:
        raise RuntimeError(f"self-test: cannot plant in {path}: {old!r} is not there")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace(old, new, 1))


def self_test(root):
    # Each plant: what it is, how to plant it in the copy, and the start of
    # the one report it must give.
    plants = [
        ("upward", lambda c: append(f"{c}/src/battlefield/score.cpp", '#include "shell/match.h"'),
         "src/battlefield/score.cpp:"),
        ("sideways", lambda c: append(f"{c}/src/ballistics/flight.cpp",
                                      '#include "battlefield/terrain.h"'),
         "src/ballistics/flight.cpp:"),
        ("relative", lambda c: append(f"{c}/src/artwork/sprites.cpp", '#include "../screens/menu.h"'),
         "src/artwork/sprites.cpp:"),
        ("climbing", lambda c: append(f"{c}/src/battlefield/blasts.cpp",
                                      '#include "../../src/shell/match.h"'),
         "src/battlefield/blasts.cpp:"),
        ("SDL", lambda c: append(f"{c}/src/screens/menu.cpp", "#include <SDL.h>"),
         "src/screens/menu.cpp:"),
        ("host", lambda c: append(f"{c}/src/device/graph.cpp", '#include "device/host/key_queue.h"'),
         "src/device/graph.cpp:"),
        ("POSIX", lambda c: append(f"{c}/src/shell/match.cpp", "#include <unistd.h>"),
         "src/shell/match.cpp:"),
        ("threads", lambda c: append(f"{c}/src/sound/sound.cpp", "#include <pthread.h>"),
         "src/sound/sound.cpp:"),
        ("POSIX in host", lambda c: append(f"{c}/src/device/host/key_queue.cpp",
                                           "#include <sys/time.h>"),
         "src/device/host/key_queue.cpp:"),
        ("X11", lambda c: append(f"{c}/src/device/sdl/window.cpp", "#include <X11/Xlib.h>"),
         "src/device/sdl/window.cpp:"),
        ("windows", lambda c: append(f"{c}/src/farm/geometry.h", "#include <windows.h>"),
         "src/farm/geometry.h:"),
        ("internal", lambda c: append(f"{c}/src/screens/title.cpp", '#include "device/draw_span.h"'),
         "src/screens/title.cpp:"),
        ("test above", lambda c: append(f"{c}/tests/terrain_test.cpp",
                                        '#include "device/host/key_queue.h"'),
         "tests/terrain_test.cpp:"),
        ("fixture above", lambda c: append(f"{c}/tests/support/screen_probe.h",
                                           '#include "device/host/page_pixels.h"'),
         "tests/support/screen_probe.h:"),
        # A new folder given its place in both tables but no library line.
        ("unbuilt folder", lambda c: (os.makedirs(f"{c}/src/planted"),
                                      append(f"{c}/src/planted/planted.cpp", '#include "device/keys.h"'),
                                      ALLOWED.__setitem__("planted", {"device"}),
                                      replace(f"{c}/{DOC}", "| `farm` |",
                                              "| `planted` | a plant | `device` |\n| `farm` |")),
         "src/planted:"),
        ("link against", lambda c: replace(f"{c}/CMakeLists.txt", "haybop_library(haybop_farm farm",
                                           "haybop_library(haybop_farm farm haybop_host"),
         "haybop_farm:"),
        ("library list", lambda c: replace(f"{c}/{DOC}", "`haybop_farm`, ", ""),
         f"{DOC} (libraries):"),
        ("doc drift", lambda c: replace(f"{c}/{DOC}", "geometry | `device` |",
                                        "geometry | `device`, `device/host` |"),
         f"{DOC}:"),
    ]
    with tempfile.TemporaryDirectory() as work:
        copy = os.path.join(work, "tree")
        for part in ("src", "tests", "cmake", "docs"):
            if os.path.isdir(os.path.join(root, part)):
                shutil.copytree(os.path.join(root, part), os.path.join(copy, part))
        shutil.copy(os.path.join(root, "CMakeLists.txt"), copy)
        before = check(copy)
        if before:
            print("self-test: the tree has problems before planting:\n  " + "\n  ".join(before),
                  file=sys.stderr)
            return 1
        saved = dict(ALLOWED)
        try:
            for _, plant, _ in plants:
                plant(copy)
            problems = check(copy)
        finally:
            ALLOWED.clear()
            ALLOWED.update(saved)
        failed = False
        for what, _, start in plants:
            caught = [p for p in problems if p.startswith(start)]
            if len(caught) != 1:
                print(f"self-test: the planted {what} fault ({start}) gave {len(caught)} reports",
                      file=sys.stderr)
                failed = True
        if len(problems) != len(plants):
            print("self-test: expected one report per plant, got:\n  " + "\n  ".join(problems),
                  file=sys.stderr)
            failed = True
        if not failed:
            print("self-test: every planted fault was caught:\n  " + "\n  ".join(problems))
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
        print(f"{len(problems)} fault(s) against the layers (see {DOC})", file=sys.stderr)
        return 1
    print("every include points down the layers, and the build and the design agree")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
