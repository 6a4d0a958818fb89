# SPDX-License-Identifier: GPL-3.0-or-later
"""An SMTP server for the tests: aiosmtpd on 127.0.0.1. Every message it
accepts is stored in FOLDER as <n>.eml (the data as received, unstuffed)
with its envelope in <n>.json. With --user and --password it requires AUTH
with them; with --cert and --key it speaks TLS from the first byte.

usage: smtp_peer.py FOLDER [--user U --password P] [--cert FILE --key FILE]

Prints "READY <port>" once it listens and runs until it is terminated.
"""
import argparse
import json
import os
import signal
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

from peer_ports import free_port


class Store:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".eml", "wb") as handle:
            handle.write(envelope.original_content)
        with open(base + ".json", "w") as handle:
            json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos,
                       "options": envelope.mail_options}, handle)
        return "250 2.0.0 stored as %d" % self.count


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()

    context = None
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login == args.user.encode()
              and auth_data.password == args.password.encode())
        return AuthResult(success=ok, handled=False)

    options = {}
    if args.user:
        options = {"authenticator": authenticator, "auth_required": True, "auth_require_tls": False}
    for attempt in range(5):
        port = free_port()
        controller = Controller(Store(args.folder), hostname="127.0.0.1", port=port, ssl_context=context,
                                server_hostname="localhost", **options)
        try:
            controller.start()
            break
        except OSError:
            # Another peer took the port first.
            if attempt == 4:
                raise
    print("READY %d" % port, flush=True)

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    stop.wait()
    controller.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
