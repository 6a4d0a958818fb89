#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the input of merge_bench into a folder: list.qmal (an address list
file of N recipients with the extra fields City and Plan), body.html (about
10 KB of coded HTML) and body.txt (about 4 KB of plain text). With the
subject "Hello (~ Recipient->FirstName ~)" the message holds 8 placeholders.

    make_merge_input.py DIR [N]
"""
import os
import sys
from urllib.parse import quote

FIRST = ["Ann", "Bob", "Zoë", "Łukasz", "Maria", "José", "Chen", "Olga"]
LAST = ["Reader", "Smith", "Müller", "Nowak", "García", "O'Brien", "Li", "Ivanova"]
CITIES = ["Zürich", "Paris", "Kraków", "Lisbon", "Tokyo", "Oslo"]


def element(name, text):
    return "<%s>%s</%s>" % (name, quote(text, safe=""), name)


def list_element(count, name="Benchmark"):
    """One "List" element of COUNT recipients with the fields City and Plan."""
    out = ["<List><Configuration>", element("Name", name),
           "<ExtraFieldNames>", element("FieldName", "City"), element("FieldName", "Plan"), "</ExtraFieldNames>",
           "</Configuration><Records>"]
    for i in range(count):
        out.append("<Record>")
        out.append(element("AddressBookUUID", ""))
        out.append(element("CompanyName", "Company %d" % i if i % 5 == 0 else ""))
        out.append(element("EMailAddress", "person%d@example.com" % i))
        out.append(element("FirstName", FIRST[i % len(FIRST)]))
        out.append(element("LastName", LAST[i % len(LAST)]))
        out.append(element("Status", "Ready"))
        out.append("<ExtraFieldValues>%s%s</ExtraFieldValues>"
                   % (element("FieldValue", CITIES[i % len(CITIES)]), element("FieldValue", "Plan %d" % (i % 3))))
        out.append("</Record>")
    out.append("</Records></List>")
    return "\n".join(out)


def address_list(count):
    return "\n".join(['<?xml version="1.0" encoding="UTF-8"?>', "<QMAddressListDocument>", list_element(count),
                      "</QMAddressListDocument>"])


PARAGRAPH = ("Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt "
             "ut labore et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco "
             "laboris nisi ut aliquip ex ea commodo consequat.")


def html_body():
    head = ('<html><head><style>body { font-family: Helvetica, sans-serif; color: #333333; }'
            ' p { margin: 0 0 1em 0; }</style></head><body>\n'
            '<p>Dear (~ Recipient->FirstName ~) (~ Recipient->LastName ~),</p>\n'
            '<p>Our offer for (~ Recipient->City ~) is ready.</p>\n')
    tail = '<p>Your plan: (~ Recipient->Plan ~)</p>\n</body></html>\n'
    body = head
    while len(body.encode()) + len(tail) < 10 * 1024:
        body += "<p>%s</p>\n" % PARAGRAPH
    return body + tail


def text_body():
    head = "Dear (~ Recipient->FirstName ~),\n\nOur offer for (~ Recipient->City ~) is ready.\n\n"
    tail = "\nKind regards,\n(~ Sender->FirstName ~)\n"
    body = head
    while len(body.encode()) + len(tail) < 4 * 1024:
        body += PARAGRAPH + "\n\n"
    return body + tail


def main():
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "list.qmal"), "w", encoding="utf-8") as handle:
        handle.write(address_list(count))
    with open(os.path.join(folder, "body.html"), "w", encoding="utf-8") as handle:
        handle.write(html_body())
    with open(os.path.join(folder, "body.txt"), "w", encoding="utf-8") as handle:
        handle.write(text_body())


if __name__ == "__main__":
    main()
