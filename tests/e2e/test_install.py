"""The program as a user installs it: the Debian package made by cpack,
unpacked into a throw-away root, checked with the desktop's own validators,
and run from its installed place."""

import os
import shutil
import subprocess
import tempfile
import unittest

from desktop import Desktop, replace_file, wait_until

DESKTOP_ID = "com.quorvane.Feedlark"


def read(path):
    with open(path, "rb") as content:
        return content.read()


class InstalledPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="feedlark-package-")
        build = os.path.dirname(os.environ["FEEDLARK_BINARY"])
        subprocess.run(["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"),
                        "-B", cls.work], check=True, capture_output=True, timeout=600)
        packages = [name for name in os.listdir(cls.work) if name.endswith(".deb")]
        assert len(packages) == 1, packages
        cls.package = os.path.join(cls.work, packages[0])
        cls.root = os.path.join(cls.work, "root")
        subprocess.run(["dpkg-deb", "-x", cls.package, cls.root], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def path(self, relative):
        return os.path.join(self.root, relative)

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", self.package, name], capture_output=True, text=True,
                              check=True).stdout.strip()

    def test_package_holds_the_program_its_command_and_its_desktop_files(self):
        self.assertEqual(self.field("Package"), "feedlark")
        depends = self.field("Depends")
        for library in ("libqt6widgets6", "libcurl4", "libssl3", "qt6-qpa-plugins"):
            self.assertIn(library, depends)
        for program in ("usr/lib/feedlark/Feedlark", "usr/lib/feedlark/iNstaller",
                        "usr/lib/feedlark/feedlark-worker"):
            self.assertTrue(os.access(self.path(program), os.X_OK), program)
        self.assertTrue(os.path.isfile(self.path("usr/lib/feedlark/installed")))
        self.assertEqual(os.readlink(self.path("usr/bin/feedlark")), "../lib/feedlark/Feedlark")
        icon = self.path(f"usr/share/icons/hicolor/scalable/apps/{DESKTOP_ID}.svg")
        with open(icon) as svg:
            self.assertIn("<svg", svg.read())
        entry = self.path(f"usr/share/applications/{DESKTOP_ID}.desktop")
        with open(entry) as text:
            content = text.read()
        self.assertIn("\nExec=feedlark\n", content)
        self.assertIn(f"\nIcon={DESKTOP_ID}\n", content)

        validate = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
        self.assertEqual((validate.returncode, validate.stdout), (0, ""))
        metainfo = self.path(f"usr/share/metainfo/{DESKTOP_ID}.metainfo.xml")
        validate = subprocess.run(["appstreamcli", "validate", "--no-net", metainfo], capture_output=True, text=True)
        self.assertEqual(validate.returncode, 0, validate.stdout + validate.stderr)

    def test_installed_command_runs_from_its_place(self):
        command = self.path("usr/bin/feedlark")
        helped = subprocess.run([command, "--help"], capture_output=True, text=True, timeout=30, env={})
        self.assertEqual(helped.returncode, 0, helped.stderr)
        self.assertIn("--autostart <on|off>", helped.stdout)
        version = subprocess.run([command, "--version"], capture_output=True, text=True, timeout=30, env={})
        self.assertEqual((version.returncode, version.stdout), (0, "Feedlark " + self.field("Version") + "\n"))

        config = tempfile.mkdtemp(prefix="feedlark-config-")
        self.addCleanup(shutil.rmtree, config, True)
        env = {"XDG_CONFIG_HOME": config, "HOME": config}
        entry = os.path.join(config, "autostart", f"{DESKTOP_ID}.desktop")
        on = subprocess.run([command, "--autostart", "on"], capture_output=True, text=True, env=env, timeout=30)
        self.assertEqual(on.returncode, 0, on.stderr)
        with open(entry) as text:
            self.assertIn("\nExec=" + os.path.realpath(command) + "\n", text.read())
        self.assertEqual(subprocess.run(["desktop-file-validate", entry]).returncode, 0)
        off = subprocess.run([command, "--autostart", "off"], capture_output=True, text=True, env=env, timeout=30)
        self.assertEqual(off.returncode, 0, off.stderr)
        self.assertFalse(os.path.exists(entry))
        wrong = subprocess.run([command, "--autostart", "maybe"], capture_output=True, text=True, env=env, timeout=30)
        self.assertEqual(wrong.returncode, 2)

    def test_installed_copy_keeps_its_files_with_the_user_and_leaves_updates_to_the_package_manager(self):
        with Desktop() as desktop:
            data = os.path.join(desktop.folder, "xdg/data/Feedlark")
            os.makedirs(data)
            # Only local traffic: the default source points at a closed port.
            replace_file(os.path.join(data, "settings.dat"), "[Feed]\r\n1a=http://127.0.0.1:9/feed.xml\r\n")
            private = sorted(os.listdir(self.path("usr/lib/feedlark")))
            program = subprocess.Popen([self.path("usr/bin/feedlark")], env=desktop.env(),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            try:
                self.assertIsNotNone(desktop.find_window("Feedlark"), "the installed program showed no strip")
                self.assertTrue(wait_until(lambda: b"version=" in read(os.path.join(data, "settings.dat"))))
            finally:
                program.terminate()
                _, errors = program.communicate(timeout=10)
        self.assertIn("package manager", errors)
        self.assertEqual(sorted(os.listdir(self.path("usr/lib/feedlark"))), private)


if __name__ == "__main__":
    unittest.main()
