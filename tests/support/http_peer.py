# SPDX-License-Identifier: GPL-3.0-or-later
"""An HTTP server for the tests: Python's http.server on 127.0.0.1.

usage: http_peer.py FOLDER [--cert FILE --key FILE]

Answers are scripted in FOLDER/script.json, read afresh for every request, as
an object from a path to an answer:

  {"status": 200, "headers": [["Name", "value"], ...],
   "body": "text" | "body_base64": "...",
   "length": true,        # send Content-Length (default); false: close ends it
   "redirect": "URL",     # 302 to that address, nothing else
   "stall": "start",      # say nothing at all
   "stall": "body",       # send the headers and "body", then nothing more
   "close_after": N,      # announce the whole body, send N bytes, close
   "flood": N,            # the body is N bytes of "x", written as the client
                          # takes them (with "length": false, close ends it)
   "endless": "chunked",  # a body of "x" without end, written as fast as the
   "endless": "close",    # client takes it: in chunks, or without a length
                          # and with Connection: close
   "trickle": S,          # a 200 without a length, then one "x" every S
                          # seconds, without end
   "endless_headers": "lines",  # a status line, then header lines of
   "endless_headers": "line",   # "line_bytes" bytes each (1,000 unless
                          # given), or one header line, without end,
                          # written as fast as the client takes them
   "gzip": true,          # the body gzip-compressed, as Content-Encoding says
   "auth": "NAME:PASSWORD"}  # a 401 with a Basic challenge, and the body
                          # "who are you", unless the request carries these

An endless or trickled answer goes on until the client closes the connection
(or STALL_SECONDS pass with the client taking nothing); then one JSON object
is appended to FOLDER/streams.jsonl: path, sent (bytes of the body written,
or of the whole answer where its headers do not end) and seconds (from the
end of the headers, or from the start where they do not end, to the close).

A path without a script gets 404. Every request is appended to
FOLDER/requests.jsonl as one JSON object: method, target (as sent, absolute
when the peer stands as a proxy), path, query, headers and the body in
Base64. Targets in absolute form are served like origin-form ones, so the
peer can stand as an HTTP proxy. With --cert and --key it speaks TLS.

Prints "READY <port>" once it listens and runs until it is terminated.
"""
import argparse
import base64
import gzip
import json
import os
import select
import signal
import socket
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

from peer_ports import free_port

# A stalled answer waits at most this long for the client to give up.
STALL_SECONDS = 120


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def setup(self):
        if isinstance(self.request, ssl.SSLSocket):
            self.request.do_handshake()
        super().setup()

    def log_message(self, *args):
        pass

    def _record(self, body):
        split = urlsplit(self.path)
        record = {
            "method": self.command,
            "target": self.path,
            "path": split.path or "/",
            "query": split.query,
            "headers": [[name, value] for name, value in self.headers.items()],
            "body": base64.b64encode(body).decode("ascii"),
        }
        with self.server.lock:
            with open(os.path.join(self.server.folder, "requests.jsonl"), "a") as handle:
                handle.write(json.dumps(record) + "\n")
        return split.path or "/"

    def _script(self, path):
        try:
            with open(os.path.join(self.server.folder, "script.json")) as handle:
                return json.load(handle).get(path)
        except (OSError, ValueError):
            return None

    def _wait_for_client(self):
        self.connection.settimeout(STALL_SECONDS)
        try:
            while self.connection.recv(4096):
                pass
        except (OSError, socket.timeout):
            pass
        self.close_connection = True

    def _answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        path = self._record(body)
        script = self._script(path)
        if script is None:
            script = {"status": 404, "body": "not scripted"}
        if "auth" in script:
            expected = "Basic " + base64.b64encode(script["auth"].encode("utf-8")).decode("ascii")
            if self.headers.get("Authorization") != expected:
                script = {"status": 401, "headers": [["WWW-Authenticate", 'Basic realm="peer"']],
                          "body": "who are you"}
        if script.get("stall") == "start":
            self._wait_for_client()
            return
        if "redirect" in script:
            self.send_response(script.get("status", 302))
            self.send_header("Location", script["redirect"])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if "endless" in script or "trickle" in script:
            self._stream(path, script)
            return
        if "endless_headers" in script:
            self._endless_headers(path, script)
            return
        if "flood" in script and not script.get("gzip"):
            self._flood(script)
            return
        if "flood" in script:
            content = b"x" * script["flood"]
        elif "body_base64" in script:
            content = base64.b64decode(script["body_base64"])
        else:
            content = script.get("body", "").encode("utf-8")
        if script.get("gzip"):
            content = gzip.compress(content)
        self.send_response(script.get("status", 200))
        for name, value in script.get("headers", []):
            self.send_header(name, value)
        if script.get("gzip"):
            self.send_header("Content-Encoding", "gzip")
        if script.get("length", True) or "close_after" in script:
            self.send_header("Content-Length", str(len(content)))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        if "close_after" in script:
            self.wfile.write(content[:script["close_after"]])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        self.wfile.write(content)
        self.wfile.flush()
        if script.get("stall") == "body":
            self._wait_for_client()

    def _flood(self, script):
        left = script["flood"]
        self.send_response(script.get("status", 200))
        if script.get("length", True):
            self.send_header("Content-Length", str(left))
        else:
            self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        chunk = b"x" * 65536
        try:
            while left > 0:
                self.wfile.write(chunk[:min(left, len(chunk))])
                left -= len(chunk)
        except OSError:
            # The client stopped reading: what the flood is for.
            pass

    def _stream(self, path, script):
        self.send_response(script.get("status", 200))
        if script.get("endless") == "chunked":
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.flush()
        self.close_connection = True
        self.connection.settimeout(STALL_SECONDS)
        if "trickle" not in script:
            body = b"x" * 65536
            block = b"%x\r\n%s\r\n" % (len(body), body) if script["endless"] == "chunked" else body
            self._send_without_end(path, b"", block, len(body))
            return
        started = time.monotonic()
        sent = 0
        try:
            while True:
                # The client's close shows as the end of what it sends.
                readable, _, _ = select.select([self.connection], [], [], script["trickle"])
                if readable and not self.connection.recv(4096):
                    break
                self.connection.sendall(b"x")
                sent += 1
        except OSError:
            # The client closed the connection.
            pass
        self._record_close(path, sent, started)

    def _endless_headers(self, path, script):
        self.close_connection = True
        self.connection.settimeout(STALL_SECONDS)
        first = b"HTTP/1.1 200 OK\r\n"
        if script["endless_headers"] == "lines":
            width = script.get("line_bytes", 1000)
            lines = []
            for number in range(64):
                name = b"X-Filler-%d: " % number
                lines.append(name + b"v" * (width - len(name) - 2) + b"\r\n")
            self._send_without_end(path, first, b"".join(lines), width * len(lines))
        else:
            self._send_without_end(path, first + b"X-Endless: ", b"v" * 65536, 65536)

    def _send_without_end(self, path, first, block, counted):
        """Writes first, then block again and again as fast as the client
        takes it, counting each block as counted bytes, until the client
        closes the connection or stops taking what comes."""
        started = time.monotonic()
        sent = 0
        try:
            self.connection.sendall(first)
            sent += len(first)
            while True:
                self.connection.sendall(block)
                sent += counted
        except OSError:
            pass
        self._record_close(path, sent, started)

    def _record_close(self, path, sent, started):
        record = {"path": path, "sent": sent, "seconds": time.monotonic() - started}
        with self.server.lock:
            with open(os.path.join(self.server.folder, "streams.jsonl"), "a") as handle:
                handle.write(json.dumps(record) + "\n")

    do_GET = _answer
    do_POST = _answer
    do_HEAD = _answer


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, port, folder, context):
        self.folder = folder
        self.lock = threading.Lock()
        self.context = context
        super().__init__(("127.0.0.1", port), Handler)

    def get_request(self):
        connection, address = super().get_request()
        if self.context:
            # The handshake runs in the handler's thread, so a client that
            # refuses the certificate does not hold up the others.
            connection = self.context.wrap_socket(connection, server_side=True, do_handshake_on_connect=False)
        return connection, address

    def handle_error(self, request, client_address):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()

    context = None
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    for attempt in range(5):
        try:
            server = Server(free_port(), args.folder, context)
            break
        except OSError:
            # Another peer took the port first.
            if attempt == 4:
                raise
    print("READY %d" % server.server_address[1], flush=True)

    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.shutdown).start())
    server.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())
