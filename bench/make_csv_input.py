#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the input of csv_import_bench: a CSV file (RFC 4180, CR LF line
ends, UTF-8) of ROWS records after a heading row, in 8 columns: First Name,
Last Name, Company, E-Mail, Status, City, Plan, Notes. About 1 field in 7
is quoted because it holds a comma, about 1 in 13 holds a line break and
doubled quotes, and some names are not ASCII. The same ROWS give the same
file.

    make_csv_input.py ROWS OUT
"""
import csv
import random
import sys

FIRST = ["Ann", "Bob", "Zoë", "Łukasz", "Maria", "José", "Chen", "Olga", "Sam", "Kim"]
LAST = ["Reader", "Smith", "Müller", "Nowak", "García", "O'Brien", "Li", "Ivanova", "Lee", "Brown"]
COMPANIES = ["ACME", "Globex", "Initech", "Umbrella", "Hooli", "Vandelay", "Stark", "Wayne"]
CITIES = ["Zürich", "Paris", "Kraków", "Lisbon", "Tokyo", "Oslo", "Austin", "Cork"]
PLANS = ["Basic", "Plus", "Pro", "Team"]


def field(rng, plain):
    roll = rng.random()
    if roll < 1 / 13:
        return plain + '\nsaid "hello"'
    if roll < 1 / 13 + 1 / 7:
        return plain + ", ltd."
    return plain


def main():
    rows, out = int(sys.argv[1]), sys.argv[2]
    rng = random.Random(rows)
    with open(out, "w", encoding="utf-8", newline="") as handle:
        writer = csv.writer(handle, lineterminator="\r\n")
        writer.writerow(["First Name", "Last Name", "Company", "E-Mail", "Status", "City", "Plan", "Notes"])
        for i in range(rows):
            first, last = rng.choice(FIRST), rng.choice(LAST)
            writer.writerow([
                field(rng, first),
                field(rng, last),
                field(rng, rng.choice(COMPANIES)),
                "%s.%s%d@example.com" % (first.lower(), last.lower(), i),
                "Ready",
                field(rng, rng.choice(CITIES)),
                rng.choice(PLANS),
                field(rng, "customer since %d" % (2000 + i % 25)),
            ])


if __name__ == "__main__":
    main()
