"""Starts that a user may get wrong or a system may spoil: a settings file
that is no file, a command line the program does not know, a data folder
that cannot be made. Each ends plainly, and nothing hangs."""

import os
import subprocess
import unittest

from desktop import STRIP_TOP, SCREEN_WIDTH, ProgramOnDesktop, stop_program, wait_until

STRIP_COLOUR = (36, 138, 200)  # the default background, 13142564


class UnusualStarts(ProgramOnDesktop):
    def run_program(self, *arguments, env=None):
        return subprocess.run([self.executable, *arguments], capture_output=True, text=True, timeout=30,
                              env=env or self.desktop.env(), stdin=subprocess.DEVNULL)

    def test_settings_file_that_is_a_fifo_gives_a_strip_with_the_defaults(self):
        settings = os.path.join(self.folder, "settings.dat")
        os.remove(settings)
        os.mkfifo(settings)
        process = self.desktop.start_program(self.executable)
        self.addCleanup(stop_program, process)
        self.assertIsNotNone(self.desktop.find_window("Feedlark", 15), "the strip did not appear")
        band = self.desktop.screenshot().row(STRIP_TOP + 2, 0, SCREEN_WIDTH - 60)
        self.assertGreater(band.count(STRIP_COLOUR), len(band) // 2, "the strip is not in its default colour")
        stop_program(process)
        process.wait(10)
        with open(os.path.join(self.desktop.folder, "program.log")) as log:
            self.assertIn("settings.dat is a FIFO, not a regular file", log.read())
        self.assertTrue(os.path.exists(settings) and not os.path.isfile(settings), "the FIFO was replaced")

    def test_unknown_options_and_stray_words_are_refused(self):
        for arguments in (["--bogus"], ["-q"], ["news"], ["--headlines", "a.xml", "b.xml"]):
            with self.subTest(arguments=arguments):
                result = self.run_program(*arguments)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn("Usage: Feedlark", result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertEqual(self.desktop.windows("Feedlark"), [])

    def test_a_data_folder_that_cannot_be_made_is_named(self):
        # An installed copy keeps its files in the per-user data folder, here
        # below a file where the folder should be.
        open(os.path.join(self.folder, "installed"), "w").close()
        blocker = os.path.join(self.desktop.folder, "not-a-folder")
        open(blocker, "w").close()
        env = dict(self.desktop.env(), XDG_DATA_HOME=blocker)
        result = self.run_program(env=env)
        self.assertEqual(result.returncode, 1)
        self.assertIn("cannot make the data folder " + blocker, result.stderr)
        self.assertNotIn("already runs", result.stderr)


if __name__ == "__main__":
    unittest.main()
