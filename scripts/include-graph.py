#!/usr/bin/env python3
"""Folder-level include graph of game/: its edges, the upward ones and its cycles.

The folders are read top-down in LAYERS; an include from a folder to one above it is
an upward edge. Prints each edge "from -> to (n includes)", marking upward ones, then
every cycle (strongly connected group of folders). With --files FROM TO, lists the
includes behind that one edge. With --check, exits 1 on an upward edge that is not in
UPWARD (the calls up that the game's design makes; docs/architecture.md says why each
exists), on a folder missing from LAYERS, or on an include that goes up the tree's
layers (app > game > telemetry, sdk > engine).
"""
import argparse
import os
import re
import sys
from collections import defaultdict

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
GAME = os.path.join(ROOT, "game")
INCLUDE = re.compile(r'^\s*#\s*include\s+"game/([^/"]+)/([^"]+)"')

# Top first. app sits above all of them; telemetry/, sdk/ and engine/ below.
LAYERS = ["autopilot", "misc", "replay", "session", "ui", "quest", "vehicle", "city", "economy", "ads", "base"]

# Upward edges the game's design makes on purpose; docs/architecture.md gives the reason
# for each. Keep the two lists in step.
UPWARD = {
    ("quest", "session"),
    ("ui", "session"),
    ("economy", "ui"),
    ("economy", "vehicle"),
    ("economy", "quest"),
    ("ads", "economy"),
}


# The tree's own layers: a folder may include only itself and what is listed for it.
OUTER = {
    "app": {"game", "telemetry", "sdk", "engine"},
    "game": {"telemetry", "sdk", "engine"},
    "telemetry": {"engine"},
    "sdk": {"engine"},
    "engine": set(),
}
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^/"]+)/[^"]*"')


def include_lines(folder):
    """Each "#include" line of the C++ files under `folder`, as (path, line)."""
    for dirpath, _, names in os.walk(folder):
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8") as f:
                    for line in f:
                        yield path, line


def outer_faults():
    """Includes that go against OUTER, as "file: included" lines."""
    faults = []
    for top, allowed in OUTER.items():
        for path, line in include_lines(os.path.join(ROOT, top)):
            m = ANY_INCLUDE.match(line)
            if m and m.group(1) in OUTER and m.group(1) != top and m.group(1) not in allowed:
                faults.append(f"{os.path.relpath(path, ROOT)}: {line.strip()}")
    return faults


def folder_edges():
    edges = defaultdict(list)  # (from, to) -> ["file: included", ...]
    folders = sorted(d for d in os.listdir(GAME) if os.path.isdir(os.path.join(GAME, d)))
    for folder in folders:
        for path, line in include_lines(os.path.join(GAME, folder)):
            m = INCLUDE.match(line)
            if m and m.group(1) != folder:
                rel = os.path.relpath(path, ROOT)
                edges[(folder, m.group(1))].append(f"{rel}: game/{m.group(1)}/{m.group(2)}")
    return folders, edges


def cycles(folders, edges):
    """Strongly connected groups of more than one folder (Tarjan)."""
    graph = defaultdict(set)
    for a, b in edges:
        graph[a].add(b)
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for v in folders:
        if v not in index:
            visit(v)
    return groups


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--files", nargs=2, metavar=("FROM", "TO"), help="list the includes of one edge")
    parser.add_argument("--check", action="store_true", help="fail on an upward edge not in the allowed list")
    args = parser.parse_args()
    folders, edges = folder_edges()

    if args.files:
        for line in edges.get(tuple(args.files), []):
            print(line)
        return 0

    rank = {f: i for i, f in enumerate(LAYERS)}
    unknown = [f for f in folders if f not in rank]
    upward = {e for e in edges if e[0] in rank and e[1] in rank and rank[e[0]] > rank[e[1]]}

    print("layers, top first: " + " > ".join(LAYERS))
    print("edges:")
    for (a, b), lines in sorted(edges.items(), key=lambda e: (rank.get(e[0][0], -1), rank.get(e[0][1], -1))):
        mark = ""
        if (a, b) in upward:
            mark = "  upward (by design)" if (a, b) in UPWARD else "  UPWARD, NOT ALLOWED"
        print(f"  {a} -> {b} ({len(lines)}){mark}")
    groups = cycles(folders, edges)
    print("cycles:" if groups else "cycles: none")
    for group in groups:
        print("  " + " ".join(sorted(group, key=lambda f: rank.get(f, -1))))
    bad = sorted(upward - UPWARD)
    stale = sorted(UPWARD - upward)
    for f in unknown:
        print(f"folder game/{f} is not in LAYERS", file=sys.stderr)
    for a, b in bad:
        print(f"upward edge {a} -> {b} is not allowed:", file=sys.stderr)
        for line in edges[(a, b)]:
            print(f"  {line}", file=sys.stderr)
    for a, b in stale:
        print(f"note: the allowed edge {a} -> {b} is gone; take it off UPWARD and docs/architecture.md")
    outer = outer_faults()
    for line in outer:
        print(f"include against the layers app > game > telemetry, sdk > engine: {line}", file=sys.stderr)
    if args.check and (bad or unknown or outer):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
