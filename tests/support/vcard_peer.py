#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The reference reading of a vCard file for the tests: Python's vobject.

    vcard_peer.py FILE

Prints a JSON list with one entry per card that is not a group: its UID
(null without one), first and last name (N's given and family names; FN as
the first name when N has neither) and its e-mail addresses in card order.
"""
import json
import sys

import vobject


def text(card, name):
    lines = card.contents.get(name)
    return lines[0].value if lines else None


def main():
    with open(sys.argv[1], encoding="utf-8", errors="replace", newline="") as handle:
        data = handle.read()
    cards = []
    for card in vobject.readComponents(data, allowQP=True):
        kind = (text(card, "kind") or text(card, "x-addressbookserver-kind") or "").lower()
        if kind == "group":
            continue
        n = text(card, "n")
        first, last = "", ""
        if n is not None:
            first, last = n.given or "", n.family or ""
            if isinstance(first, list):
                first = " ".join(first)
            if isinstance(last, list):
                last = " ".join(last)
        if not first and not last:
            first = text(card, "fn") or ""
        emails = [line.value for line in card.contents.get("email", [])]
        cards.append({"uid": text(card, "uid"), "first": first.strip(), "last": last.strip(), "emails": emails})
    print(json.dumps(cards))


if __name__ == "__main__":
    main()
