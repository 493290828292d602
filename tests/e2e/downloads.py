"""End-to-end tests of downloads on the real client: a page's export saved twice into the
user's download folder under unique names, each whole, with no part file left and no
file that was there before written over; and the client's download bar, read from its
accessibility tree as a screen reader reads it (scripts/lib/accessible.py). Each case's
download folder is a temporary folder, named to the client as the desktop does it
(XDG_DOWNLOAD_DIR in user-dirs.dirs of a temporary XDG configuration home)."""

import os
import tempfile
import time
import unittest

import accessible
import desktop
from harness import APP_PORT, ClientRun, Route, TestServer

CLIENT = None  # set by e2e.py
PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pages")
SAVE_TIMEOUT = 30  # seconds for a small download to be saved and shown
ATTACHMENT = {"Content-Disposition": 'attachment; filename="informe.csv"'}
BLOB_REPORT = "fecha;importe\n2024-03-31;77,00\n"  # what pages/download_blob.html exports


def served_report():
    with open(os.path.join(PAGES, "informe.csv")) as report:
        return report.read()


class Downloads(unittest.TestCase):
    """A row per case: the page that downloads (once per load; the user reloads it with F5
    for the second time), the files the folder held before, the language of the bar, and
    what the folder holds at the end."""

    CASES = [
        # (name, page, files there before, language, (Open, Show in folder), the two files saved in order)
        ("an attachment twice", "download_attachment.html", {}, "en_GB.UTF-8", ("Open", "Show in folder"),
         [("informe.csv", served_report()), ("informe (1).csv", served_report())]),
        ("a blob export twice", "download_blob.html", {}, "es_ES.UTF-8", ("Abrir", "Mostrar en la carpeta"),
         [("informe.csv", BLOB_REPORT), ("informe (1).csv", BLOB_REPORT)]),
        ("an existing file is never overwritten", "download_attachment.html", {"informe.csv": "mine"}, "en_GB.UTF-8",
         ("Open", "Show in folder"), [("informe (1).csv", served_report()), ("informe (2).csv", served_report())]),
    ]

    @classmethod
    def setUpClass(cls):
        # Each part is undone even when a later one cannot start.
        cls.display = desktop.VirtualDisplay().__enter__()
        cls.addClassCleanup(cls.display.__exit__, None, None, None)
        cls.bus = accessible.AccessibilityBus(cls.display.name).__enter__()
        cls.addClassCleanup(cls.bus.__exit__, None, None, None)
        cls.server = TestServer(APP_PORT)
        cls.addClassCleanup(cls.server.stop)
        cls.server.routes["/informe.csv"] = Route("informe.csv", ATTACHMENT)

    def test_a_download_twice_lands_in_two_whole_files_and_the_bar_shows_it(self):
        for name, page, before, language, (open_label, show_label), saved in self.CASES:
            with self.subTest(name):
                self.run_case(page, before, language, open_label, show_label, saved)

    def run_case(self, page, before, language, open_label, show_label, saved):
        folder = self.enterContext(tempfile.TemporaryDirectory())
        config_home = self.enterContext(tempfile.TemporaryDirectory())
        data_home = self.enterContext(tempfile.TemporaryDirectory())
        with open(os.path.join(config_home, "user-dirs.dirs"), "w") as dirs:
            dirs.write(f'XDG_DOWNLOAD_DIR="{folder}"\n')
        for file_name, content in before.items():
            with open(os.path.join(folder, file_name), "w") as file:
                file.write(content)
        self.server.routes["/"] = Route(page)

        run = ClientRun([CLIENT], self.display, data_home, None,
                        env={**self.bus.env, "XDG_CONFIG_HOME": config_home, "LANGUAGE": language})
        try:
            tree = accessible.Accessible(self.bus, run.process.pid)
            (first, first_content), (second, second_content) = saved
            tree.wait_for(accessible.LABEL, first, SAVE_TIMEOUT)
            tree.wait_for(accessible.BUTTON, open_label, SAVE_TIMEOUT)
            tree.wait_for(accessible.BUTTON, show_label)
            self.wait_for_files(folder, {**before, first: first_content})

            desktop.type_keys(self.display.name, run.window, "F5")
            tree.wait_for(accessible.LABEL, second, SAVE_TIMEOUT)
            self.assertEqual(len(tree.find(accessible.BUTTON, open_label)), 2, "each saved download has its row")
            self.wait_for_files(folder, {**before, first: first_content, second: second_content})
        finally:
            status = run.close()
        self.assertEqual(status, 0, run.stderr())

    def wait_for_files(self, folder, expected):
        """Waits until the folder holds exactly `expected` (name: content): no part file
        beside them, each whole."""
        deadline = time.monotonic() + SAVE_TIMEOUT
        while True:
            found = {}
            for name in os.listdir(folder):
                with open(os.path.join(folder, name)) as file:
                    found[name] = file.read()
            if found == expected or time.monotonic() > deadline:
                break
            time.sleep(0.2)
        self.assertEqual(found, expected)
