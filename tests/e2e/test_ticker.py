"""The ticker as a user sees it on a real desktop: where the strip sits, how
it stacks, that it scrolls, and what hovering and clicking a headline do."""

import os
import shutil
import subprocess
import time
import unittest

from desktop import (PANEL_HEIGHT, SCREEN_HEIGHT, SCREEN_WIDTH, STRIP_HEIGHT, STRIP_TOP, Desktop, is_dark,
                     program_folder, replace_file, rss, stop_program, wait_until)

STRIP_COLOUR = (36, 138, 200)  # the default background, 13142564
LINK = (255, 0, 0)             # [Settings] "3" = 255 in these tests
HEADLINE = (0, 0, 0)           # [Settings] "2" = 0

TEN_HEADLINES = [(f"Headline number {n} of the test feed", "https://example.com/a?b=1&amp;c=2")
                 for n in range(1, 11)]


def is_reddish(pixel):
    return pixel[0] > 150 and pixel[1] < 100 and pixel[2] < 100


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

    def stop_scrolling_with_headlines_in_view(self):
        """Lets the chain run in fast, then stops it by changing the speed in the
        settings file, as another program would."""
        settings = os.path.join(self.folder, "settings.dat")
        replace_file(settings, "[Settings]\r\n2=0\r\n3=255\r\nspeed=80\r\n")
        text_columns = lambda: [x for x, p in enumerate(self.strip_band()) if is_dark(p)]
        self.assertTrue(wait_until(lambda: (lambda c: c and c[-1] - c[0] > 700)(text_columns()), 20),
                        "the headlines never ran into view")
        replace_file(settings, "[Settings]\r\n2=0\r\n3=255\r\nspeed=0\r\n")
        time.sleep(0.5)
        columns = text_columns()
        first = self.strip_band()
        time.sleep(0.3)
        self.assertEqual(first, self.strip_band(), "speed 0 should stop the chain")
        return columns

    def test_strip_is_screen_wide_directly_above_the_panel_and_not_a_task(self):
        users_window = subprocess.Popen(["xmessage", "-geometry", "300x100+100+100", "working"],
                                        env=self.desktop.env())
        self.addCleanup(users_window.wait)
        self.addCleanup(users_window.terminate)
        focused = self.desktop.find_window("xmessage")
        self.assertTrue(wait_until(lambda: self.active_window() == focused, 5))
        time.sleep(0.5)
        panel_before = self.desktop.screenshot().band(SCREEN_HEIGHT - PANEL_HEIGHT, SCREEN_HEIGHT)
        window = self.start(rss("World News", TEN_HEADLINES))
        self.assertEqual(self.desktop.geometry(window), (0, STRIP_TOP, SCREEN_WIDTH, STRIP_HEIGHT))
        shot = self.desktop.screenshot()
        self.assertEqual(shot.pixel(5, STRIP_TOP), STRIP_COLOUR)
        self.assertEqual(shot.pixel(5, STRIP_TOP + STRIP_HEIGHT - 1), STRIP_COLOUR)
        self.assertNotEqual(shot.pixel(5, STRIP_TOP - 1), STRIP_COLOUR)
        self.assertEqual(shot.pixel(5, STRIP_TOP + STRIP_HEIGHT), (0x30, 0x30, 0x30))
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", self.desktop.window_states(window))
        self.assertNotIn("Feedlark", self.desktop.panel_task_names())
        time.sleep(1)  # the panel shows no button for it, not even one left over from its mapping
        self.assertEqual(self.desktop.screenshot().band(SCREEN_HEIGHT - PANEL_HEIGHT, SCREEN_HEIGHT), panel_before)
        # The user's window keeps the focus: the strip does not take it.
        time.sleep(0.5)
        self.assertEqual(self.active_window(), focused)

    def active_window(self):
        return self.desktop.run(["xdotool", "getactivewindow"], check=False).stdout.strip()

    def test_strip_follows_the_work_area(self):
        # A strip that keeps its rows counts in the work area itself.
        for reserve, own_rows in (("True", STRIP_HEIGHT), ("False", 0)):
            with self.subTest(reserve=reserve):
                window = self.start(rss("World News", TEN_HEADLINES), f"[Load]\nreserve={reserve}\n")
                self.desktop.stop_panel(SCREEN_HEIGHT - own_rows)
                self.assertTrue(wait_until(lambda: self.desktop.geometry(window)[1] == SCREEN_HEIGHT - STRIP_HEIGHT, 5),
                                "the strip stayed where the panel was")
                self.desktop.start_panel(SCREEN_HEIGHT - PANEL_HEIGHT - own_rows)
                self.assertTrue(wait_until(lambda: self.desktop.geometry(window)[1] == STRIP_TOP, 5),
                                "the strip stayed behind the panel")
                stop_program(self.process)
                self.assertTrue(wait_until(lambda: not self.desktop.find_window("Feedlark", timeout=0.1), 5))

    def test_stacking_follows_the_top_setting(self):
        for top, above in (("", False), ("top=True\n", True), ("top=1\n", True), ("top=False\n", False)):
            with self.subTest(top=top):
                window = self.start(rss("World News", TEN_HEADLINES), f"[Load]\n{top}")
                states = self.desktop.window_states(window)
                self.assertIn("_NET_WM_STATE_ABOVE" if above else "_NET_WM_STATE_BELOW", states)
                cover = subprocess.Popen(["xmessage", "-geometry", f"{SCREEN_WIDTH}x150+0+{STRIP_TOP - 100}",
                                          "-bg", "#00ff00", "cover"], env=self.desktop.env())
                try:
                    self.assertTrue(self.desktop.find_window("xmessage"))
                    time.sleep(0.5)
                    pixel = self.desktop.screenshot().pixel(5, STRIP_TOP + 8)
                    self.assertEqual(pixel == STRIP_COLOUR, above, f"pixel {pixel}")
                finally:
                    cover.terminate()
                    cover.wait()
                stop_program(self.process)
                self.assertTrue(wait_until(lambda: not self.desktop.find_window("Feedlark", timeout=0.1), 5))

    def test_headlines_move(self):
        self.start(rss("World News", TEN_HEADLINES), "[Settings]\nspeed=40\n")
        first = self.strip_band()
        self.assertTrue(wait_until(lambda: self.strip_band() != first, 5), "the strip never changed")

    def test_pause_under_the_pointer(self):
        self.start(rss("World News", TEN_HEADLINES), "[Settings]\n2=0\n3=255\nspeed=80\n[Load]\npause=True\n")
        self.assertTrue(wait_until(lambda: sum(map(is_dark, self.strip_band())) > 100, 10), "no headlines in view")
        self.desktop.move_pointer(300, STRIP_TOP + 8)
        time.sleep(0.3)
        still = self.strip_band()
        time.sleep(1)
        self.assertEqual(self.strip_band(), still, "the strip moved under the pointer")
        # Hover and click still work on the standing chain.
        x = max(x for x, p in enumerate(still) if is_dark(p)) - 30
        self.desktop.move_pointer(x, STRIP_TOP + 8)
        self.assertTrue(wait_until(lambda: any(is_reddish(p) for p in self.strip_band()[x - 120:x + 120]), 5),
                        "the headline under the pointer did not take the link colour")
        self.desktop.clear_opened_urls()
        self.desktop.click()
        self.assertTrue(wait_until(lambda: self.desktop.opened_urls(), 5), "no link was opened")
        # Off the strip, it moves on.
        self.desktop.move_pointer(300, STRIP_TOP - 200)
        time.sleep(0.3)
        left = self.strip_band()
        self.assertTrue(wait_until(lambda: self.strip_band() != left, 5), "the strip did not move on")

    def test_hover_and_click_on_a_headline(self):
        self.start(rss("World News", TEN_HEADLINES))
        columns = self.stop_scrolling_with_headlines_in_view()
        # The labels in view, rightmost first: runs of text more than a word space apart.
        labels = []
        for column in columns:
            if labels and column - labels[-1][1] <= 15:
                labels[-1][1] = column
            else:
                labels.append([column, column])
        self.desktop.clear_opened_urls()
        reddish_near = lambda x: any(is_reddish(p) for p in self.strip_band()[x - 120:x + 120])
        for left, right in reversed(labels):
            x = max(left, right - 30)  # inside the label, which may be the "Updated at" one
            self.desktop.move_pointer(x, STRIP_TOP + 8)
            if wait_until(lambda: reddish_near(x), 2):
                break
        else:
            self.fail("no headline under the pointer took the link colour")
        self.desktop.click()
        self.assertTrue(wait_until(lambda: self.desktop.opened_urls(), 5), "no link was opened")
        time.sleep(0.5)
        self.assertEqual(self.desktop.opened_urls(), ["https://example.com/a?b=1&c=2"])

    def test_atom_feed_shows_its_entries_and_a_click_opens_one(self):
        entries = "".join(f'<entry><title type="html">Atom entry &lt;b&gt;{n}&lt;/b&gt; of the test feed</title>'
                          f'<link rel="edit" href="https://example.com/edit/{n}"/>'
                          f'<link rel="alternate" href="/entries/{n}?a=1&amp;b=2"/></entry>\n'
                          for n in range(1, 11))
        feed = ('<?xml version="1.0" encoding="utf-8"?>\n<feed xmlns="http://www.w3.org/2005/Atom">'
                '<title>Atom News</title><link href="https://example.com/"/>\n' + entries + "</feed>\n")
        self.start(feed.encode())
        columns = self.stop_scrolling_with_headlines_in_view()
        self.desktop.clear_opened_urls()
        # Somewhere left of the right end of the text in view an entry takes the link colour.
        for x in range(columns[-1] - 30, columns[-1] - 300, -45):
            self.desktop.move_pointer(x, STRIP_TOP + 8)
            if wait_until(lambda: any(is_reddish(p) for p in self.strip_band()[x - 120:x + 120]), 2):
                break
        else:
            self.fail("the pointer found no entry")
        self.desktop.click()
        self.assertTrue(wait_until(lambda: self.desktop.opened_urls(), 5), "no link was opened")
        time.sleep(0.5)
        opened = self.desktop.opened_urls()
        self.assertEqual(len(opened), 1)
        self.assertRegex(opened[0], r"^https://example\.com/entries/\d+\?a=1&b=2$")

    def test_click_on_a_file_path_opens_nothing(self):
        self.start(rss("World News", [(f"Local file {n} that must not open", "file:///etc/passwd") for n in range(10)]))
        columns = self.stop_scrolling_with_headlines_in_view()
        self.desktop.clear_opened_urls()
        self.desktop.move_pointer(columns[-1] - 30, STRIP_TOP + 8)
        self.desktop.click()
        time.sleep(2)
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
                self.assertTrue(wait_until(lambda: not self.desktop.find_window("Feedlark", timeout=0.1), 5))


if __name__ == "__main__":
    unittest.main()
