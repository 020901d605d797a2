"""Feedlark --headlines, --help and --version: what scripts see, with the exit
codes, for files and for feeds served by a local HTTP server."""

import functools
import http.server
import os
import shutil
import subprocess
import tempfile
import threading
import unittest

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
        self.assertIn("--headlines <source>", result.stdout)
        result = run("--version")
        self.assertEqual(result.returncode, 0)
        self.assertRegex(result.stdout, r"^Feedlark \d+\.\d+")


if __name__ == "__main__":
    unittest.main()
