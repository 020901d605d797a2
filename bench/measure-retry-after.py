#!/usr/bin/env python3
"""What a server that answers 429 with "Retry-After: 3600" sees from a running
ticker: the requests for that source and for another source of the same
server, over a stretch of time, with the refresh shortened through
FEEDLARK_TEST_REFRESH_SECONDS. The ticker runs on Qt's offscreen platform in
a folder of its own, is stopped and started once halfway (a restart).

    bench/measure-retry-after.py FEEDLARK-BINARY [--seconds 120] [--refresh 10]
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "..", "tests", "support", "scripted_http_server.py")
FEED = b"<rss><channel><title>B</title><item><title>b</title></item></channel></rss>\r\n"


def run_ticker(binary, folder, refresh, seconds):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", FEEDLARK_TEST_REFRESH_SECONDS=str(refresh))
    ticker = subprocess.Popen([os.path.join(folder, os.path.basename(binary))], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(seconds)  # the stretch of time that is measured
    ticker.terminate()
    ticker.wait(10)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--seconds", type=int, default=120)
    parser.add_argument("--refresh", type=int, default=10)
    options = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        root = os.path.join(work, "root")
        os.mkdir(root)
        with open(os.path.join(root, "b.xml"), "wb") as out:
            out.write(FEED)
        log = os.path.join(work, "requests.log")
        server = subprocess.Popen([sys.executable, SERVER, "--log", log, "--root", root],
                                  stdout=subprocess.PIPE, text=True)
        try:
            port = int(server.stdout.readline())
            folder = os.path.join(work, "ticker")
            os.mkdir(folder)
            shutil.copy(options.binary, folder)
            with open(os.path.join(folder, "settings.dat"), "wb") as out:
                out.write(("[Feed]\r\nnum=2\r\n1a=http://127.0.0.1:%d/retry/429?after=3600\r\n"
                           "2a=http://127.0.0.1:%d/b.xml\r\n[Load]\r\nfeed=1\r\nsources=1,2\r\n"
                           % (port, port)).encode())
            half = options.seconds // 2
            run_ticker(options.binary, folder, options.refresh, half)
            run_ticker(options.binary, folder, options.refresh, options.seconds - half)
        finally:
            server.kill()
        with open(log) as lines:
            entries = [json.loads(line) for line in lines]
        held = [e for e in entries if e["path"].startswith("/retry/")]
        other = [e for e in entries if e["path"].startswith("/b.xml")]
        print("over %d s (refresh every %d s, one restart): %d requests for the 429 source, "
              "%d for the other source of the same server" %
              (options.seconds, options.refresh, len(held), len(other)))


if __name__ == "__main__":
    main()
