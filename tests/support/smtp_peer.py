# SPDX-License-Identifier: GPL-3.0-or-later
"""An SMTP server for the tests: aiosmtpd on 127.0.0.1. Every message it
accepts is stored in FOLDER as <n>.eml (the data as received, unstuffed)
with its envelope in <n>.json ("from", "to", "options", and "tls": whether
the session was encrypted). With --user and --password it requires AUTH
with them. With --cert and --key it speaks TLS from the first byte, or, with
--starttls as well, speaks plain and offers STARTTLS.

Misbehaviour on demand:
  --refuse ADDRESS=CODE        refuses RCPT TO of that address with the code
  --refuse-data ADDRESS=CODE   takes a message for that address up to the
                               end of its data, then refuses it with the code
  --drop-after N               once N messages are stored, closes the
                               connection at the end of the next message's
                               data without an answer (once; the message is
                               not stored)
  --hold-after N               once N messages are stored, takes the next
                               message's data and never answers it (once;
                               the message is not stored; FOLDER/held then
                               holds its recipients), so a test can stop
                               the client while a set is half done

usage: smtp_peer.py FOLDER [--user U --password P] [--cert FILE --key FILE
                           [--starttls]] [--refuse A=C]... [--refuse-data A=C]...
                           [--drop-after N] [--hold-after N]

Prints "READY <port>" once it listens and runs until it is terminated.
"""
import argparse
import asyncio
import json
import os
import signal
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

from peer_ports import free_port

# Texts of the refusals, by code, so the tests can read them back.
TEXTS = {421: "4.3.0 service shutting down", 450: "4.2.0 mailbox busy", 521: "5.3.2 no mail accepted",
         530: "5.7.0 relaying denied", 550: "5.1.1 no such user here", 551: "5.1.6 user not local",
         552: "5.2.2 mailbox full", 553: "5.1.3 mailbox name not allowed", 554: "5.7.1 transaction failed"}


def code_map(pairs):
    result = {}
    for pair in pairs or ():
        address, code = pair.rsplit("=", 1)
        result[address.lower()] = int(code)
    return result


class Store:
    def __init__(self, folder, refuse, refuse_data, drop_after, hold_after):
        self.folder = folder
        self.count = 0
        self.refuse = refuse
        self.refuse_data = refuse_data
        self.drop_after = drop_after
        self.hold_after = hold_after

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        code = self.refuse.get(address.lower())
        if code:
            return "%d %s" % (code, TEXTS.get(code, "refused"))
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.drop_after is not None and self.count >= self.drop_after:
            self.drop_after = None
            server.transport.abort()
            return "451 never sent"
        if self.hold_after is not None and self.count >= self.hold_after:
            self.hold_after = None
            with open(os.path.join(self.folder, "held.tmp"), "w") as handle:
                json.dump(envelope.rcpt_tos, handle)
            os.rename(os.path.join(self.folder, "held.tmp"), os.path.join(self.folder, "held"))
            await asyncio.Event().wait()
            return "451 never sent"
        for address in envelope.rcpt_tos:
            code = self.refuse_data.get(address.lower())
            if code:
                return "%d %s" % (code, TEXTS.get(code, "refused"))
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".eml", "wb") as handle:
            handle.write(envelope.original_content)
        # The envelope comes last and whole, so a test reading the folder
        # while messages arrive sees complete messages only.
        with open(base + ".json.tmp", "w") as handle:
            json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos,
                       "options": envelope.mail_options,
                       "tls": server.transport.get_extra_info("ssl_object") is not None}, handle)
        os.rename(base + ".json.tmp", base + ".json")
        return "250 2.0.0 stored as %d" % self.count


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--starttls", action="store_true")
    parser.add_argument("--refuse", action="append")
    parser.add_argument("--refuse-data", action="append")
    parser.add_argument("--drop-after", type=int)
    parser.add_argument("--hold-after", type=int)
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
    if context and args.starttls:
        options["tls_context"] = context
        context = None
    store = Store(args.folder, code_map(args.refuse), code_map(args.refuse_data), args.drop_after,
                  args.hold_after)
    for attempt in range(5):
        port = free_port()
        controller = Controller(store, hostname="127.0.0.1", port=port, ssl_context=context,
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
