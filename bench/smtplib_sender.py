# SPDX-License-Identifier: GPL-3.0-or-later
"""The yardstick of smtp_bench: Python's smtplib sending the same messages
over one connection. Prints as its last line
  sent=X failed=Y seconds=T rate=R
and ends with exit status 3 when it did not send every message.

usage: smtplib_sender.py --host H --port P --count N --size S
"""
import argparse
import smtplib
import sys
import time
from email.message import EmailMessage


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True)
    parser.add_argument("--port", type=int, default=25)
    parser.add_argument("--count", type=int, default=1000)
    parser.add_argument("--size", type=int, default=4096)
    args = parser.parse_args()

    line = "x" * 71 + "\n"
    body = line * max(1, (args.size - 300) // len(line) + 1)
    sent = failed = 0
    start = time.monotonic()
    with smtplib.SMTP(args.host, args.port) as client:
        for index in range(1, args.count + 1):
            message = EmailMessage()
            message["From"] = "bench@example.com"
            message["To"] = "rcpt%d@example.com" % index
            message["Subject"] = "Benchmark message %d" % index
            message.set_content(body)
            try:
                client.send_message(message)
                sent += 1
            except smtplib.SMTPException:
                failed += 1
    seconds = time.monotonic() - start
    print("sent=%d failed=%d seconds=%.3f rate=%.1f" % (sent, failed, seconds, sent / seconds if seconds else 0))
    if not sent:
        print("smtplib_sender.py: no messages sent, so its figures measure nothing", file=sys.stderr)
        sys.exit(3)
    if sent != args.count:
        print("smtplib_sender.py: messages sent differ: %d here, %d asked for" % (sent, args.count), file=sys.stderr)
        sys.exit(3)


if __name__ == "__main__":
    main()
