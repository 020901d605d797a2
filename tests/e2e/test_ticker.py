"""The ticker as a user sees it on a real desktop: where the strip sits, how
it stacks, that it scrolls, and what hovering and clicking a headline do."""

import os
import shutil
import subprocess
import time
import unittest

from desktop import (PANEL_HEIGHT, SCREEN_HEIGHT, SCREEN_WIDTH, STRIP_HEIGHT, STRIP_TOP, Desktop, is_dark,
                     program_folder, replace_file, rss, stop_program, wait_until)
from strip_probe import hover_a_headline, run_headlines_into_view, text_columns, wait_until_still

STRIP_COLOUR = (36, 138, 200)  # the default background, 13142564
LINK = (255, 0, 0)             # [Settings] "3" = 255 in these tests
HEADLINE = (0, 0, 0)           # [Settings] "2" = 0
COVER = (0, 255, 0)            # another program's window over the strip

TEN_HEADLINES = [(f"Headline number {n} of the test feed", "https://example.com/a?b=1&amp;c=2")
                 for n in range(1, 11)]


class TickerOnDesktop(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.desktop.start()
        self.addCleanup(self.desktop.stop)

    def start(self, feed, settings="[Settings]\n2=0\n3=255\n"):
        executable = program_folder(feed, settings)
        self.folder = os.path.dirname(executable)
        self.addCleanup(shutil.rmtree, self.folder, True)
        process = self.desktop.start_program(executable)
        self.addCleanup(stop_program, process)
        window = self.desktop.find_window("Feedlark")
        self.assertIsNotNone(window, "the strip did not appear")
        self.process = process
        return window

    def strip_band(self):
        return self.desktop.screenshot().row(STRIP_TOP + 8, 0, SCREEN_WIDTH - 60)

    def set_speed(self, speed):
        """Sets the speed in the settings file, as another program would."""
        replace_file(os.path.join(self.folder, "settings.dat"), f"[Settings]\r\n2=0\r\n3=255\r\nspeed={speed}\r\n")

    def stop_scrolling_with_headlines_in_view(self):
        """Lets the chain run in fast, then stops it; gives the columns of its text."""
        return text_columns(run_headlines_into_view(self.strip_band, self.set_speed))

    def point_at(self, x):
        self.desktop.glide_pointer(x, STRIP_TOP + 8)

    def hover_and_click_a_headline(self):
        """Points at a headline of the standing chain until it takes the link
        colour, clicks it and gives the addresses opened."""
        self.desktop.clear_opened_urls()
        self.assertIsNotNone(hover_a_headline(self.strip_band, self.point_at),
                             "no headline under the pointer took the link colour")
        self.desktop.click()
        self.assertTrue(wait_until(self.desktop.opened_urls, 15), "no link was opened")
        return self.desktop.opened_urls()

    def test_strip_is_screen_wide_directly_above_the_panel_and_not_a_task(self):
        users_window = subprocess.Popen(["xmessage", "-geometry", "300x100+100+100", "working"],
                                        env=self.desktop.env())
        self.addCleanup(users_window.wait)
        self.addCleanup(users_window.terminate)
        focused = self.desktop.find_window("xmessage")
        self.assertTrue(wait_until(lambda: self.active_window() == focused, 15))
        panel = lambda: self.desktop.screenshot().band(SCREEN_HEIGHT - PANEL_HEIGHT, SCREEN_HEIGHT)
        self.assertTrue(wait_until(lambda: "xmessage" in self.desktop.panel_task_names(), 15))
        panel_before = wait_until_still(panel)
        self.assertIsNotNone(panel_before, "the panel never settled")
        window = self.start(rss("World News", TEN_HEADLINES))
        self.assertEqual(self.desktop.geometry(window), (0, STRIP_TOP, SCREEN_WIDTH, STRIP_HEIGHT))
        shot = self.desktop.screenshot()
        self.assertEqual(shot.pixel(5, STRIP_TOP), STRIP_COLOUR)
        self.assertEqual(shot.pixel(5, STRIP_TOP + STRIP_HEIGHT - 1), STRIP_COLOUR)
        self.assertNotEqual(shot.pixel(5, STRIP_TOP - 1), STRIP_COLOUR)
        self.assertEqual(shot.pixel(5, STRIP_TOP + STRIP_HEIGHT), (0x30, 0x30, 0x30))
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", self.desktop.window_states(window))
        self.assertNotIn("Feedlark", self.desktop.panel_task_names())
        # What must not happen: within a second and a half, neither a button
        # for the strip on the panel (not even one left over from its mapping)
        # nor the focus taken from the user's window.
        time.sleep(1.5)
        self.assertEqual(panel(), panel_before)
        self.assertEqual(self.active_window(), focused)

    def active_window(self):
        return self.desktop.run(["xdotool", "getactivewindow"], check=False).stdout.strip()

    def test_strip_follows_the_work_area(self):
        # A strip that keeps its rows counts in the work area itself.
        for reserve, own_rows in (("True", STRIP_HEIGHT), ("False", 0)):
            with self.subTest(reserve=reserve):
                window = self.start(rss("World News", TEN_HEADLINES), f"[Load]\nreserve={reserve}\n")
                self.desktop.stop_panel(SCREEN_HEIGHT - own_rows)
                self.assertTrue(wait_until(lambda: self.desktop.geometry(window)[1] == SCREEN_HEIGHT - STRIP_HEIGHT, 15),
                                "the strip stayed where the panel was")
                self.desktop.start_panel(SCREEN_HEIGHT - PANEL_HEIGHT - own_rows)
                self.assertTrue(wait_until(lambda: self.desktop.geometry(window)[1] == STRIP_TOP, 15),
                                "the strip stayed behind the panel")
                stop_program(self.process)
                self.assertTrue(wait_until(lambda: not self.desktop.find_window("Feedlark", timeout=0.1), 15))

    def test_stacking_follows_the_top_setting(self):
        for top, above in (("", False), ("top=True\n", True), ("top=1\n", True), ("top=False\n", False)):
            with self.subTest(top=top):
                window = self.start(rss("World News", TEN_HEADLINES), f"[Load]\n{top}")
                try:
                    self.assertIn("_NET_WM_STATE_ABOVE" if above else "_NET_WM_STATE_BELOW",
                                  self.desktop.window_states(window))
                    self.assertEqual(self.covered_strip_pixel() == STRIP_COLOUR, above)
                finally:
                    stop_program(self.process)
                    self.assertTrue(wait_until(lambda: not self.desktop.find_window("Feedlark", timeout=0.1), 15))

    def covered_strip_pixel(self):
        """A window of another program over the strip and the desktop above
        it: the strip's pixel once the window is drawn."""
        cover = subprocess.Popen(["xmessage", "-geometry", f"{SCREEN_WIDTH}x150+0+{STRIP_TOP - 100}",
                                  "-bg", "#00ff00", "cover"], env=self.desktop.env())
        try:
            self.assertTrue(self.desktop.find_window("xmessage"))
            # Drawn where it lies over nothing but the desktop (inside its frame).
            self.assertTrue(wait_until(lambda: self.desktop.screenshot().pixel(600, STRIP_TOP - 50) == COVER, 15),
                            "the covering window was not drawn")
            return self.desktop.screenshot().pixel(5, STRIP_TOP + 8)
        finally:
            cover.terminate()
            cover.wait()

    def test_headlines_move(self):
        self.start(rss("World News", TEN_HEADLINES), "[Settings]\nspeed=40\n")
        first = self.strip_band()
        self.assertTrue(wait_until(lambda: self.strip_band() != first, 15), "the strip never changed")

    def test_pause_under_the_pointer(self):
        self.start(rss("World News", TEN_HEADLINES), "[Settings]\n2=0\n3=255\nspeed=80\n[Load]\npause=True\n")
        self.assertTrue(wait_until(lambda: sum(map(is_dark, self.strip_band())) > 100, 10), "no headlines in view")
        self.desktop.move_pointer(300, STRIP_TOP + 8)
        still = wait_until_still(self.strip_band)
        self.assertIsNotNone(still, "the strip kept moving under the pointer")
        time.sleep(1)  # what must not happen: the chain moving on within a second
        self.assertEqual(self.strip_band(), still, "the strip moved under the pointer")
        # Hover and click still work on the standing chain.
        self.assertEqual(len(self.hover_and_click_a_headline()), 1)
        # Off the strip, it moves on.
        self.desktop.move_pointer(300, STRIP_TOP - 200)
        left = self.strip_band()
        self.assertTrue(wait_until(lambda: self.strip_band() != left, 15), "the strip did not move on")

    def test_hover_and_click_on_a_headline(self):
        self.start(rss("World News", TEN_HEADLINES))
        self.stop_scrolling_with_headlines_in_view()
        self.hover_and_click_a_headline()
        time.sleep(0.5)  # what must not happen: a second address opened by one click
        self.assertEqual(self.desktop.opened_urls(), ["https://example.com/a?b=1&c=2"])

    def test_atom_feed_shows_its_entries_and_a_click_opens_one(self):
        entries = "".join(f'<entry><title type="html">Atom entry &lt;b&gt;{n}&lt;/b&gt; of the test feed</title>'
                          f'<link rel="edit" href="https://example.com/edit/{n}"/>'
                          f'<link rel="alternate" href="/entries/{n}?a=1&amp;b=2"/></entry>\n'
                          for n in range(1, 11))
        feed = ('<?xml version="1.0" encoding="utf-8"?>\n<feed xmlns="http://www.w3.org/2005/Atom">'
                '<title>Atom News</title><link href="https://example.com/"/>\n' + entries + "</feed>\n")
        self.start(feed.encode())
        self.stop_scrolling_with_headlines_in_view()
        self.hover_and_click_a_headline()
        time.sleep(0.5)  # what must not happen: a second address opened by one click
        opened = self.desktop.opened_urls()
        self.assertEqual(len(opened), 1)
        self.assertRegex(opened[0], r"^https://example\.com/entries/\d+\?a=1&b=2$")

    def test_click_on_a_file_path_opens_nothing(self):
        self.start(rss("World News", [(f"Local file {n} that must not open", "file:///etc/passwd") for n in range(10)]))
        self.stop_scrolling_with_headlines_in_view()
        self.desktop.clear_opened_urls()
        # The click lands on a headline: it takes the link colour first.
        self.assertIsNotNone(hover_a_headline(self.strip_band, self.point_at),
                             "no headline under the pointer took the link colour")
        self.desktop.click()
        time.sleep(2)  # what must not happen: the browser asked to open the file within two seconds
        self.assertEqual(self.desktop.opened_urls(), [])

    def test_bad_feeds_still_show_a_strip(self):
        many = rss("Big", [(f"Item {n} " + "x" * 400, f"https://example.com/{n}") for n in range(20000)])
        cases = {"missing": None, "empty": b"", "binary": bytes(range(256)) * 64, "ten_megabytes": many}
        for name, feed in cases.items():
            with self.subTest(feed=name):
                window = self.start(feed, "[Settings]\n1=blue\n2=x\nspeed=fast\n[Feed]\n1a=" + "y" * 300 + "\n")
                self.assertEqual(self.desktop.geometry(window), (0, STRIP_TOP, SCREEN_WIDTH, STRIP_HEIGHT))
                # Still responsive: it follows a change of its settings file within moments.
                replace_file(os.path.join(self.folder, "settings.dat"),
                             "[Settings]\r\nspeed=80\r\n[Feed]\r\n1a=http://127.0.0.1:9/\r\n")
                first = self.strip_band()
                self.assertTrue(wait_until(lambda: self.strip_band() != first, 10), "the strip is frozen")
                self.assertIsNone(self.process.poll())
                stop_program(self.process)
                self.assertTrue(wait_until(lambda: not self.desktop.find_window("Feedlark", timeout=0.1), 15))


if __name__ == "__main__":
    unittest.main()
