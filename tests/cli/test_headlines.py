"""Feedlark --headlines, --help and --version: what scripts see, with the exit
codes, for files and for feeds served by a local HTTP server."""

import functools
import http.server
import os
import shutil
import subprocess
import tempfile
import threading
import time
import unittest
import urllib.parse

BINARY = os.environ["FEEDLARK_BINARY"]

ATOM = b"""<?xml version="1.0" encoding="utf-8"?>
<feed xmlns="http://www.w3.org/2005/Atom"><title>Code &amp; more</title>
<link rel="self" href="https://example.com/feed.atom"/><link href="https://example.com/"/>
<entry><title type="html">First &lt;b&gt;entry&lt;/b&gt;</title><link href="/1"/></entry>
<entry><title>Second</title><link href="javascript:alert(1)"/></entry>
</feed>"""


def run(*arguments):
    return subprocess.run([BINARY, *arguments], capture_output=True, text=True, timeout=60,
                          env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))


class Headlines(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="feedlark-cli-")
        for name, content in (("feed.atom", ATOM), ("page.html", b"<html><title>Moved</title></html>"),
                              ("empty.xml", b"")):
            with open(os.path.join(cls.folder, name), "wb") as out:
                out.write(content)
        handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=cls.folder)
        handler.log_message = lambda *args: None
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.base = f"http://127.0.0.1:{cls.server.server_address[1]}/"

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        shutil.rmtree(cls.folder, True)

    def test_a_feed_prints_one_line_per_label(self):
        for source, first_link in ((os.path.join(self.folder, "feed.atom"), "https://example.com/1"),
                                   (self.base + "feed.atom", self.base + "1")):
            with self.subTest(source=source):
                result = run("--headlines", source)
                self.assertEqual(result.returncode, 0, result.stderr)
                lines = result.stdout.splitlines()
                self.assertEqual(len(lines), 3)
                self.assertRegex(lines[0], r"^Updated at \S+.*  Code & more\thttps://example.com/$")
                # Relative links resolve against the address the feed came from, else its site.
                self.assertEqual(lines[1:], [f"First entry\t{first_link}", "Second\t"])
                self.assertEqual(result.stderr, "")

    def test_no_feed_still_prints_and_says_why(self):
        for source in (os.path.join(self.folder, "page.html"), self.base + "empty.xml"):
            with self.subTest(source=source):
                result = run("--headlines", source)
                self.assertEqual(result.returncode, 1)
                self.assertRegex(result.stdout, r"^Updated at .*no news feed\t\n$")
                self.assertEqual(len(result.stderr.splitlines()), 1)

    def test_unreadable_source_exits_2_with_a_reason(self):
        for source in (os.path.join(self.folder, "missing.xml"), self.base + "missing.xml",
                       "http://127.0.0.1:9/feed.xml"):
            with self.subTest(source=source):
                result = run("--headlines", source)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, "")
                self.assertIn(source, result.stderr)

    def test_help_and_version(self):
        result = run("--help")
        self.assertEqual(result.returncode, 0)
        self.assertIn("--headlines", result.stdout)
        self.assertIn("[source]", result.stdout)
        result = run("--version")
        self.assertEqual(result.returncode, 0)
        self.assertRegex(result.stdout, r"^Feedlark \d+\.\d+")

    def test_a_fifo_is_refused_at_once(self):
        fifo = os.path.join(self.folder, "fifo.xml")
        os.mkfifo(fifo)
        self.addCleanup(os.remove, fifo)
        result = run("--headlines", fifo)  # would wait for a writer for good, were it opened
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stdout, "")
        self.assertEqual(result.stderr, f"Feedlark: {fifo} is a FIFO, not a regular file\n")


class OwnHeadlines(unittest.TestCase):
    """--headlines without a source: what the strip of the program's folder
    would show now, from its settings and its cached feed."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="feedlark-own-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.executable = os.path.join(self.folder, "Feedlark")
        shutil.copy2(BINARY, self.executable)
        with open(os.path.join(self.folder, "settings.dat"), "w", newline="") as out:
            # The current source is source 2, which is never downloaded here.
            out.write("[Load]\r\nfeed=2\r\n[Feed]\r\n2a=http://127.0.0.1:9/news/feed.atom\r\n")

    def folder_state(self):
        return {name: os.stat(os.path.join(self.folder, name)).st_mtime_ns for name in os.listdir(self.folder)}

    def test_the_cached_feed_is_printed_with_its_download_time(self):
        feed = os.path.join(self.folder, "feed.xml")
        with open(feed, "wb") as out:
            out.write(ATOM)
        downloaded = time.mktime((2024, 5, 6, 7, 8, 9, 0, 0, -1))
        os.utime(feed, (downloaded, downloaded))
        before = self.folder_state()
        result = subprocess.run([self.executable, "--headlines"], capture_output=True, text=True, timeout=60,
                                env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.splitlines()
        # The third column, the reading mark, is empty: the strip never downloaded it.
        self.assertRegex(lines[0], r"^Updated at 0?7[:.]08[:.]09.*  Code & more\thttps://example.com/\t$")
        # Relative links resolve against the address of the current source.
        self.assertEqual(lines[1:], ["First entry\thttp://127.0.0.1:9/1\t", "Second\t\t"])
        self.assertEqual(self.folder_state(), before, "the command touched the program's files")

    def test_a_hundred_ticked_sources_are_all_printed(self):
        numbers = range(1, 101)
        with open(os.path.join(self.folder, "settings.dat"), "w", newline="") as out:
            out.write("[Load]\r\nfeed=1\r\nsources=" + ",".join(map(str, numbers)) + "\r\n")
            out.write("[Feed]\r\nnum=100\r\n")
            for number in numbers:
                out.write(f"{number}a=http://127.0.0.1:9/{number}.xml\r\n")
        for number in numbers:
            name = "feed.xml" if number == 1 else f"feed{number}.xml"
            with open(os.path.join(self.folder, name), "w") as out:
                out.write(f"<rss><channel><title>Source {number}</title>"
                          f"<item><title>Story {number}</title></item></channel></rss>")
        result = subprocess.run([self.executable, "--headlines"], capture_output=True, text=True, timeout=60,
                                env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        self.assertEqual(result.returncode, 0, result.stderr)
        stories = [line.split("\t")[0] for line in result.stdout.splitlines() if line.startswith("Story ")]
        self.assertEqual(stories, [f"Story {number}" for number in numbers])

    def test_the_reading_marks_make_a_third_column(self):
        # Source 2 was downloaded before with stories 1 and 2; 2 was opened.
        address = "http://127.0.0.1:9/news/feed.atom"
        with open(os.path.join(self.folder, "seen.dat"), "w", newline="") as out:
            out.write(f"feedlark-seen 1\nS {urllib.parse.quote(address, safe='')}\n"
                      "k urn%3A1\nr urn%3A2\n")
        with open(os.path.join(self.folder, "feed.xml"), "w") as out:
            out.write("<rss><channel><title>News</title>"
                      + "".join(f"<item><title>Story {n}</title><guid>urn:{n}</guid></item>" for n in (1, 2, 3))
                      + "</channel></rss>")
        before = self.folder_state()

        def headlines(*arguments):
            result = subprocess.run([self.executable, "--headlines", *arguments], capture_output=True, text=True,
                                    timeout=60, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
            self.assertEqual(result.returncode, 0, result.stderr)
            return result.stdout.splitlines()

        lines = headlines()
        self.assertRegex(lines[0], r"^Updated at .*\t\t$")
        self.assertEqual(lines[1:], ["Story 1\t\t", "Story 2\t\tread", "Story 3\t\tnew"])
        self.assertEqual(headlines("--new"), ["Story 3\t\tnew"])
        with open(os.path.join(self.folder, "settings.dat"), "w", newline="") as out:
            out.write(f"[Load]\r\nfeed=2\r\nhideread=True\r\n[Feed]\r\n2a={address}\r\n")
        self.assertEqual([line.split("\t")[0] for line in headlines()[1:]], ["Story 1", "Story 3"])
        self.assertEqual({name: stamp for name, stamp in self.folder_state().items() if name != "settings.dat"},
                         {name: stamp for name, stamp in before.items() if name != "settings.dat"},
                         "the command touched the program's files")
        # A source never downloaded by the strip marks nothing; --new takes no source.
        os.remove(os.path.join(self.folder, "seen.dat"))
        self.assertEqual(headlines("--new"), [])
        result = run("--headlines", "--new", os.path.join(self.folder, "feed.xml"))
        self.assertEqual(result.returncode, 2)

    def test_no_cached_feed_exits_2(self):
        result = subprocess.run([self.executable, "--headlines"], capture_output=True, text=True, timeout=60,
                                env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        self.assertEqual(result.returncode, 2)
        self.assertIn(os.path.join(self.folder, "feed.xml"), result.stderr)


class WithoutADisplay(unittest.TestCase):
    """No desktop session: the commands for scripts work, the strip says that
    it needs one, and no command line makes Qt abort."""

    def run_bare(self, *arguments):
        env = {name: value for name, value in os.environ.items()
               if name not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env["XDG_CONFIG_HOME"] = self.config
        return subprocess.run([BINARY, *arguments], capture_output=True, text=True, timeout=60, env=env,
                              stdin=subprocess.DEVNULL)

    def setUp(self):
        self.config = tempfile.mkdtemp(prefix="feedlark-config-")
        self.addCleanup(shutil.rmtree, self.config, True)

    def test_the_strip_needs_a_desktop_session(self):
        result = self.run_bare()
        self.assertEqual(result.returncode, 1)
        self.assertIn("needs a desktop session", result.stderr)

    def test_wrong_command_lines_exit_2(self):
        for arguments in (["--bogus"], ["-q"], ["news"]):
            with self.subTest(arguments=arguments):
                result = self.run_bare(*arguments)
                self.assertEqual(result.returncode, 2)
                self.assertIn("Usage: Feedlark", result.stderr)

    def test_commands_for_scripts_need_no_display(self):
        feed = tempfile.NamedTemporaryFile(suffix=".atom", delete=False)
        self.addCleanup(os.remove, feed.name)
        feed.write(ATOM)
        feed.close()
        for arguments in (["--help"], ["--version"], ["--headlines", feed.name], ["--autostart", "on"],
                          ["--autostart", "off"]):
            with self.subTest(arguments=arguments):
                result = self.run_bare(*arguments)
                self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
