"""End-to-end tests of the client's own page for a front end that cannot be reached: the
real client on a virtual X server with a window manager, its front end's server stopped
and started under it. The page's text is read back as a user would copy it (Ctrl+A,
Ctrl+C), and a screenshot of each language is left in out/e2e/."""

import os
import queue
import re
import tempfile
import time
import unittest

import desktop
from harness import APP_PORT, ClientRun, TestServer

CLIENT = None  # set by e2e.py
SCREENSHOTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "out", "e2e")
FRONT_END = f"http://127.0.0.1:{APP_PORT}/"
DEEP_PAGE = f"http://127.0.0.1:{APP_PORT}/app/orders?id=7#/lines"
PAGE_TIMEOUT = 30   # seconds for the client's page to show
LONGEST_PAUSE = 30  # the client's longest pause between two attempts
RETRY_BOUND = LONGEST_PAUSE + 30  # an attempt and the page's report, on a loaded machine


class UnreachableFrontEnd(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.reports = queue.Queue()
        cls.display = desktop.VirtualDisplay(window_manager=True).__enter__()
        cls.data_home = tempfile.TemporaryDirectory()
        os.makedirs(SCREENSHOTS, exist_ok=True)

    @classmethod
    def tearDownClass(cls):
        cls.display.__exit__(None, None, None)
        cls.data_home.cleanup()

    def setUp(self):
        self.server = None
        self.run = None

    def tearDown(self):
        if self.run is not None:
            self.run.close()
        self.stop_server()

    def start_server(self, routes):
        self.server = TestServer(APP_PORT, self.reports)
        self.server.routes.update({path: (page, {}) for path, page in routes.items()})

    def stop_server(self):
        if self.server is not None:
            self.server.stop()
            self.server = None

    def start_client(self, language):
        self.run = ClientRun([CLIENT], self.display, self.data_home.name, self.reports, env={"LANGUAGE": language})
        return self.run

    def page_text(self, *expected, pattern=None, timeout=PAGE_TIMEOUT):
        """The window's text once it holds every text of `expected` (and matches `pattern`)."""
        deadline = time.monotonic() + timeout
        text = ""
        while time.monotonic() < deadline:
            text = desktop.copy_text(self.display.name, self.run.window)
            if all(part in text for part in expected) and (pattern is None or re.search(pattern, text)):
                return text
            time.sleep(0.5)
        self.fail(f"the client's page did not show {expected} {pattern or ''} within {timeout} s; it shows {text!r}")

    def save_screenshot(self, name):
        desktop.wait_until_rendered(self.display.name, self.run.window, PAGE_TIMEOUT)
        desktop.screenshot(self.display.name, os.path.join(SCREENSHOTS, name))

    def test_1_the_front_end_down_at_start_then_back_by_itself(self):
        run = self.start_client("es_ES.UTF-8")
        self.page_text("Quorix",
                       "No se puede acceder a Quorix ERP porque el servidor no responde.",
                       f"Dirección: {FRONT_END}",
                       "Reintentar",
                       "Quorix lo volverá a intentar por sí solo dentro de")
        self.save_screenshot("unreachable-es.png")

        self.start_server({"/": "front_end.html"})
        found = run.collect("front_end", timeout=RETRY_BOUND)
        self.assertEqual(found["front_end"]["href"], FRONT_END)
        self.assertEqual(self.run.close(), 0, run.stderr())
        self.run = None

    def test_2_the_front_end_down_while_the_client_runs_then_back_where_the_user_was(self):
        deep_routes = {"/": "go_deep.html", "/app/orders?id=7": "front_end.html"}
        self.start_server(deep_routes)
        run = self.start_client("en_GB.UTF-8")
        self.assertEqual(run.collect("front_end")["front_end"], {"href": DEEP_PAGE, "loads": 1})

        with self.subTest("F5 reloads the front end"):
            desktop.type_keys(self.display.name, run.window, "F5")
            self.assertEqual(run.collect("front_end")["front_end"], {"href": DEEP_PAGE, "loads": 2})

        self.stop_server()
        desktop.type_keys(self.display.name, run.window, "ctrl+r")
        with self.subTest("Ctrl+R reloads, and the failed reload shows the client's page"):
            self.page_text("Quorix ERP cannot be reached because the server is not answering.",
                           f"Address: {DEEP_PAGE}", "Try again", "Quorix will try again by itself in")
            self.save_screenshot("unreachable-en.png")

        self.start_server(deep_routes)
        with self.subTest("back by itself at the address that failed, with the session and the login kept"):
            self.assertEqual(run.collect("front_end", timeout=RETRY_BOUND)["front_end"], {"href": DEEP_PAGE, "loads": 3})
            page_requests = [cookie for path, cookie in self.server.requests if path == "/app/orders?id=7"]
            self.assertIn("quorix_login=kept", page_requests[-1] or "")
        self.assertEqual(self.run.close(), 0, run.stderr())
        self.run = None

    def test_3_try_again_does_not_wait_for_the_next_attempt(self):
        run = self.start_client("es")
        # Attempts after 2, 5 and 10 s fail; then the page says that the next one is half a
        # minute away, and the button must not wait for it.
        self.page_text("Reintentar", pattern=r"dentro de (2[5-9]|30) s\.", timeout=2 * LONGEST_PAUSE + PAGE_TIMEOUT)
        self.start_server({"/": "front_end.html"})
        pressed = time.monotonic()
        desktop.type_keys(self.display.name, run.window, "Return")
        found = run.collect_timed("front_end", timeout=LONGEST_PAUSE)
        self.assertEqual(found["front_end"][0]["href"], FRONT_END)
        # At least 25 s were left before the automatic attempt; the button takes about one.
        self.assertLess(found["front_end"][1] - pressed, 15,
                        "the front end came with the button, not with the next automatic attempt")
        self.assertEqual(self.run.close(), 0, run.stderr())
        self.run = None
