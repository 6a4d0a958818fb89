#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The yardstick of csv_import_bench: Python's csv module reading the file
into a list of dicts, one per record after the heading row.

    csv_import_peer.py FILE

Prints "rows=N seconds=T peak_rss_mb=P"; a file without records measures
nothing: exit status 3.
"""
import csv
import resource
import sys
import time


def main():
    start = time.monotonic()
    with open(sys.argv[1], encoding="utf-8-sig", newline="") as handle:
        records = list(csv.DictReader(handle))
    seconds = time.monotonic() - start
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
    print("rows=%d seconds=%.3f peak_rss_mb=%.1f" % (len(records), seconds, peak))
    if not records:
        print("csv_import_peer.py: no records, so its figures measure nothing", file=sys.stderr)
        sys.exit(3)


if __name__ == "__main__":
    main()
