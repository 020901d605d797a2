"""The news sources in and out as OPML through the settings window, as a user
drives it on a real desktop: the buttons beside the source list, the file
dialog answered from the keyboard, and the files and settings that result."""

import os
import re
import shutil
import unittest
import xml.etree.ElementTree as ElementTree

from desktop import SCREEN_WIDTH, STRIP_TOP, Desktop, program_folder, stop_program, wait_until
from test_options import OPTIONS_BUTTON

SUBSCRIPTIONS = """<?xml version="1.0" encoding="UTF-8"?>
<opml version="2.0"><head><title>Another reader</title></head><body>
  <outline text="Tech">
    <outline text="Code &amp; more" type="rss" xmlUrl="http://127.0.0.1:9/code/feed/"/>
    <outline text="Local" xmlUrl="feeds/local.rss"/>
  </outline>
  <outline title="Science" xmlUrl="https://127.0.0.1:9/science.atom"/>
</body></opml>
"""


def design(twips):
    return round(twips / 15)


class OpmlInSettingsWindow(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.desktop.start()
        self.addCleanup(self.desktop.stop)
        executable = program_folder(None, "[Feed]\nnum=1\n1=First\n1a=http://127.0.0.1:9/first.xml\n")
        self.folder = os.path.dirname(executable)
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.process = self.desktop.start_program(executable)
        self.addCleanup(stop_program, self.process)
        self.assertIsNotNone(self.desktop.find_window("Feedlark"), "the strip did not appear")

    def path(self, name):
        return os.path.join(self.folder, name)

    def settings(self):
        with open(self.path("settings.dat"), newline="") as text:
            return text.read()

    def click_button(self, window, left, top):
        """Clicks the middle of a 1215 x 255 twips button at its design place in a window."""
        out = self.desktop.run(["xwininfo", "-id", window]).stdout
        x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", out).group(1))
        y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", out).group(1))
        self.desktop.move_pointer(x + design(left + 1215 / 2), y + design(top + 255 / 2))
        self.desktop.click()

    def answer_file_dialog(self, title, path):
        dialog = self.desktop.find_window(title)
        self.assertIsNotNone(dialog, f"no file dialog '{title}'")
        # Keys go to it once it has the focus, to the file name field, which
        # has the focus inside it from the start.
        self.assertTrue(wait_until(lambda: self.desktop.run(["xdotool", "getactivewindow"], check=False)
                                   .stdout.strip() == dialog, 10), "the file dialog did not take the focus")
        # What the field holds is replaced.
        self.desktop.run(["xdotool", "key", "--window", dialog, "ctrl+a"])
        self.desktop.run(["xdotool", "type", "--delay", "20", path])
        self.desktop.run(["xdotool", "key", "Return"])
        self.assertTrue(wait_until(lambda: not self.desktop.windows(title), 10), "the file dialog stayed open")

    def test_import_then_export_through_the_window(self):
        with open(self.path("reader.opml"), "w") as out:
            out.write(SUBSCRIPTIONS)
        # The settings window, from the menu of the options button.
        self.desktop.move_pointer(*OPTIONS_BUTTON)
        self.desktop.click()
        # The menu opens upwards from the button, over the desktop above the strip.
        self.assertTrue(wait_until(lambda: sum(self.desktop.screenshot().pixel(SCREEN_WIDTH - 20, STRIP_TOP - 5)) > 600,
                                   5), "the menu did not open")
        self.desktop.run(["xdotool", "key", "Down"])
        self.desktop.run(["xdotool", "key", "Return"])
        window = self.desktop.find_window(" Settings")
        self.assertIsNotNone(window, "the settings window did not open")

        self.click_button(window, 9960, 3720)  # Import OPML...
        self.answer_file_dialog("Import news sources from OPML", self.path("reader.opml"))
        self.assertTrue(wait_until(lambda: "num=3" in self.settings(), 15), self.settings())
        self.assertIn("2=Code & more\r\n2a=http://127.0.0.1:9/code/feed/\r\n"
                      "3=Science\r\n3a=https://127.0.0.1:9/science.atom\r\n", self.settings())

        self.click_button(window, 9960, 4080)  # Export OPML...
        self.answer_file_dialog("Export news sources as OPML", self.path("export.opml"))
        self.assertTrue(wait_until(lambda: os.path.exists(self.path("export.opml")), 15), "nothing was exported")
        root = ElementTree.parse(self.path("export.opml")).getroot()
        self.assertEqual(root.get("version"), "2.0")
        self.assertEqual([(o.get("text"), o.get("xmlUrl")) for o in root.iter("outline")],
                         [("First", "http://127.0.0.1:9/first.xml"),
                          ("Code & more", "http://127.0.0.1:9/code/feed/"),
                          ("Science", "https://127.0.0.1:9/science.atom")])
        self.assertIsNone(self.process.poll(), "the program ended")


if __name__ == "__main__":
    unittest.main()
