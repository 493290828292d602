"""End-to-end tests of permissions on the real client: a page's ask for notifications put
to the user in a native dialog that names the site, read and answered through the
client's accessibility tree as a screen reader does it (scripts/lib/accessible.py); the
answer given to the page and, after a restart on the same browsing data, known to the
page from the start and given again without asking."""

import contextlib
import tempfile
import unittest

import accessible
import desktop
from harness import APP_PORT, ClientRun, Route, TestServer, start_reports

CLIENT = None  # set by e2e.py
SITE = f"http://127.0.0.1:{APP_PORT}"


class Permissions(unittest.TestCase):
    """A row per case: the language of the dialog, the question it asks, the button the
    user presses, and what the page is answered then and after a restart."""

    CASES = [
        # (name, language, question, button, answer)
        ("allowed and remembered", "en_GB.UTF-8", f"{SITE} wants to show notifications.", "Allow", "granted"),
        ("denied and remembered", "es_ES.UTF-8", f"{SITE} quiere mostrar notificaciones.", "Denegar", "denied"),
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
        cls.server.routes["/"] = Route("notification_permission.html")

    def test_a_notification_ask_is_put_to_the_user_once_and_remembered_across_a_restart(self):
        for name, language, question, button, answer in self.CASES:
            with self.subTest(name):
                self.run_case(language, question, button, answer)

    def run_case(self, language, question, button, answer):
        data_home = self.enterContext(tempfile.TemporaryDirectory())
        env = {**self.bus.env, "LANGUAGE": language}

        with self.start(data_home, env) as (run, tree):
            self.assertEqual(run.collect("before")["before"], {"permission": "default", "query": "prompt"})
            tree.wait_for(accessible.LABEL, question)
            tree.press(button)
            self.assertEqual(run.collect("answer")["answer"], answer)
            tree.wait_until_gone(accessible.LABEL, question)

        with self.start(data_home, env) as (run, tree):
            self.assertEqual(run.collect("before")["before"], {"permission": answer, "query": answer})
            # Answered with no one pressing anything: no dialog was waiting for the user.
            self.assertEqual(run.collect("answer")["answer"], answer)
            self.assertEqual(tree.find(accessible.LABEL, question), [])

    @contextlib.contextmanager
    def start(self, data_home, env):
        """The client on the case's browsing data, with its accessibility tree; closed at
        the end of the block, where it must end with status 0."""
        run = ClientRun([CLIENT], self.display, data_home, start_reports(self.server), env=env)
        try:
            yield run, accessible.Accessible(self.bus, run.process.pid)
        finally:
            status = run.close()
        self.assertEqual(status, 0, run.stderr())
