#!/usr/bin/env python3
"""HTTP server with scripted behaviour for the download tests.

Usage: download_server.py DIR [CERT]. With CERT (certificate and key in one PEM file) it speaks
https. Listens on 127.0.0.1, port chosen by the system; prints the port
as its first line, then one line per request: "METHOD PATH|User-Agent|Accept". Ends when its
standard input closes. The first path segment picks the behaviour, the last names a file in DIR.
"""
import os
import socket
import ssl
import struct
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

ROOT = sys.argv[1]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def body(self):
        name = os.path.basename(self.path)
        with open(os.path.join(ROOT, name), "rb") as f:
            return f.read()

    def head_only(self):
        return self.command == "HEAD"

    def send(self, status, data, length=None, extra=()):
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        if length is not False:
            self.send_header("Content-Length", str(len(data) if length is None else length))
        for k, v in extra:
            self.send_header(k, v)
        self.end_headers()
        if not self.head_only():
            self.wfile.write(data)

    def handle_any(self):
        print(f"{self.command} {self.path}|{self.headers.get('User-Agent')}|{self.headers.get('Accept')}", flush=True)
        kind = self.path.split("/")[1]
        if kind == "fehlerseite.html":
            return self.send(200, b"<html><body>Seite nicht gefunden</body></html>")
        if kind == "umleitung":
            return self.send(302, b"", extra=[("Location", "/fehlerseite.html")])
        if kind == "datei":
            return self.send(302, b"", extra=[("Location", "file:///etc/passwd")])
        if kind == "fehlt":
            return self.send(404, b"<html><body>404</body></html>")
        if kind == "haengt":
            time.sleep(20)
            return
        data = self.body()
        if kind == "gut" or self.head_only():
            return self.send(200, data)
        if kind == "ohnelaenge":
            self.close_connection = True
            return self.send(200, data, length=False, extra=[("Connection", "close")])
        if kind == "laenge":
            self.close_connection = True
            return self.send(200, data, length=len(data) + 100)
        if kind == "abbruch":
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data[: len(data) // 2])
            self.wfile.flush()
            # Reset instead of an orderly close: the connection breaks off mid-body.
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.close_connection = True
            return
        if kind in ("langsam", "stockt"):
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.flush()
            if kind == "stockt":
                time.sleep(20)
                return
            for i in range(0, len(data), 1024):
                self.wfile.write(data[i : i + 1024])
                self.wfile.flush()
                time.sleep(0.05)
            return
        self.send(400, b"")

    do_GET = handle_any
    do_HEAD = handle_any


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if len(sys.argv) > 2:
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(sys.argv[2])
        server.socket = ctx.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()
    os._exit(0)


if __name__ == "__main__":
    main()
