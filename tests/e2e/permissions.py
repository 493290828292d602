"""End-to-end tests of permissions on the real client: a page's ask for notifications put
to the user in a native dialog that names the site, read and answered through the
client's accessibility tree as a screen reader does it (scripts/lib/accessible.py); the
answer given to the page and, after a restart on the same browsing data, known to the
page from the start and given again without asking."""

import contextlib
import tempfile

import accessible
import desktop
from harness import APP_PORT, ClientRun, Route, start_reports
from native_widgets import NativeWidgetsTest

CLIENT = None  # set by e2e.py
SITE = f"http://127.0.0.1:{APP_PORT}"


class Permissions(NativeWidgetsTest):
    """A row per case: the language of the dialog, the question it asks, the button the
    user presses (none: the user closes the client's window with the dialog up), what the
    page is answered, and what it knows at the start after a restart. The engine shows a
    page a denial as an ask not yet made (its permission "default", its query "prompt"),
    so that a site cannot tell it was turned down; its next ask is denied all the same.
    With no answer, the ask is put to the user again after the restart."""

    UNASKED = {"permission": "default", "query": "prompt"}
    CASES = [
        # (name, language, question, button, answer, what the page knows after a restart)
        ("allowed and remembered", "en_GB.UTF-8", f"{SITE} wants to show notifications.", "Allow", "granted",
         {"permission": "granted", "query": "granted"}),
        ("denied and remembered", "es_ES.UTF-8", f"{SITE} quiere mostrar notificaciones.", "Denegar", "denied",
         UNASKED),
        ("the window closed with the dialog up", "en_GB.UTF-8", f"{SITE} wants to show notifications.", None, None,
         UNASKED),
    ]

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.server.routes["/"] = Route("notification_permission.html")

    def test_a_notification_ask_is_put_to_the_user_once_and_remembered_across_a_restart(self):
        for name, language, question, button, answer, restarted in self.CASES:
            with self.subTest(name):
                self.run_case(language, question, button, answer, restarted)

    def run_case(self, language, question, button, answer, restarted):
        data_home = self.enterContext(tempfile.TemporaryDirectory())
        env = {**self.bus.env, "LANGUAGE": language}

        with self.start(data_home, env) as (run, tree):
            self.assertEqual(run.collect("before")["before"], self.UNASKED)
            self.ask(run)
            tree.wait_for(accessible.LABEL, question)
            if button is not None:
                tree.press(button)
                self.assertEqual(run.collect("answer")["answer"], answer)
                tree.wait_until_gone(accessible.LABEL, question)

        with self.start(data_home, env) as (run, tree):
            self.assertEqual(run.collect("before")["before"], restarted)
            self.ask(run)
            if answer is None:
                tree.wait_for(accessible.LABEL, question)
                return
            # Answered with no one pressing anything: no dialog was waiting for the user.
            self.assertEqual(run.collect("answer")["answer"], answer)
            self.assertEqual(tree.find(accessible.LABEL, question), [])

    def ask(self, run):
        """Has the page ask, in answer to a key the user presses: the engine drops an ask
        made without the user. A letter: a space could press the dialog's focused button."""
        desktop.type_keys(self.display.name, run.window, "x")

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
