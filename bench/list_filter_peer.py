#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The same live searches as list_pane_bench, done the plain Python way.

    list_filter_peer.py CSV [--runs N] TEXT ...

Reads CSV with the csv module into a list of rows (the heading row apart),
then times, for each TEXT, the filter

    [i for i, r in enumerate(rows) if any(q in f.casefold() for f in r)]

with q the case-folded TEXT, over every field of every row (the program's
search scopes have no counterpart here). Each search runs N times (5 by
default); one line per search is printed:

    text=TEXT matches=M best_ms=B median_ms=D

A file without rows after the heading measures nothing: exit status 3.
"""
import csv
import statistics
import sys
import time


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    path = argv[1]
    runs = 5
    searches = []
    args = argv[2:]
    while args:
        arg = args.pop(0)
        if arg == "--runs":
            runs = int(args.pop(0))
        else:
            searches.append(arg)

    with open(path, newline="", encoding="utf-8") as handle:
        reader = csv.reader(handle)
        next(reader)  # the heading row
        rows = list(reader)
    if not rows:
        print(f"list_filter_peer.py: no rows in {path}, so its figures measure nothing", file=sys.stderr)
        return 3

    for text in searches:
        q = text.casefold()
        times = []
        found = []
        for _ in range(runs):
            start = time.perf_counter()
            found = [i for i, r in enumerate(rows) if any(q in f.casefold() for f in r)]
            times.append((time.perf_counter() - start) * 1000.0)
        print(
            f"text={text} matches={len(found)} "
            f"best_ms={min(times):.2f} median_ms={statistics.median(times):.2f}",
            flush=True,
        )
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
