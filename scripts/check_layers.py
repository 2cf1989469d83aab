#!/usr/bin/env python3
"""Holds the includes of src/, tools/, bench/, fuzz/ and tests/ to the layers of layers.txt.

Every file belongs to the first line whose pattern matches it; a file may include
only headers of its own target or of the targets its line names, and a line may
name only targets above it. A program, a benchmark or a fuzzer may include what
the targets it links reach. The tests of a layer, in tests/ and the layer's name,
may include what that layer reaches, a "test" line's files what its targets
(below their layer) reach besides, a "run" line's what the program links; a header of tests/ or fuzz/ that a test includes counts as the headers it
includes in turn (tests/support, tests/fixtures). Prints every include that breaks the order and exits
1, or exits 0 when there is none.

    scripts/check_layers.py [PROJECT_DIR]
"""
import fnmatch
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


# Lines of executables that are no library: a program (one main file) and the
# benchmarks and fuzzers (their files, the first one the main file).
EXECUTABLES = ("program", "bench", "fuzz", "test", "run")
# Lines of tests that reach more than their folder's layer: "test" beside or
# below it, "run" the whole program.
TEST_LINES = ("test ", "run ")


def read_layers(path):
    """[(name, patterns, uses)] of the libraries and [(kind name, files, uses)] of the executables."""
    libraries, programs = [], []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if "|" not in line:
                sys.exit(f"layers.txt:{number}: no '|' in the line")
            left, right = line.split("|", 1)
            words, uses = left.split(), right.split()
            if words[0] in EXECUTABLES:
                programs.append((words[0] + " " + words[1], words[2:], uses, number))
            else:
                libraries.append((words[0], words[1:], uses, number))
    return libraries, programs


def owner(rel, libraries, programs):
    for name, files, _, _ in programs:
        if rel in files:
            return name
    for name, patterns, _, _ in libraries:
        if any(fnmatch.fnmatchcase(rel, p) for p in patterns):
            return name
    return None


def test_owner(rel, programs):
    for name, files, _, _ in programs:
        if name.startswith(TEST_LINES) and any(fnmatch.fnmatchcase(rel, p) for p in files):
            return name
    return None


def test_files(root, layer_names, programs):
    """The files of tests/ in a layer's folder or named by a "test" line."""
    found = set()
    for folder, _, files in os.walk(os.path.join(root, "tests")):
        for file in files:
            rel = os.path.relpath(os.path.join(folder, file), root)
            if file.endswith((".h", ".cc")) and (rel.split(os.sep)[1] in layer_names or test_owner(rel, programs)):
                found.add(rel)
    return found


def resolve(root, rel, header):
    """The project file an include names, as the compiler looks: beside the file, then the include directories."""
    candidates = [os.path.join(os.path.dirname(rel), header), os.path.join("src", header), header,
                  os.path.join("tests", header)]
    return next((os.path.normpath(c) for c in candidates if os.path.exists(os.path.join(root, c))), None)


def includes(root, rel):
    """[(line, header)] of a file's includes of the project."""
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        text = f.read()
    return [(text.count("\n", 0, m.start()) + 1, m.group(1)) for m in INCLUDE.finditer(text)]


def reached_headers(root, rel, seen):
    """The headers of the layers a test's helper of tests/ or fuzz/ includes, through its own such helpers."""
    found = []
    for _, header in includes(root, rel):
        path = resolve(root, rel, header)
        if path is None or path in seen:
            continue
        seen.add(path)
        if path.startswith(("tests" + os.sep, "fuzz" + os.sep)):
            found.extend(reached_headers(root, path, seen))
        else:
            found.append(path)
    return found


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    libraries, programs = read_layers(os.path.join(root, "layers.txt"))
    problems = []

    allowed = {}
    seen = []
    for name, _, uses, number in libraries:
        for use in uses:
            if use not in seen:
                problems.append(f"layers.txt:{number}: {name} uses {use}, which is not a layer above it")
        allowed[name] = set(uses) | {name}
        seen.append(name)
    for name, _, uses, number in programs:
        allowed[name] = set(uses)
        for use in uses:
            if use not in seen:
                problems.append(f"layers.txt:{number}: {name} uses {use}, which is no layer")

    own_files = {name: set(files) for name, files, _, _ in programs}
    # A "test" line lets its files reach beside or below their folder's layer,
    # never above it: it names only layers listed above that one. A "run" line's
    # tests run the whole program: it names only what a program links.
    order = {name: n for n, (name, _, _, _) in enumerate(libraries)}
    whole_program = {use for name, _, uses, _ in programs if name.startswith("program ") for use in uses}
    for name, files, uses, number in programs:
        for pattern in files if name.startswith(TEST_LINES) else ():
            folder = pattern.split("/")[1] if pattern.count("/") >= 2 else None
            for use in uses:
                if name.startswith("run "):
                    if use not in whole_program:
                        problems.append(f"layers.txt:{number}: {name} links {use}, which no program links")
                elif folder not in order or order.get(use, len(order)) >= order[folder]:
                    problems.append(f"layers.txt:{number}: {name} lets {pattern} reach {use}, "
                                    f"which is not below {folder}")

    def closure(target):
        """The targets a program reaches through the libraries it links."""
        todo, reached = list(allowed[target]), set()
        while todo:
            t = todo.pop()
            if t not in reached:
                reached.add(t)
                todo.extend(allowed.get(t, ()))
        return reached

    # Every file of these folders, and the files the executables' lines name
    # elsewhere (a test's helper that a benchmark compiles).
    rels = set()
    for top in ("src", "tools", "bench", "fuzz"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for file in files:
                if file.endswith((".h", ".cc")):
                    rels.add(os.path.relpath(os.path.join(folder, file), root))
    for _, files, _, _ in programs:
        rels.update(f for f in files if os.path.exists(os.path.join(root, f)))
    # The tests of every layer, and those of the "test" lines.
    layer_names = [name for name, _, _, _ in libraries]
    test_rels = test_files(root, layer_names, programs)
    rels |= test_rels

    own_files = {name: set(files) for name, files, _, _ in programs}

    def test_target(rel):
        """The target whose reach a file of tests/ may include: its "test" line's, else its layer's."""
        return test_owner(rel, programs) or rel.split(os.sep)[1]

    for rel in sorted(rels):
        is_test = rel in test_rels
        target = test_target(rel) if is_test else owner(rel, libraries, programs)
        if target is None:
            problems.append(f"{rel}: belongs to no line of layers.txt")
            continue
        if is_test and target not in allowed:
            problems.append(f"{rel}: test of {target}, which is no line of layers.txt")
            continue
        may_use = closure(target) if is_test or target.split()[0] in EXECUTABLES else allowed[target]
        folder = rel.split(os.sep)[1] if is_test else None
        if is_test and folder in layer_names and folder != target:
            may_use = may_use | closure(folder)  # a "test" line adds to the reach of its folder's layer
        for line, header in includes(root, rel):
            found = resolve(root, rel, header)
            if found is None:
                problems.append(f"{rel}:{line}: includes \"{header}\", which is no header of the project")
                continue
            # A test's helper outside the layers stands for what it includes.
            if is_test and found.startswith(("tests" + os.sep, "fuzz" + os.sep)) and found not in test_rels:
                for reached in reached_headers(root, found, {found}):
                    used = owner(reached, libraries, programs)
                    if used is not None and used.split()[0] not in EXECUTABLES and used not in may_use:
                        problems.append(f"{rel}:{line}: {target} includes \"{header}\", which includes "
                                        f"\"{reached}\" of {used}, which layers.txt does not let it use")
                continue
            if is_test and found in test_rels:
                used = test_target(found)
                if used in (target, folder) or used in may_use:
                    continue
                problems.append(f"{rel}:{line}: {target} includes \"{header}\" of the tests of {used}, "
                                f"which layers.txt does not let it use")
                continue
            used = owner(found, libraries, programs)
            if used == target or found in own_files.get(target, ()):
                continue  # its own file, or a header its line names that another executable's line names too
            if used is None or used.split()[0] in EXECUTABLES:
                problems.append(f"{rel}:{line}: includes \"{header}\", which belongs to no library")
            elif used not in may_use:
                problems.append(f"{rel}:{line}: {target} includes \"{header}\" of {used}, "
                                f"which layers.txt does not let it use")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) against the layers of layers.txt")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
