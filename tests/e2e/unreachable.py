"""End-to-end tests of the client's own page for a front end that cannot be reached: the
real client on a virtual X server with a window manager, its front end's server stopped
and started under it. The page's text is read back as a user would copy it (Ctrl+A,
Ctrl+C), and a screenshot of each language is left in out/e2e/. The network's return is
reported by a network monitor of the tests' own (quorix_test_network_monitor, a GIO module
built into gio-modules/ next to the client)."""

import os
import queue
import re
import signal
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
        # Each part is undone even when a later one cannot start or another's undoing fails.
        cls.display = desktop.VirtualDisplay(window_manager=True).__enter__()
        cls.addClassCleanup(cls.display.__exit__, None, None, None)
        cls.data_home = tempfile.TemporaryDirectory()
        cls.addClassCleanup(cls.data_home.cleanup)
        os.makedirs(SCREENSHOTS, exist_ok=True)

    def setUp(self):
        # Each test's own reports: one a page of an earlier test sent late can never answer
        # this one's wait.
        self.reports = queue.Queue()
        self.server = None
        self.run = None
        # Cleanups run last added first, each one even when another raises: the client is
        # stopped, then the front end's port is freed for the next test whatever the close did.
        self.addCleanup(self.stop_server)
        self.addCleanup(self.stop_client)

    def stop_client(self):
        if self.run is not None:
            self.close_client()

    def close_client(self):
        """Closes the client's window and returns its exit status; the client is gone
        afterwards even when closing raises."""
        run, self.run = self.run, None
        return run.close()

    def start_server(self, routes):
        self.server = TestServer(APP_PORT, self.reports)
        self.server.routes.update({path: (page, {}) for path, page in routes.items()})

    def stop_server(self):
        server, self.server = self.server, None
        if server is not None:
            server.stop()

    def start_client(self, language, env=None):
        self.run = ClientRun([CLIENT], self.display, self.data_home.name, self.reports,
                             env={"LANGUAGE": language, **(env or {})})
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
        self.assertEqual(self.close_client(), 0, run.stderr())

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
        self.assertEqual(self.close_client(), 0, run.stderr())

    def assert_tries_at_once(self, act, what):
        """Waits until the client's page says that the next attempt is half a minute away
        (the attempts after 2, 5 and 10 s have failed), starts the front end's server, does
        `act` and checks that the front end came with it, not with the next attempt."""
        self.page_text(pattern=r"(dentro de|by itself in) (2[5-9]|30) s\.", timeout=2 * LONGEST_PAUSE + PAGE_TIMEOUT)
        self.start_server({"/": "front_end.html"})
        acted = time.monotonic()
        act()
        found = self.run.collect_timed("front_end", timeout=LONGEST_PAUSE)
        self.assertEqual(found["front_end"][0]["href"], FRONT_END)
        # At least 25 s were left before the automatic attempt; an attempt at once takes
        # a few seconds even on a loaded machine.
        self.assertLess(found["front_end"][1] - acted, 15,
                        f"the front end came with {what}, not with the next automatic attempt")

    def test_3_try_again_does_not_wait_for_the_next_attempt(self):
        run = self.start_client("es")
        self.assert_tries_at_once(lambda: desktop.type_keys(self.display.name, run.window, "Return"),
                                  "the button")
        self.assertEqual(self.close_client(), 0, run.stderr())

    def test_4_f5_and_ctrl_r_on_the_clients_page_try_at_once(self):
        run = self.start_client("en")
        for key in ("F5", "ctrl+r"):
            with self.subTest(key):
                self.assert_tries_at_once(lambda: desktop.type_keys(self.display.name, run.window, key), key)
                self.stop_server()
                # Its reload fails while the server is down: the client's page again.
                desktop.type_keys(self.display.name, run.window, "F5")
                self.page_text("Quorix ERP cannot be reached because the server is not answering.")
        self.assertEqual(self.close_client(), 0, run.stderr())

    def test_5_the_network_back_tries_at_once(self):
        # GLib's network monitor is chosen by name from GIO's modules: the tests' own one
        # reports the network back on SIGUSR1 (network_monitor_module.cpp).
        modules = os.path.join(os.path.dirname(CLIENT), "gio-modules")
        if not os.path.isfile(os.path.join(modules, "libquorix_test_network_monitor.so")):
            raise AssertionError(f"{modules} holds no test network monitor: build it with "
                                 "`cmake --build --preset e2e --target quorix_test_network_monitor`")
        run = self.start_client("en", env={"GIO_EXTRA_MODULES": modules, "GIO_USE_NETWORK_MONITOR": "quorix-test"})
        self.assert_tries_at_once(lambda: os.kill(run.process.pid, signal.SIGUSR1), "the network's return")
        self.assertEqual(self.close_client(), 0, run.stderr())
