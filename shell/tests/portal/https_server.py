#!/usr/bin/env python3
"""HTTPS server on 127.0.0.1 for the portal tests and benchmark.

Prints "PORT <n>" once it listens and runs until its standard input closes;
with --processes N, N processes serve the one socket.
Every connection carries one exchange and is then closed.

Routes (each also under /api/bench/, as a page would ask for it):
  /status/<code>        that status, body "status <code>"
  /empty                200 with an empty body
  /bytes/<n>            n bytes of the pattern i % 251
  /gzip/<n>, /xgzip/<n> the same bytes, gzip-encoded ("gzip" / "x-gzip")
  /redirect/<k>?status=<s>[&to=<location>][&last=<status>]
                        k redirects with status s (default 302), then /echo
                        (or a reply of status "last" without Location);
                        "to" sends that Location instead
  /raw/headers          a head with odd header lines
  /raw/lines/<n>        a head with n header lines
  /raw/trailer          a chunked body with a trailer line
  /raw/short            a body that ends before its announced length
  /raw/bad-status       a reply without a status line
  /raw/send?b=<b64url>  exactly the given bytes (Base64url), then the end
  /raw/silent           nothing at all until the client hangs up
  /raw/drip?n=<n>&gap=<ms>[&head=1]
                        a head announcing n bytes, then one byte every gap ms
                        (with head=1 the head, too, comes byte by byte)
  /count                how many requests came before (this one excluded)
  anything else         JSON echo of the request: method, path, headers,
                        body (bytes as Latin-1 text), body_length
"""

import argparse
import base64
import gzip
import json
import os
import socket
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

PATTERN = bytes(i % 251 for i in range(251 * 4096))
_gzip_cache = {}
_gzip_lock = threading.Lock()
_count = 0
_count_lock = threading.Lock()


def pattern(n):
    whole, rest = divmod(n, len(PATTERN))
    return [PATTERN] * whole + [PATTERN[:rest]]


def gzipped(n):
    with _gzip_lock:
        if n not in _gzip_cache:
            _gzip_cache[n] = gzip.compress(b"".join(pattern(n)), compresslevel=6)
        return _gzip_cache[n]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    # Every method, whatever its spelling, goes to the one handler.
    def __getattr__(self, name):
        if name.startswith("do_"):
            return self.handle_any
        raise AttributeError(name)

    def head(self, status, headers, length):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(length))
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True

    def reply(self, status, body=b"", headers=()):
        self.head(status, headers, len(body))
        if self.command != "HEAD":
            self.wfile.write(body)

    def raw(self, data):
        self.wfile.write(data)
        self.close_connection = True

    def read_body(self):
        length = self.headers.get("Content-Length")
        return None if length is None else self.rfile.read(int(length))

    def handle_any(self):
        global _count
        url = urlsplit(self.path)
        parts = url.path.strip("/").split("/")
        if parts[:2] == ["api", "bench"]:
            parts = parts[2:]
        query = parse_qs(url.query)
        body = self.read_body()
        if parts != ["count"]:
            with _count_lock:
                _count += 1

        if parts[0] == "status":
            code = int(parts[1])
            self.reply(code, f"status {code}".encode())
        elif parts[0] == "empty":
            self.reply(200)
        elif parts[0] == "bytes":
            chunks = pattern(int(parts[1]))
            self.head(200, [("Content-Type", "application/octet-stream")], int(parts[1]))
            for chunk in chunks:
                self.wfile.write(chunk)
        elif parts[0] in ("gzip", "xgzip"):
            encoding = "gzip" if parts[0] == "gzip" else "x-gzip"
            self.reply(200, gzipped(int(parts[1])), [("Content-Encoding", encoding), ("X-Kept", "yes")])
        elif parts[0] == "redirect":
            hops = int(parts[1])
            status = int(query.get("status", ["302"])[0])
            if hops == 0 and "last" in query:
                self.reply(int(query["last"][0]), b"last")
            elif hops == 0:
                self.echo(body)
            else:
                rest = "".join(f"&last={v}" for v in query.get("last", []))
                location = query.get("to", [f"/redirect/{hops - 1}?status={status}{rest}"])[0]
                self.reply(status, b"moved", [("Location", location)])
        elif parts[0] == "raw":
            self.raw_reply(parts[1:], query)
        elif parts[0] == "count":
            with _count_lock:
                self.reply(200, str(_count).encode())
        else:
            self.echo(body)

    def raw_reply(self, parts, query):
        if parts[0] == "send":
            data = query.get("b", [""])[0]
            self.raw(base64.urlsafe_b64decode(data + "=" * (-len(data) % 4)))
        elif parts[0] == "silent":
            self.connection.settimeout(None)
            while self.connection.recv(4096):
                pass
            self.close_connection = True
        elif parts[0] == "drip":
            n, gap = int(query["n"][0]), int(query["gap"][0]) / 1000
            head = b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\nConnection: close\r\n\r\n" % n
            if "head" in query:  # the head, too, one byte at a time, with a long line
                head = head.replace(b"\r\n", b"\r\nX-Slow: " + b"s" * 100 + b"\r\n", 1)
                for i in range(len(head)):
                    time.sleep(gap)
                    self.raw(head[i:i + 1])
            else:
                self.raw(head)
            for _ in range(n):
                time.sleep(gap)
                self.wfile.write(b"d")
        elif parts[0] == "headers":
            self.raw(b"HTTP/1.1 200 OK\r\n"
                     b"X-Umlaut: Gr\xc3\xbc\xc3\x9fe\r\n"
                     b"X-Plain:   padded value \t\r\n"
                     b"Set-Cookie: a=1\r\n"
                     b"Set-Cookie: b=2\r\n"
                     b"X-Dup: bad\x7f\r\n"
                     b"X-Dup: good\r\n"
                     b"Mixed-CASE: Value\r\n"
                     b"Content-Length: 2\r\nConnection: close\r\n\r\nok")
        elif parts[0] == "lines":
            lines = b"".join(b"X-Line-%d: %d\r\n" % (i, i) for i in range(int(parts[1]) - 2))
            self.raw(b"HTTP/1.1 200 OK\r\n" + lines + b"Content-Length: 2\r\nConnection: close\r\n\r\nok")
        elif parts[0] == "trailer":
            self.raw(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTrailer: X-Late\r\n"
                     b"Connection: close\r\n\r\n2\r\nok\r\n0\r\nX-Late: 1\r\n\r\n")
        elif parts[0] == "short":
            self.raw(b"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly ten b")
        elif parts[0] == "bad-status":
            self.raw(b"garbage without a status line\r\n\r\n")

    def echo(self, body):
        payload = {
            "method": self.command,
            "path": self.path,
            "headers": [[name, value] for name, value in self.headers.items()],
            "body": None if body is None else body.decode("latin-1"),
            "body_length": None if body is None else len(body),
        }
        self.reply(200, json.dumps(payload).encode(), [("Content-Type", "application/json")])


class Server(ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 256

    def __init__(self, address, context):
        super().__init__(address, Handler)
        self.context = context

    # The TLS handshake runs on the connection's own thread, not in accept().
    def finish_request(self, request, client_address):
        try:
            request = self.context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            return
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--processes", type=int, default=1,
                        help="serve from this many processes (counts are per process)")
    args = parser.parse_args()

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server = Server(("127.0.0.1", 0), context)
    print(f"PORT {server.server_address[1]}", flush=True)
    for _ in range(args.processes - 1):
        if os.fork() == 0:
            break  # each process serves the shared socket until its input closes
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()  # until the test closes the pipe or ends
    os._exit(0)


if __name__ == "__main__":
    main()
