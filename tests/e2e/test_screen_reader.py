"""The running strip as a screen reader sees it: the ticker window, its
labels in chain order and its buttons, read over a real accessibility bus
(at-spi2-core) with pyatspi, and a headline opened through its action."""

import json
import os
import shutil
import subprocess
import unittest

from atspi_bus import AccessibilityBus
from desktop import Desktop, program_folder, rss, stop_program, wait_until
from scripted_server import ScriptedServer

HEADLINES = [(f"Headline number {n} of the test feed", f"https://example.com/{n}") for n in range(1, 6)]
FRESH_HEADLINES = [(f"Fresh headline {n} from the server", f"https://fresh.example/{n}") for n in range(1, 6)]
READER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_tree.py")
# python3-pyatspi is a module of Debian's own interpreter, which the tests may not run under.
READER_PYTHON = "/usr/bin/python3"


class ScreenReaderOnDesktop(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop(extra_env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        self.desktop.start()
        self.addCleanup(self.desktop.stop)
        bus = AccessibilityBus(self.desktop.folder, self.desktop.env())
        self.addCleanup(bus.stop)
        problem = bus.start()
        if problem:
            self.skipTest(problem)
        self.desktop.extra_env.update(bus.env)

    def start(self, settings=None):
        self.executable = program_folder(rss("World News", HEADLINES), settings)
        self.addCleanup(shutil.rmtree, os.path.dirname(self.executable), True)
        self.process = self.desktop.start_program(self.executable)
        self.addCleanup(stop_program, self.process)
        self.assertIsNotNone(self.desktop.find_window("Feedlark"), "the strip did not appear")

    def read(self, *args):
        result = subprocess.run([READER_PYTHON, READER, *args], env=self.desktop.env(), capture_output=True,
                                text=True, timeout=30)
        self.assertEqual(result.returncode, 0, result.stderr)
        return json.loads(result.stdout)

    def ticker_window(self):
        """The ticker's window once its labels are the feed's, or the last one read."""
        found = {}

        def built():
            windows = self.read("tree", "Feedlark") or []
            tickers = [w for w in windows if w["name"] == "Feedlark"]
            found["window"] = tickers[0] if tickers else None
            return bool(tickers) and len(tickers[0]["children"]) == len(HEADLINES) + 3

        if not wait_until(built, 20, 0.3):
            self.fail("no ticker window with the feed's labels over the accessibility bus: %s\n%s"
                      % (found.get("window"), self.desktop.log()))
        return found["window"]

    def listen(self):
        """Listens, as a screen reader does, for the labels the ticker window
        tells of coming and going; gives what reads the lines told so far."""
        told = os.path.join(self.desktop.folder, "told.log")
        with open(told, "w") as out:
            watcher = subprocess.Popen([READER_PYTHON, READER, "watch", "Feedlark"], env=self.desktop.env(),
                                       stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self.addCleanup(stop_program, watcher)

        def read_told():
            with open(told) as lines:
                return lines.read().splitlines()

        self.assertTrue(wait_until(lambda: "ready" in read_told(), 15), read_told())
        return read_told

    def test_the_window_lists_its_labels_in_chain_order_then_the_buttons(self):
        self.start()
        window = self.ticker_window()
        self.assertEqual(window["role"], "frame")
        children = window["children"]
        updated_at, headlines, buttons = children[0], children[1:-2], children[-2:]
        self.assertTrue(updated_at["name"].startswith("Updated at "), updated_at)
        self.assertIn("World News", updated_at["name"])
        self.assertEqual(updated_at["role"], "label")
        self.assertEqual(updated_at["actions"], [])
        self.assertEqual([h["name"] for h in headlines], [title for title, _ in HEADLINES])
        self.assertEqual({h["role"] for h in headlines}, {"link"})
        self.assertEqual([(b["name"], b["role"]) for b in buttons],
                         [("Options", "push button"), ("Exit", "push button")])

    def test_the_action_of_a_headline_opens_its_link(self):
        self.start()
        window = self.ticker_window()
        third = window["children"][3]
        self.assertEqual(third["name"], HEADLINES[2][0])
        self.desktop.clear_opened_urls()
        self.read("act", "Feedlark", "0", "3", third["actions"][0])
        self.assertTrue(wait_until(lambda: self.desktop.opened_urls() == [HEADLINES[2][1]], 15),
                        "opened: %s" % self.desktop.opened_urls())

    def test_a_refreshed_chain_is_told_label_by_label_in_chain_order(self):
        server = ScriptedServer()
        self.addCleanup(server.stop)
        server.put("feed.xml", rss("World News", HEADLINES))
        self.desktop.extra_env["FEEDLARK_TEST_REFRESH_SECONDS"] = "2"
        self.start(f"[Feed]\n1a={server.url('/feed.xml')}\n")
        self.ticker_window()
        read_told = self.listen()

        server.put("feed.xml", rss("Fresh News", FRESH_HEADLINES))
        fresh_names = {title for title, _ in FRESH_HEADLINES}

        def fresh_added():
            events = [json.loads(line) for line in read_told() if line.startswith("{")]
            # In the order told; the index each event gives is Qt's to fill in (Qt 6.4 gives
            # the number of children), so the order of the events is what is checked.
            return [e["name"] for e in events if e["kind"] == "add" and e["name"] in fresh_names]

        self.assertTrue(wait_until(lambda: len(fresh_added()) == len(FRESH_HEADLINES), 60),
                        "told of: %s\n%s" % (read_told()[-20:], self.desktop.log()))
        self.assertEqual(fresh_added(), [title for title, _ in FRESH_HEADLINES])
        # The headlines of the old chain still in view run out behind the fresh ones.
        window = [w for w in self.read("tree", "Feedlark") if w["name"] == "Feedlark"][0]
        self.assertEqual([child["name"] for child in window["children"][1:len(FRESH_HEADLINES) + 1]],
                         [title for title, _ in FRESH_HEADLINES])
        self.assertIn("Fresh News", window["children"][0]["name"])

    def test_a_scrolling_strip_tells_a_reader_nothing(self):
        self.start()
        showing = lambda: [child["showing"] for child in self.ticker_window()["children"]]
        before = showing()
        read_told = self.listen()
        # The labels move on: another one comes into view or one leaves it.
        self.assertTrue(wait_until(lambda: showing() != before, 30), "the labels did not move")
        self.assertEqual(read_told(), ["ready"])


if __name__ == "__main__":
    unittest.main()
