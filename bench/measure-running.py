#!/usr/bin/env python3
"""Measures the running ticker on a virtual desktop while 200 headlines scroll
at the default speed (or the one given): its CPU share over 10 seconds (and
the X server's, which does the drawing it asks for), how often its threads
wake up, the time from its start until its window shows, and its peak memory.

    bench/measure-running.py [--marks] PATH/TO/Feedlark [seconds] [speed] [KEY=VALUE,...]
    bench/measure-running.py --control PATH/TO/bench_wake_control [seconds]
    bench/measure-running.py --compare NAME=PATH/TO/Feedlark... [--minimal PATH] [--sway] [seconds]

The last argument adds keys to [Load]: "paused=True" for a paused strip,
"motion=page,pageseconds=6" for the motion a page at a time. With --marks
every headline is new to the strip (its source was downloaded before, without
them), so each carries its mark for the whole measurement.

With --control it measures, in the same way, a program that only wakes up
every 30 ms as the ticker does at the default speed and sends the X server one
request each time: what a wake-up itself costs on this machine.

With --compare it measures several builds of the ticker in one run, side by
side (e.g. main=old/Feedlark new=build/Feedlark), and the minimal Qt strip
given with --minimal (bench_minimal_strip) as the comparison point. For each:
the peak resident memory (VmHWM) and the private dirty memory (the sum of
Private_Dirty in /proc/PID/smaps), once the window shows with its cached 200
headlines (the source's server not listening yet) and again after a download
round that brought them from a local HTTP server; the child processes the
ticker started meanwhile (a transfer worker), their largest peak and their run
time; the time until the window showed; then the CPU share at speeds 0, 5 and
80 as above. The minimal strip is measured for memory only, at the same moments.
With --sway it measures the memory alone, on a headless sway (the ticker as a
layer); bench/measure-sway.py gives the CPU there.
"""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "wayland"))
from desktop import CLOSED_LOCAL_FEED, Desktop, program_folder, rss, wait_until  # noqa: E402
from scripted_server import SCRIPT as SERVER_SCRIPT, logged_requests  # noqa: E402

# The transfer worker, which the ticker starts from its own folder where it is built.
WORKER = "feedlark-worker"


def cpu_seconds(pid):
    """The CPU time of all the process's threads, as the scheduler counts it
    to the nanosecond. (The user and system times of /proc/PID/stat are
    sampled at the kernel's tick, too coarse and too biased for a program that
    runs a fraction of a millisecond at a time.)"""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
                total += int(schedstat.read().split()[0])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return total / 1e9


def sampled_cpu_seconds(pid):
    """The user and system time of /proc/PID/stat, sampled at the kernel's
    tick: the figure `top` shows, kept beside the exact one for comparison
    with measurements taken that way."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wake_ups(pid):
    """How often the program's threads have gone to sleep and woken up again:
    their voluntary context switches, the main thread's and all the others'."""
    main, every = 0, 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as status:
                for line in status:
                    if line.startswith("voluntary_ctxt_switches:"):
                        every += int(line.split()[1])
                        if task == str(pid):
                            main = int(line.split()[1])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return main, every


def peak_memory_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def private_dirty_mb(pid):
    """The pages the process wrote itself: the sum of Private_Dirty over its
    mappings (smaps_rollup adds them up in the kernel)."""
    total = 0
    with open(f"/proc/{pid}/smaps_rollup") as smaps:
        for line in smaps:
            if line.startswith("Private_Dirty:"):
                total += int(line.split()[1])
    return total / 1024


def headline_feed(word="Headline"):
    return rss("Two hundred headlines",
               [(f"{word} {n}: a story of ordinary length about the news of the day", f"https://example.com/{word}/{n}")
                for n in range(200)])


class ChildWatch:
    """Polls /proc every few milliseconds for the children of a process and
    keeps, for each, the largest VmHWM seen and how long it was seen running:
    the worker of a round lives a fraction of a second."""

    def __init__(self, parent):
        self.parent = str(parent)
        self.children = {}  # pid: [peak MB, first seen, last seen]
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _children(self):
        """The processes whose parent it is (by /proc/PID/stat: kernels without
        /proc/PID/task/TID/children are common)."""
        found = []
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                with open(f"/proc/{pid}/stat") as stat:
                    if stat.read().rsplit(")", 1)[1].split()[1] == self.parent:
                        found.append(pid)
            except (FileNotFoundError, ProcessLookupError, IndexError):
                pass
        return found

    def _run(self):
        while not self._stop.is_set():
            if not os.path.exists(f"/proc/{self.parent}"):
                return
            children = self._children()
            now = time.monotonic()
            for pid in children:
                try:
                    peak = peak_memory_mb(pid)
                except (FileNotFoundError, ProcessLookupError):
                    continue
                seen = self.children.setdefault(pid, [0.0, now, now])
                seen[0] = max(seen[0], peak)
                seen[2] = now
            time.sleep(0.003)

    def stop(self):
        self._stop.set()
        self._thread.join()
        return self.children


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def copy_worker(binary, executable):
    """The worker beside the ticker, where the build has one, goes into its folder too."""
    worker = os.path.join(os.path.dirname(os.path.abspath(binary)), WORKER)
    if os.path.exists(worker) and not os.path.exists(os.path.join(os.path.dirname(executable), WORKER)):
        shutil.copy2(worker, os.path.dirname(executable))


def measure_memory(binary, minimal=False, on_sway=False):
    """The memory figures of one program (see the module's text), as a dictionary."""
    port = free_port()
    feed = headline_feed()
    os.environ["FEEDLARK_BINARY"] = os.path.abspath(binary)
    executable = (os.path.abspath(binary) if minimal else
                  program_folder(feed, f"[Feed]\n1a=http://127.0.0.1:{port}/feed.xml\n"))
    if not minimal:
        copy_worker(binary, executable)
    server_folder = tempfile.mkdtemp(prefix="feedlark-bench-server-")
    server = None
    figures = {}
    try:
        # A refresh every few seconds: the rounds before the server listens fail at once.
        refresh = {"FEEDLARK_TEST_REFRESH_SECONDS": "3"}
        if on_sway:
            from sway import Sway
            session = Sway()
        else:
            session = Desktop(extra_env=refresh)
        with session:
            launched = time.monotonic()
            if on_sway:
                # A layer has no window to find.
                program = session.start_program(executable, extra_env=refresh)
                time.sleep(4)  # settle: XWayland, fonts, the first frames
            else:
                program = session.start_program(executable)
                if not session.find_window("Feedlark", timeout=10.0):
                    sys.exit(f"{binary} did not show its window")
                figures["shown ms"] = (time.monotonic() - launched) * 1000
                time.sleep(2)  # settle: fonts, first paints
            figures["start peak MB"] = peak_memory_mb(program.pid)
            figures["start private dirty MB"] = private_dirty_mb(program.pid)

            root = os.path.join(server_folder, "root")
            os.makedirs(root)
            # The round brings news: 200 other headlines, which the chain takes over.
            with open(os.path.join(root, "feed.xml"), "wb") as out:
                out.write(headline_feed("Story"))
            log = os.path.join(server_folder, "requests.log")
            watch = ChildWatch(program.pid)
            server = subprocess.Popen([sys.executable, SERVER_SCRIPT, "--root", root, "--log", log,
                                       "--port", str(port)],
                                      stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
            if minimal:
                time.sleep(5)  # as long as a round takes the ticker
            elif not wait_until(lambda: any(r["path"].startswith("/feed.xml") for r in logged_requests(log)), 30):
                sys.exit(f"{binary} never downloaded its source")
            time.sleep(1)  # the round ends: the feed read, the chain rebuilt, the worker gone
            children = watch.stop()
            figures["round peak MB"] = peak_memory_mb(program.pid)
            figures["round private dirty MB"] = private_dirty_mb(program.pid)
            if children:
                figures["children"] = len(children)
                figures["child peak MB"] = max(peak for peak, _, _ in children.values())
                figures["child run ms"] = max(last - first for _, first, last in children.values()) * 1000
            program.terminate()
            program.wait(10)
    finally:
        if server:
            server.terminate()
            server.wait(10)
        shutil.rmtree(server_folder, ignore_errors=True)
        if not minimal:
            shutil.rmtree(os.path.dirname(executable), ignore_errors=True)
    return figures


def compare(arguments):
    """--compare NAME=PATH... [--minimal PATH] [seconds]"""
    builds, minimal, seconds, on_sway = [], None, 10.0, False
    while arguments:
        argument = arguments.pop(0)
        if argument == "--minimal":
            minimal = arguments.pop(0)
        elif argument == "--sway":
            on_sway = True
        elif "=" in argument:
            builds.append(tuple(argument.split("=", 1)))
        else:
            seconds = float(argument)
    columns = {name: measure_memory(path, on_sway=on_sway) for name, path in builds}
    if minimal:
        columns["minimal"] = measure_memory(minimal, minimal=True, on_sway=on_sway)
    for name, path in ([] if on_sway else builds):
        for speed in ("0", "5", "80"):
            columns[name][f"CPU % at speed {speed}"] = measure(path, seconds, speed)["program"]
    rows = ["shown ms", "start peak MB", "start private dirty MB", "round peak MB", "round private dirty MB",
            "children", "child peak MB", "child run ms",
            "CPU % at speed 0", "CPU % at speed 5", "CPU % at speed 80"]
    print("on sway, memory only" if on_sway else f"on the X11 desktop, CPU over {seconds:.0f} s")
    print(f"{'':26}" + "".join(f"{name:>12}" for name in columns))
    for row in rows:
        cells = [columns[name].get(row) for name in columns]
        if all(cell is None for cell in cells):
            continue
        print(f"{row:26}" + "".join(f"{'-':>12}" if cell is None else
                                    f"{cell:>12.0f}" if row.endswith("ms") or row == "children" else
                                    f"{cell:>12.2f}" for cell in cells))


def measure(binary, seconds, speed, load=(), marks=False, control=False):
    """The CPU figures of a ticker (or of the control) while 200 headlines run."""
    os.environ["FEEDLARK_BINARY"] = os.path.abspath(binary)
    headlines = [(f"Headline {n}: a story of ordinary length about the news of the day", f"https://example.com/{n}")
                 for n in range(200)]
    settings = f"[Settings]\nspeed={speed}\n" + "".join(f"{line}\n" for line in ["[Load]", *load] if load)
    executable = program_folder(rss("Two hundred headlines", headlines), settings)
    copy_worker(binary, executable)
    if marks:
        with open(os.path.join(os.path.dirname(executable), "seen.dat"), "w") as seen:
            seen.write(f"feedlark-seen 1\nS {urllib.parse.quote(CLOSED_LOCAL_FEED, safe='')}\n")
    try:
        with Desktop() as desktop:
            launched = time.monotonic()
            program = desktop.start_program(os.path.abspath(binary) if control else executable)
            if not desktop.find_window("Feedlark", timeout=10.0):
                sys.exit("the ticker did not appear")
            shown = time.monotonic() - launched
            xvfb = desktop.processes[0].pid
            time.sleep(2)  # settle: fonts, first paints
            start = time.monotonic()
            program_cpu, server_cpu = cpu_seconds(program.pid), cpu_seconds(xvfb)
            program_sampled = sampled_cpu_seconds(program.pid)
            wakes = wake_ups(program.pid)
            time.sleep(seconds)
            elapsed = time.monotonic() - start
            figures = {
                "shown": shown,
                "elapsed": elapsed,
                "program": (cpu_seconds(program.pid) - program_cpu) / elapsed * 100,
                "server": (cpu_seconds(xvfb) - server_cpu) / elapsed * 100,
                "sampled": (sampled_cpu_seconds(program.pid) - program_sampled) / elapsed * 100,
            }
            main_wakes, all_wakes = wake_ups(program.pid)
            figures["main wakes"] = (main_wakes - wakes[0]) / elapsed
            figures["wakes"] = (all_wakes - wakes[1]) / elapsed
            figures["peak"] = peak_memory_mb(program.pid)
            program.terminate()
            program.wait(10)
    finally:
        shutil.rmtree(os.path.dirname(executable), ignore_errors=True)
    return figures


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--compare":
        compare(sys.argv[2:])
        return
    control = len(sys.argv) > 1 and sys.argv[1] == "--control"
    if control:
        del sys.argv[1]
    marks = len(sys.argv) > 1 and sys.argv[1] == "--marks"
    if marks:
        del sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    speed = sys.argv[3] if len(sys.argv) > 3 else "5"
    load = sys.argv[4].split(",") if len(sys.argv) > 4 else []
    figures = measure(sys.argv[1], seconds, speed, load, marks, control)
    print(f"{'control' if control else f'speed {speed}'}{''.join(' ' + line for line in load)}"
          f"{', every headline marked new' if marks else ''}, window shown {figures['shown'] * 1000:.0f} ms after the start")
    print(f"ticker CPU: {figures['program']:.2f} % of one core over {figures['elapsed']:.1f} s")
    print(f"ticker CPU sampled at the tick, as top shows it: {figures['sampled']:.2f} %")
    print(f"ticker wake-ups, all threads: {figures['wakes']:.1f} per second "
          f"(main thread {figures['main wakes']:.1f})")
    print(f"X server CPU meanwhile: {figures['server']:.2f} % of one core")
    print(f"ticker peak memory (VmHWM): {figures['peak']:.1f} MB")


if __name__ == "__main__":
    main()
