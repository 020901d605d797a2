"""A real accessibility bus for the end-to-end tests: a session bus of the
test's own and the accessibility bus that at-spi-bus-launcher (at-spi2-core)
starts beside it, as a desktop session has them."""

import os
import shutil
import subprocess

from desktop import stop_process_groups, wait_until

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


class AccessibilityBus:
    """`env` is the environment of the desktop's programs; once started,
    self.env holds what they need besides to reach the buses."""

    def __init__(self, folder, env):
        self.folder = folder
        self.desktop_env = dict(env)
        self.env = {}
        self.processes = []

    def _spawn(self, name, args):
        with open(os.path.join(self.folder, name + ".log"), "wb") as log:
            self.processes.append(subprocess.Popen(args, stdout=log, stderr=subprocess.STDOUT,
                                                   stdin=subprocess.DEVNULL, env=dict(self.desktop_env, **self.env),
                                                   start_new_session=True))

    def _log(self, name):
        with open(os.path.join(self.folder, name + ".log"), errors="replace") as log:
            return log.read()

    def _answers(self, *args):
        result = subprocess.run(["dbus-send", "--session", "--print-reply", *args], env=dict(self.desktop_env, **self.env),
                                capture_output=True, text=True, timeout=30)
        return result.stdout if result.returncode == 0 else ""

    def start(self):
        """Gives why the buses could not start, or None when they run."""
        if not os.access(BUS_LAUNCHER, os.X_OK) or not shutil.which("dbus-daemon") or not shutil.which("dbus-send"):
            return "at-spi2-core or dbus is not installed"
        address = "unix:path=" + os.path.join(self.folder, "session-bus")
        self._spawn("session-bus", ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address])
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        if not wait_until(lambda: self._answers("--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus.ListNames")):
            return "the session bus did not start: " + self._log("session-bus")
        self._spawn("at-spi-bus", [BUS_LAUNCHER, "--launch-immediately"])
        if not wait_until(lambda: "unix:" in self._answers("--dest=org.a11y.Bus", "/org/a11y/bus",
                                                           "org.a11y.Bus.GetAddress")):
            return "the accessibility bus did not start: " + self._log("at-spi-bus")
        return None

    def stop(self):
        stop_process_groups(self.processes)
