#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The yardstick of csv_export_bench: Python's csv module writing the same
records. The file is read into dicts untimed; then csv.DictWriter writes
the header and every record (CR LF line ends, quoting as needed) to OUT,
timed.

    csv_export_peer.py FILE [OUT]

Prints "records=N seconds=T"; a file without records measures nothing:
exit status 3.
"""
import csv
import os
import sys
import tempfile
import time


def main():
    with open(sys.argv[1], encoding="utf-8-sig", newline="") as handle:
        reader = csv.DictReader(handle)
        fields = reader.fieldnames
        records = list(reader)
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(tempfile.gettempdir(), "csv_export_peer.csv")
    start = time.monotonic()
    with open(out, "w", encoding="utf-8", newline="") as handle:
        writer = csv.DictWriter(handle, fieldnames=fields)
        writer.writeheader()
        writer.writerows(records)
    seconds = time.monotonic() - start
    print("records=%d seconds=%.3f" % (len(records), seconds))
    if not records:
        print("csv_export_peer.py: no records, so its figures measure nothing", file=sys.stderr)
        sys.exit(3)


if __name__ == "__main__":
    main()
