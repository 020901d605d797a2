"""The scripted HTTP server of the tests (tests/support/scripted_http_server.py)
for the end-to-end tests: started on a free port of 127.0.0.1 with a root
folder of its own, ended with stop()."""

import json
import os
import shutil
import subprocess
import sys
import tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support",
                      "scripted_http_server.py")


def logged_requests(log):
    """The requests in a request log of the server, as dictionaries with the
    method, path, agent and client port of each, in the order they came."""
    if not os.path.exists(log):
        return []
    with open(log) as lines:
        return [json.loads(line) for line in lines if line.strip()]


class ScriptedServer:
    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="feedlark-server-")
        self.root = os.path.join(self.folder, "root")
        self.log = os.path.join(self.folder, "requests.log")
        os.makedirs(self.root)
        self.process = subprocess.Popen([sys.executable, SCRIPT, "--root", self.root, "--log", self.log],
                                        stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
        line = self.process.stdout.readline()
        if not line.strip().isdigit():
            self.stop()
            raise RuntimeError("the scripted HTTP server did not start")
        self.port = int(line)

    def put(self, path, content):
        """Puts a file at `path` below the root folder."""
        target = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as out:
            out.write(content)

    def url(self, path):
        return f"http://127.0.0.1:{self.port}{path}"

    def requests(self):
        return logged_requests(self.log)

    def stop(self):
        self.process.kill()
        self.process.wait(10)
        self.process.stdout.close()
        shutil.rmtree(self.folder, ignore_errors=True)
