#!/usr/bin/env python3
"""Measures the running ticker as a layer of a headless sway while 200
headlines scroll at the default speed (or the one given): its CPU share over
the given seconds, and the compositor's and XWayland's meanwhile (sway
composites every frame the strip commits), beside the same ticker on the X11
virtual desktop of bench/measure-running.py for comparison in one run.

    bench/measure-sway.py PATH/TO/Feedlark [seconds] [speed]
"""

import os
import runpy
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "wayland"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from desktop import Desktop, program_folder, rss  # noqa: E402
from sway import Sway  # noqa: E402

# The CPU and wake-up counts of measure-running.py, whose name is no module name.
_running = runpy.run_path(os.path.join(HERE, "measure-running.py"))
cpu_seconds, wake_ups = _running["cpu_seconds"], _running["wake_ups"]


def child_named(parent, name):
    """The child process of `parent` called `name`, or None."""
    for pid in os.listdir("/proc"):
        if pid.isdigit():
            try:
                with open(f"/proc/{pid}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
                with open(f"/proc/{pid}/comm") as comm:
                    if int(fields[1]) == parent and comm.read().strip() == name:
                        return int(pid)
            except OSError:
                pass
    return None


def shares(pids, seconds):
    """The CPU share of each process over `seconds`, in per cent of one core,
    and the ticker's wake-ups a second."""
    before = {name: cpu_seconds(pid) for name, pid in pids.items()}
    woken = wake_ups(pids["ticker"])[1]
    start = time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - start
    result = {name: (cpu_seconds(pid) - before[name]) / elapsed * 100 for name, pid in pids.items()}
    return result, (wake_ups(pids["ticker"])[1] - woken) / elapsed


def main():
    os.environ["FEEDLARK_BINARY"] = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20.0
    speed = sys.argv[3] if len(sys.argv) > 3 else "5"
    headlines = [(f"Headline {n}: a story of ordinary length about the news of the day", f"https://example.com/{n}")
                 for n in range(200)]
    executable = program_folder(rss("Two hundred headlines", headlines), f"[Settings]\nspeed={speed}\n")
    try:
        with Sway() as sway:
            program = sway.start_program(executable)
            time.sleep(4)  # settle: XWayland, fonts, the first frames
            # setpriv execs sway: its process is sway's.
            pids = {"ticker": program.pid, "sway": sway.process.pid}
            xwayland = child_named(sway.process.pid, "Xwayland")
            if xwayland:
                pids["Xwayland"] = xwayland
            on_sway, sway_wakes = shares(pids, seconds)
            program.terminate()
            program.wait(10)
        with Desktop() as desktop:
            program = desktop.start_program(executable)
            if not desktop.find_window("Feedlark", timeout=10.0):
                sys.exit("the ticker did not appear on X11")
            time.sleep(2)
            on_x11, x11_wakes = shares({"ticker": program.pid, "Xvfb": desktop.processes[0].pid}, seconds)
            program.terminate()
            program.wait(10)
    finally:
        shutil.rmtree(os.path.dirname(executable), ignore_errors=True)
    print(f"speed {speed}, {seconds:.0f} s each, CPU in % of one core")
    print("sway (layer):  " + ", ".join(f"{name} {share:.2f} %" for name, share in on_sway.items())
          + f"; ticker wake-ups {sway_wakes:.1f}/s")
    print("X11 (openbox): " + ", ".join(f"{name} {share:.2f} %" for name, share in on_x11.items())
          + f"; ticker wake-ups {x11_wakes:.1f}/s")


if __name__ == "__main__":
    main()
