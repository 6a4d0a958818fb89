#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes inputs of 1, 2, 4 and 8 MiB for each reader of read_bench from the
patterns that cost it most, and with --run times each one:

    bench/make_worst_inputs.py DIR [--run READ_BENCH] [--runs N] [--sizes 1,2,4,8] [--limit SECONDS] [PATTERN...]

Files are named KIND-PATTERN-NM.EXT. With --run, read_bench reads each file
(--runs times, the shortest time counting) and a table gives the seconds per
size and the ratio of the largest to the smallest: doubling the input should
about double the time. A pattern whose
reading takes longer than --limit (default 120 s) is not tried at the larger
sizes.
"""
import argparse
import os
import re
import subprocess
import sys

MIB = 1024 * 1024


def repeat_to(size, head, unit, tail, count_from=0):
    """head, then unit(i) for i = 0, 1, ... until size bytes, then tail."""
    parts, total, i = [head], len(head) + len(tail), count_from
    while total < size:
        piece = unit(i)
        parts.append(piece)
        total += len(piece)
        i += 1
    parts.append(tail)
    return b''.join(parts)


def card(body):
    return b'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Worst\r\n' + body + b'END:VCARD\r\n'


def list_document(size, root, element):
    return repeat_to(size, b'<%s>' % root, element, b'</%s>\n' % root)


def url(data):
    return ''.join(c if c.isalnum() else '%%%02X' % ord(c) for c in data.decode('latin-1')).encode()


def nested_rtf(size):
    depth = size // 2
    return b'{\\rtf1 ' + b'{' * depth + b'x' + b'}' * depth + b'}'


def dsn(size, fields):
    head = (b'From: MAILER-DAEMON@example.net\r\nTo: sender@example.org\r\nSubject: Delivery failure\r\n'
            b'MIME-Version: 1.0\r\nContent-Type: multipart/report; report-type=delivery-status; boundary="b"\r\n\r\n'
            b'--b\r\nContent-Type: text/plain\r\n\r\nYour message could not be delivered.\r\n'
            b'--b\r\nContent-Type: message/delivery-status\r\n\r\nReporting-MTA: dns; mx.example.net\r\n\r\n')
    return repeat_to(size, head, fields, b'--b--\r\n')


def nested_multipart(size):
    # Each level its own boundary: a distinct name per level.
    levels = []
    unit = lambda i: (b'--x%d\r\nContent-Type: multipart/mixed; boundary="x%d"\r\n\r\n' % (i, i + 1))
    head = b'From: postmaster@example.net\r\nSubject: returned mail\r\nContent-Type: multipart/mixed; boundary="x0"\r\n\r\n'
    total, i = len(head), 0
    while total < size:
        levels.append(unit(i))
        total += len(levels[-1]) + len(b'--x%d--\r\n' % (i + 1))
        i += 1
    closing = b''.join(b'--x%d--\r\n' % j for j in range(i, -1, -1))
    return head + b''.join(levels) + b'Content-Type: text/plain\r\n\r\nuser@example.org failed\r\n' + closing


PATTERNS = {
    # kind, pattern: (extension, maker of SIZE bytes)
    ('vcard', 'categories'): ('vcf', lambda n: card(repeat_to(n, b'CATEGORIES:', lambda i: b'c%d,' % i, b'x\r\n'))),
    ('vcard', 'folded'): ('vcf', lambda n: card(repeat_to(n, b'NOTE:start\r\n', lambda i: b' folded line %08d of a long note\r\n' % i, b''))),
    ('vcard', 'qpsoft'): ('vcf', lambda n: card(repeat_to(n, b'NOTE;ENCODING=QUOTED-PRINTABLE:', lambda i: b'=C3=A9t=C3=A9 %08d=\r\n' % i, b'end\r\n'))),
    ('vcard', 'labels'): ('vcf', lambda n: card(repeat_to(n, b'', lambda i: b'item%d.EMAIL:a%d@example.org\r\nitem%d.X-ABLabel:L%d\r\n' % (i, i, i, i), b''))),
    ('vcard', 'cards'): ('vcf', lambda n: repeat_to(n, b'', lambda i: b'BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe%d;Jane\r\nEMAIL:j%d@example.org\r\nEND:VCARD\r\n' % (i, i), b'')),
    ('csv', 'quotes'): ('csv', lambda n: repeat_to(n, b'a,"', lambda i: b'""' * 32, b'"\n')),
    ('csv', 'fields'): ('csv', lambda n: repeat_to(n, b'', lambda i: b'v%d,' % i, b'end\n')),
    ('csv', 'rows'): ('csv', lambda n: repeat_to(n, b'First,Last,E-Mail,City,Status\n', lambda i: b'Jane%d,Doe,j%d@example.org,Oslo,Ready\n' % (i, i), b'')),
    ('csv', 'multiline'): ('csv', lambda n: repeat_to(n, b'a,"', lambda i: b'line %08d\n' % i, b'"\n')),
    ('csv', 'unclosed'): ('csv', lambda n: repeat_to(n, b'a,b\n"', lambda i: b'never closed %08d\n' % i, b'')),
    ('listfile', 'fields'): ('qmal', lambda n: repeat_to(n, b'<QMAddressListDocument><List><Configuration><Name>W</Name><ExtraFieldNames>',
                                                        lambda i: b'<FieldName>Field%d</FieldName>' % i,
                                                        b'</ExtraFieldNames></Configuration><Records><Record><FirstName>x</FirstName></Record></Records></List></QMAddressListDocument>\n')),
    ('listfile', 'records'): ('qmal', lambda n: repeat_to(n, b'<QMAddressListDocument><List><Configuration><Name>W</Name></Configuration><Records>',
                                                         lambda i: b'<Record><FirstName>F%d</FirstName><EMailAddress>e%d@example.org</EMailAddress></Record>' % (i, i),
                                                         b'</Records></List></QMAddressListDocument>\n')),
    ('listfile', 'lists'): ('qmvl', lambda n: list_document(n, b'QMVariableListDocument',
                                                           lambda i: b'<List><Configuration><Name>L%d</Name></Configuration><Variables><Variable>v</Variable></Variables></List>' % i)),
    ('document', 'records'): ('qmmsg', lambda n: repeat_to(n, b'<QMMessageDocument><AddressLists><List><Configuration><Name>W</Name></Configuration><Records>',
                                                          lambda i: b'<Record><FirstName>F%d</FirstName><EMailAddress>e%d@example.org</EMailAddress></Record>' % (i, i),
                                                          b'</Records></List></AddressLists></QMMessageDocument>\n')),
    ('document', 'fields'): ('qmmsg', lambda n: repeat_to(n, b'<QMMessageDocument><AddressLists><List><Configuration><Name>W</Name><ExtraFieldNames>',
                                                         lambda i: b'<FieldName>Field%d</FieldName>' % i,
                                                         b'</ExtraFieldNames></Configuration><Records><Record/></Records></List></AddressLists></QMMessageDocument>\n')),
    ('document', 'rtfnesting'): ('qmmsg', lambda n: b'<QMMessageDocument><MessageContents><RTFData>' + url(nested_rtf(n // 3)) + b'</RTFData></MessageContents></QMMessageDocument>\n'),
    ('rtf', 'nesting'): ('rtf', nested_rtf),
    ('rtf', 'runs'): ('rtf', lambda n: repeat_to(n, b'{\\rtf1 ', lambda i: b'\\b x\\b0 y\\i z\\i0 ', b'}')),
    ('rtf', 'fonts'): ('rtf', lambda n: repeat_to(n, b'{\\rtf1{\\fonttbl', lambda i: b'{\\f%d Font %d;}' % (i, i), b'}\\f7 text}')),
    ('rtf', 'paragraphs'): ('rtf', lambda n: repeat_to(n, b'{\\rtf1 ', lambda i: b'\\pard\\qc line\\par ', b'}')),
    ('rtf', 'unicode'): ('rtf', lambda n: repeat_to(n, b'{\\rtf1\\uc1 ', lambda i: b'\\u8364?\\\'e9', b'}')),
    ('bounce', 'recipients'): ('eml', lambda n: dsn(n, lambda i: b'Final-Recipient: rfc822; r%d@example.org\r\nAction: failed\r\nStatus: 5.1.1\r\n\r\n' % i)),
    ('bounce', 'folded'): ('eml', lambda n: repeat_to(n, b'From: postmaster@example.net\r\nSubject: failure', lambda i: b'\r\n folded %08d' % i, b'\r\n\r\nuser@example.org\r\n')),
    ('bounce', 'headers'): ('eml', lambda n: repeat_to(n, b'From: postmaster@example.net\r\nSubject: failure\r\n', lambda i: b'X-Header-%d: value\r\n' % i, b'\r\nuser@example.org\r\n')),
    ('bounce', 'nesting'): ('eml', nested_multipart),
    ('mime', 'crlflines'): ('eml', lambda n: repeat_to(n, b'Subject: x\r\nContent-Type: text/plain\r\n\r\n', lambda i: b'line\r\n' * 64, b'')),
    ('feed', 'elements'): ('xml', lambda n: repeat_to(n, b'<root>', lambda i: b'<item%d a="%d"/>' % (i, i), b'<quillmarsh><version>99.0</version></quillmarsh></root>')),
    ('feed', 'nesting'): ('xml', lambda n: b'<root>' + b'<a>' * (n // 7) + b'</a>' * (n // 7) + b'</root>'),
    ('feed', 'notes'): ('xml', lambda n: repeat_to(n, b'<root><quillmarsh><version>99.0</version><releasenotes>', lambda i: b'&lt;p&gt;note&amp;more ', b'</releasenotes></quillmarsh></root>')),
    ('prefcopy', 'keys'): ('plist', lambda n: repeat_to(n, b'<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>', lambda i: b'<key>Key%d</key><string>v</string>' % i, b'</dict></plist>\n')),
    ('prefcopy', 'data'): ('plist', lambda n: repeat_to(n, b'<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict><key>A</key><array>', lambda i: b'<data>AAEC</data><dict><key>k%d</key><data>AA==</data></dict>' % i, b'</array></dict></plist>\n')),
    ('plist', 'keys'): ('plist', lambda n: repeat_to(n, b'<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>', lambda i: b'<key>Key%d</key><integer>%d</integer>' % (i, i), b'</dict></plist>\n')),
    ('returned', 'responses'): ('txt', lambda n: repeat_to(n, b'', lambda i: b'Diagnostic-Code: smtp; 550 reason number %d\n' % i, b'')),
    ('returned', 'addresses'): ('txt', lambda n: repeat_to(n, b'', lambda i: b'<user%d@example.org>: failed\n' % i, b'')),
    ('returned', 'qpsoft'): ('txt', lambda n: repeat_to(n, b'Diagnostic-Code: ', lambda i: b'quota=\n', b' full\n')),
    ('redaction', 'labelled'): ('txt', lambda n: repeat_to(n, b'', lambda i: b'1> IPAddress: 10.%d.%d.%d\n' % (i >> 16, (i >> 8) & 255, i & 255), b'')),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('folder')
    parser.add_argument('patterns', nargs='*', help='KIND or KIND-PATTERN; all when none')
    parser.add_argument('--run', help='the read_bench program')
    parser.add_argument('--sizes', default='1,2,4,8', help='MiB, comma-separated')
    parser.add_argument('--limit', type=float, default=120.0)
    parser.add_argument('--runs', type=int, default=1, help='reads of each file; the shortest time counts')
    args = parser.parse_intermixed_args()
    os.makedirs(args.folder, exist_ok=True)
    sizes = [int(s) for s in args.sizes.split(',')]
    chosen = [(k, p) for (k, p) in PATTERNS
              if not args.patterns or k in args.patterns or f'{k}-{p}' in args.patterns]
    rows = []
    for kind, pattern in chosen:
        extension, make = PATTERNS[(kind, pattern)]
        times, records = [], ''
        for size in sizes:
            path = os.path.join(args.folder, f'{kind}-{pattern}-{size}M.{extension}')
            if not os.path.exists(path):
                with open(path, 'wb') as f:
                    f.write(make(size * MIB))
            if not args.run:
                continue
            if times and (times[-1] is None or times[-1] > args.limit):
                times.append(None)
                continue
            best = None
            for _ in range(args.runs):
                out = subprocess.run([args.run, kind, path], capture_output=True, text=True).stdout
                found = re.search(r'seconds=([0-9.]+)', out)
                if found and (best is None or float(found.group(1)) < best):
                    best = float(found.group(1))
                if best is not None and best > args.limit:
                    break
            times.append(best)
            got = re.search(r'records=(\d+)', out)
            records = got.group(1) if got else records
        if args.run:
            rows.append((f'{kind}-{pattern}', times, records))
    if rows:
        print('| input | ' + ' | '.join(f'{s} MiB' for s in sizes) + ' | 8/1 | records at the largest |')
        print('|---|' + '---|' * (len(sizes) + 2))
        for name, times, records in rows:
            cells = [f'{t:.3f} s' if t is not None else 'not run' for t in times]
            ratio = (f'{times[-1] / times[0]:.1f}' if times[0] and times[-1] else '-')
            print(f'| {name} | ' + ' | '.join(cells) + f' | {ratio} | {records} |')


if __name__ == '__main__':
    sys.exit(main())
