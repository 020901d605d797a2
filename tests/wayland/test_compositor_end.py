"""A Wayland compositor that ends while the X server lives on: the program
says so and ends with exit code 1, as it does when its X11 connection breaks,
instead of running on unseen and keeping its folder from a new start."""

import os
import shutil
import subprocess
import sys
import unittest

from sway import Sway, have_sway
from test_sway import SETTINGS, STRIP_COLOUR, rows_of

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop import program_folder, rss, start_xvfb, stop_program, wait_until  # noqa: E402


class CompositorEnds(unittest.TestCase):
    def test_the_program_ends_with_code_1_when_the_compositor_ends(self):
        if not have_sway() or not shutil.which("Xvfb"):
            self.skipTest("sway, grim, XWayland, setpriv or Xvfb is not installed")
        # An X server of its own, which outlives the compositor.
        xvfb, display = start_xvfb(["-nolisten", "tcp"], subprocess.DEVNULL)
        self.addCleanup(xvfb.wait)
        self.addCleanup(xvfb.terminate)

        sway = Sway()
        sway.start()
        self.addCleanup(sway.stop)
        executable = program_folder(rss("World News", [("A headline", "https://example.com/")]), SETTINGS)
        self.addCleanup(shutil.rmtree, os.path.dirname(executable), True)
        process = sway.start_program(executable, extra_env={"DISPLAY": display})
        self.addCleanup(stop_program, process)
        self.assertTrue(wait_until(lambda: rows_of(sway.screenshot(), STRIP_COLOUR), 15),
                        "the strip did not appear\n" + sway.log())

        os.killpg(sway.process.pid, 9)
        sway.process.wait()
        self.assertTrue(wait_until(lambda: process.poll() is not None, 20),
                        "the program ran on without its compositor\n" + sway.log())
        self.assertEqual(process.returncode, 1)
        self.assertIn("the connection to the Wayland compositor broke", sway.log())
        self.assertEqual(xvfb.poll(), None, "the X server ended too")


if __name__ == "__main__":
    unittest.main()
