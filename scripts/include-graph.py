#!/usr/bin/env python3
"""Folder-level include graph of game/ and its cycles.

Prints each edge "from -> to (n includes)", then every cycle (strongly connected
group of folders). With --files FROM TO, lists the includes behind that one edge.
With --check, exits 1 when a cycle has an edge that is not in the allowed list
below (the upward calls the game's design makes; docs/architecture.md says why).
"""
import argparse
import os
import re
import sys
from collections import defaultdict

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
GAME = os.path.join(ROOT, "game")
INCLUDE = re.compile(r'^\s*#\s*include\s+"game/([^/"]+)/([^"]+)"')

# Upward edges the game's design makes on purpose; each is explained in
# docs/architecture.md. Keep the two lists in step.
ALLOWED = set()


def folder_edges():
    edges = defaultdict(list)  # (from, to) -> ["file: included", ...]
    folders = sorted(d for d in os.listdir(GAME) if os.path.isdir(os.path.join(GAME, d)))
    for folder in folders:
        for dirpath, _, names in os.walk(os.path.join(GAME, folder)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8") as f:
                    for line in f:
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
    parser.add_argument("--check", action="store_true", help="fail on a cycle edge not in the allowed list")
    args = parser.parse_args()
    folders, edges = folder_edges()

    if args.files:
        for line in edges.get(tuple(args.files), []):
            print(line)
        return 0

    print("edges:")
    for (a, b), lines in sorted(edges.items()):
        mark = "  (allowed upward)" if (a, b) in ALLOWED else ""
        print(f"  {a} -> {b} ({len(lines)}){mark}")
    groups = cycles(folders, edges)
    print("cycles:" if groups else "cycles: none")
    bad = []
    for group in groups:
        inner = sorted(e for e in edges if e[0] in group and e[1] in group)
        print("  " + " ".join(group))
        for a, b in inner:
            tag = "allowed" if (a, b) in ALLOWED else "NOT ALLOWED"
            print(f"    {a} -> {b} ({len(edges[(a, b)])}) {tag}")
            if (a, b) not in ALLOWED:
                bad.append((a, b))
    # A cycle made only of allowed edges is still a cycle: report the group and
    # judge it by its edges, so an allowed edge cannot hide a new one beside it.
    if args.check and bad:
        print(f"{len(bad)} edge(s) in a cycle are not allowed", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
