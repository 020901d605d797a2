"""The options menu, the settings window and the about window as a user drives
them on a real desktop: by mouse and keyboard, with the news sources served by
a local HTTP server."""

import os
import re
import shutil
import subprocess
import time
import unittest

from desktop import (SCREEN_WIDTH, STRIP_TOP, Desktop, is_dark, program_folder, replace_file, rss, stop_program,
                     wait_until)
from scripted_server import ScriptedServer
from strip_probe import wait_until_still

STRIP_COLOUR = (36, 138, 200)      # the built-in background, 13142564
DEFAULT_BACKGROUND = (27, 82, 228)  # "Set to Defaults": 14963227
# The options button: 16 pixels wide, 8 from the exit button, which is 8 from the edge.
OPTIONS_BUTTON = (SCREEN_WIDTH - 8 - 16 - 8 - 8, STRIP_TOP + 8)

TEN_HEADLINES = [(f"Second source headline number {n}", "https://example.com/") for n in range(1, 11)]


def design(twips):
    return round(twips / 15)


def maker_url():
    """The maker's web site as the program under test was built with it."""
    header = os.path.join(os.path.dirname(os.environ["FEEDLARK_BINARY"]), "generated", "BuildSettings.h")
    with open(header) as text:
        return re.search(r'kMakerUrl = "([^"]*)"', text.read()).group(1)


class OptionsOnDesktop(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.desktop.start()
        self.addCleanup(self.desktop.stop)
        self.server = ScriptedServer()
        self.addCleanup(self.server.stop)
        self.server.put("first.xml", rss("First", []))
        self.server.put("second.xml", rss("Second", TEN_HEADLINES))

    def settings_text(self, speed, feed="1"):
        return (f"[Settings]\n2=0\nspeed={speed}\n[Load]\ntop=True\nfeed={feed}\n"
                f"[Feed]\nnum=2\n1=First\n1a={self.server.url('/first.xml')}\n"
                f"2=Second\n2a={self.server.url('/second.xml')}\n")

    def start(self, speed, feed="1"):
        executable = program_folder(None, self.settings_text(speed, feed))
        self.folder = os.path.dirname(executable)
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.process = self.desktop.start_program(executable)
        self.addCleanup(stop_program, self.process)
        window = self.desktop.find_window("Feedlark")
        self.assertIsNotNone(window, "the strip did not appear")
        return window

    def stored(self, section, key):
        with open(os.path.join(self.folder, "settings.dat"), newline="") as text:
            current = None
            for line in text.read().split("\r\n"):
                if line.startswith("["):
                    current = line.strip("[]")
                elif current == section and line.split("=", 1)[0] == key:
                    return line.split("=", 1)[1]
        return None

    def strip_band(self):
        return self.desktop.screenshot().row(STRIP_TOP + 8, 0, SCREEN_WIDTH - 60)

    def text_span(self):
        columns = [x for x, pixel in enumerate(self.strip_band()) if is_dark(pixel)]
        return columns[-1] - columns[0] if columns else 0

    def open_menu(self):
        self.desktop.move_pointer(*OPTIONS_BUTTON)
        self.desktop.click()
        # The menu opens upwards from the button, over the desktop above the strip.
        menu_shown = lambda: sum(self.desktop.screenshot().pixel(SCREEN_WIDTH - 20, STRIP_TOP - 5)) > 600
        self.assertTrue(wait_until(menu_shown, 15), "the menu did not open above the options button")
        self.assertEqual(self.desktop.screenshot().pixel(5, STRIP_TOP + 2), STRIP_COLOUR)

    def keys(self, *names):
        """Presses keys one after the other, each once the menu has shown the
        last one's effect (a submenu takes the keys only once it is open)."""
        for name in names:
            before = self.desktop.screenshot().rgb
            self.desktop.run(["xdotool", "key", name])
            wait_until(lambda: self.desktop.screenshot().rgb != before, 3)

    def client_origin(self, window):
        """Where a framed window's inside starts on the screen."""
        out = self.desktop.run(["xwininfo", "-id", window]).stdout
        x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", out).group(1))
        y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", out).group(1))
        return x, y

    def click_at(self, window, left, top, width, height):
        """Clicks the middle of a control at its design place (twips) in a window."""
        x, y = self.client_origin(window)
        self.desktop.move_pointer(x + design(left + width / 2), y + design(top + height / 2))
        self.desktop.click()

    def test_menu_switches_the_source_and_opens_the_makers_site(self):
        self.start(speed=80)
        self.open_menu()
        self.keys("Down", "Down", "Right", "Down", "Return")  # News Source, its second entry
        self.assertTrue(wait_until(lambda: self.stored("Load", "feed") == "2", 10), "the choice was not stored")
        with open(os.path.join(self.folder, "feed.xml"), "rb") as cached:
            self.assertEqual(cached.read(), rss("Second", TEN_HEADLINES))
        self.assertIn("/second.xml", [request["path"] for request in self.server.requests()])
        self.assertTrue(wait_until(lambda: self.text_span() > 700, 20), "the second source's headlines never showed")

        self.desktop.clear_opened_urls()
        self.open_menu()
        self.keys("Down", "Down", "Down", "Return")  # Quorvane's Website
        self.assertTrue(wait_until(self.desktop.opened_urls, 15), "no web site was opened")
        time.sleep(0.5)  # what must not happen: a second address opened by one choice
        self.assertEqual(self.desktop.opened_urls(), [maker_url()])
        self.assertIsNone(self.process.poll())

    def test_settings_window_changes_speed_at_once_and_ok_restarts_in_new_colours(self):
        self.start(speed=40, feed="2")
        self.assertTrue(wait_until(lambda: self.text_span() > 700, 20), "the headlines never ran into view")
        # Another program stops the strip; the settings window, made when first opened, reads
        # the file as it is then.
        replace_file(os.path.join(self.folder, "settings.dat"), self.settings_text(0, "2").replace("\n", "\r\n"))
        self.assertIsNotNone(wait_until_still(self.strip_band), "speed 0 should stop the strip")

        self.open_menu()
        self.keys("Down", "Return")  # Settings
        window = self.desktop.find_window(" Settings")
        self.assertIsNotNone(window, "the settings window did not open")
        self.assertEqual(self.desktop.panel_task_names(), [], "the settings window shows in the task bar")
        self.click_at(window, 120 + 4440, 120 + 480, 255, 255)  # ">" in the frame "Feedlark Settings"
        self.assertTrue(wait_until(lambda: self.stored("Settings", "speed") == "5", 15), "> wrote no speed")
        moving = self.strip_band()
        self.assertTrue(wait_until(lambda: self.strip_band() != moving, 15), "the running strip did not follow")

        old_pid = self.process.pid
        self.click_at(window, 9960, 6120, 1215, 255)  # Set to Defaults
        self.click_at(window, 9960, 6480, 1215, 255)  # OK
        self.assertEqual(self.process.wait(10), 0, "the program did not end")
        new_strip = self.desktop.find_window("Feedlark")
        self.assertIsNotNone(new_strip, "no new instance appeared")
        pid = int(self.desktop.run(["xdotool", "getwindowpid", new_strip]).stdout)
        self.addCleanup(lambda: subprocess.run(["kill", str(pid)], check=False))
        self.assertNotEqual(pid, old_pid)
        time.sleep(2)  # a second strip would have shown by now
        self.assertEqual(self.desktop.windows("Feedlark"), [new_strip], "the restart did not give exactly one strip")
        self.assertTrue(wait_until(lambda: self.desktop.screenshot().pixel(5, STRIP_TOP + 2) == DEFAULT_BACKGROUND,
                                   10), "the new instance does not show the new background")
        self.assertEqual([self.stored("Settings", key) for key in "123"], ["14963227", "-2147483643", "16765864"])
        self.assertEqual(self.stored("Load", "top"), "True")
        self.assertIn("_NET_WM_STATE_ABOVE", self.desktop.window_states(new_strip))

    def show_about(self):
        """Opens the about window from the menu and closes it with "Done";
        gives the pixels of its version and build labels and the width of
        the build label's text."""
        self.open_menu()
        self.keys("Down", "Down", "Down", "Down", "Return")  # About
        window = self.desktop.find_window(" About Feedlark")
        self.assertIsNotNone(window, "the about window did not open")
        self.assertEqual(self.desktop.panel_task_names(), [], "the about window shows in the task bar")
        x, y = self.client_origin(window)
        inside_width = self.desktop.geometry(window)[2]

        def labels():
            shot = self.desktop.screenshot()

            def label(left, top, width, height):
                # The labels reach past the window's right edge; look inside it only.
                return [shot.row(y + row, x + design(left), x + min(design(left + width), inside_width))
                        for row in range(design(top), design(top + height))]
            return label(3960, 840, 2295, 255), label(3960, 1080, 2295, 255)

        def text_columns(label):
            # Dark text, not the red rule under the title that runs through the label's foot.
            return [column for row in label for column, pixel in enumerate(row)
                    if sum(pixel) < 450 and pixel[0] < pixel[1] + 40]
        # Once drawn: text in both labels, the same in two looks.
        drawn = wait_until_still(lambda: (lambda both: both if all(map(text_columns, both)) else None)(labels()))
        self.assertIsNotNone(drawn, "the about window's labels were not drawn")
        version, build = drawn
        text_columns = text_columns(build)
        self.click_at(window, 5040, 3000, 855, 375)  # Done
        self.assertTrue(wait_until(lambda: not self.desktop.find_window(" About Feedlark", timeout=0.1), 15),
                        "Done did not close the about window")
        return version, build, max(text_columns) - min(text_columns)

    def test_about_shows_version_and_build(self):
        self.start(speed=0)
        settings = os.path.join(self.folder, "settings.dat")
        self.assertEqual(self.stored("Load", "version"), "1.0.1")
        shown = self.show_about()
        # Each showing reads the version again; what 1.0.1 shows is told apart
        # from what 1.0 shows ("v1.0", "Build 1.0") and from the design caption
        # ("Build 1.5.0.0", which a stored 1.5.0.0 shows).
        others = {}
        last_build = shown[1]
        for version in ("1.0", "1.5.0.0"):
            replace_file(settings, f"[Load]\r\nversion={version}\r\n")
            # The running program sees the file change a moment later; until
            # then a showing gives the last build caption again.
            others[version] = wait_until(lambda: (lambda about: about if about[1] != last_build else None)(
                self.show_about()), 15)
            self.assertIsNotNone(others[version], f"the about window never showed version {version}")
            last_build = others[version][1]
        self.assertEqual(shown[0], others["1.0"][0], "1.0.1 should show v1.0, as 1.0 does")
        self.assertNotEqual(shown[0], others["1.5.0.0"][0])
        self.assertNotEqual(shown[1], others["1.0"][1])
        self.assertNotEqual(shown[1], others["1.5.0.0"][1])
        self.assertLess(others["1.0"][2], shown[2])
        self.assertLess(shown[2], others["1.5.0.0"][2])
        self.assertIsNone(self.process.poll())

if __name__ == "__main__":
    unittest.main()
