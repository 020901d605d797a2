"""The download at start-up as a user sees it: the strip shows the cached
feed.xml at once, and with [Feed] "1a" pointing at a server on 127.0.0.1, that
server's headlines come in behind the "Updated at" label when the download has
finished; when the server fails, the cached headlines stay."""

import os
import shutil
import time
import unittest

from desktop import STRIP_TOP, Desktop, program_folder, replace_file, rss, stop_program
from scripted_server import ScriptedServer

OLD_FEED = rss("Old News", [(f"Old headline number {n} kept from before", f"https://old.example/{n}")
                            for n in range(1, 11)])
NEW_FEED = rss("New News", [(f"New headline number {n} from the server", f"https://new.example/{n}")
                            for n in range(1, 11)])


class DownloadAtStart(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.desktop.start()
        self.addCleanup(self.desktop.stop)

    def start(self, url):
        executable = program_folder(OLD_FEED, f"[Settings]\n2=0\n3=255\n[Feed]\n1a={url}\n")
        self.folder = os.path.dirname(executable)
        self.addCleanup(shutil.rmtree, self.folder, True)
        process = self.desktop.start_program(executable)
        self.addCleanup(stop_program, process)
        self.assertIsNotNone(self.desktop.find_window("Feedlark", timeout=30), "the strip did not appear")

    def feed_file(self):
        with open(os.path.join(self.folder, "feed.xml"), "rb") as feed:
            return feed.read()

    def set_speed(self, speed):
        replace_file(os.path.join(self.folder, "settings.dat"), f"[Settings]\r\n2=0\r\n3=255\r\nspeed={speed}\r\n")

    def link_of_a_headline_in_view(self):
        """Clicks the rightmost headline in view and returns the address handed to the browser."""
        inside_the_rightmost = lambda columns: columns[-1] - 30
        return self.desktop.link_under_a_headline(self.set_speed, STRIP_TOP, inside_the_rightmost)

    def test_strip_shows_the_headlines_of_the_current_source(self):
        server = ScriptedServer()
        self.addCleanup(server.stop)
        server.put("feed.xml", NEW_FEED)
        # A server slow enough that the "Updated at" label is in before the feed arrives.
        self.start(server.url("/slow-file/feed.xml"))
        self.assertRegex(self.link_of_a_headline_in_view(), r"^https://old\.example/\d+$")
        self.assertEqual(self.feed_file(), NEW_FEED)
        # The size probe and the transfer, both under the program's agent name.
        self.assertEqual([(r["path"], r["agent"]) for r in server.requests()],
                         [("/slow-file/feed.xml", "Downloader Demo")] * 2)
        # Once the label has gone round and the old headlines in view have run out.
        deadline = time.monotonic() + 60
        while True:
            try:
                link = self.link_of_a_headline_in_view()
            except AssertionError:
                link = ""  # the "Updated at" label, which opens nothing here
            if link.startswith("https://new.example/") or time.monotonic() > deadline:
                break
            self.set_speed(80)
            time.sleep(3)
        self.assertRegex(link, r"^https://new\.example/\d+$")

    def test_failed_download_keeps_the_previous_headlines(self):
        server = ScriptedServer()
        self.addCleanup(server.stop)
        self.start(server.url("/status/500"))
        self.assertEqual(self.feed_file(), OLD_FEED)
        self.assertTrue(server.requests(), "the program never asked the server")
        self.assertRegex(self.link_of_a_headline_in_view(), r"^https://old\.example/\d+$")


if __name__ == "__main__":
    unittest.main()
