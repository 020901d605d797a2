#!/usr/bin/env python3
"""Measures the feed worker on its own: `feedlark-worker feeds` run on a
request for a feed of 200 headlines served by a local HTTP server, as the
strip runs it once a round. Prints, per run, its peak resident memory and its
run time: the start's reading of the cached copy, the first download (a whole
answer), then rounds that the server answers with "not modified".

    bench/measure-worker.py PATH/TO/feedlark-worker [rounds]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktop import rss  # noqa: E402
from scripted_server import ScriptedServer  # noqa: E402


def field(value):
    data = value.encode() if isinstance(value, str) else value
    return str(len(data)).encode() + b":" + data + b"\n"


def request(staging, round_limit_ms, jobs):
    """The request the strip writes: (address, cached copy, download) per job."""
    fields = [field(staging), field(str(round_limit_ms))]
    for address, copy, download in jobs:
        fields += [field(address), field(copy), field("1" if download else "0")]
    return (b"feedlark-feeds 1\n" + f"request {len(fields)}\n".encode() + b"".join(fields) +
            b"end 0\n")


def run(worker, stdin):
    """Runs the worker to its end: its output, exit code, peak resident memory
    in MB and run time, from its own rusage."""
    started = time.monotonic()
    process = subprocess.Popen([worker, "feeds"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    # The worker reads its whole request before it says anything.
    process.stdin.write(stdin)
    process.stdin.close()
    output = process.stdout.read()
    process.stdout.close()
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.monotonic() - started
    process.returncode = os.waitstatus_to_exitcode(status)
    return output, process.returncode, usage.ru_maxrss / 1024, elapsed


def move_staged(staging, copy):
    """What the strip does with a staged copy: moves it and its validators into place."""
    body, validators = os.path.join(staging, "0.copy"), os.path.join(staging, "0.validators")
    if os.path.exists(body):
        os.replace(body, copy)
        if os.path.getsize(validators) > 0:
            os.replace(validators, copy + ".validators")
    for name in os.listdir(staging):
        os.remove(os.path.join(staging, name))


def main():
    worker = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    headlines = [(f"Headline {n}: a story of ordinary length about the news of the day",
                  f"https://example.com/{n}") for n in range(200)]
    server = ScriptedServer()
    folder = tempfile.mkdtemp(prefix="feedlark-worker-")
    try:
        server.put("feed.xml", rss("Two hundred headlines", headlines))
        staging = os.path.join(folder, "staging")
        os.makedirs(staging)
        copy = os.path.join(folder, "feed.xml")
        address = server.url("/validated/feed.xml")
        runs = [("reading the cached copy", False)] + [("round", True)] * rounds
        # The first reading finds no copy yet; read again after the first download.
        runs.insert(2, ("reading the cached copy", False))
        print(f"{'run':<26} {'peak MB':>8} {'seconds':>8}")
        for name, download in runs:
            # Each run's own peak: the figures of the children so far are a maximum.
            output, code, peak, elapsed = run(worker, request(staging, 120000,
                                                              [(address, copy, download)]))
            move_staged(staging, copy)
            ended = output.endswith(b"end 0\n")
            print(f"{name:<26} {peak:8.1f} {elapsed:8.3f}" + ("" if ended and code == 0 else
                                                               f"  (exit {code}, no end mark)"))
        print(f"\nrequests the server saw: {len(server.requests())}")
    finally:
        server.stop()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
