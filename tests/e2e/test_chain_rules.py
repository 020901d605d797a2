"""What the chain leaves out, as a user and a script see it: two local
sources shown together that carry the same story, an item older than the
age limit and a headline with a hidden word. `--headlines` prints what the
strip shows, and the strip shows each story once."""

import email.utils
import os
import random
import shutil
import subprocess
import unittest
from datetime import datetime, timedelta, timezone

from desktop import STRIP_TOP, Desktop, program_folder, replace_file, stop_program


def item(title, link, published=None):
    date = f"<pubDate>{email.utils.format_datetime(published)}</pubDate>" if published else ""
    return f"<item><title>{title}</title><link>{link}</link>{date}</item>\n"


def feed(title, link, items):
    return (f'<?xml version="1.0"?>\n<rss version="2.0"><channel><title>{title}</title><link>{link}</link>\n'
            + "".join(items) + "</channel></rss>\n").encode()


NOW = datetime.now(timezone.utc)
ALPHA = feed("Alpha News", "https://alpha.example/", [
    item("Alpha: the harbour opens again after the storm", "https://alpha.example/1", NOW - timedelta(hours=2)),
    item("The shared story, as Alpha tells it", "https://shared.example/story?utm_source=alpha",
         NOW - timedelta(hours=3)),
    item("Alpha: an old story from long ago", "https://alpha.example/old", datetime(2001, 9, 1, tzinfo=timezone.utc)),
    item("Alpha: FOOTBALL results of the weekend", "https://alpha.example/football", NOW - timedelta(hours=1)),
])
BETA = feed("Beta News", "https://beta.example/", [
    item("The shared story, as Beta tells it", "https://SHARED.example/story/#comments", NOW - timedelta(hours=1)),
    item("Beta: a story without any date at all", "https://beta.example/2"),
])
# Both sources point at a closed local port: the cached copies are what is shown.
SETTINGS = ("[Settings]\n2=0\n3=255\n{speed}[Load]\nsources=1,2\nhide=football, \"no such phrase\"\nmaxage=30\n"
            "[Feed]\nnum=2\n1a=http://127.0.0.1:9/alpha.xml\n2a=http://127.0.0.1:9/beta.xml\n")
SHOWN = ["https://alpha.example/1", "https://shared.example/story?utm_source=alpha", "https://beta.example/2"]
LEFT_OUT = ["https://alpha.example/old", "https://alpha.example/football", "https://shared.example/story/#comments"]


class ChainRules(unittest.TestCase):
    def setUp(self):
        executable = program_folder(ALPHA, SETTINGS.format(speed=""))
        self.folder = os.path.dirname(executable)
        self.executable = executable
        self.addCleanup(shutil.rmtree, self.folder, True)
        with open(os.path.join(self.folder, "feed2.xml"), "wb") as out:
            out.write(BETA)

    def test_headlines_and_strip_show_each_story_once_without_old_or_hidden_items(self):
        result = subprocess.run([self.executable, "--headlines"], capture_output=True, text=True, timeout=60,
                                env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        self.assertEqual(result.returncode, 0, result.stderr)
        # The third column is the reading mark: a source's first copy marks nothing.
        lines = result.stdout.splitlines()
        self.assertRegex(lines[0], r"^Updated at .*  Alpha News\thttps://alpha\.example/\t$")
        self.assertRegex(lines[3], r"^Updated at .*  Beta News\thttps://beta\.example/\t$")
        self.assertEqual(lines[1:3] + lines[4:], [
            "Alpha: the harbour opens again after the storm\thttps://alpha.example/1\t",
            "The shared story, as Alpha tells it\thttps://shared.example/story?utm_source=alpha\t",
            "Beta: a story without any date at all\thttps://beta.example/2\t"])

        desktop = Desktop()
        desktop.start()
        self.addCleanup(desktop.stop)
        process = desktop.start_program(self.executable)
        self.addCleanup(stop_program, process)
        self.assertIsNotNone(desktop.find_window("Feedlark", timeout=30), "the strip did not appear")

        def set_speed(speed):
            replace_file(os.path.join(self.folder, "settings.dat"),
                         SETTINGS.format(speed=f"speed={speed}\n").replace("\n", "\r\n"))
        opened = set()

        def all_shown(link):
            opened.add(link)
            return set(SHOWN) <= opened
        # Clicks headlines in view, in no fixed order, until each shown one has
        # opened; the whole chain passes by meanwhile, left-out items included
        # were they in it.
        desktop.wait_for_link(set_speed, STRIP_TOP, all_shown, 120, prefer=lambda x: random.random())
        self.assertLessEqual(set(SHOWN), opened)
        self.assertEqual(opened - set(SHOWN) - {""}, set())
        for link in LEFT_OUT:
            self.assertNotIn(link, opened)


if __name__ == "__main__":
    unittest.main()
