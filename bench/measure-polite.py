#!/usr/bin/env python3
"""Requests and bytes on the wire of one feed download, for an unchanged and
a changed feed of about 1 MB, through a proxy on 127.0.0.1 that counts every
byte each way, against tests/support/scripted_http_server.py (/validated/:
ETag, Last-Modified, 304, gzip when asked).

    bench/measure-polite.py BENCH-DOWNLOAD [--conditional]

Runs BENCH-DOWNLOAD (bench/bench_download) three times into one target: the
first download, the same feed again, and the feed after one item changed.
"""

import json
import os
import random
import socket
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "..", "tests", "support", "scripted_http_server.py")


def feed_text(seed):
    words = ("market election storm city council report football weather minister energy "
             "prices school hospital train airport river festival science court police "
             "budget music theatre museum bridge").split()
    rng = random.Random(seed)
    items = []
    size = 0
    n = 0
    while size < 1_000_000:
        title = " ".join(rng.choice(words) for _ in range(8))
        body = " ".join(rng.choice(words) for _ in range(60))
        item = ("<item><title>%s %d</title><link>https://news.example/%d</link>"
                "<description>%s</description></item>\n" % (title, n, n, body))
        items.append(item)
        size += len(item)
        n += 1
    return ("<rss version=\"2.0\"><channel><title>Bench</title>\n%s</channel></rss>\n"
            % "".join(items)).encode()


class CountingProxy:
    def __init__(self, target_port):
        self.target_port = target_port
        self.up = self.down = 0
        self.lock = threading.Lock()
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(16)
        self.port = self.listener.getsockname()[1]
        threading.Thread(target=self.accept, daemon=True).start()

    def accept(self):
        while True:
            client, _ = self.listener.accept()
            server = socket.create_connection(("127.0.0.1", self.target_port))
            threading.Thread(target=self.pipe, args=(client, server, "up"), daemon=True).start()
            threading.Thread(target=self.pipe, args=(server, client, "down"), daemon=True).start()

    def pipe(self, source, sink, direction):
        try:
            while True:
                data = source.recv(65536)
                if not data:
                    break
                with self.lock:
                    setattr(self, direction, getattr(self, direction) + len(data))
                sink.sendall(data)
        except OSError:
            pass
        finally:
            for end in (source, sink):
                try:
                    end.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass

    def take(self):
        time.sleep(0.3)  # the pipes hand on what the last connection had in flight
        with self.lock:
            counts = (self.up, self.down)
            self.up = self.down = 0
        return counts


def main():
    bench, extra = sys.argv[1], sys.argv[2:]
    with tempfile.TemporaryDirectory() as folder:
        root = os.path.join(folder, "root")
        os.mkdir(root)
        feed = os.path.join(root, "feed.xml")
        with open(feed, "wb") as out:
            out.write(feed_text(1))
        log = os.path.join(folder, "requests.log")
        server = subprocess.Popen([sys.executable, SERVER, "--log", log, "--root", root],
                                  stdout=subprocess.PIPE, text=True)
        try:
            port = int(server.stdout.readline())
            proxy = CountingProxy(port)
            url = "http://127.0.0.1:%d/validated/feed.xml" % proxy.port
            target = os.path.join(folder, "copy.xml")
            seen = 0
            for name in ("first", "unchanged", "changed"):
                if name == "changed":
                    time.sleep(1.1)  # a new Last-Modified second
                    with open(feed, "wb") as out:
                        out.write(feed_text(2))
                result = subprocess.run([bench, target, url] + extra, capture_output=True,
                                        text=True)
                up, down = proxy.take()
                with open(log) as lines:
                    entries = [json.loads(line) for line in lines]
                requests = len(entries) - seen
                seen = len(entries)
                print("%-9s complete=%s requests=%d sent=%d received=%d" %
                      (name, "complete=1" in result.stdout, requests, up, down))
        finally:
            server.kill()


if __name__ == "__main__":
    main()
