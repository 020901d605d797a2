"""The strip keeps its rows to itself, as a panel does: window managers keep
maximised windows above it, list it nowhere and show it on every virtual
desktop; [Load] reserve=False gives an ordinary strip that reserves nothing."""

import os
import shutil
import subprocess
import time
import unittest

from desktop import (PANEL_HEIGHT, SCREEN_HEIGHT, SCREEN_WIDTH, STRIP_HEIGHT, STRIP_TOP, Desktop, program_folder,
                     rss, stop_program, wait_until)
from strip_probe import wait_until_still

STRIP_COLOUR = (36, 138, 200)
PANEL_COLOUR = (0x30, 0x30, 0x30)
EVERY_DESKTOP = 0xFFFFFFFF
HEADLINES = [(f"Headline {n} of the test feed", "https://example.com/") for n in range(10)]


class Reservation(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.desktop.start()
        self.addCleanup(self.desktop.stop)

    def start(self, settings=""):
        executable = program_folder(rss("World News", HEADLINES), settings)
        self.addCleanup(shutil.rmtree, os.path.dirname(executable), True)
        process = self.desktop.start_program(executable)
        self.addCleanup(stop_program, process)
        window = self.desktop.find_window("Feedlark")
        self.assertIsNotNone(window, "the strip did not appear")
        return window

    def maximised_window(self):
        """An ordinary window of another program, maximised; its frame's bottom edge."""
        other = subprocess.Popen(["xmessage", "-geometry", "300x100+100+100", "working"], env=self.desktop.env())
        self.addCleanup(other.wait)
        self.addCleanup(other.terminate)
        window = self.desktop.find_window("xmessage")
        self.assertIsNotNone(window)
        self.desktop.run(["wmctrl", "-i", "-r", window, "-b", "add,maximized_vert,maximized_horz"])
        self.assertTrue(wait_until(lambda: self.desktop.geometry(window)[3] > 400, 15), "not maximised")

        def bottom():
            # xdotool counts the frame's title bar twice for a framed window; xwininfo does not.
            info = dict(line.strip().split(":", 1) for line in
                        self.desktop.run(["xwininfo", "-id", window]).stdout.splitlines()
                        if line.strip().startswith(("Absolute upper-left Y", "Height")))
            return int(info["Absolute upper-left Y"]) + int(info["Height"])
        # The window manager may place and size it in more than one step.
        settled = wait_until_still(bottom)
        self.assertIsNotNone(settled, "the maximised window never settled")
        return window, settled

    def test_strip_reserves_its_rows_directly_above_the_panel(self):
        window = self.start()
        strip_rows = SCREEN_HEIGHT - STRIP_TOP  # the strip's own and the panel's below it
        self.assertTrue(wait_until(lambda: self.desktop.work_area() == (0, 0, SCREEN_WIDTH, STRIP_TOP), 15),
                        f"work area {self.desktop.work_area()}")
        self.assertEqual(self.desktop.cardinals(window, "_NET_WM_STRUT_PARTIAL"),
                         [0, 0, 0, strip_rows, 0, 0, 0, 0, 0, 0, 0, SCREEN_WIDTH - 1])
        self.assertEqual(self.desktop.cardinals(window, "_NET_WM_STRUT"), [0, 0, 0, strip_rows])
        self.assertEqual(self.desktop.window_types(window)[0], "_NET_WM_WINDOW_TYPE_DOCK")
        # Where the layout put it, not above its own reservation, nor where a dock would go.
        self.assertEqual(self.desktop.geometry(window), (0, STRIP_TOP, SCREEN_WIDTH, STRIP_HEIGHT))
        shot = self.desktop.screenshot()
        self.assertEqual(shot.pixel(5, STRIP_TOP), STRIP_COLOUR)
        self.assertEqual(shot.pixel(5, STRIP_TOP + STRIP_HEIGHT), PANEL_COLOUR)
        self.assertNotIn("Feedlark", self.desktop.panel_task_names())

        other, bottom = self.maximised_window()
        self.assertLessEqual(bottom, STRIP_TOP, "a maximised window reaches into the strip")
        self.assertEqual(self.desktop.geometry(window), (0, STRIP_TOP, SCREEN_WIDTH, STRIP_HEIGHT))
        self.assertEqual(self.desktop.screenshot().pixel(5, STRIP_TOP + 8), STRIP_COLOUR)

    def test_strip_shows_on_every_virtual_desktop(self):
        window = self.start()
        self.assertTrue(wait_until(lambda: self.desktop.cardinals(window, "_NET_WM_DESKTOP") == [EVERY_DESKTOP], 15),
                        f"_NET_WM_DESKTOP {self.desktop.cardinals(window, '_NET_WM_DESKTOP')}")
        self.desktop.run(["wmctrl", "-s", "1"])
        self.assertTrue(wait_until(lambda: self.desktop.cardinals("root", "_NET_CURRENT_DESKTOP") == [1], 15))
        time.sleep(0.3)  # what must not happen: the strip hidden with the desktop it was on
        self.assertIn("IsViewable", self.desktop.run(["xwininfo", "-id", window]).stdout)
        self.assertEqual(self.desktop.screenshot().pixel(5, STRIP_TOP + 8), STRIP_COLOUR)

    def test_reserve_false_reserves_nothing(self):
        window = self.start("[Load]\nreserve=False\n")
        self.assertEqual(self.desktop.geometry(window), (0, STRIP_TOP, SCREEN_WIDTH, STRIP_HEIGHT))
        time.sleep(0.5)  # what must not happen: the work area shrinking for the strip
        self.assertEqual(self.desktop.work_area(), (0, 0, SCREEN_WIDTH, SCREEN_HEIGHT - PANEL_HEIGHT))
        self.assertIsNone(self.desktop.cardinals(window, "_NET_WM_STRUT_PARTIAL"))
        self.assertNotIn("_NET_WM_WINDOW_TYPE_DOCK", self.desktop.window_types(window))
        other, bottom = self.maximised_window()
        self.assertEqual(bottom, SCREEN_HEIGHT - PANEL_HEIGHT, "the maximised window ends on the panel")


if __name__ == "__main__":
    unittest.main()
