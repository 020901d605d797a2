"""The HTTP (or HTTPS) server of the tests, on 127.0.0.1. The path of a request
says how to answer it, faults included:

    /body/N           N bytes with a right Content-Length
    /nolength/N       N bytes without Content-Length, ended by closing the connection
    /chunked/N        N bytes in chunks of odd sizes
    /longer/N         announces N + 100 bytes, sends N and closes
    /shorter/N        announces N - 100 bytes, sends N
    /slow/N           N bytes with a right Content-Length, in pieces 40 ms apart
    /status/CODE      an error page with that status
    /reset/N          announces 2 N bytes, sends N and resets the connection
    /stall            reads the request and never answers
    /stall-body/N     announces 2 N bytes, sends N and goes silent
    /huge             announces 2^31 bytes, sends a few
    /redirect?to=U    302 to U
    /loop             302 to itself, without end
    /slow-file/PATH   the file PATH under --root, in four pieces 150 ms apart,
                      so that a test can act while the download runs
    /trickle-file/PATH  the file PATH under --root, one byte a second
    /validated/PATH   the file PATH under --root with an ETag (of its bytes) and a
                      Last-Modified (its time); 304 when the request's
                      If-None-Match or If-Modified-Since says it is unchanged
    /not-modified     304, whatever the request asked
    /gzip/PATH        the file PATH under --root, gzip-encoded, asked for or not
    /bomb/N           a small gzip body that decodes to N zero bytes
    /moved/CODE?to=U  CODE (301, 302, 307, 308) to U
    /relocated/CODE/PATH  CODE to the address that the file PATH under --root
                      holds, so that a test can move a resource between requests
    /retry/CODE?after=V  CODE (429, 503) with "Retry-After: V", none without after

Byte i of every scripted body is i % 251. Any other path names a file under
--root (e.g. /feed.xml or /Feedlark/ver.dat) and is answered with it, or with
404 when there is none or the path leads out of the folder. A query string is
allowed after each path and ignored, so that tests can tell their requests
apart in the log.

    scripted_http_server.py --log PATH [--root DIR] [--cert PEM --key PEM]
                            [--port N] [--port-file PATH]
                            [--delay-package-body SECONDS]
                            [--publish-version-after-package VERSION]
                            [--silent]

Listens on --port (by default a free one), prints the port as its first line
and, with --port-file, writes it into that file once it listens; then serves
until it is killed. Each request adds one JSON line to the log: method, path,
user agent and the client's port (which tells a reused connection).

For the update tests, a package is a file N.dat beside ver.dat:
--delay-package-body holds the body of every package back after its headers,
so that a test sees the splash; --publish-version-after-package writes VERSION
into the ver.dat beside a package once its body has been sent, as a publisher
would once the new version is out. --silent reads every request and answers
none, as a server that hangs does.
"""

import argparse
import email.utils
import gzip
import hashlib
import json
import os
import socket
import ssl
import struct
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PATTERN = bytes(range(251)) * 64
SCRIPTED = {"body", "nolength", "chunked", "longer", "shorter", "slow", "status", "reset", "stall",
            "stall-body", "huge", "redirect", "loop", "slow-file",
            "trickle-file", "validated", "not-modified", "gzip", "bomb", "moved", "relocated",
            "retry"}


def body(size):
    return (PATTERN * (size // len(PATTERN) + 1))[:size]


def parse_options():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--root")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file")
    parser.add_argument("--delay-package-body", type=float, default=0.0)
    parser.add_argument("--publish-version-after-package")
    parser.add_argument("--silent", action="store_true")
    return parser.parse_args()


def make_handler(options):
    log_lock = threading.Lock()
    root = os.path.realpath(options.root) if options.root else None

    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def record(self):
            entry = {"method": self.command, "path": self.path,
                     "agent": self.headers.get("User-Agent", ""), "port": self.client_address[1],
                     "if_none_match": self.headers.get("If-None-Match", ""),
                     "if_modified_since": self.headers.get("If-Modified-Since", ""),
                     "accept_encoding": self.headers.get("Accept-Encoding", "")}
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
            kind = "stall" if options.silent else parts[0]
            if kind not in SCRIPTED:
                self.send_file(url.path, slowly=False)
                return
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
            elif kind == "validated":
                self.send_validated("/".join(parts[1:]))
            elif kind == "not-modified":
                self.head(304)
            elif kind == "gzip":
                full = self.file_path("/".join(parts[1:]))
                if full is None:
                    self.head(404, 0)
                    return
                with open(full, "rb") as source:
                    data = gzip.compress(source.read())
                self.head(200, len(data), extra=[("Content-Encoding", "gzip")])
                self.wfile.write(data)
            elif kind == "bomb":
                data = gzip.compress(bytes(size), compresslevel=9)
                self.head(200, len(data), extra=[("Content-Encoding", "gzip")])
                self.wfile.write(data)
            elif kind == "retry":
                after = urllib.parse.parse_qs(url.query).get("after")
                page = b"<html><body>later</body></html>"
                self.head(int(parts[1]), len(page),
                          extra=[("Retry-After", after[0])] if after else [])
                self.wfile.write(page)
            elif kind == "moved":
                target = urllib.parse.parse_qs(url.query)["to"][0]
                self.head(int(parts[1]), 0, extra=[("Location", target)])
            elif kind == "relocated":
                full, data = self.served_file("/".join(parts[2:]))
                if full is not None:
                    self.head(int(parts[1]), 0, extra=[("Location", data.decode().strip())])
            elif kind == "slow-file":
                self.send_file("/".join(parts[1:]), slowly=True)
            elif kind == "trickle-file":
                self.send_file("/".join(parts[1:]), slowly="trickle")

        def file_path(self, path):
            """The file under the root that `path` names, or None."""
            if root is None:
                return None
            name = urllib.parse.unquote(path).lstrip("/")
            full = os.path.realpath(os.path.join(root, name))
            if not full.startswith(root + os.sep) or not os.path.isfile(full):
                return None
            return full

        def served_file(self, path):
            """The file that `path` names and its bytes; (None, None) after a 404 for a missing one."""
            full = self.file_path(path)
            if full is None:
                self.head(404, 0)
                return None, None
            with open(full, "rb") as source:
                return full, source.read()

        def send_validated(self, path):
            full, data = self.served_file(path)
            if full is None:
                return
            modified = int(os.path.getmtime(full))
            etag = '"%s"' % hashlib.sha256(data).hexdigest()[:16]
            validators = [("ETag", etag),
                          ("Last-Modified", email.utils.formatdate(modified, usegmt=True))]
            asked_etag = self.headers.get("If-None-Match")
            asked_time = self.headers.get("If-Modified-Since")
            unchanged = False
            if asked_etag is not None:
                unchanged = asked_etag == etag
            elif asked_time is not None:
                try:
                    unchanged = email.utils.parsedate_to_datetime(asked_time).timestamp() >= modified
                except (TypeError, ValueError):
                    unchanged = False
            if unchanged:
                self.head(304, extra=validators)
                return
            encode = "gzip" in self.headers.get("Accept-Encoding", "")
            if encode:
                data = gzip.compress(data)
                validators.append(("Content-Encoding", "gzip"))
            self.head(200, len(data), extra=validators)
            try:
                self.wfile.write(data)
            except (BrokenPipeError, ConnectionResetError):
                pass  # a size probe reads the headers only and hangs up

        def send_file(self, path, slowly):
            full, data = self.served_file(path)
            if full is None:
                return
            name = os.path.basename(full)
            package = name.endswith(".dat") and name != "ver.dat"
            self.head(200, len(data))
            try:
                self.wfile.flush()
                if package:
                    time.sleep(options.delay_package_body)
                if slowly == "trickle":
                    for start in range(len(data)):
                        self.wfile.write(data[start:start + 1])
                        self.wfile.flush()
                        time.sleep(1)
                elif slowly:
                    quarter = len(data) // 4 + 1
                    for start in range(0, len(data), quarter):
                        self.wfile.write(data[start:start + quarter])
                        self.wfile.flush()
                        time.sleep(0.15)
                else:
                    self.wfile.write(data)
                    self.wfile.flush()
            except (BrokenPipeError, ConnectionResetError):
                return  # a size probe reads the headers only and hangs up
            if package and options.publish_version_after_package:
                with open(os.path.join(os.path.dirname(full), "ver.dat"), "w") as version:
                    version.write(options.publish_version_after_package)

    return Handler


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # Clients that hang up early are part of the tests; anything else is a fault here.
        error = sys.exc_info()[1]
        if not isinstance(error, (ConnectionError, ssl.SSLError, socket.timeout)):
            super().handle_error(request, client_address)


def report_port(port, port_file):
    print(port, flush=True)
    if port_file:
        # Written whole, then renamed, so that a reader never sees half a number.
        temporary = port_file + ".new"
        with open(temporary, "w") as out:
            out.write(str(port))
        os.replace(temporary, port_file)


def main():
    options = parse_options()
    server = Server(("127.0.0.1", options.port), make_handler(options))
    if options.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(options.cert, options.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    report_port(server.server_address[1], options.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
