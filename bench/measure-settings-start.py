#!/usr/bin/env python3
"""Measures the start of the ticker with large settings files on a virtual
desktop: the time from the start until its window shows, and its peak memory
(VmHWM) once it shows, for an ordinary settings file, one of 100,000 sections
and one of 50 MB. Each file is measured once as a normal start finds it (it
holds the program's version already) and once as the first start after an
update does (the version is written).

    bench/measure-settings-start.py PATH/TO/Feedlark [runs]
"""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktop import Desktop, program_folder  # noqa: E402

HEAD = "[Load]\r\n{version}[Settings]\r\nspeed=5\r\n[Feed]\r\n1a=http://127.0.0.1:9/feed.xml\r\n"


def many_sections(count):
    return "".join(f"[Section{n}]\r\nkey={n}\r\n" for n in range(count))


def fifty_megabytes():
    # Sections of a few keys each, as a list of sources kept by another program might be.
    section = "[Source {n}]\r\nname=News source number {n}\r\nurl=http://example.com/feeds/{n}.rss\r\nrefresh=30\r\n"
    parts, size, n = [], 0, 0
    while size < 50 * 1024 * 1024:
        part = section.format(n=n)
        parts.append(part)
        size += len(part)
        n += 1
    return "".join(parts)


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def measure(desktop, binary, settings_text):
    os.environ["FEEDLARK_BINARY"] = binary
    executable = program_folder(None, "")
    folder = os.path.dirname(executable)
    with open(os.path.join(folder, "settings.dat"), "w", newline="") as out:
        out.write(settings_text)
    try:
        started = time.monotonic()
        process = subprocess.Popen([executable], cwd=folder, env=desktop.env(), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        window = desktop.find_window("Feedlark", 120)
        shown = time.monotonic() - started
        if window is None:
            raise RuntimeError("the window never showed")
        time.sleep(1)
        peak = peak_kib(process.pid)
        process.terminate()
        process.wait(10)
        return shown, peak
    finally:
        shutil.rmtree(folder, True)


def main(argv):
    binary = os.path.abspath(argv[1])
    runs = int(argv[2]) if len(argv) > 2 else 3
    version = subprocess.run([binary, "--version"], capture_output=True, text=True).stdout.split()[-1]
    big = fifty_megabytes()
    files = [("ordinary", ""), ("100,000 sections", many_sections(100_000)), ("50 MB", big)]
    with Desktop() as desktop:
        for name, body in files:
            for start, version_line in (("normal start", f"version={version}\r\n"), ("after an update", "")):
                text = HEAD.format(version=version_line) + body
                results = [measure(desktop, binary, text) for _ in range(runs)]
                shown = sorted(r[0] for r in results)[len(results) // 2]
                peak = max(r[1] for r in results)
                print(f"{name:17} {len(text) / 1048576:6.1f} MB  {start:15}  window after {shown:5.2f} s"
                      f"  peak {peak / 1024:6.1f} MB", flush=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
