#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes inputs for read_bench, one file per shape, scaled by N:

    bench/make_read_inputs.py DIR N [NAME...]

With names (such as "plist" or "wide"), only those files are made.

  plist.plist          a preference file of N keys
  typed.xml            a typed dictionary of N keys
  wide.qmal            an address list of N fields and N records, the records empty
  full.qmal            an address list of 100 fields and N records, every value held
  tall.qmal            an address list of 10 * N empty records and no fields
  onerecord.qmal       one record of 30 * N fields
  variables.qmvl       a variable list of 10 * N values
  html.xml             a root whose attribute "a" holds 100 * N characters "&"
  nested.eml           30 messages nested in one another around a body of N * 1000 bytes

Doubling N doubles every file, near enough.
"""
import os
import sys


def write(folder, name, text):
    with open(os.path.join(folder, name), 'w', encoding='utf-8') as f:
        f.write(text)


def address_list(fields, records, values):
    parts = ['<QMAddressListDocument><List><Configuration><Name>Bench</Name>']
    if fields:
        parts.append('<ExtraFieldNames>')
        parts.extend(f'<FieldName>Field{f}</FieldName>' for f in range(fields))
        parts.append('</ExtraFieldNames>')
    parts.append('</Configuration><Records>')
    for r in range(records):
        if values:
            parts.append(f'<Record><FirstName>R{r}</FirstName><ExtraFieldValues>')
            parts.extend(f'<FieldValue>v{f}</FieldValue>' for f in range(fields))
            parts.append('</ExtraFieldValues></Record>')
        else:
            parts.append('<Record/>')
    parts.append('</Records></List></QMAddressListDocument>\n')
    return ''.join(parts)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    folder, n, names = sys.argv[1], int(sys.argv[2]), set(sys.argv[3:])
    os.makedirs(folder, exist_ok=True)
    shapes = {
        'plist.plist': lambda: '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
        + ''.join(f'\t<key>Key{i}</key>\n\t<integer>{i}</integer>\n' for i in range(n)) + '</dict>\n</plist>\n',
        'typed.xml': lambda: '<root datatype="Dictionary">'
        + ''.join(f'<Key{i} datatype="Integer">{i}</Key{i}>' for i in range(n)) + '</root>\n',
        'wide.qmal': lambda: address_list(n, n, False),
        'full.qmal': lambda: address_list(100, n, True),
        'tall.qmal': lambda: address_list(0, 10 * n, False),
        'onerecord.qmal': lambda: address_list(30 * n, 1, True),
        'variables.qmvl': lambda: '<QMVariableListDocument><List><Configuration><Name>Bench</Name></Configuration>'
        '<Variables>' + ''.join(f'<Variable>value{i}</Variable>' for i in range(10 * n))
        + '</Variables></List></QMVariableListDocument>\n',
        'html.xml': lambda: '<root a="' + '&amp;' * (100 * n) + '"/>\n',
        'nested.eml': lambda: nested_message(n),
    }
    for name, make in shapes.items():
        if not names or name.split('.')[0] in names:
            write(folder, name, make())


def nested_message(n):
    message = 'Subject: innermost\nContent-Type: text/plain\n\n' + 'x' * (1000 * n) + '\n'
    for level in range(30):
        message = f'Subject: level {level}\nContent-Type: message/rfc822\n\n' + message
    return message


if __name__ == '__main__':
    main()
