"""The update check of the real program on a real desktop, against a local
update server: a program update from the splash to the new program running,
a new installation, a package from another publisher, and a machine without
a network address.

The program under test is built for these tests (FEEDLARK_UPDATE_BUILD_DIR):
it asks http://127.0.0.1:UPDATE_PORT/Feedlark/ and trusts a throw-away
authority made with the openssl command. Where unprivileged namespaces are
available, the program and its server run in a network namespace of their
own, so the fixed port meets no other test, and the machine's address is one
given to that namespace (or none at all, for the offline case)."""

import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

from desktop import Desktop, SCREEN_HEIGHT, SCREEN_WIDTH, STRIP_TOP, is_dark, rss, wait_until
from scripted_server import SCRIPT as SERVER, logged_requests

UPDATE_PORT = 47391
PUBLISHER = "Feedlark Test Publisher"
NAMESPACE_ADDRESS = "10.77.0.1"
SOURCE_DIR = os.environ.get("FEEDLARK_SOURCE_DIR", "")
BUILD_DIR = os.environ.get("FEEDLARK_UPDATE_BUILD_DIR", "")
SPLASH_SIZE = (303, 153)
STRIP_COLOUR = (36, 138, 200)

FEED = rss("World News", [(f"Headline {n}", "https://example.com/") for n in range(5)])
SETUP_PAYLOAD = b'#!/bin/sh\necho "$#" > "$(dirname "$0")/../setup-started"\n'


def run(args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, **kwargs)


def namespaces_available():
    if not shutil.which("unshare") or not shutil.which("ip"):
        return False
    probe = subprocess.run(["unshare", "-rn", "ip", "link", "set", "lo", "up"], capture_output=True)
    return probe.returncode == 0


def host_has_network_address():
    out = subprocess.run(["ip", "-4", "-o", "addr", "show", "up"], capture_output=True, text=True).stdout
    return any(" inet " in line and " inet 127." not in line for line in out.splitlines())


def port_is_free(port):
    with socket.socket() as probe:
        try:
            probe.bind(("127.0.0.1", port))
            return True
        except OSError:
            return False


class TestBuild:
    """The program and installer built against the test authority and the local server."""

    def __init__(self):
        self.authority = os.path.join(BUILD_DIR, "authority")
        self.build = os.path.join(BUILD_DIR, "program")
        # The authority outlives a test run, so that a second run rebuilds nothing.
        if not os.path.exists(os.path.join(self.authority, "publisher.pem")):
            run(["bash", os.path.join(SOURCE_DIR, "tests/update/make-test-authority.sh"), self.authority, PUBLISHER])
        run(["cmake", "-S", SOURCE_DIR, "-B", self.build, "-G", os.environ.get("FEEDLARK_GENERATOR", "Ninja"),
             "-DCMAKE_BUILD_TYPE=" + os.environ.get("FEEDLARK_BUILD_TYPE", "RelWithDebInfo"),
             "-DFEEDLARK_BUILD_TESTS=OFF", "-DFEEDLARK_BUILD_BENCHMARKS=OFF",
             f"-DFEEDLARK_UPDATE_URL=http://127.0.0.1:{UPDATE_PORT}/Feedlark/",
             "-DFEEDLARK_PUBLISHER_CERT=" + os.path.join(self.authority, "authority.pem"),
             "-DFEEDLARK_PUBLISHER_NAME=" + PUBLISHER])
        subprocess.run(["cmake", "--build", self.build, "--target", "Feedlark", "iNstaller", "feedlark-worker",
                        "--parallel", str(os.cpu_count() or 2)], check=True, stdout=sys.stderr)
        self.program = os.path.join(self.build, "Feedlark")
        self.installer = os.path.join(self.build, "iNstaller")
        # The update check's transfers and signature check run in the worker beside the program.
        self.worker = os.path.join(self.build, "feedlark-worker")

    def sign(self, payload, signer):
        with tempfile.TemporaryDirectory() as work:
            unsigned, signed = os.path.join(work, "payload"), os.path.join(work, "signed")
            with open(unsigned, "wb") as out:
                out.write(payload)
            run([os.path.join(SOURCE_DIR, "scripts/sign-update"), unsigned,
                 os.path.join(self.authority, signer + ".pem"), os.path.join(self.authority, signer + ".key"), signed])
            with open(signed, "rb") as result:
                return result.read()


BUILD = None


def setUpModule():
    global BUILD
    if not BUILD_DIR:
        raise unittest.SkipTest("run by the update_e2e test, which builds the program under test")
    BUILD = TestBuild()


class UpdateOnDesktop(unittest.TestCase):
    isolated = None

    @classmethod
    def setUpClass(cls):
        cls.isolated = namespaces_available()

    def setUp(self):
        self.desktop = Desktop()
        self.desktop.start()
        self.addCleanup(self.desktop.stop)
        self.folder = tempfile.mkdtemp(prefix="feedlark-update-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.addCleanup(self.end_everything_started)
        self.app = os.path.join(self.folder, "app")
        # The server's root; the program asks for /Feedlark/ver.dat and /Feedlark/N.dat.
        self.root = os.path.join(self.folder, "served")
        self.published = os.path.join(self.root, "Feedlark")
        self.log = os.path.join(self.folder, "requests.log")
        os.makedirs(os.path.join(self.app, "updates"))
        os.makedirs(self.published)
        shutil.copy2(BUILD.program, os.path.join(self.app, "Feedlark"))
        shutil.copy2(BUILD.installer, os.path.join(self.app, "iNstaller"))
        shutil.copy2(BUILD.worker, os.path.join(self.app, "feedlark-worker"))
        with open(os.path.join(self.app, "feed.xml"), "wb") as out:
            out.write(FEED)
        # The feed source leads nowhere, so that the start-up asks nothing but the update server.
        with open(os.path.join(self.app, "settings.dat"), "w", newline="") as out:
            out.write("[Feed]\r\n1a=http://127.0.0.1:9/feed.xml\r\n")

    # -- what the test publishes and starts --------------------------------------

    def publish(self, version, package=None, name=None):
        with open(os.path.join(self.published, "ver.dat"), "w") as out:
            out.write(version)
        if package is not None:
            with open(os.path.join(self.published, (name or version.strip()) + ".dat"), "wb") as out:
                out.write(package)

    def start(self, online=True, server_options=()):
        """Starts the update server and then the program, both in a network
        namespace of their own when the machine allows it."""
        port_file = os.path.join(self.folder, "port")
        server = [sys.executable, SERVER, "--root", self.root, "--port", str(UPDATE_PORT),
                  "--port-file", port_file, "--log", self.log, *server_options]
        env = self.desktop.env()
        # The program uses the worker beside it, as an installed copy does.
        env.pop("FEEDLARK_WORKER", None)
        program = os.path.join(self.app, "Feedlark")
        output = open(os.path.join(self.folder, "program.log"), "wb")
        self.addCleanup(output.close)
        if self.isolated:
            env.update(SERVER_PID_FILE=os.path.join(self.folder, "server.pid"), PORT_FILE=port_file,
                       ADDRESS=NAMESPACE_ADDRESS if online else "", PROGRAM=program)
            script = ('ip link set lo up && { [ -z "$ADDRESS" ] || ip addr add "$ADDRESS/32" dev lo; } || exit 1\n'
                      '"$@" & echo $! > "$SERVER_PID_FILE"\n'
                      'while [ ! -s "$PORT_FILE" ]; do sleep 0.05; done\n'
                      'exec "$PROGRAM"\n')
            self.process = subprocess.Popen(["unshare", "-rn", "sh", "-c", script, "sh", *server], cwd=self.app,
                                            env=env, stdout=output, stderr=subprocess.STDOUT,
                                            stdin=subprocess.DEVNULL)
            self.assertTrue(wait_until(lambda: os.path.exists(port_file), 10), "the update server did not start")
        else:
            if not online:
                self.skipTest("no network namespace here to take the machine's address away "
                              "(the choice of address has unit tests)")
            if not host_has_network_address():
                self.skipTest("this machine has no network address, so the program asks no update server")
            if not port_is_free(UPDATE_PORT):
                self.skipTest(f"port {UPDATE_PORT} is taken")
            self.server = subprocess.Popen(server, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.assertTrue(wait_until(lambda: os.path.exists(port_file), 10), "the update server did not start")
            self.process = subprocess.Popen([program], cwd=self.app, env=env, stdout=output,
                                            stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        return self.process

    def end_everything_started(self):
        """Ends the server and every program that runs from the test's folder
        (the installer and the programs it starts run on their own)."""
        pid_file = os.path.join(self.folder, "server.pid")
        if os.path.exists(pid_file):
            with open(pid_file) as source:
                self.kill(int(source.read()))
        if getattr(self, "server", None):
            self.server.kill()
            self.server.wait(10)
        for pid in self.pids_running_from(self.app):
            self.kill(pid)
        if getattr(self, "process", None) and self.process.poll() is None:
            self.process.kill()
        if getattr(self, "process", None):
            self.process.wait(10)

    @staticmethod
    def kill(pid):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

    @staticmethod
    def pids_running_from(folder):
        pids = []
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    if os.readlink(f"/proc/{entry}/exe").startswith(folder + "/"):
                        pids.append(int(entry))
                except OSError:
                    pass
        return pids

    # -- what the test sees --------------------------------------------------------

    def requests(self):
        return [request["path"] for request in logged_requests(self.log)]

    def strip_pid(self, timeout=20):
        window = self.desktop.find_window("Feedlark", timeout)
        if not window:
            return None
        return int(self.desktop.run(["xdotool", "getwindowpid", window]).stdout)

    def assert_splash_shows(self):
        splash = self.desktop.find_window("Feedlark update", 15)
        self.assertIsNotNone(splash, "the splash did not appear")
        x, y, width, height = self.desktop.geometry(splash)
        self.assertEqual((width, height), SPLASH_SIZE)
        self.assertLessEqual(abs(x + width // 2 - SCREEN_WIDTH // 2), 1)
        self.assertLessEqual(abs(y + height // 2 - SCREEN_HEIGHT // 2), 1)
        self.assertTrue(wait_until(lambda: "Feedlark update" not in self.desktop.panel_task_names(), 15),
                        "the splash has a task-bar button")
        # A window is mapped before it is painted: wait for the picture.
        def painted():
            shot = self.desktop.screenshot()
            red, green, blue = shot.pixel(x + 5, y + height - 10)
            return shot if blue > red + 60 else None
        shot = wait_until(painted, 15)
        self.assertIsNotNone(shot, "the blue picture")
        self.assertEqual(shot.pixel(x, y), (0, 0, 0), "the black frame")

    def read(self, *path):
        with open(os.path.join(self.app, *path), "rb") as source:
            return source.read()

    # -- the cases -----------------------------------------------------------------

    def test_program_update_round_trip(self):
        # The new program is this build with a mark of its own; once it is out,
        # the server publishes the version that it calls itself, so that it
        # finds itself current when it starts.
        with open(BUILD.program, "rb") as source:
            new_program = source.read() + b"\0new program 1.0.2\0"
        self.publish("1.0.2\r\n", BUILD.sign(new_program, "publisher"), name="1.0.2")
        old = self.start(server_options=["--delay-package-body", "3", "--publish-version-after-package", "1.0.1"])

        self.assert_splash_shows()
        self.assertEqual(old.wait(30), 0, "the old program should end after handing over")
        self.assertTrue(wait_until(lambda: self.read("Feedlark") == new_program, 30),
                        "the installer did not put the new program in place")
        pid = self.strip_pid()
        self.assertIsNotNone(pid, "the new program did not show the strip")
        self.assertEqual(os.readlink(f"/proc/{pid}/exe"), os.path.join(self.app, "Feedlark"))
        self.assertEqual(os.listdir(os.path.join(self.app, "updates")), [])
        self.assertTrue(wait_until(lambda: self.requests().count("/Feedlark/ver.dat") >= 2, 10),
                        "the new program did not check for updates too")
        requests = self.requests()
        self.assertEqual(requests[0], "/Feedlark/ver.dat", requests)
        self.assertIn("/Feedlark/1.0.2.dat", requests)
        self.assertEqual(requests[-1], "/Feedlark/ver.dat", requests)
        self.assertIsNone(self.desktop.find_window("Feedlark update", 0.5), "the splash stays")

    def test_new_installation_starts_the_setup_package(self):
        self.publish("1.1.0", BUILD.sign(SETUP_PAYLOAD, "publisher"))
        old = self.start(server_options=["--delay-package-body", "2"])

        self.assert_splash_shows()
        self.assertEqual(old.wait(30), 0)
        marker = os.path.join(self.app, "setup-started")
        self.assertTrue(wait_until(lambda: os.path.exists(marker), 10), "the setup package was not started")
        self.assertEqual(self.read("setup-started"), b"0\n", "started without arguments")
        self.assertEqual(self.read("updates", "FeedlarkSetup"), SETUP_PAYLOAD)
        self.assertIn("/Feedlark/1.1.0.dat", self.requests())
        self.assertIsNone(self.desktop.find_window("Feedlark", 2), "no ticker after the hand-over")

    def test_package_of_another_publisher_is_deleted_and_the_ticker_starts(self):
        with open(BUILD.program, "rb") as source:
            installed = source.read()
        self.publish("1.0.2", BUILD.sign(b"#!/bin/sh\ntouch ../hijacked\n", "other"))
        process = self.start()

        pid = self.strip_pid()
        self.assertEqual(pid, process.pid, "the ticker should start as usual")
        self.assertTrue(wait_until(lambda: "/Feedlark/1.0.2.dat" in self.requests(), 10), "the package was not fetched")
        self.assertTrue(wait_until(lambda: os.listdir(os.path.join(self.app, "updates")) == [], 10),
                        "the refused package was kept")
        self.assertEqual(self.read("Feedlark"), installed)
        self.assertIsNone(self.desktop.find_window("Feedlark update", 0.5), "the splash stays")
        time.sleep(1)  # what must not happen: the refused package run within a second
        self.assertFalse(os.path.exists(os.path.join(self.folder, "hijacked")))
        self.assertIsNone(process.poll())

    def test_offline_asks_nothing(self):
        self.publish("1.0.2", BUILD.sign(b"#!/bin/sh\n", "publisher"))
        process = self.start(online=False)

        self.assertEqual(self.strip_pid(), process.pid, "the ticker should start as usual")
        time.sleep(1)  # what must not happen: a request to the update server within a second
        self.assertEqual(self.requests(), [])
        self.assertEqual(os.listdir(os.path.join(self.app, "updates")), [])

    def test_strip_does_not_wait_for_a_silent_update_server(self):
        # The headlines run fast, so that the cached ones come into view at once.
        with open(os.path.join(self.app, "settings.dat"), "a", newline="") as out:
            out.write("[Settings]\r\nspeed=80\r\n")
        process = self.start(server_options=["--silent"])
        started = time.monotonic()  # the program starts as soon as its server listens

        def headlines_shown():
            row = self.desktop.screenshot().row(STRIP_TOP + 8, 0, SCREEN_WIDTH - 60)
            return row[0] == STRIP_COLOUR and any(is_dark(pixel) for pixel in row)
        # The server holds the version request for 30 s; the strip does not wait for it.
        self.assertTrue(wait_until(headlines_shown, 2 - (time.monotonic() - started)),
                        "the cached headlines were not on the strip within 2 s")
        print(f"strip with headlines after {time.monotonic() - started:.2f} s", file=sys.stderr)
        self.assertEqual(self.strip_pid(0), process.pid)
        self.assertTrue(wait_until(lambda: self.requests() == ["/Feedlark/ver.dat"], 15), self.requests())
        self.assertIsNone(process.poll())


if __name__ == "__main__":
    unittest.main()
