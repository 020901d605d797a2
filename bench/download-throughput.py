#!/usr/bin/env python3
"""Throughput and memory of DownloadAFile against curl's own command line,
over loopback, in the same run and from the same server. Needs curl and GNU time (scripts/install-deps.sh).

    bench/download-throughput.py BUILD-DIR [--megabytes 50] [--rounds 3]

Serves a file of random bytes from a threaded HTTP server on 127.0.0.1, then
downloads it in turns with bench/bench_download (DownloadAFile, with the
scroll timer ticking every 10 ms on its own thread, as it does on X11 at its
fastest) and with `curl -o`.
Reports the median time and throughput of each, the ratio, each one's peak
resident memory, the longest gap between two ticks of the timer while the
bytes arrive and the time from the last tick to the return (the commit of the
file); a second, small file shows whether the memory grows with the file.
"""

import argparse
import hashlib
import os
import shutil
import statistics
import subprocess
import tempfile
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def serve(folder):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def do_GET(self):
            path = os.path.join(folder, os.path.basename(self.path))
            if not os.path.isfile(path):
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Length", str(os.path.getsize(path)))
            self.end_headers()
            self.wfile.flush()
            with open(path, "rb") as source:
                self.connection.sendfile(source)

    class Server(ThreadingHTTPServer):
        daemon_threads = True

        def handle_error(self, request, client_address):
            pass  # the size probe hangs up once it has the headers

    server = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def run(command):
    """Runs a command under GNU time; returns (seconds, peak RSS in KiB, its output).
    GNU time forks the command from a small process of its own, so the peak
    memory is the command's and not this script's."""
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.monotonic()
        process = subprocess.run(["/usr/bin/time", "-o", report.name, "-f", "%M"] + command,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        seconds = time.monotonic() - start
        output = process.stdout.decode(errors="replace")
        if process.returncode != 0:
            raise RuntimeError(f"{command[0]} failed: {output}")
        return seconds, int(report.read().split()[-1]), output


def digest(path):
    hasher = hashlib.sha256()
    with open(path, "rb") as data:
        for block in iter(lambda: data.read(1 << 20), b""):
            hasher.update(block)
    return hasher.hexdigest()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir")
    parser.add_argument("--megabytes", type=int, default=50)
    parser.add_argument("--rounds", type=int, default=3)
    options = parser.parse_args()
    program = os.path.join(options.build_dir, "bench", "bench_download")
    curl = shutil.which("curl")
    if not curl or not os.path.exists("/usr/bin/time"):
        raise SystemExit("curl or /usr/bin/time is missing (scripts/install-deps.sh installs them)")

    folder = tempfile.mkdtemp(prefix="feedlark-bench-")
    try:
        sizes = {"big.bin": options.megabytes * 1000 * 1000, "small.bin": 1000 * 1000}
        for name, size in sizes.items():
            with open(os.path.join(folder, name), "wb") as out:
                for _ in range(size // 1000000):
                    out.write(os.urandom(1000000))
        server = serve(folder)
        base = f"http://127.0.0.1:{server.server_address[1]}/"
        target = os.path.join(folder, "out.bin")

        results = {"DownloadAFile": [], "curl -o": []}
        for _ in range(options.rounds):
            for label in results:
                command = ([program, target, base + "big.bin"] if label == "DownloadAFile"
                           else [curl, "-s", "-S", "-o", target, base + "big.bin"])
                seconds, rss, output = run(command)
                if digest(target) != digest(os.path.join(folder, "big.bin")):
                    raise SystemExit(f"{label} delivered other bytes")
                if label == "DownloadAFile":
                    # The program's own clock leaves out the start of the process.
                    fields = dict(item.split("=") for item in output.split())
                    seconds = float(fields["seconds"])
                    ticks = (int(fields["ticks"]), float(fields["longest_gap_ms"]),
                             float(fields["last_stretch_ms"]))
                else:
                    ticks = None
                results[label].append((seconds, rss, ticks))
                os.remove(target)
        small_seconds, small_rss, _ = run([program, target, base + "small.bin"])
        server.shutdown()

        megabytes = sizes["big.bin"] / 1e6
        print(f"{megabytes:.0f} MB over loopback, median of {options.rounds} rounds")
        medians = {}
        for label, rounds in results.items():
            seconds = statistics.median(r[0] for r in rounds)
            rss = max(r[1] for r in rounds)
            medians[label] = seconds
            extra = ""
            if rounds[0][2] is not None:
                extra = (f", timer ticks {statistics.median(r[2][0] for r in rounds):.0f}, "
                         f"longest gap {max(r[2][1] for r in rounds):.1f} ms, "
                         f"last tick to return {max(r[2][2] for r in rounds):.1f} ms")
            print(f"  {label:14} {seconds:7.3f} s  {megabytes / seconds:8.1f} MB/s  "
                  f"peak RSS {rss / 1024:6.1f} MiB{extra}")
        print(f"  DownloadAFile reaches {medians['curl -o'] / medians['DownloadAFile']:.2f} of curl's throughput")
        print(f"  DownloadAFile of 1 MB: peak RSS {small_rss / 1024:.1f} MiB (whole process)")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
