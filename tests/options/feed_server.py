"""Serves the feeds of a folder over HTTP on 127.0.0.1 for the news source tests.

    feed_server.py --root DIR --log FILE

/NAME answers with the file DIR/NAME, or 404 when there is none.
/slow/NAME sends the same file in four pieces 150 ms apart, so that a test can
act while the download runs. Prints the port as its first line, then serves
until it is killed; each request's path is added to the log as one line.
"""

import argparse
import os
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    options = parser.parse_args()
    log_lock = threading.Lock()

    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def do_GET(self):
            with log_lock, open(options.log, "a") as log:
                log.write(self.path + "\n")
            slow = self.path.startswith("/slow/")
            name = os.path.basename(self.path[len("/slow/"):] if slow else self.path)
            path = os.path.join(options.root, name)
            if not name or not os.path.isfile(path):
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            with open(path, "rb") as feed:
                body = feed.read()
            self.send_response(200)
            self.send_header("Content-Type", "application/rss+xml")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if not slow:
                self.wfile.write(body)
                return
            quarter = max(1, len(body) // 4 + 1)
            try:
                for start in range(0, len(body), quarter):
                    self.wfile.write(body[start:start + quarter])
                    self.wfile.flush()
                    time.sleep(0.15)
            except (BrokenPipeError, ConnectionResetError):
                pass  # a size probe reads the headers only and hangs up

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
