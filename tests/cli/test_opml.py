"""Feedlark --import-opml and --export-opml on a copy of the program in a folder
of its own: what they write into settings.dat, what they print, the round trip
between two copies, and the files they refuse without changing anything."""

import os
import shutil
import subprocess
import tempfile
import threading
import unittest
import xml.etree.ElementTree as ElementTree

BINARY = os.environ["FEEDLARK_BINARY"]

SUBSCRIPTIONS = b"""<?xml version="1.0" encoding="UTF-8"?>
<opml version="1.0"><head><title>From another reader</title></head><body>
  <outline text="Already here" xmlUrl="http://127.0.0.1/one.xml"/>
  <outline text="News">
    <outline text="World &amp; Nation" type="rss" xmlUrl="http://127.0.0.1/world?format=rss"/>
    <outline text="Deeper"><outline title="\xc3\x89t\xc3\xa9" xmlUrl="https://127.0.0.1/ete/"/></outline>
  </outline>
  <outline text="Mail" xmlUrl="mailto:someone@127.0.0.1"/>
  <outline text="World again" xmlUrl="http://127.0.0.1/world?format=rss"/>
</body></opml>
"""

SETTINGS = b"[Load]\r\nfeed=1\r\n[Feed]\r\nnum=1\r\n1=One\r\n1a=http://127.0.0.1/one.xml\r\n"


class ProgramCopy:
    """A folder with a copy of the program, so that its settings are the copy's own."""

    def __init__(self, settings):
        self.folder = tempfile.mkdtemp(prefix="feedlark-opml-")
        self.binary = os.path.join(self.folder, "Feedlark")
        shutil.copy2(BINARY, self.binary)
        if settings is not None:
            self.write("settings.dat", settings)

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, content):
        with open(self.path(name), "wb") as out:
            out.write(content)

    def read(self, name):
        with open(self.path(name), "rb") as source:
            return source.read()

    def run(self, *arguments, stdin=None):
        # No display at all: these commands open no window.
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        return subprocess.run([self.binary, *arguments], input=stdin, capture_output=True,
                              timeout=60, env=env)

    def remove(self):
        shutil.rmtree(self.folder, True)


def outlines(document):
    root = ElementTree.fromstring(document)
    return [(outline.get("text"), outline.get("xmlUrl")) for outline in root.iter("outline")]


class OpmlCommands(unittest.TestCase):
    def copy(self, settings=SETTINGS):
        program = ProgramCopy(settings)
        self.addCleanup(program.remove)
        return program

    def test_import_adds_new_feeds_and_says_what_it_skipped(self):
        program = self.copy()
        program.write("reader.opml", SUBSCRIPTIONS)
        result = program.run("--import-opml", program.path("reader.opml"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.decode(),
                         "Added 2 news sources; skipped 3 (2 already listed, "
                         "1 without an http(s) address).\n")
        self.assertEqual(result.stderr, b"")
        self.assertEqual(program.read("settings.dat"),
                         SETTINGS.replace(b"num=1", b"num=3") +
                         b"2=World & Nation\r\n2a=http://127.0.0.1/world?format=rss\r\n"
                         b"3=\xc3\x89t\xc3\xa9\r\n3a=https://127.0.0.1/ete/\r\n")
        # The same file again adds nothing.
        result = program.run("--import-opml", "-", stdin=SUBSCRIPTIONS)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stdout.startswith(b"Added 0 news sources; skipped 5"), result.stdout)

    def test_export_and_import_carry_the_sources_to_another_copy(self):
        program = self.copy()
        program.write("reader.opml", SUBSCRIPTIONS)
        self.assertEqual(program.run("--import-opml", program.path("reader.opml")).returncode, 0)

        result = program.run("--export-opml", "-")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(ElementTree.fromstring(result.stdout).get("version"), "2.0")
        sources = [("One", "http://127.0.0.1/one.xml"),
                   ("World & Nation", "http://127.0.0.1/world?format=rss"),
                   ("\u00c9t\u00e9", "https://127.0.0.1/ete/")]
        self.assertEqual(outlines(result.stdout), sources)

        exported = program.path("sources.opml")
        result = program.run("--export-opml", exported)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.decode(), f"Exported 3 news sources to {exported}.\n")
        self.assertEqual(outlines(program.read("sources.opml")), sources)

        # A fresh copy without settings starts from the default source.
        fresh = self.copy(settings=None)
        result = fresh.run("--import-opml", exported)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, b"Added 3 news sources.\n")
        self.assertEqual(outlines(fresh.run("--export-opml", "-").stdout)[1:], sources)

    def test_unusable_files_exit_2_and_change_nothing(self):
        program = self.copy()
        deep = b"<opml><body>" + b"<outline text='f'>" * 1000 + b"</outline>" * 1000 + b"</body></opml>"
        cases = {
            "not XML": (b"http://127.0.0.1/feed.xml\n", "is not well-formed XML"),
            "no outlines": (b"<opml version='2.0'><head/><body/></opml>", "holds no outlines"),
            "too deep": (deep, "more than 100 deep"),
            "too big": (b"<opml>" + b" " * (10 << 20) + b"</opml>", "is larger than 10 MB"),
        }
        for what, (content, reason) in cases.items():
            with self.subTest(what):
                program.write("bad.opml", content)
                result = program.run("--import-opml", program.path("bad.opml"))
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertIn(reason, result.stderr.decode())
                self.assertIn(program.path("bad.opml"), result.stderr.decode())
                self.assertEqual(program.read("settings.dat"), SETTINGS)
        result = program.run("--import-opml", program.path("missing.opml"))
        self.assertEqual(result.returncode, 2)
        self.assertIn("does not exist", result.stderr.decode())
        self.assertEqual(program.read("settings.dat"), SETTINGS)

    def test_export_to_a_folder_that_does_not_exist_fails(self):
        program = self.copy()
        target = program.path("missing/sources.opml")
        result = program.run("--export-opml", target)
        self.assertEqual(result.returncode, 1)
        self.assertIn(target, result.stderr.decode())


def subscriptions(outlines):
    body = "".join(f'<outline text="{name}" xmlUrl="{address}"/>' for name, address in outlines)
    return f'<?xml version="1.0"?><opml version="1.0"><body>{body}</body></opml>'.encode()


def sources(settings):
    """The [Feed] keys of a settings file, as a dictionary."""
    keys, section = {}, None
    for line in settings.decode("utf-8").split("\r\n"):
        if line.startswith("["):
            section = line.strip("[]")
        elif section == "Feed" and "=" in line:
            key, value = line.split("=", 1)
            keys.setdefault(key, value)
    return keys


class OpmlWriters(unittest.TestCase):
    """Several programs that change the news sources at once: each change lands."""

    def test_two_imports_at_once_both_land_each_name_with_its_own_address(self):
        for attempt in range(5):
            with self.subTest(attempt=attempt):
                program = ProgramCopy(SETTINGS)
                self.addCleanup(program.remove)
                for letter in "ab":
                    program.write(f"{letter}.opml", subscriptions(
                        (f"{letter} {n}", f"http://127.0.0.1/{letter}/{n}.xml") for n in range(1, 46)))
                results = {}

                def run(letter):
                    results[letter] = program.run("--import-opml", program.path(f"{letter}.opml"))

                threads = [threading.Thread(target=run, args=(letter,)) for letter in "ab"]
                for thread in threads:
                    thread.start()
                for thread in threads:
                    thread.join()
                for letter in "ab":
                    self.assertEqual(results[letter].returncode, 0, results[letter].stderr)
                    self.assertEqual(results[letter].stdout, b"Added 45 news sources.\n")
                keys = sources(program.read("settings.dat"))
                self.assertEqual(keys["num"], "91")
                pairs = {keys[str(n)]: keys[f"{n}a"] for n in range(2, 92)}
                self.assertEqual(pairs, {f"{letter} {n}": f"http://127.0.0.1/{letter}/{n}.xml"
                                         for letter in "ab" for n in range(1, 46)})
                self.assertEqual(keys["1"], "One")

    def test_long_names_are_stored_cut_at_a_character(self):
        program = ProgramCopy(SETTINGS)
        self.addCleanup(program.remove)
        name = "\u00e9" * 50_000  # 100 KB of two-byte characters
        program.write("long.opml", subscriptions(
            (name, f"http://127.0.0.1/long/{n}.xml") for n in range(1, 100)))
        result = program.run("--import-opml", program.path("long.opml"))
        self.assertEqual(result.returncode, 0, result.stderr)
        settings = program.read("settings.dat")
        self.assertLess(len(settings), 40_000)
        keys = sources(settings)
        self.assertEqual(keys["num"], "100")
        for number in range(2, 101):
            self.assertEqual(keys[str(number)], "\u00e9" * 127)


if __name__ == "__main__":
    unittest.main()
