"""The download at start-up as a user sees it: the strip shows the cached
feed.xml at once, and with [Feed] "1a" pointing at a server on 127.0.0.1, that
server's headlines come in behind the "Updated at" label when the download has
finished; when the server fails, the cached headlines stay."""

import os
import shutil
import subprocess
import unittest

from desktop import STRIP_TOP, Desktop, program_folder, replace_file, rss, stop_program, wait_until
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

    def start(self, url, more_settings="", cached_files={}):
        self.settings = f"[Settings]\n2=0\n3=255\n[Feed]\n1a={url}\n{more_settings}"
        executable = program_folder(OLD_FEED, self.settings)
        self.folder = os.path.dirname(executable)
        self.executable = executable
        for name, content in cached_files.items():
            with open(os.path.join(self.folder, name), "wb") as out:
                out.write(content)
        self.addCleanup(shutil.rmtree, self.folder, True)
        process = self.desktop.start_program(executable)
        self.addCleanup(stop_program, process)
        self.assertIsNotNone(self.desktop.find_window("Feedlark", timeout=30), "the strip did not appear")

    def feed_file(self, name="feed.xml"):
        with open(os.path.join(self.folder, name), "rb") as feed:
            return feed.read()

    def set_speed(self, speed):
        settings = self.settings.replace("[Settings]\n", f"[Settings]\nspeed={speed}\n")
        replace_file(os.path.join(self.folder, "settings.dat"), settings.replace("\n", "\r\n"))

    def link_of_a_headline_in_view(self):
        """Clicks the rightmost headline in view and returns the address handed to the browser."""
        return self.desktop.link_under_a_headline(self.set_speed, STRIP_TOP)

    def wait_for_link(self, wanted, timeout=60):
        return self.desktop.wait_for_link(self.set_speed, STRIP_TOP, wanted, timeout)

    def test_strip_shows_the_headlines_of_the_current_source(self):
        server = ScriptedServer()
        self.addCleanup(server.stop)
        server.put("feed.xml", NEW_FEED)
        # A server slow enough that the "Updated at" label is in before the feed arrives.
        self.start(server.url("/slow-file/feed.xml"))
        self.assertRegex(self.link_of_a_headline_in_view(), r"^https://old\.example/\d+$")
        self.assertTrue(wait_until(lambda: self.feed_file() == NEW_FEED, 30), "the feed was not downloaded")
        # The size probe and the transfer, both under the program's agent name.
        self.assertEqual([(r["path"], r["agent"]) for r in server.requests()],
                         [("/slow-file/feed.xml", "Downloader Demo")] * 2)
        # Once the label has gone round and the old headlines in view have run out.
        link = self.wait_for_link(lambda link: link.startswith("https://new.example/"))
        self.assertRegex(link, r"^https://new\.example/\d+$")

    def test_failed_download_keeps_the_previous_headlines(self):
        server = ScriptedServer()
        self.addCleanup(server.stop)
        self.start(server.url("/status/500"))
        self.assertEqual(self.feed_file(), OLD_FEED)
        self.assertTrue(wait_until(server.requests, 10), "the program never asked the server")
        self.assertRegex(self.link_of_a_headline_in_view(), r"^https://old\.example/\d+$")

    def test_a_password_in_an_address_is_never_printed(self):
        server = ScriptedServer()
        self.addCleanup(server.stop)

        def with_password(path):
            return server.url(path).replace("http://", "http://user:secret@", 1)
        # A relative link resolves against the source's address, password and all.
        cached = rss("Old News", [("Kept headline", "/story")])
        self.start(with_password("/status/401"), cached_files={"feed.xml": cached})
        self.assertTrue(wait_until(lambda: "could not download" in self.desktop.log(), 30), self.desktop.log())

        def headlines(*source):
            return subprocess.run([self.executable, "--headlines", *source], capture_output=True, text=True,
                                  timeout=60, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        own = headlines()
        fetched = headlines(with_password("/status/404"))
        self.assertEqual(fetched.returncode, 2)
        for name, output in (("the strip's stderr", self.desktop.log()), ("--headlines", own.stdout + own.stderr),
                             ("--headlines ADDRESS", fetched.stdout + fetched.stderr)):
            with self.subTest(name):
                self.assertNotIn("secret", output)
                self.assertIn("user:***@127.0.0.1", output)
        # The cached copy with the reason its last download failed, as the strip's label has it.
        lines = own.stdout.splitlines()
        self.assertRegex(lines[0], r"^Updated at \S+( [AP]M)? \(.+\)  Old News\t")
        self.assertEqual(lines[1].split("\t")[:2],
                         ["Kept headline", server.url("/story").replace("http://", "http://user:***@", 1)])

    def test_sources_shown_together_run_as_one_chain_and_a_failed_one_keeps_its_copy(self):
        # Short feeds, so that the whole chain comes round quickly.
        def three(title, host, words):
            return rss(title, [(f"{words} {n}", f"https://{host}.example/{n}") for n in range(1, 4)])
        fresh = three("New News", "new", "New headline from the server")
        server = ScriptedServer()
        self.addCleanup(server.stop)
        server.put("feed.xml", fresh)
        # Source 2 fails; what it brought last time stays.
        kept = three("Second News", "second", "Second source headline kept")
        self.start(server.url("/feed.xml"), f"num=2\n2a={server.url('/status/500')}\n[Load]\nsources=1,2\n",
                   {"feed.xml": three("Old News", "old", "Old headline"), "feed2.xml": kept})
        self.assertTrue(wait_until(lambda: self.feed_file() == fresh, 30), "source 1 was not downloaded")
        self.assertTrue(wait_until(lambda: any(r["path"] == "/status/500" for r in server.requests()), 30))
        # Both sources' headlines come by on the strip.
        links = set()

        def both_seen(link):
            links.update(host for host in ("new", "second", "old") if link.startswith(f"https://{host}.example/"))
            return {"new", "second"} <= links
        self.wait_for_link(both_seen, 90)
        self.assertLessEqual({"new", "second"}, links)
        self.assertEqual(self.feed_file("feed2.xml"), kept)
        # The command line prints the whole chain, in list order.
        printed = subprocess.run([self.executable, "--headlines"], capture_output=True, text=True, timeout=60,
                                 env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        self.assertEqual(printed.returncode, 0, printed.stderr)
        lines = printed.stdout.splitlines()
        self.assertEqual(len(lines), 8, printed.stdout)
        self.assertRegex(lines[0], r"^Updated at .*  New News\t")
        # The third column is the reading mark: these may be new to the strip.
        self.assertRegex(lines[1], r"^New headline from the server 1\thttps://new\.example/1\t(new)?$")
        self.assertRegex(lines[4], r"^Updated at .*  Second News\t")
        self.assertRegex(lines[7], r"^Second source headline kept 3\thttps://second\.example/3\t(new)?$")


if __name__ == "__main__":
    unittest.main()
