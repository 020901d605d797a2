"""The ticker living on a desktop through the day: one strip per program
folder, fresh headlines on a schedule, and several monitors."""

import os
import shutil
import time
import unittest

from desktop import (PANEL_HEIGHT, STRIP_HEIGHT, Desktop, ProgramOnDesktop, program_folder, replace_file, rss, stop_program,
                     wait_until)
from scripted_server import ScriptedServer


def news(title, link, count=8):
    """A feed whose channel and items all link to `link`, so that any label opens it."""
    return rss(title, [(f"{title} headline number {n}", link) for n in range(count)], link)


class OneStripPerFolder(ProgramOnDesktop):
    def start(self, log_name):
        process = self.desktop.start_program(self.executable, log_name)
        self.addCleanup(stop_program, process)
        return process

    def folder_state(self):
        state = {}
        for name in sorted(os.listdir(self.folder)):
            path = os.path.join(self.folder, name)
            with open(path, "rb") as content:
                state[name] = (os.stat(path).st_mtime_ns, content.read())
        return state

    def test_second_start_is_refused_while_the_first_runs_and_accepted_after(self):
        first = self.start("first")
        self.assertIsNotNone(self.desktop.find_window("Feedlark"))
        self.assertTrue(wait_until(lambda: "could not download" in self.desktop.log("first"), 10),
                        "the start-up download did not come back")
        before = self.folder_state()

        second = self.start("second")
        self.assertEqual(second.wait(20), 1, "the second start was not refused")
        with open(os.path.join(self.desktop.folder, "second.log")) as log:
            self.assertIn("already runs", log.read())
        self.assertEqual(len(self.desktop.windows("Feedlark")), 1)
        self.assertEqual(self.folder_state(), before, "the refused start touched the program's files")

        stop_program(first)
        third = self.start("third")
        self.assertIsNotNone(self.desktop.find_window("Feedlark"), "a start after the first ended was refused")
        self.assertIsNone(third.poll())

    def test_a_start_waits_for_a_strip_that_is_ending(self):
        first = self.start("first")
        self.assertIsNotNone(self.desktop.find_window("Feedlark"))
        second = self.start("second")
        time.sleep(2)  # what must not happen: the second start giving up within two seconds
        self.assertIsNone(second.poll(), "the second start did not wait")
        stop_program(first)
        self.assertTrue(wait_until(lambda: len(self.desktop.windows("Feedlark")) == 1
                                   and self.desktop.find_window("Feedlark"), 15))
        pid = int(self.desktop.run(["xdotool", "getwindowpid", self.desktop.windows("Feedlark")[0]]).stdout)
        self.assertEqual(pid, second.pid)


class FreshHeadlines(unittest.TestCase):
    """The feed is fetched again every two seconds (the test setting)."""

    def setUp(self):
        self.desktop = Desktop(extra_env={"FEEDLARK_TEST_REFRESH_SECONDS": "2"})
        self.desktop.start()
        self.addCleanup(self.desktop.stop)
        self.server = ScriptedServer()
        self.addCleanup(self.server.stop)

    def start(self, speed):
        self.settings = f"[Settings]\n2=0\n3=255\nspeed={{speed}}\n[Feed]\n1a={self.server.url('/news.xml')}\n"
        executable = program_folder(None, self.settings.format(speed=speed))
        self.folder = os.path.dirname(executable)
        self.addCleanup(shutil.rmtree, self.folder, True)
        process = self.desktop.start_program(executable)
        self.addCleanup(stop_program, process)
        window = self.desktop.find_window("Feedlark")
        self.assertIsNotNone(window)
        self.strip_top = self.desktop.geometry(window)[1]

    def set_speed(self, speed):
        replace_file(os.path.join(self.folder, "settings.dat"), self.settings.format(speed=speed).replace("\n", "\r\n"))

    def requests_after(self, count, timeout=10):
        return wait_until(lambda: len(self.server.requests()) >= count, timeout)

    def link_under_a_headline(self):
        """Runs the chain into view, stops it, clicks the headline nearest the middle and gives the opened link."""
        return self.desktop.link_under_a_headline(self.set_speed, self.strip_top, self.nearest_the_middle)

    @staticmethod
    def nearest_the_middle(x):
        return abs(x - 600)

    def test_refresh_replaces_the_headlines_and_a_failing_server_keeps_them(self):
        self.server.put("news.xml", news("Old", "https://example.com/old"))
        self.start(speed=80)
        self.assertEqual(self.link_under_a_headline(), "https://example.com/old")

        self.server.put("news.xml", news("New", "https://example.com/new"))
        seen = len(self.server.requests())
        self.assertTrue(self.requests_after(seen + 1), "no refresh came")
        # The new chain takes over when "Updated at" comes round again.
        self.set_speed(80)
        self.assertEqual(self.desktop.wait_for_link(self.set_speed, self.strip_top, lambda link: link.endswith("/new"),
                                                    prefer=self.nearest_the_middle), "https://example.com/new")

        os.remove(os.path.join(self.server.root, "news.xml"))  # the server answers 404 from now on
        seen = len(self.server.requests())
        self.assertTrue(self.requests_after(seen + 2), "no refresh came")
        self.set_speed(80)
        # What must not happen: the failed refreshes taking the headlines away
        # once their "Updated at" label has come round (within six seconds at
        # this speed).
        time.sleep(6)
        self.assertEqual(self.link_under_a_headline(), "https://example.com/new")
        with open(os.path.join(self.folder, "feed.xml"), "rb") as cached:
            self.assertIn(b"New headline number 7", cached.read())

    def test_an_empty_strip_takes_the_refreshed_headlines_at_once(self):
        self.server.put("news.xml", news("Nothing yet", "https://example.com/empty", count=0))
        self.start(speed=0)
        self.server.put("news.xml", news("Fresh", "https://example.com/fresh"))
        seen = len(self.server.requests())
        self.assertTrue(self.requests_after(seen + 1), "no refresh came")
        self.assertEqual(self.link_under_a_headline(), "https://example.com/fresh")


class SeveralMonitors(unittest.TestCase):
    def run_strip(self, monitors, env=None):
        desktop = Desktop(monitors, env)
        desktop.start()
        self.addCleanup(desktop.stop)
        executable = program_folder(rss("World", [("A headline", "https://example.com/")]))
        self.addCleanup(shutil.rmtree, os.path.dirname(executable), True)
        process = desktop.start_program(executable)
        self.addCleanup(stop_program, process)
        window = desktop.find_window("Feedlark")
        self.assertIsNotNone(window)
        return desktop, window

    def test_strip_sits_above_the_panel_of_the_primary_monitor(self):
        for monitors, scale in ((((1280, 800), (1024, 768)), 1), (((1024, 768), (1280, 800)), 2)):
            with self.subTest(monitors=monitors, scale=scale):
                desktop, window = self.run_strip(monitors, {"QT_SCALE_FACTOR": str(scale)})
                width, height = monitors[0]
                expected = (0, height - PANEL_HEIGHT - STRIP_HEIGHT * scale, width, STRIP_HEIGHT * scale)
                self.assertTrue(wait_until(lambda: desktop.geometry(window) == expected, 15),
                                f"strip at {desktop.geometry(window)}, expected {expected}")
                shot = desktop.screenshot()
                self.assertEqual(shot.pixel(5, expected[1] + expected[3] - 1), (36, 138, 200))
                self.assertEqual(shot.pixel(5, expected[1] + expected[3]), (0x30, 0x30, 0x30))
                desktop.stop()

    def test_strip_follows_the_primary_monitor(self):
        desktop, window = self.run_strip(((1280, 800), (1024, 768)))
        self.assertTrue(wait_until(lambda: desktop.geometry(window) == (0, 754, 1280, 16), 15))
        desktop.set_monitors(primary=1)
        # The other monitor has no panel: the strip goes to its bottom edge.
        self.assertTrue(wait_until(lambda: desktop.geometry(window) == (1280, 752, 1024, 16), 15),
                        f"strip at {desktop.geometry(window)}")
        desktop.set_monitors(primary=0)
        self.assertTrue(wait_until(lambda: desktop.geometry(window) == (0, 754, 1280, 16), 15),
                        f"strip at {desktop.geometry(window)}")


if __name__ == "__main__":
    unittest.main()
