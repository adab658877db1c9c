#!/usr/bin/env python3
"""Checks the include structure of src/.

- Each folder includes only itself and the folders after it in
  app -> platform -> diagram -> core; core and diagram include no Qt header.
- No circle of includes among the files of one folder; in app, where the
  windows talk to each other, not even between units (a file and its header
  counting as one unit, named by their stem).
- Only main_window.cpp, program.cpp and the tests include main_window.h.

Prints every breach and exits 1 when there is one.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
SRC = ROOT / "src"
LAYERS = ["app", "platform", "diagram", "core"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def is_test(path):
    name = path.name
    return "_test" in name or name.startswith("test_") or "test_" in name


def includes(path):
    return INCLUDE.findall(path.read_text(encoding="utf-8"))


def main():
    breaches = []
    files = sorted(p for p in SRC.rglob("*") if p.suffix in (".h", ".cpp"))
    # Layers.
    for path in files:
        layer = path.relative_to(SRC).parts[0]
        if layer not in LAYERS:
            continue
        allowed = LAYERS[LAYERS.index(layer):]
        for kind, target in includes(path):
            if kind == "<":
                if layer in ("core", "diagram") and target.startswith("Q"):
                    breaches.append(f"{path.relative_to(ROOT)}: Qt header <{target}>")
                continue
            head = target.split("/")[0]
            if "/" in target and head in LAYERS and head not in allowed:
                breaches.append(
                    f"{path.relative_to(ROOT)}: {layer} includes {target}")
    # main_window.h.
    for path in (SRC / "app").glob("*"):
        if path.suffix not in (".h", ".cpp") or is_test(path):
            continue
        if path.name in ("main_window.cpp", "program.cpp"):
            continue
        if any(t == "main_window.h" for _, t in includes(path)):
            breaches.append(f"{path.relative_to(ROOT)}: includes main_window.h")
    # Circles within each folder, between units (stem of .h and .cpp).
    for layer in LAYERS:
        folder = SRC / layer
        units = {}
        for path in folder.glob("*"):
            if path.suffix not in (".h", ".cpp") or is_test(path):
                continue
            unit = path.stem if layer == "app" else path.name
            deps = units.setdefault(unit, set())
            for kind, target in includes(path):
                if kind != '"':
                    continue
                name = pathlib.PurePosixPath(target)
                if len(name.parts) == 2 and name.parts[0] == layer:
                    name = pathlib.PurePosixPath(name.parts[1])
                if len(name.parts) == 1 and (folder / name).exists():
                    dep = name.stem if layer == "app" else name.name
                    if dep != unit:
                        deps.add(dep)
        state = {}

        def visit(unit, trail):
            state[unit] = "open"
            for dep in sorted(units.get(unit, ())):
                if state.get(dep) == "open":
                    circle = trail[trail.index(dep):] + [dep]
                    breaches.append(f"src/{layer}: include circle " +
                                    " -> ".join(circle))
                elif dep not in state:
                    visit(dep, trail + [dep])
            state[unit] = "done"

        for unit in sorted(units):
            if unit not in state:
                visit(unit, [unit])
    for b in breaches:
        print(b)
    if breaches:
        return 1
    print(f"{len(files)} files: layers kept, no include circle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
