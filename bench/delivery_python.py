#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The reference pipeline delivery_bench is measured against: for each
recipient of DIR/python.json (written by make_delivery_doc.py), the
placeholders are replaced, the message is built with Python's email package
(plain text with an HTML alternative) and sent with smtplib, all over one
connection. The last line reads "messages=N seconds=T rate=R"; when the
server did not accept a message for every recipient, the exit status is 3.

    delivery_python.py DIR --host H --port P
"""
import argparse
import email.message
import email.utils
import json
import os
import smtplib
import sys
import time


def merged(template, recipient, sender):
    values = {
        "Recipient->FirstName": recipient["first"], "Recipient->LastName": recipient["last"],
        "Recipient->EMailAddress": recipient["email"], "Recipient->City": recipient["city"],
        "Recipient->Plan": recipient["plan"], "Sender->FirstName": sender["first"],
    }
    for key, value in values.items():
        template = template.replace("(~ %s ~)" % key, value)
    return template


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=2525)
    args = parser.parse_args()
    with open(os.path.join(args.folder, "python.json"), encoding="utf-8") as handle:
        mailing = json.load(handle)
    sender = mailing["sender"]

    start = time.monotonic()
    sent = 0
    with smtplib.SMTP(args.host, args.port) as smtp:
        for recipient in mailing["recipients"]:
            message = email.message.EmailMessage()
            message["From"] = email.utils.formataddr((sender["first"], sender["email"]))
            message["To"] = email.utils.formataddr(("%s %s" % (recipient["first"], recipient["last"]),
                                                    recipient["email"]))
            message["Subject"] = merged(mailing["subject"], recipient, sender)
            message["Date"] = email.utils.formatdate(localtime=True)
            message["Message-ID"] = email.utils.make_msgid()
            message.set_content(merged(mailing["text"], recipient, sender), cte="quoted-printable")
            message.add_alternative(merged(mailing["html"], recipient, sender), subtype="html",
                                    cte="quoted-printable")
            refused = smtp.send_message(message)
            if not refused:
                sent += 1
    seconds = time.monotonic() - start
    print("messages=%d seconds=%.3f rate=%d" % (sent, seconds, round(sent / seconds) if seconds else 0))
    recipients = len(mailing["recipients"])
    if not sent:
        print("delivery_python.py: no messages accepted, so its figures measure nothing", file=sys.stderr)
        sys.exit(3)
    if sent != recipients:
        print("delivery_python.py: messages accepted differ: %d here, %d recipients" % (sent, recipients),
              file=sys.stderr)
        sys.exit(3)


if __name__ == "__main__":
    main()
