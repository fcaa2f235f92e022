#!/usr/bin/env python3
"""The house's include arrows between folders, read from the sources.

    house.py [--svg FILE] [--check]

Prints one line per arrow ("ui -> controls  (12)"). With --svg, draws the folders and arrows as a picture.
With --check, exits non-zero when an arrow runs against the house's direction: the program's folders only
include downwards (app -> ui -> report -> controls -> core and assets, the bottom two side by side), nothing
of the program includes testing/, bench/ or tests/, and tests/ and bench/ include nothing of each other: what
they share is in testing/, which includes neither.
"""
import argparse
import math
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCES = ("app", "ui", "report", "controls", "core", "assets", "tests", "bench", "fuzz", "tools", "testing")
# The program's layers, top to bottom, with their depth: the core and the compiled-in artwork share the
# bottom and include nothing of each other.
DEPTH = {"app": 0, "ui": 1, "report": 2, "controls": 3, "core": 4, "assets": 4}
LAYERS = list(DEPTH)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(path: str) -> str:
    return path.split("/")[0]


def arrows():
    counts = {}
    for top in SOURCES:
        base = ROOT / top
        if not base.is_dir():
            continue
        for source in base.rglob("*"):
            if source.suffix not in (".h", ".cpp"):
                continue
            rel = source.relative_to(ROOT).as_posix()
            for target in INCLUDE.findall(source.read_text(encoding="utf-8", errors="replace")):
                first = target.split("/")[0]
                if first not in SOURCES:
                    continue  # generated files and includes relative to the file's own folder
                edge = (folder_of(rel), folder_of(target))
                if edge[0] != edge[1]:
                    counts[edge] = counts.get(edge, 0) + 1
    return counts


def against_direction(edge):
    source, target = edge
    if source in LAYERS and target in LAYERS:
        return DEPTH[target] <= DEPTH[source]
    if source in LAYERS:
        return True  # the program never includes tests, benchmarks or tools
    # Tests and benchmarks share only the testing library, never each other's files.
    return target in ("tests", "bench")


def svg(counts, path):
    places = {"app": (260, 30), "ui": (260, 120), "report": (100, 210), "controls": (260, 300),
              "core": (260, 390), "assets": (600, 390), "testing": (520, 210), "tests": (600, 60), "bench": (440, 60),
              "fuzz": (60, 390), "tools": (60, 60)}
    w, h = 130, 40
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="760" height="460" font-family="sans-serif" '
           'font-size="14"><rect width="100%" height="100%" fill="white"/>']
    for (source, target), n in sorted(counts.items()):
        if source not in places or target not in places:
            continue
        (x1, y1), (x2, y2) = places[source], places[target]
        x1, y1, x2, y2 = x1 + w / 2, y1 + h / 2, x2 + w / 2, y2 + h / 2
        dx, dy = x2 - x1, y2 - y1
        length = math.hypot(dx, dy)
        ux, uy = dx / length, dy / length
        if (target, source) in counts:  # both ways: two parallel lines
            x1, y1, x2, y2 = x1 - uy * 5, y1 + ux * 5, x2 - uy * 5, y2 + ux * 5
        # Cut the line at the boxes' edges.
        t = min(abs((w / 2) / dx) if dx else 1e9, abs((h / 2) / dy) if dy else 1e9)
        sx, sy, ex, ey = x1 + dx * t, y1 + dy * t, x2 - dx * t, y2 - dy * t
        colour = "#c00" if against_direction((source, target)) else "#333"
        head = [(ex, ey), (ex - ux * 10 - uy * 4, ey - uy * 10 + ux * 4), (ex - ux * 10 + uy * 4, ey - uy * 10 - ux * 4)]
        out.append(f'<line x1="{sx:.0f}" y1="{sy:.0f}" x2="{ex:.0f}" y2="{ey:.0f}" stroke="{colour}" '
                   f'stroke-width="1.5"/><polygon fill="{colour}" points="'
                   + " ".join(f"{x:.0f},{y:.0f}" for x, y in head) + '"/>')
    used = {f for edge in counts for f in edge} | set(LAYERS)
    for name in sorted(used):
        if name not in places:
            continue
        x, y = places[name]
        fill = "#ffd157" if name in LAYERS else "#e8e8e8"
        out.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="6" fill="{fill}" stroke="#333"/>'
                   f'<text x="{x + w / 2}" y="{y + 26}" text-anchor="middle">{name}/</text>')
    out.append("</svg>")
    pathlib.Path(path).write_text("\n".join(out) + "\n", encoding="utf-8")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--svg")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    counts = arrows()
    bad = []
    for (source, target), n in sorted(counts.items()):
        mark = "  AGAINST THE DIRECTION" if against_direction((source, target)) else ""
        print(f"{source} -> {target}  ({n}){mark}")
        if mark:
            bad.append((source, target))
    if args.svg:
        svg(counts, args.svg)
    return 1 if args.check and bad else 0


if __name__ == "__main__":
    sys.exit(main())
