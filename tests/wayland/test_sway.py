"""The strip as a layer of a Wayland desktop (headless sway): it keeps its
rows directly above the bar, windows keep clear of it, it scrolls, hover and
click work through the compositor's pointer, the menu and the settings window
open through XWayland, and [Load] top picks the layer."""

import os
import shutil
import subprocess
import sys
import time
import unittest

from sway import BAR_COLOUR, BAR_HEIGHT, HEIGHT, WIDTH, Pointer, started_sway

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop import program_folder, replace_file, rss, stop_program, wait_until  # noqa: E402
from strip_probe import hover_a_headline, labels_in_view, run_headlines_into_view, wait_until_still  # noqa: E402

STRIP_COLOUR = (36, 138, 200)
STRIP_HEIGHT = 16
OPTION_BUTTON_X = 1240  # the middle of the options button, 16 pixels left of the exit button
HEADLINES = [(f"Headline number {n} of the test feed", "https://example.com/a?b=1&amp;c=2") for n in range(1, 11)]
SETTINGS = "[Settings]\n2=0\n3=255\n"


def rows_of(shot, colour, x=5):
    return [y for y, pixel in enumerate(shot.column(x)) if pixel == colour]


class StripOnSway(unittest.TestCase):
    def setUp(self):
        self.sway = started_sway(self)
        # The seat has its pointer before the program starts, as on a desktop
        # with a mouse.
        self.pointer = Pointer(self.sway)
        self.addCleanup(self.pointer.close)

    def start(self, settings=SETTINGS):
        executable = program_folder(rss("World News", HEADLINES), settings)
        self.folder = os.path.dirname(executable)
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.process = self.sway.start_program(executable)
        self.addCleanup(stop_program, self.process)
        rows = wait_until(lambda: rows_of(self.sway.screenshot(), STRIP_COLOUR), 15)
        self.assertTrue(rows, "the strip did not appear\n" + self.sway.log())
        self.strip_top = rows[0]
        return rows

    def strip_band(self):
        return self.sway.screenshot().row(self.strip_top + 8, 0, WIDTH - 60)

    def x11_window(self, *args):
        """An ordinary X11 window of another program, through XWayland."""
        window = subprocess.Popen(["xmessage", "-bg", "#00ff00"] + list(args) + ["another program"],
                                  env=self.sway.env())
        self.addCleanup(window.wait)
        self.addCleanup(window.terminate)
        self.assertTrue(wait_until(lambda: any(name == "xmessage" for name, _ in self.sway.windows()), 10))
        return window

    def test_strip_sits_directly_above_the_bar_and_windows_keep_clear(self):
        rows = self.start()
        self.assertEqual(rows, list(range(rows[0], rows[0] + STRIP_HEIGHT)), "the strip is not one band")
        shot = self.sway.screenshot("/tmp/feedlark-sway-strip.png" if os.environ.get("FEEDLARK_KEEP_SHOTS") else None)
        bar = rows_of(shot, BAR_COLOUR)
        # sway may stack the strip above or below its bar; together they fill the bottom, with no gap.
        self.assertEqual(sorted(rows + bar), list(range(HEIGHT - BAR_HEIGHT - STRIP_HEIGHT, HEIGHT)))
        self.assertTrue(wait_until(lambda: self.sway.usable_height() == HEIGHT - BAR_HEIGHT - STRIP_HEIGHT, 15),
                        f"usable height {self.sway.usable_height()}")
        self.assertEqual(shot.pixel(WIDTH - 1, rows[0]), STRIP_COLOUR, "the strip is not as wide as the output")
        # The strip is no window: nothing of it in sway's tree.
        self.assertEqual([name for name, _ in self.sway.windows()], [])

        self.x11_window()
        # sway may lay the new window out in more than one step.
        windows = wait_until_still(self.sway.windows)
        self.assertIsNotNone(windows, "the window never settled")
        (name, rect), = windows
        self.assertLessEqual(rect["y"] + rect["height"], HEIGHT - BAR_HEIGHT - STRIP_HEIGHT)
        self.assertEqual(rows_of(self.sway.screenshot(), STRIP_COLOUR), rows)

    def test_reserve_false_keeps_no_rows(self):
        rows = self.start(SETTINGS + "[Load]\nreserve=False\n")
        self.assertEqual(len(rows), STRIP_HEIGHT)
        time.sleep(0.5)  # what must not happen: the workspace shrinking for the strip
        self.assertEqual(self.sway.usable_height(), HEIGHT - BAR_HEIGHT)

    def test_scroll_hover_and_click(self):
        self.start()
        first = self.strip_band()
        self.assertTrue(wait_until(lambda: self.strip_band() != first, 15), "the strip never changed")
        settings = os.path.join(self.folder, "settings.dat")
        set_speed = lambda speed: replace_file(settings, SETTINGS.replace("\n", "\r\n") + f"speed={speed}\r\n")
        run_headlines_into_view(self.strip_band, set_speed)
        x = hover_a_headline(self.strip_band, lambda x: self.pointer.glide(x, self.strip_top + 8))
        self.assertIsNotNone(x, "no headline under the pointer took the link colour")
        self.pointer.click()
        self.assertTrue(wait_until(self.sway.opened_urls, 15), "no link was opened")
        time.sleep(0.5)  # what must not happen: a second address opened by one click
        self.assertEqual(self.sway.opened_urls(), ["https://example.com/a?b=1&c=2"])

    def test_click_hands_the_browser_an_activation_token(self):
        self.start(SETTINGS + "[Load]\npaused=True\n")
        # The strip shows its design label until the feed worker has read the
        # cached feed; then the standing chain has its labels in view.
        self.assertTrue(wait_until(lambda: len(labels_in_view(self.strip_band())) > 1, 15),
                        "the cached headlines did not come")
        x = hover_a_headline(self.strip_band, lambda x: self.pointer.glide(x, self.strip_top + 8))
        self.assertIsNotNone(x, "no headline under the pointer took the link colour")
        self.pointer.click()
        self.assertTrue(wait_until(self.sway.activation_tokens, 15), "no browser was started")
        tokens = self.sway.activation_tokens()
        self.assertEqual(len(tokens), 1)
        self.assertNotEqual(tokens[0], "", "the browser found no activation token")
        self.assertEqual(self.sway.opened_urls(), ["https://example.com/a?b=1&c=2"])

    def test_strip_runs_along_the_chosen_output(self):
        self.sway.run(["swaymsg", "create_output"])
        second = lambda shot: shot.width > WIDTH and rows_of(shot, STRIP_COLOUR, x=WIDTH + 5)
        executable = program_folder(rss("World News", HEADLINES), SETTINGS + "[Load]\nscreen=HEADLESS-2\n")
        self.addCleanup(shutil.rmtree, os.path.dirname(executable), True)
        self.addCleanup(stop_program, self.sway.start_program(executable))
        self.assertTrue(wait_until(lambda: second(self.sway.screenshot()), 15),
                        "the strip did not appear on the chosen output\n" + self.sway.log())
        self.assertFalse(rows_of(self.sway.screenshot(), STRIP_COLOUR))
        # (sway 1.7 keeps a disabled output's global, and has no "unplug": an
        # output going away is tested on X11 only.)

    def test_pause_under_the_pointer(self):
        self.start(SETTINGS + "speed=80\n[Load]\npause=True\n")
        first = self.strip_band()
        self.assertTrue(wait_until(lambda: self.strip_band() != first, 15), "the strip never changed")
        self.pointer.move(400, self.strip_top + 8)
        # Once on the strip, the hovered headline takes its colour and the chain
        # stands (the layer reads the pointer at its next frame, so one more
        # tick may show).
        settled = wait_until_still(self.strip_band, 5)
        self.assertIsNotNone(settled, "the chain did not stop under the pointer")
        # What must not happen: the chain moving on while the pointer stays (at
        # this speed it moves 50 pixels in this time).
        time.sleep(1)
        self.assertEqual(self.strip_band(), settled, "the chain moved under the pointer")
        self.pointer.move(400, self.strip_top - 100)
        self.assertTrue(wait_until(lambda: self.strip_band() != settled, 15),
                        "the chain did not move on after the pointer left")

    def test_menu_and_settings_window_open(self):
        self.start()
        pointer = self.pointer
        pointer.move(OPTION_BUTTON_X, self.strip_top + 8)
        before = self.sway.screenshot()  # the pointer's own picture included
        pointer.click()

        def menu():
            """The rectangle of what changed above the strip: the menu."""
            shot = self.sway.screenshot()
            changed = [(x, y) for y in range(0, self.strip_top, 4) for x in range(0, WIDTH, 8)
                       if shot.pixel(x, y) != before.pixel(x, y)]
            if not changed:
                return None
            xs, ys = [x for x, _ in changed], [y for _, y in changed]
            return min(xs), min(ys), max(xs), max(ys)
        box = wait_until(menu, 10)
        self.assertIsNotNone(box, "no menu opened")
        left, top, right, bottom = box
        if os.environ.get("FEEDLARK_KEEP_SHOTS"):
            self.sway.screenshot("/tmp/feedlark-sway-menu.png")
        # At the button: upwards from the strip, over the button's column (kept on the output).
        self.assertLessEqual(left, OPTION_BUTTON_X, f"menu at {box}")
        self.assertGreaterEqual(right, OPTION_BUTTON_X, f"menu at {box}")
        self.assertGreater(bottom, self.strip_top - 60, f"menu at {box}")
        # Its first entry is "Settings".
        pointer.move(left + 30, top + 10)
        pointer.click()
        self.assertTrue(wait_until(lambda: any(name == " Settings" for name, _ in self.sway.windows()), 10),
                        f"windows: {self.sway.windows()}")
        if os.environ.get("FEEDLARK_KEEP_SHOTS"):
            self.sway.screenshot("/tmp/feedlark-sway-settings.png")

    def test_top_picks_the_layer(self):
        for top, above in (("True", True), ("False", False)):
            with self.subTest(top=top):
                self.start(SETTINGS + f"[Load]\ntop={top}\n")
                window = self.x11_window()
                # A floating window moved over the strip and the bar.
                self.sway.run(["swaymsg", '[title="xmessage"] floating enable, resize set 1280 300, '
                               f'move absolute position 0 {HEIGHT - 200}'])
                # Drawn in its new place where it covers neither the strip nor the bar ...
                self.assertTrue(wait_until(lambda: self.sway.screenshot().pixel(300, HEIGHT - 150) == (0, 255, 0), 15),
                                "the window was not moved over the strip")
                # ... and over them unless the strip is on a layer above it.
                pixel = self.sway.screenshot().pixel(5, self.strip_top + 8)
                self.assertEqual(pixel == STRIP_COLOUR, above, f"pixel {pixel}")
                window.terminate()
                window.wait()
                stop_program(self.process)
                self.assertTrue(wait_until(lambda: not rows_of(self.sway.screenshot(), STRIP_COLOUR), 15))


if __name__ == "__main__":
    unittest.main()
