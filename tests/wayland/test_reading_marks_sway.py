"""Following the news on the strip as a layer of sway: new headlines marked,
an opened one in the read colour after a restart, and the summary directly
above the headline the pointer rests on (an X11 window through XWayland,
placed over the layer), gone when the pointer leaves."""

import os
import shutil
import subprocess
import sys
import unittest

from sway import WIDTH, Pointer, started_sway

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop import is_dark, program_folder, replace_file, stop_program, wait_until  # noqa: E402
from scripted_server import ScriptedServer  # noqa: E402
from strip_probe import hover_a_headline, run_headlines_into_view  # noqa: E402
from test_reading_marks import NEW, OLD, feed, is_read_colour, red_dots  # noqa: E402

STRIP_COLOUR = (36, 138, 200)


class ReadingMarksOnSway(unittest.TestCase):
    def setUp(self):
        self.sway = started_sway(self)
        self.pointer = Pointer(self.sway)
        self.addCleanup(self.pointer.close)
        self.process = None

    def start(self, cached, url="http://127.0.0.1:9/feed.xml"):
        self.settings = f"[Settings]\n2=0\n3=255\nspeed=0\n[Feed]\n1a={url}\n"
        self.executable = program_folder(cached, self.settings)
        self.folder = os.path.dirname(self.executable)
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.restart()

    def restart(self):
        if self.process:
            stop_program(self.process)  # SIGTERM, as the session ends it
        self.process = self.sway.start_program(self.executable)
        self.addCleanup(stop_program, self.process)
        rows = wait_until(lambda: [y for y, p in enumerate(self.sway.screenshot().column(5)) if p == STRIP_COLOUR],
                          15)
        self.assertTrue(rows, "the strip did not appear\n" + self.sway.log())
        self.strip_top = rows[0]

    def set_speed(self, speed):
        replace_file(os.path.join(self.folder, "settings.dat"),
                     self.settings.replace("speed=0\n", f"speed={speed}\n").replace("\n", "\r\n"))

    def band(self):
        return self.sway.screenshot().row(self.strip_top + 8, 0, WIDTH - 60)

    def headlines(self, *arguments):
        result = subprocess.run([self.executable, "--headlines", *arguments], capture_output=True, text=True,
                                timeout=60, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        self.assertEqual(result.returncode, 0, result.stderr)
        return [line.split("\t") for line in result.stdout.splitlines()]

    def test_new_headlines_are_marked(self):
        server = ScriptedServer()
        self.addCleanup(server.stop)
        server.put("feed.xml", feed(NEW))
        self.start(feed(OLD), server.url("/feed.xml"))
        self.assertTrue(wait_until(server.requests, 15), "the program never asked the server")
        row = run_headlines_into_view(self.band, self.set_speed)
        self.assertTrue(wait_until(lambda: red_dots(self.band()), 15), "no mark of a new headline in view")
        self.assertTrue(1 <= len(red_dots(self.band())) <= 2, row)
        self.restart()
        self.assertEqual([line[0] for line in self.headlines("--new")], [title for title, n in NEW[:2]])

    def test_an_opened_headline_shows_the_read_colour_after_a_restart(self):
        self.start(feed(OLD))
        run_headlines_into_view(self.band, self.set_speed)
        x = hover_a_headline(self.band, lambda x: self.pointer.glide(x, self.strip_top + 8))
        self.assertIsNotNone(x, "no headline took the link colour")
        self.pointer.click()
        self.assertTrue(wait_until(self.sway.opened_urls, 15), "no link was opened")
        self.pointer.move(WIDTH // 2, self.strip_top - 200)
        self.restart()
        self.assertEqual(sum(line[2] == "read" for line in self.headlines()[1:]), 1)
        row = run_headlines_into_view(self.band, self.set_speed)
        self.assertTrue(any(is_read_colour(p) for p in row), "no headline in the read colour")
        self.assertTrue(any(is_dark(p) for p in row))

    def test_the_summary_shows_above_the_headline_and_goes_when_the_pointer_leaves(self):
        self.start(feed(OLD))
        run_headlines_into_view(self.band, self.set_speed)
        above = lambda: self.sway.screenshot().row(self.strip_top - 1, 0, WIDTH)
        empty = above()
        x = hover_a_headline(self.band, lambda x: self.pointer.glide(x, self.strip_top + 8))
        self.assertIsNotNone(x, "no headline took the link colour")
        # The row just above the strip, under the hovered column, turns into the summary's.
        self.assertTrue(wait_until(lambda: above()[x] != empty[x], 15),
                        "no summary directly above the headline\n" + self.sway.log())
        changed = [column for column, (now, before) in enumerate(zip(above(), empty)) if now != before]
        self.assertLessEqual(changed[0], x)
        self.assertGreater(changed[-1], x)
        self.assertLess(changed[-1] - changed[0], 500, "the summary is no small window")
        self.pointer.move(WIDTH // 2, self.strip_top - 300)
        self.assertTrue(wait_until(lambda: above() == empty, 15), "the summary stayed after the pointer left")


if __name__ == "__main__":
    unittest.main()
