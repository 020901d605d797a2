"""The chain's motion in the user's hands on a real desktop: the "Pause" entry
of the options menu, the wheel over the strip, and the motion a page at a time."""

import os
import shutil
import time
import unittest

from desktop import (SCREEN_WIDTH, STRIP_TOP, Desktop, is_dark, program_folder, rss, stop_program,
                     wait_until)
from strip_probe import labels_in_view, wait_until_still

# The options button: 16 pixels wide, 8 from the exit button, which is 8 from the edge.
OPTIONS_BUTTON = (SCREEN_WIDTH - 8 - 16 - 8 - 8, STRIP_TOP + 8)
HEADLINES = [(f"Headline number {n} of the test feed", f"https://example.com/{n}") for n in range(1, 21)]


class MotionOnDesktop(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.desktop.start()
        self.addCleanup(self.desktop.stop)

    def start(self, settings):
        executable = program_folder(rss("World News", HEADLINES), settings)
        self.executable = executable
        self.addCleanup(shutil.rmtree, os.path.dirname(executable), True)
        self.restart()

    @property
    def folder(self):
        return os.path.dirname(self.executable)

    def restart(self):
        self.process = self.desktop.start_program(self.executable)
        self.addCleanup(stop_program, self.process)
        self.assertIsNotNone(self.desktop.find_window("Feedlark"), "the strip did not appear")
        self.assertTrue(wait_until(lambda: sum(map(is_dark, self.strip_band())) > 100, 15),
                        "no headlines in view")

    def stop(self):
        stop_program(self.process)
        self.assertTrue(wait_until(lambda: not self.desktop.find_window("Feedlark", timeout=0.1), 15))

    def strip_band(self):
        return self.desktop.screenshot().row(STRIP_TOP + 8, 0, SCREEN_WIDTH - 60)

    def stored(self, section, key):
        with open(os.path.join(self.folder, "settings.dat"), newline="") as text:
            current = None
            for line in text.read().replace("\r\n", "\n").split("\n"):
                if line.startswith("["):
                    current = line.strip("[]")
                elif current == section and line.split("=", 1)[0] == key:
                    return line.split("=", 1)[1]
        return None

    def choose_pause(self):
        self.desktop.move_pointer(*OPTIONS_BUTTON)
        self.desktop.click()
        menu_shown = lambda: sum(self.desktop.screenshot().pixel(SCREEN_WIDTH - 20, STRIP_TOP - 5)) > 600
        if not wait_until(menu_shown, 15):
            self.desktop.screenshot(os.path.join(self.desktop.folder, "no-menu.png"))
            self.fail("the menu did not open above the options button\n" + self.desktop.log())
        # "Pause" is the last entry, nearest the button: the first one upwards.
        before = self.desktop.screenshot().rgb
        self.desktop.run(["xdotool", "key", "Up"])
        wait_until(lambda: self.desktop.screenshot().rgb != before, 3)
        self.desktop.run(["xdotool", "key", "Return"])
        self.assertTrue(wait_until(lambda: not menu_shown(), 15), "the menu stayed open")
        self.desktop.move_pointer(300, STRIP_TOP - 200)

    def assert_stands(self):
        still = wait_until_still(self.strip_band)
        self.assertIsNotNone(still, "the strip kept moving")
        time.sleep(1.5)  # what must not happen: the chain moving on within a second and a half
        self.assertEqual(self.strip_band(), still, "the strip moved")
        return still

    def test_pause_entry_stops_the_strip_until_chosen_again_across_a_restart(self):
        self.start("[Settings]\n2=0\nspeed=40\n")
        self.choose_pause()
        self.assertTrue(wait_until(lambda: self.stored("Load", "paused") == "True", 10), "the pause was not stored")
        self.assert_stands()

        self.stop()
        self.restart()
        standing = self.assert_stands()
        self.assertLessEqual(labels_in_view(standing)[0][0], 10, "a paused chain stands from the left edge")

        self.choose_pause()
        self.assertTrue(wait_until(lambda: self.stored("Load", "paused") == "False", 10))
        self.assertTrue(wait_until(lambda: self.strip_band() != standing, 15), "the strip did not move on")

    def test_wheel_steps_a_headline_and_ctrl_wheel_changes_the_speed(self):
        # Hovered headlines in the headline colour: every label shows as text.
        self.start("[Settings]\n2=0\n3=0\n[Load]\npaused=True\n")
        before = wait_until_still(self.strip_band)
        self.assertIsNotNone(before)
        labels = labels_in_view(before)
        self.assertGreaterEqual(len(labels), 3)
        self.desktop.move_pointer(300, STRIP_TOP + 8)

        self.desktop.click(5)  # the wheel towards the user: a headline forward
        self.assertTrue(wait_until(lambda: self.strip_band() != before, 15), "the wheel did not step the chain")
        forward = wait_until_still(self.strip_band)
        stepped = labels_in_view(forward)
        # The second label now stands where the first stood.
        self.assertEqual(stepped[0][0], labels[0][0])
        self.assertEqual(stepped[0][1] - stepped[0][0], labels[1][1] - labels[1][0])

        self.desktop.click(4)  # away from the user: back again
        self.assertTrue(wait_until(lambda: self.strip_band() != forward, 15), "the wheel did not step back")
        back = labels_in_view(wait_until_still(self.strip_band))
        # Where they stood, within the pixel that the sums of a move may cost.
        self.assertEqual(len(back), len(labels))
        for (left, right), (was_left, was_right) in zip(back, labels):
            self.assertLessEqual(abs(left - was_left), 1)
            self.assertLessEqual(abs(right - was_right), 1)

        self.desktop.run(["xdotool", "keydown", "ctrl", "click", "4", "keyup", "ctrl"])
        self.assertTrue(wait_until(lambda: self.stored("Settings", "speed") == "10", 10),
                        "Ctrl and the wheel did not store a faster speed")

    def test_page_motion_changes_the_strip_in_steps(self):
        self.start("[Settings]\n2=0\nspeed=80\n[Load]\nmotion=page\npageseconds=4\n")
        page = self.assert_stands()
        self.assertLessEqual(labels_in_view(page)[0][0], 10, "the first page starts at the left edge")
        for turn in range(2):
            with self.subTest(turn=turn):
                self.assertTrue(wait_until(lambda: self.strip_band() != page, 15), "the page did not turn")
                turned = wait_until_still(self.strip_band)
                self.assertIsNotNone(turned)
                # A whole page further: the new page begins at the left edge too.
                self.assertLessEqual(labels_in_view(turned)[0][0], 10)
                page = turned


if __name__ == "__main__":
    unittest.main()
