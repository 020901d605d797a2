"""A headless sway for end-to-end tests of the strip as a layer of a Wayland
desktop: one 1280x800 output, a bar at the bottom, XWayland for the
program's Qt windows, grim for screenshots and a virtual pointer.

sway refuses to run as root, so it runs as `nobody` with a runtime folder
of its own; root clients (the program, grim, the pointer) reach its socket
there, and XWayland lets root in (xhost)."""

import glob
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop import CAPTURE_BROWSER, read_log, wait_until  # noqa: E402

WIDTH, HEIGHT = 1280, 800
BAR_HEIGHT = 30
BAR_COLOUR = (0x30, 0x30, 0x30)
NOBODY = 65534

CONFIG = """\
output HEADLESS-1 resolution {width}x{height} position 0 0
xwayland enable
default_border none
bar {{
    position bottom
    height {bar}
    workspace_buttons no
    colors {{
        background #303030
    }}
}}
exec sh -c 'xhost +si:localuser:root && echo "$DISPLAY" > {home}/display'
"""


def have_sway():
    return all(shutil.which(tool) for tool in ("sway", "swaymsg", "grim", "Xwayland", "setpriv", "xhost", "xinput"))


def started_sway(test):
    """A running sway for `test`, stopped when it ends; skips the test where
    sway cannot run here."""
    if not have_sway():
        test.skipTest("sway, grim, XWayland or setpriv is not installed")
    sway = Sway()
    sway.start()
    test.addCleanup(sway.stop)
    return sway


class Sway:
    """Starts sway; use as a context manager."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="feedlark-sway-")
        os.chmod(self.folder, 0o755)
        self.runtime = os.path.join(self.folder, "run")
        self.home = os.path.join(self.folder, "home")
        self.url_log = os.path.join(self.folder, "urls.log")
        self.process = None
        self.display = None

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        for folder, mode in ((self.runtime, 0o700), (self.home, 0o755)):
            os.makedirs(folder)
            os.chown(folder, NOBODY, NOBODY)
            os.chmod(folder, mode)
        config = os.path.join(self.folder, "config")
        with open(config, "w") as out:
            out.write(CONFIG.format(width=WIDTH, height=HEIGHT, bar=BAR_HEIGHT, home=self.home))
        browser = os.path.join(self.folder, "capture-url.sh")
        with open(browser, "w") as out:
            out.write(CAPTURE_BROWSER.format(log=self.url_log))
        os.chmod(browser, 0o755)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home, "XDG_RUNTIME_DIR": self.runtime,
               "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"}
        with open(os.path.join(self.folder, "sway.log"), "wb") as log:
            self.process = subprocess.Popen(
                ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups", "sway", "-c", config],
                env=env, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, start_new_session=True)
        if not wait_until(lambda: os.path.exists(os.path.join(self.home, "display")) and self.ipc_socket(), 15):
            raise RuntimeError("sway did not start; see " + os.path.join(self.folder, "sway.log"))
        with open(os.path.join(self.home, "display")) as display:
            self.display = display.read().strip()
        # The bar claims its room a moment after sway is up.
        if not wait_until(lambda: self.usable_height() == HEIGHT - BAR_HEIGHT, 10):
            raise RuntimeError("the bar never took its room")

    def stop(self):
        if self.process and self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)

    def ipc_socket(self):
        sockets = glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock"))
        return sockets[0] if sockets else None

    def env(self):
        """What a client of this desktop runs with: Wayland, XWayland and a browser that records."""
        env = dict(os.environ)
        for name in ("XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "QT_SCALE_FACTOR",
                     "QT_QPA_PLATFORM", "DEFAULT_BROWSER"):
            env.pop(name, None)
        env.setdefault("all_proxy", "http://127.0.0.1:9")
        env.setdefault("no_proxy", "127.0.0.1,localhost")
        env.update({"WAYLAND_DISPLAY": "wayland-1", "XDG_RUNTIME_DIR": self.runtime, "DISPLAY": self.display,
                    "SWAYSOCK": self.ipc_socket() or "", "BROWSER": os.path.join(self.folder, "capture-url.sh")})
        return env

    def run(self, args, check=True):
        return subprocess.run(args, env=self.env(), capture_output=True, text=True, check=check, timeout=30)

    def start_program(self, executable, extra_env=None, log_name="program"):
        env = self.env()
        env.update(extra_env or {})
        with open(os.path.join(self.folder, log_name + ".log"), "wb") as log:
            return subprocess.Popen([executable], cwd=os.path.dirname(executable), env=env,
                                    stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)

    def log(self, name="program"):
        return read_log(self.folder, name)

    # -- what sway tells ---------------------------------------------------------

    def tree(self):
        return json.loads(self.run(["swaymsg", "-r", "-t", "get_tree"]).stdout)

    def usable_height(self):
        """The height of the workspace: the output less the layers' exclusive zones."""
        try:
            tree = self.tree()
        except (subprocess.CalledProcessError, json.JSONDecodeError):
            return None
        for output in tree["nodes"]:
            if output["name"] == "__i3":  # the scratchpad
                continue
            for workspace in output.get("nodes", []):
                if workspace.get("type") == "workspace":
                    return workspace["rect"]["y"] + workspace["rect"]["height"]
        return None

    def windows(self):
        """(name, rect) of every window sway manages, tiled or floating."""
        found = []

        def walk(node):
            if node.get("type") in ("con", "floating_con") and (node.get("pid") or node.get("window")):
                found.append((node.get("name"), node["rect"]))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(self.tree())
        return found

    # -- what the user sees ------------------------------------------------------

    def screenshot(self, path=None):
        raw = subprocess.run(["grim", "-t", "ppm", "-"], env=self.env(), capture_output=True, check=True,
                             timeout=30).stdout
        if path:
            subprocess.run(["grim", path], env=self.env(), check=True, timeout=30)
        return Screenshot.from_ppm(raw)

    def opened_urls(self):
        if not os.path.exists(self.url_log):
            return []
        with open(self.url_log) as log:
            return [line.rstrip("\n") for line in log if line.strip()]

    def activation_tokens(self):
        """XDG_ACTIVATION_TOKEN as each start of the browser found it (empty when unset)."""
        if not os.path.exists(self.url_log + ".tokens"):
            return []
        with open(self.url_log + ".tokens") as log:
            return [line.rstrip("\n") for line in log]


class Screenshot:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    @classmethod
    def from_ppm(cls, data):
        # P6, then width, height and the largest value, each followed by white space.
        fields, position = [], 0
        while len(fields) < 4:
            while data[position:position + 1].isspace():
                position += 1
            end = position
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[position:end])
            position = end
        return cls(int(fields[1]), int(fields[2]), data[position + 1:])

    def pixel(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self.rgb[offset:offset + 3])

    def row(self, y, x0=0, x1=None):
        x1 = self.width if x1 is None else x1
        return [self.pixel(x, y) for x in range(x0, x1)]

    def column(self, x):
        return [self.pixel(x, y) for y in range(self.height)]


class Pointer:
    """The virtual pointer helper, kept running for the whole test."""

    def __init__(self, sway):
        self.process = subprocess.Popen([os.environ["FEEDLARK_VIRTUAL_POINTER"], str(WIDTH), str(HEIGHT)],
                                        env=sway.env(), stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        # XWayland makes its input device for a new pointer at the pointer's
        # first motion; an X11 menu opened before that (a click on the strip's
        # options button) gets no pointer grab and closes at once. A mouse on
        # a desktop has long moved; this one moves before any test, to the
        # middle of the desktop, away from the strip and the bar (which sway
        # stacks in either order at the bottom).
        self.send(f"move {WIDTH // 2} {HEIGHT // 2}")
        if not wait_until(lambda: "xwayland-pointer" in sway.run(["xinput", "list", "--name-only"],
                                                                   check=False).stdout, 10):
            raise RuntimeError("XWayland never made a device of the virtual pointer")

    def send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        if self.process.stdout.readline().strip() != "ok":
            raise RuntimeError("the virtual pointer did not take: " + command)

    def move(self, x, y):
        # A pointer already at the spot makes no motion event. Each command is
        # answered once the compositor has taken it, so the moves stay in order.
        self.send(f"move {x + 40 if x < 600 else x - 40} {max(y - 200, 0)}")
        self.send(f"move {x} {y}")

    def glide(self, x, y):
        """Moves to (x, y) through a neighbouring column of the same row, so
        that it makes a motion event without leaving the strip."""
        self.send(f"move {x - 3} {y}")
        self.send(f"move {x} {y}")

    def click(self):
        self.send("click")

    def close(self):
        self.process.stdin.close()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()
