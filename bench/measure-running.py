#!/usr/bin/env python3
"""Measures the running ticker on a virtual desktop while 200 headlines scroll
at the default speed (or the one given): its CPU share over 10 seconds (and
the X server's, which does the drawing it asks for), how often its threads
wake up, the time from its start until its window shows, and its peak memory.

    bench/measure-running.py [--marks] PATH/TO/Feedlark [seconds] [speed] [KEY=VALUE,...]
    bench/measure-running.py --control PATH/TO/bench_wake_control [seconds]

The last argument adds keys to [Load]: "paused=True" for a paused strip,
"motion=page,pageseconds=6" for the motion a page at a time. With --marks
every headline is new to the strip (its source was downloaded before, without
them), so each carries its mark for the whole measurement.

With --control it measures, in the same way, a program that only wakes up
every 30 ms as the ticker does at the default speed and sends the X server one
request each time: what a wake-up itself costs on this machine.
"""

import os
import shutil
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktop import CLOSED_LOCAL_FEED, Desktop, program_folder, rss  # noqa: E402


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


def main():
    control = len(sys.argv) > 1 and sys.argv[1] == "--control"
    if control:
        del sys.argv[1]
    marks = len(sys.argv) > 1 and sys.argv[1] == "--marks"
    if marks:
        del sys.argv[1]
    os.environ["FEEDLARK_BINARY"] = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    headlines = [(f"Headline {n}: a story of ordinary length about the news of the day", f"https://example.com/{n}")
                 for n in range(200)]
    speed = sys.argv[3] if len(sys.argv) > 3 else "5"
    load = sys.argv[4].split(",") if len(sys.argv) > 4 else []
    settings = f"[Settings]\nspeed={speed}\n" + "".join(f"{line}\n" for line in ["[Load]", *load] if load)
    executable = program_folder(rss("Two hundred headlines", headlines), settings)
    if marks:
        with open(os.path.join(os.path.dirname(executable), "seen.dat"), "w") as seen:
            seen.write(f"feedlark-seen 1\nS {urllib.parse.quote(CLOSED_LOCAL_FEED, safe='')}\n")
    try:
        with Desktop() as desktop:
            launched = time.monotonic()
            program = desktop.start_program(os.path.abspath(sys.argv[1]) if control else executable)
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
            program_share = (cpu_seconds(program.pid) - program_cpu) / elapsed * 100
            server_share = (cpu_seconds(xvfb) - server_cpu) / elapsed * 100
            sampled_share = (sampled_cpu_seconds(program.pid) - program_sampled) / elapsed * 100
            main_wakes, all_wakes = wake_ups(program.pid)
            main_wakes_per_second = (main_wakes - wakes[0]) / elapsed
            wakes_per_second = (all_wakes - wakes[1]) / elapsed
            peak = peak_memory_mb(program.pid)
            program.terminate()
            program.wait(10)
    finally:
        shutil.rmtree(os.path.dirname(executable), ignore_errors=True)
    print(f"{'control' if control else f'speed {speed}'}{''.join(' ' + line for line in load)}"
          f"{', every headline marked new' if marks else ''}, window shown {shown * 1000:.0f} ms after the start")
    print(f"ticker CPU: {program_share:.2f} % of one core over {elapsed:.1f} s")
    print(f"ticker CPU sampled at the tick, as top shows it: {sampled_share:.2f} %")
    print(f"ticker wake-ups, all threads: {wakes_per_second:.1f} per second "
          f"(main thread {main_wakes_per_second:.1f})")
    print(f"X server CPU meanwhile: {server_share:.2f} % of one core")
    print(f"ticker peak memory (VmHWM): {peak:.1f} MB")


if __name__ == "__main__":
    main()
