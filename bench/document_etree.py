#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The yardstick of bench_document: Python's ElementTree parsing a message
document and writing the parsed tree to a file, each the best of RUNS.
Prints "parse=SECONDS write=SECONDS records=N", N the records of the
document's address lists.

    document_etree.py DOC OUT [RUNS]
"""
import sys
import time
import xml.etree.ElementTree as ElementTree


def best(runs, work):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    document, out = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) == 4 else 5
    tree = ElementTree.parse(document)
    parse = best(runs, lambda: ElementTree.parse(document))
    write = best(runs, lambda: tree.write(out, encoding="UTF-8", xml_declaration=True))
    records = len(tree.getroot().findall("AddressLists/List/Records/Record"))
    print("parse=%.4f write=%.4f records=%d" % (parse, write, records))


if __name__ == "__main__":
    main()
