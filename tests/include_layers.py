#!/usr/bin/env python3
"""The core's include lines run one way only.

Reads every `#include "..."` of the files under core/ and fails when
- a core file includes a file of forms/ or app/ (the core has no widgets and no program),
- the files of core/ include each other in a circle, or
- two folders of core/ include each other, directly or through others.
Usage: include_layers.py <source tree>
"""

import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def core_includes(root):
    """{core file: [included paths]} for the .h and .cpp files of core/, paths from the root."""
    graph = {}
    for path in sorted((root / "core").rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        graph[path.relative_to(root).as_posix()] = INCLUDE.findall(text)
    return graph


def folder_of(path):
    """core/<folder> of a core file, None for any other path."""
    parts = path.split("/")
    return "/".join(parts[:2]) if len(parts) >= 3 and parts[0] == "core" else None


def find_cycle(edges):
    """One circle of the directed graph {node: set(nodes)} as a list, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def check(root):
    graph = core_includes(root)
    problems = []
    files = {}
    folders = {}
    for source, included in graph.items():
        own = folder_of(source)
        if own is None:
            problems.append(f"{source}: a core file outside the folders of core/")
            continue
        for target in included:
            if target.startswith(("forms/", "app/")):
                problems.append(f"{source}: includes {target} (the core uses no forms and no program)")
                continue
            if not target.startswith("core/"):
                continue  # a generated file (.moc) or a system one
            if target not in graph:
                problems.append(f"{source}: includes {target}, which is not in core/")
                continue
            # A header and its own .cpp are one unit: the edge runs between units.
            files.setdefault(source.rsplit(".", 1)[0], set())
            unit = target.rsplit(".", 1)[0]
            if unit != source.rsplit(".", 1)[0]:
                files[source.rsplit(".", 1)[0]].add(unit)
            other = folder_of(target)
            if other != own:
                folders.setdefault(own, set()).add(other)
    cycle = find_cycle(files)
    if cycle:
        problems.append("files include each other in a circle: " + " -> ".join(cycle))
    cycle = find_cycle(folders)
    if cycle:
        problems.append("folders include each other in a circle: " + " -> ".join(cycle))
    return problems


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    if not (root / "core").is_dir():
        print(f"no core/ folder in {root}")
        return 2
    problems = check(root)
    for problem in problems:
        print(problem)
    if not problems:
        print(f"core includes run one way ({len(core_includes(root))} files)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
