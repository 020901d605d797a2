"""The strip on the screen of the user's choice, on a desktop of two RandR
monitors: it runs along the chosen one and keeps its rows there, goes to the
primary one when the chosen one goes away and comes back with it."""

import os
import shutil
import unittest

from desktop import PANEL_HEIGHT, STRIP_HEIGHT, Desktop, program_folder, rss, stop_program, wait_until

PRIMARY = (1024, 768)
SECOND = (800, 600)


class ScreenChoice(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop(monitors=(PRIMARY, SECOND))
        self.desktop.start()
        self.addCleanup(self.desktop.stop)

    def start(self, screen):
        executable = program_folder(rss("World News", [("A headline", "https://example.com/")]),
                                    f"[Load]\nscreen={screen}\n")
        self.addCleanup(shutil.rmtree, os.path.dirname(executable), True)
        process = self.desktop.start_program(executable)
        self.addCleanup(stop_program, process)
        window = self.desktop.find_window("Feedlark")
        self.assertIsNotNone(window, "the strip did not appear")
        return window

    def placed(self, window, geometry):
        return wait_until(lambda: self.desktop.geometry(window) == geometry, 15)

    def test_strip_runs_along_the_chosen_screen_and_follows_it(self):
        window = self.start("m1")
        on_second = (PRIMARY[0], SECOND[1] - STRIP_HEIGHT, SECOND[0], STRIP_HEIGHT)
        self.assertTrue(self.placed(window, on_second), f"not on the second screen: {self.desktop.geometry(window)}")
        # Its rows are kept along that screen's bottom edge, not the primary one's.
        strut = self.desktop.cardinals(window, "_NET_WM_STRUT_PARTIAL")
        self.assertEqual(strut[10:12], [PRIMARY[0], PRIMARY[0] + SECOND[0] - 1])

        on_primary = (0, PRIMARY[1] - PANEL_HEIGHT - STRIP_HEIGHT, PRIMARY[0], STRIP_HEIGHT)
        self.desktop.run(["xrandr", "--delmonitor", "m1"])
        self.assertTrue(self.placed(window, on_primary), "the strip did not move to the primary screen")
        self.desktop.set_monitors(primary=0)
        self.assertTrue(self.placed(window, on_second), "the strip did not come back")

    def test_unknown_screen_means_the_primary_one(self):
        window = self.start("HDMI-9")
        self.assertTrue(self.placed(window, (0, PRIMARY[1] - PANEL_HEIGHT - STRIP_HEIGHT, PRIMARY[0], STRIP_HEIGHT)))


if __name__ == "__main__":
    unittest.main()
