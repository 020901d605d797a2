"""The strip drawn as a layer of sway, as a screen reader sees it over a real
accessibility bus: the ticker window with its labels and buttons, though the
window itself is never shown, and a headline opened through its action."""

import json
import os
import shutil
import subprocess
import sys
import unittest

from sway import started_sway
from test_sway import SETTINGS, STRIP_COLOUR, rows_of

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from atspi_bus import AccessibilityBus  # noqa: E402
from desktop import program_folder, rss, stop_program, wait_until  # noqa: E402
from test_screen_reader import READER, READER_PYTHON  # noqa: E402

HEADLINES = [(f"Headline number {n} on the layer", f"https://example.com/{n}") for n in range(1, 4)]


class ScreenReaderOnSway(unittest.TestCase):
    def setUp(self):
        self.sway = started_sway(self)
        self.bus = AccessibilityBus(self.sway.folder, self.sway.env())
        self.addCleanup(self.bus.stop)
        problem = self.bus.start()
        if problem:
            self.skipTest(problem)

    def env(self):
        return dict(self.sway.env(), **self.bus.env)

    def read(self, *args):
        result = subprocess.run([READER_PYTHON, READER, *args], env=self.env(), capture_output=True, text=True,
                                timeout=30)
        self.assertEqual(result.returncode, 0, result.stderr)
        return json.loads(result.stdout)

    def test_the_layer_strip_is_read_and_its_headline_opened(self):
        executable = program_folder(rss("World News", HEADLINES), SETTINGS)
        self.addCleanup(shutil.rmtree, os.path.dirname(executable), True)
        process = self.sway.start_program(executable, dict(self.bus.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
        self.addCleanup(stop_program, process)
        self.assertTrue(wait_until(lambda: rows_of(self.sway.screenshot(), STRIP_COLOUR), 15),
                        "the strip did not appear\n" + self.sway.log())
        found = {}

        def built():
            found["windows"] = self.read("tree", "Feedlark") or []
            tickers = [w for w in found["windows"] if w["name"] == "Feedlark"]
            return tickers[0] if tickers and len(tickers[0]["children"]) == len(HEADLINES) + 3 else None

        window = wait_until(built, 20, 0.3)
        self.assertTrue(window, "no ticker window over the accessibility bus: %s\n%s"
                        % (found.get("windows"), self.sway.log()))
        self.assertTrue(window["showing"], window)
        self.assertEqual([(c["name"], c["role"]) for c in window["children"][1:]],
                         [(title, "link") for title, _ in HEADLINES]
                         + [("Options", "push button"), ("Exit", "push button")])
        self.read("act", "Feedlark", "0", "2", "Press")
        self.assertTrue(wait_until(lambda: self.sway.opened_urls() == [HEADLINES[1][1]], 15),
                        "opened: %s" % self.sway.opened_urls())


if __name__ == "__main__":
    unittest.main()
