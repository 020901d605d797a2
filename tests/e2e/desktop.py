"""A real desktop for end-to-end tests: Xvfb, the openbox window manager and a
tint2 panel at the bottom of the screen, plus helpers to look at it and to
drive it as a user would (xdotool, xprop, screenshots).

Run as a program, it takes a screenshot of a ticker on the virtual desktop:
    python3 desktop.py screenshot PATH/TO/Feedlark OUT.png
"""

import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

SCREEN_WIDTH, SCREEN_HEIGHT = 1280, 800
PANEL_HEIGHT = 30
PANEL_COLOUR = (0x30, 0x30, 0x30)
STRIP_HEIGHT = 16
STRIP_TOP = SCREEN_HEIGHT - PANEL_HEIGHT - STRIP_HEIGHT  # on the default desktop

TINT2RC = """\
rounded = 0
border_width = 0
background_color = #303030 100
border_color = #000000 0

panel_items = T
panel_size = 100% {height}
panel_margin = 0 0
panel_padding = 0 0 0
panel_position = bottom center horizontal
panel_layer = top
panel_dock = 0
panel_background_id = 1
strut_policy = follow_size
autohide = 0
wm_menu = 0
mouse_effects = 0
taskbar_mode = single_desktop
taskbar_background_id = 0
task_background_id = 0
task_active_background_id = 0
task_icon = 0
task_text = 1
task_font = Carlito 9
task_font_color = #ffffff 100
task_active_font_color = #ffffff 100
"""

# Stands in for the web browser: records every address it is asked to open.
CAPTURE_BROWSER = """\
#!/bin/sh
for a in "$@"; do printf '%s\\n' "$a" >> "{log}"; done
printf '%s\\n' "${{XDG_ACTIVATION_TOKEN-}}" >> "{log}.tokens"
exit 0
"""


def wait_until(check, timeout=10.0, interval=0.05):
    """Polls `check` until it returns something true; returns that, or None."""
    deadline = time.monotonic() + timeout
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)


def read_log(folder, name):
    """What a program whose output goes to NAME.log in `folder` has printed so far."""
    path = os.path.join(folder, name + ".log")
    if not os.path.exists(path):
        return ""
    with open(path, errors="replace") as log:
        return log.read()


def is_dark(pixel):
    """A pixel of headline text: the letters are drawn black on the lighter
    strip, or, once their link was opened, in the read colour halfway between
    black and the strip's blue (18, 69, 100)."""
    return sum(pixel) < 200


def stop_program(process):
    """Ends a program a test started, unless it has ended already."""
    if process.poll() is None:
        process.terminate()
        process.wait(10)


def stop_process_groups(processes):
    """Ends each started process group, the last started first, and empties
    the list."""
    for process in reversed(processes):
        if process.poll() is None:
            os.killpg(process.pid, signal.SIGTERM)
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
    processes.clear()


def start_xvfb(args, log, timeout=30.0):
    """Starts Xvfb with `args` on a display that it picks itself and gives the
    process and the display's name (":N") once the server listens. Tests
    that run at the same time, in other worktrees too, each get their own
    display: the server takes a display number by creating its lock file,
    where a free number looked up beforehand may be taken by another server
    before ours starts (ours would then fail, and the test would run on the
    other test's desktop)."""
    read_end, write_end = os.pipe()
    try:
        process = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), *args], stdout=log,
                                   stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, pass_fds=(write_end,),
                                   start_new_session=True)
    finally:
        os.close(write_end)
    # The server writes the number and a newline once it listens; an end of
    # the pipe without them means that it ended.
    answer = b""
    deadline = time.monotonic() + timeout
    try:
        while not answer.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([read_end], [], [], left)[0]:
                break
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            answer += chunk
    finally:
        os.close(read_end)
    if not answer.strip().isdigit():
        stop_process_groups([process])
        raise RuntimeError("Xvfb did not start")
    return process, ":" + answer.decode().strip()


class Desktop:
    """Starts the three processes of the desktop; use as a context manager.
    `monitors` lists (width, height) side by side on one X screen, as RandR
    monitors when there are several; the first is the primary one and has
    the panel."""

    def __init__(self, monitors=((SCREEN_WIDTH, SCREEN_HEIGHT),), extra_env=None):
        self.monitors = list(monitors)
        self.extra_env = dict(extra_env or {})
        self.folder = tempfile.mkdtemp(prefix="feedlark-desktop-")
        self.display = None  # Xvfb's choice, once started
        self.url_log = os.path.join(self.folder, "urls.log")
        self.processes = []

    # -- starting and stopping -------------------------------------------------

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()

    def _spawn(self, name, args):
        with open(os.path.join(self.folder, name + ".log"), "wb") as log:
            process = subprocess.Popen(args, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                       env=self.env(), start_new_session=True)
        self.processes.append(process)
        return process

    def start(self):
        runtime = os.path.join(self.folder, "runtime")
        os.makedirs(runtime, mode=0o700)
        for sub in ("data/applications", "config"):
            os.makedirs(os.path.join(self.folder, "xdg", sub))
        browser = os.path.join(self.folder, "capture-url.sh")
        with open(browser, "w") as out:
            out.write(CAPTURE_BROWSER.format(log=self.url_log))
        os.chmod(browser, 0o755)
        # xdg-open reads the default browser from these when it does not use $BROWSER.
        with open(os.path.join(self.folder, "xdg/data/applications/capture-url.desktop"), "w") as out:
            out.write("[Desktop Entry]\nType=Application\nName=Capture\nExec=%s %%u\n"
                      "MimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n" % browser)
        with open(os.path.join(self.folder, "xdg/config/mimeapps.list"), "w") as out:
            out.write("[Default Applications]\nx-scheme-handler/http=capture-url.desktop\n"
                      "x-scheme-handler/https=capture-url.desktop\n")
        tint2rc = os.path.join(self.folder, "tint2rc")
        with open(tint2rc, "w") as out:
            out.write(TINT2RC.format(height=PANEL_HEIGHT))
            out.write("panel_monitor = 1\n")  # the primary monitor only

        width, height = self.root_size()
        with open(os.path.join(self.folder, "xvfb.log"), "wb") as log:
            xvfb, self.display = start_xvfb(["-screen", "0", f"{width}x{height}x24", "-dpi", "96",
                                             "-nolisten", "tcp", "-noreset"], log)
        self.processes.append(xvfb)
        if len(self.monitors) > 1:
            self.set_monitors(primary=0)
        self._spawn("openbox", ["openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml"])
        if not wait_until(lambda: "window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                          check=False).stdout):
            raise RuntimeError("openbox did not start")
        self.start_panel()

    def set_monitors(self, primary):
        """Splits the screen into the monitors, side by side, and makes one the primary."""
        for number in range(len(self.monitors)):
            self.run(["xrandr", "--delmonitor", f"m{number}"], check=False)
        left = 0
        for number, (width, height) in enumerate(self.monitors):
            name = ("*" if number == primary else "") + f"m{number}"
            # 96 dpi: 254 mm per 960 pixels.
            geometry = f"{width}/{width * 254 // 960}x{height}/{height * 254 // 960}+{left}+0"
            self.run(["xrandr", "--setmonitor", name, geometry, "screen" if number == 0 else "none"])
            left += width

    def root_size(self):
        return sum(w for w, _ in self.monitors), max(h for _, h in self.monitors)

    def start_panel(self, work_area_height=None):
        """Starts the panel and waits for the work area to be `work_area_height`
        high (by default what the panel alone leaves)."""
        self.panel = self._spawn("tint2", ["tint2", "-c", os.path.join(self.folder, "tint2rc")])
        # The panel claims its room a moment after it appears.
        height = self.monitors[0][1] - PANEL_HEIGHT if work_area_height is None else work_area_height
        expected = (0, 0, self.root_size()[0], height)
        if not wait_until(lambda: self.work_area() == expected):
            raise RuntimeError("the panel never reserved its room: work area %s" % (self.work_area(),))

    def stop_panel(self, work_area_height=None):
        """Ends the panel and waits for the work area to be `work_area_height`
        high (by default the whole screen)."""
        self.panel.terminate()
        self.panel.wait(5)
        self.processes.remove(self.panel)
        height = self.root_size()[1] if work_area_height is None else work_area_height
        if not wait_until(lambda: self.work_area() == (0, 0, self.root_size()[0], height)):
            raise RuntimeError("the work area did not grow back: %s" % (self.work_area(),))

    def stop(self):
        stop_process_groups(self.processes)
        shutil.rmtree(self.folder, ignore_errors=True)

    # -- environment and commands ----------------------------------------------

    def env(self):
        env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
                     "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "SNAP", "DEFAULT_BROWSER",
                     "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI"):
            env.pop(name, None)
        # Programs on this desktop reach no other machine: requests for other
        # hosts (the default news source, the update server) go to a closed port.
        env.setdefault("all_proxy", "http://127.0.0.1:9")
        env.setdefault("no_proxy", "127.0.0.1,localhost")
        env.update({
            "DISPLAY": self.display,
            "QT_QPA_PLATFORM": "xcb",
            "XDG_RUNTIME_DIR": os.path.join(self.folder, "runtime"),
            "XDG_DATA_HOME": os.path.join(self.folder, "xdg/data"),
            "XDG_CONFIG_HOME": os.path.join(self.folder, "xdg/config"),
            "BROWSER": os.path.join(self.folder, "capture-url.sh"),
        })
        env.update(self.extra_env)
        return env

    def run(self, args, check=True):
        return subprocess.run(args, env=self.env(), capture_output=True, text=True, check=check, timeout=30)

    def start_program(self, executable, log_name="program"):
        with open(os.path.join(self.folder, log_name + ".log"), "wb") as log:
            return subprocess.Popen([executable], cwd=os.path.dirname(executable), env=self.env(),
                                    stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)

    def log(self, name="program"):
        """What a program started with `start_program(..., name)` has printed so far."""
        return read_log(self.folder, name)

    # -- what the user sees ----------------------------------------------------

    def work_area(self):
        out = self.run(["xprop", "-root", "_NET_WORKAREA"], check=False).stdout
        if "=" not in out:
            return None
        return tuple(int(v) for v in out.split("=", 1)[1].split(",")[:4])

    def windows(self, name):
        """Ids of the visible windows called exactly `name`."""
        out = self.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"], check=False).stdout
        return out.split()

    def find_window(self, name, timeout=10.0):
        """The first visible window called `name`, once there is one; None after `timeout`."""
        return wait_until(lambda: (self.windows(name) or [None])[0], timeout)

    def geometry(self, window):
        out = self.run(["xdotool", "getwindowgeometry", "--shell", window]).stdout
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def cardinals(self, window, name):
        """The numbers of a CARDINAL property of a window ("root" for the root
        window), or None when it has none."""
        where = ["-root"] if window == "root" else ["-id", window]
        out = self.run(["xprop"] + where + [name], check=False).stdout
        if "=" not in out:
            return None
        return [int(v) for v in out.split("=", 1)[1].split(",")]

    def window_types(self, window):
        out = self.run(["xprop", "-id", window, "_NET_WM_WINDOW_TYPE"], check=False).stdout
        return [v.strip() for v in out.split("=", 1)[1].split(",")] if "=" in out else []

    def window_states(self, window):
        return self.run(["xprop", "-id", window, "_NET_WM_STATE"], check=False).stdout

    def stacking_order(self):
        """Managed windows from bottom to top, as hexadecimal ids."""
        out = self.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"]).stdout
        return [int(v, 16) for v in out.split("#", 1)[1].replace(",", " ").split()] if "#" in out else []

    def panel_task_names(self):
        """Names of the windows that the panel shows as tasks (not skipping the task bar)."""
        out = self.run(["xprop", "-root", "_NET_CLIENT_LIST"]).stdout
        ids = out.split("#", 1)[1].replace(",", " ").split() if "#" in out else []
        names = []
        for window in ids:
            states = self.window_states(window)
            if "_NET_WM_STATE_SKIP_TASKBAR" in states:
                continue
            names.append(self.run(["xdotool", "getwindowname", str(int(window, 16))], check=False).stdout.strip())
        return names

    def screenshot(self, path=None):
        """The screen as (width, height, rgb bytes); also saved to `path` when given."""
        raw = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=self.env(),
                             capture_output=True, check=True, timeout=30).stdout
        if path:
            subprocess.run(["import", "-window", "root", path], env=self.env(), check=True, timeout=30)
        return Screenshot(*self.root_size(), raw)

    # -- what the user does ----------------------------------------------------

    def move_pointer(self, x, y):
        # Move away first: a pointer already at the spot makes no motion event.
        # xdotool returns once the X server has moved the pointer, so the two
        # moves reach the program in this order.
        self.run(["xdotool", "mousemove", str(x + 40 if x < 600 else x - 40), str(max(y - 200, 0)),
                  "mousemove", str(x), str(y)])

    def glide_pointer(self, x, y):
        """Moves the pointer to (x, y) through a neighbouring column of the
        same row, so that it makes a motion event without leaving the strip."""
        self.run(["xdotool", "mousemove", str(x - 3), str(y), "mousemove", str(x), str(y)])

    def click(self, button=1):
        self.run(["xdotool", "click", str(button)])

    def strip_row(self, strip_top):
        """The text row of the strip, left of the options and exit buttons at its right end."""
        return self.screenshot().row(strip_top + 8, 0, SCREEN_WIDTH - 60)

    def link_under_a_headline(self, set_speed, strip_top, prefer=None):
        """Runs the headlines into view and stops them, points at a headline
        until it takes the link colour (`prefer(x)` orders the labels, see
        strip_probe.hover_a_headline), clicks it and gives the address handed
        to the browser. `set_speed(speed)` sets the running program's speed,
        as another program would through the settings file."""
        from strip_probe import hover_a_headline, run_headlines_into_view
        band = lambda: self.strip_row(strip_top)
        run_headlines_into_view(band, set_speed)
        self.clear_opened_urls()
        if hover_a_headline(band, lambda x: self.glide_pointer(x, strip_top + 8), prefer) is None:
            raise AssertionError("no headline under the pointer took the link colour")
        self.click()
        if not wait_until(self.opened_urls, 15):
            raise AssertionError("no link was opened")
        return self.opened_urls()[0]

    def wait_for_link(self, set_speed, strip_top, wanted, timeout=60.0, prefer=None):
        """Lets the chain run and clicks a headline now and then, until the
        address opened satisfies `wanted` or `timeout` seconds have passed;
        gives the last address opened ("" when no headline was in view)."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                link = self.link_under_a_headline(set_speed, strip_top, prefer)
            except AssertionError:
                link = ""  # only the "Updated at" label in view
            if wanted(link) or time.monotonic() > deadline:
                return link
            set_speed(80)
            time.sleep(2)  # the next look is at another stretch of the chain

    def opened_urls(self):
        if not os.path.exists(self.url_log):
            return []
        with open(self.url_log) as log:
            return [line.rstrip("\n") for line in log if line.strip()]

    def clear_opened_urls(self):
        if os.path.exists(self.url_log):
            os.remove(self.url_log)


class Screenshot:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self.rgb[offset:offset + 3])

    def row(self, y, x0=0, x1=None):
        x1 = self.width if x1 is None else x1
        return [self.pixel(x, y) for x in range(x0, x1)]

    def band(self, y0, y1):
        return self.rgb[(y0 * self.width) * 3:(y1 * self.width) * 3]


def main(argv):
    if len(argv) != 4 or argv[1] != "screenshot":
        print(__doc__)
        return 2
    out = os.path.abspath(argv[3])
    source = os.path.dirname(os.path.abspath(argv[2]))
    os.environ["FEEDLARK_BINARY"] = os.path.abspath(argv[2])
    with open(os.path.join(source, "feed.xml"), "rb") as feed:
        executable = program_folder(feed.read(), "[Settings]\nspeed=40\n")
    with Desktop() as desktop:
        program = desktop.start_program(executable)
        try:
            if not desktop.find_window("Feedlark"):
                print("the ticker did not appear", file=sys.stderr)
                return 1
            time.sleep(4)
            desktop.screenshot(out)
        finally:
            stop_program(program)
            shutil.rmtree(os.path.dirname(executable), ignore_errors=True)
    return 0



# Tests keep all traffic on this machine: a source without a URL of its own
# would be fetched from the default news service, so it points at a closed port.
CLOSED_LOCAL_FEED = "http://127.0.0.1:9/feed.xml"


def with_local_default_source(settings):
    """The settings text with [Feed] "1a" pointing at a closed local port, unless it names one."""
    lines = (settings or "").splitlines()
    if any(line.strip().lower().startswith("1a=") for line in lines):
        return settings
    for index, line in enumerate(lines):
        if line.strip().lower() == "[feed]":
            lines.insert(index + 1, "1a=" + CLOSED_LOCAL_FEED)
            return "\n".join(lines) + "\n"
    return "\n".join(lines + ["[Feed]", "1a=" + CLOSED_LOCAL_FEED]) + "\n"


def program_folder(feed=None, settings=None):
    """A fresh folder holding a copy of the program under test, with the given
    feed.xml bytes and settings.dat text (feed.xml left out when None). The
    settings always name a local URL for source 1 (see CLOSED_LOCAL_FEED)."""
    folder = tempfile.mkdtemp(prefix="feedlark-app-")
    executable = os.path.join(folder, "Feedlark")
    shutil.copy2(os.environ["FEEDLARK_BINARY"], executable)
    if feed is not None:
        with open(os.path.join(folder, "feed.xml"), "wb") as out:
            out.write(feed)
    with open(os.path.join(folder, "settings.dat"), "w", newline="") as out:
        out.write(with_local_default_source(settings).replace("\n", "\r\n"))
    return executable


def replace_file(path, content):
    """Replaces a file the way editors and other programs do: write, then rename."""
    temporary = path + ".new"
    with open(temporary, "w", newline="") as out:
        out.write(content)
    os.replace(temporary, path)


def rss(title, items, link="https://example.com/"):
    """An RSS 2.0 feed whose channel links to `link`; `items` is a list of (title, link) pairs."""
    body = "".join(f"<item><title>{t}</title><link>{l}</link></item>\n" for t, l in items)
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n<rss version="2.0"><channel>\n'
            f"<title>{title}</title><link>{link}</link>\n{body}</channel></rss>\n").encode()


if __name__ == "__main__":
    sys.exit(main(sys.argv))


class ProgramOnDesktop(unittest.TestCase):
    """A test on a fresh desktop with a fresh program folder of one headline;
    self.executable is the program's copy there, self.folder its folder."""

    def setUp(self):
        self.desktop = Desktop()
        self.desktop.start()
        self.addCleanup(self.desktop.stop)
        self.executable = program_folder(rss("World", [("A headline", "https://example.com/")]))
        self.folder = os.path.dirname(self.executable)
        self.addCleanup(shutil.rmtree, self.folder, True)
