"""A stand-in for the maker's update server, for tests: serves the files of a
folder under /Feedlark/ over HTTP on 127.0.0.1 and logs every request.

    update_server.py --folder DIR [--port N] [--port-file PATH] --log PATH
                     [--package-delay SECONDS] [--publish-after-package VERSION]

--package-delay holds the body of every package back, so that a test sees the splash;
--publish-after-package writes VERSION into ver.dat once a package has been
sent, as a publisher would once the new version is out.
"""

import argparse
import os
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file")
    parser.add_argument("--log", required=True)
    parser.add_argument("--package-delay", type=float, default=0.0)
    parser.add_argument("--publish-after-package")
    options = parser.parse_args()
    log_lock = threading.Lock()

    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def do_GET(self):
            with log_lock, open(options.log, "a") as log:
                log.write(f"{self.command} {self.path}\n")
            name = self.path[len("/Feedlark/"):] if self.path.startswith("/Feedlark/") else ""
            path = os.path.join(options.folder, name)
            if not name or "/" in name or not os.path.isfile(path):
                self.send_error(404)
                return
            with open(path, "rb") as source:
                body = source.read()
            package = name.endswith(".dat") and name != "ver.dat"
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            try:
                self.wfile.flush()
                if package:
                    time.sleep(options.package_delay)
                self.wfile.write(body)
                self.wfile.flush()
            except (BrokenPipeError, ConnectionResetError):
                return  # the client only wanted the length
            if package and options.publish_after_package:
                with open(os.path.join(options.folder, "ver.dat"), "w") as version:
                    version.write(options.publish_after_package)

    server = ThreadingHTTPServer(("127.0.0.1", options.port), Handler)
    server.daemon_threads = True
    if options.port_file:
        temporary = options.port_file + ".new"
        with open(temporary, "w") as out:
            out.write(str(server.server_address[1]))
        os.replace(temporary, options.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
