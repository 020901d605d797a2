"""A scripted HTTP (or HTTPS) server for the download tests. The path of a
request says how to answer it, faults included:

    /body/N         N bytes with a right Content-Length
    /nolength/N     N bytes without Content-Length, ended by closing the connection
    /chunked/N      N bytes in chunks of odd sizes
    /longer/N       announces N + 100 bytes, sends N and closes
    /shorter/N      announces N - 100 bytes, sends N
    /slow/N         N bytes with a right Content-Length, in pieces 40 ms apart
    /status/CODE    an error page with that status
    /reset/N        announces 2 N bytes, sends N and resets the connection
    /stall          reads the request and never answers
    /stall-body/N   announces 2 N bytes, sends N and goes silent
    /huge           announces 2^31 bytes, sends a few
    /redirect?to=U  302 to U
    /loop           302 to itself, without end

Byte i of every body is i % 251. A query string is allowed after each path
and ignored, so that tests can tell their requests apart in the log.

    scripted_http_server.py --log PATH [--cert PEM --key PEM]

Prints the port it listens on (127.0.0.1) as its first line, then serves
until it is killed. Each request adds one JSON line to the log: method, path,
user agent and the client's port (which tells a reused connection).
"""

import argparse
import json
import socket
import ssl
import struct
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PATTERN = bytes(range(251)) * 64


def body(size):
    return (PATTERN * (size // len(PATTERN) + 1))[:size]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    options = parser.parse_args()
    log_lock = threading.Lock()

    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def record(self):
            entry = {"method": self.command, "path": self.path,
                     "agent": self.headers.get("User-Agent", ""), "port": self.client_address[1]}
            with log_lock, open(options.log, "a") as log:
                log.write(json.dumps(entry) + "\n")

        def head(self, status, length=None, extra=()):
            self.send_response(status)
            self.send_header("Content-Type", "application/octet-stream")
            if length is not None:
                self.send_header("Content-Length", str(length))
            for name, value in extra:
                self.send_header(name, value)
            self.end_headers()

        def reset(self):
            self.wfile.flush()
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.connection.close()
            self.close_connection = True

        def do_GET(self):
            self.record()
            url = urllib.parse.urlsplit(self.path)
            parts = url.path.strip("/").split("/")
            kind = parts[0]
            size = int(parts[1]) if len(parts) > 1 and parts[1].isdigit() else 0
            if kind == "body":
                self.head(200, size)
                self.wfile.write(body(size))
            elif kind == "nolength":
                self.head(200, extra=[("Connection", "close")])
                self.wfile.write(body(size))
                self.close_connection = True
            elif kind == "chunked":
                self.head(200, extra=[("Transfer-Encoding", "chunked")])
                data, offset, piece = body(size), 0, 1
                while offset < len(data):
                    chunk = data[offset:offset + piece]
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
                    offset += len(chunk)
                    piece = piece * 3 + 1
                self.wfile.write(b"0\r\n\r\n")
            elif kind == "longer":
                self.head(200, size + 100)
                self.wfile.write(body(size))
                self.close_connection = True
            elif kind == "shorter":
                self.head(200, size - 100, extra=[("Connection", "close")])
                self.wfile.write(body(size))
                self.close_connection = True
            elif kind == "slow":
                self.head(200, size)
                data = body(size)
                for offset in range(0, size, 1000):
                    self.wfile.write(data[offset:offset + 1000])
                    self.wfile.flush()
                    time.sleep(0.04)
            elif kind == "status":
                page = b"<html><body>failure</body></html>"
                self.head(int(parts[1]), len(page))
                self.wfile.write(page)
            elif kind == "reset":
                self.head(200, 2 * size)
                self.wfile.write(body(size))
                self.reset()
            elif kind in ("stall", "stall-body"):
                if kind == "stall-body":
                    self.head(200, 2 * size)
                    self.wfile.write(body(size))
                    self.wfile.flush()
                self.connection.settimeout(30)
                try:
                    self.connection.recv(1)  # until the client gives up
                except OSError:
                    pass
                self.close_connection = True
            elif kind == "huge":
                self.head(200, 2 ** 31)
                self.wfile.write(body(1000))
                self.close_connection = True
            elif kind == "redirect":
                target = urllib.parse.parse_qs(url.query)["to"][0]
                self.head(302, 0, extra=[("Location", target)])
            elif kind == "loop":
                self.head(302, 0, extra=[("Location", self.path)])
            else:
                self.head(404, 0)

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if options.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(options.cert, options.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
