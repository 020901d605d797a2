"""Following the news on the strip: headlines that a later download brought
carry a dot (in the link colour) until they have crossed the strip, a headline
whose link was opened shows the read colour, also after a restart, and resting
the pointer on a headline shows its summary just above it."""

import os
import shutil
import subprocess
import unittest

from desktop import (SCREEN_WIDTH, STRIP_TOP, Desktop, is_dark, program_folder, replace_file,
                     stop_program, wait_until)
from scripted_server import ScriptedServer
from strip_probe import hover_a_headline, is_reddish, labels_in_view, run_headlines_into_view

# The strip's default colour (13142564) is red 36, green 138, blue 200; read
# headlines are drawn halfway between it and the black headline colour.
READ_COLOUR = (18, 69, 100)


def feed(items):
    """An RSS feed of (title, number) items, each with a guid, a link and a description."""
    body = "".join(f"<item><title>{title}</title><link>https://example.com/{n}</link>"
                   f"<guid>urn:story:{n}</guid><description>What story {n} is about, in a few words."
                   f"</description><pubDate>Mon, 01 Jan 2024 10:00:00 GMT</pubDate></item>\n"
                   for title, n in items)
    return (f'<?xml version="1.0"?><rss version="2.0"><channel><title>Marks</title>'
            f"<link>https://example.com/</link>\n{body}</channel></rss>\n").encode()


OLD = [(f"Story number {n} of the ones known before", n) for n in range(1, 5)]
# Newest first, as feeds are written.
NEW = [("Fresh story five from the second download", 5), ("Fresh story six from the second download", 6)] + OLD


def is_read_colour(pixel):
    return all(abs(a - b) <= 14 for a, b in zip(pixel, READ_COLOUR))


def red_dots(row):
    """The runs of link-coloured pixels in a row: the marks of new headlines."""
    return labels_in_view([(0, 0, 0) if is_reddish(p) else (255, 255, 255) for p in row])


class ReadingMarks(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.desktop.start()
        self.addCleanup(self.desktop.stop)
        self.program = None

    def start(self, cached, url="http://127.0.0.1:9/feed.xml", speed=0):
        self.settings = f"[Settings]\n2=0\n3=255\nspeed={speed}\n[Feed]\n1a={url}\n"
        self.executable = program_folder(cached, self.settings)
        self.folder = os.path.dirname(self.executable)
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.restart()

    def restart(self):
        self.stop()
        self.program = self.desktop.start_program(self.executable)
        self.addCleanup(stop_program, self.program)
        self.assertIsNotNone(self.desktop.find_window("Feedlark", timeout=30), "the strip did not appear")

    def stop(self):
        """Ends the strip as the session does, with SIGTERM."""
        if self.program:
            stop_program(self.program)

    def set_speed(self, speed):
        settings = self.settings.replace("speed=0\n", f"speed={speed}\n")
        replace_file(os.path.join(self.folder, "settings.dat"), settings.replace("\n", "\r\n"))

    def headlines(self, *arguments):
        result = subprocess.run([self.executable, "--headlines", *arguments], capture_output=True, text=True,
                                timeout=60, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        self.assertEqual(result.returncode, 0, result.stderr)
        return [line.split("\t") for line in result.stdout.splitlines()]

    def band(self):
        return self.desktop.strip_row(STRIP_TOP)

    def park_pointer(self):
        self.desktop.move_pointer(SCREEN_WIDTH // 2, 300)

    def test_a_second_download_marks_exactly_its_new_items(self):
        server = ScriptedServer()
        self.addCleanup(server.stop)
        server.put("feed.xml", feed(NEW))
        self.start(feed(OLD), server.url("/feed.xml"))
        feed_file = os.path.join(self.folder, "feed.xml")
        def downloaded():
            with open(feed_file, "rb") as cached:
                return cached.read() == feed(NEW)
        self.assertTrue(wait_until(downloaded, 30), "the feed was not downloaded")
        self.stop()
        self.assertTrue(os.path.exists(os.path.join(self.folder, "seen.dat")), "SIGTERM wrote no seen.dat")
        self.assertEqual([line[0] for line in self.headlines("--new")], [title for title, n in NEW[:2]])
        # Still new after a restart: they have not crossed the strip yet.
        self.restart()
        self.park_pointer()
        row = run_headlines_into_view(self.band, self.set_speed)
        dots = red_dots(row)
        self.assertTrue(1 <= len(dots) <= 2, f"marks of new headlines in view: {dots}")
        for left, right in dots:
            self.assertLessEqual(right - left, 8, "a mark is a small dot")
            # The caption follows the dot.
            self.assertTrue(any(is_dark(p) for p in row[right + 1:right + 12]), "no caption after the mark")

    def test_an_opened_headline_shows_the_read_colour_after_a_restart(self):
        self.start(feed(OLD))
        link = self.desktop.link_under_a_headline(self.set_speed, STRIP_TOP)
        self.assertRegex(link, r"^https://example\.com/[1-4]$")
        number = link.rsplit("/", 1)[1]
        self.stop()
        marks = {line[0]: line[2] for line in self.headlines()[1:]}
        self.assertEqual(marks, {title: "read" if str(n) == number else "" for title, n in OLD})
        self.restart()
        self.park_pointer()
        row = run_headlines_into_view(self.band, self.set_speed)
        self.assertTrue(any(is_read_colour(p) for p in row), "no headline in the read colour")
        self.assertTrue(any(is_dark(p) for p in row), "the other headlines lost their colour")

    def test_the_summary_shows_above_the_headline_and_goes_when_the_pointer_leaves(self):
        self.start(feed(OLD))
        run_headlines_into_view(self.band, self.set_speed)
        x = hover_a_headline(self.band, lambda x: self.desktop.glide_pointer(x, STRIP_TOP + 8))
        self.assertIsNotNone(x, "no headline took the link colour")
        window = self.desktop.find_window("Feedlark summary", timeout=15)
        self.assertIsNotNone(window, "no summary appeared")
        left, top, width, height = self.desktop.geometry(window)
        self.assertEqual(top + height, STRIP_TOP, "the summary is not directly above the strip")
        self.assertTrue(left <= x <= left + width, f"the summary at {left}..{left + width} is not above {x}")
        self.assertTrue(0 <= left and left + width <= SCREEN_WIDTH, "the summary leaves the screen")
        self.assertNotIn("Feedlark summary", self.desktop.panel_task_names())
        self.park_pointer()
        self.assertTrue(wait_until(lambda: not self.desktop.windows("Feedlark summary"), 15),
                        "the summary stayed after the pointer left")


if __name__ == "__main__":
    unittest.main()
