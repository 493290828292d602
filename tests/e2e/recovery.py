"""End-to-end test of a page whose web process ended: the real client on a virtual X
server, its WebKitWebProcess killed under it. The client's own page says the page stopped,
and the front end comes back by itself, still signed in."""

import os
import queue
import signal
import tempfile
import unittest

import desktop
from harness import APP_PORT, ClientRun, Route, TestServer

CLIENT = None  # set by e2e.py
FRONT_END = f"http://127.0.0.1:{APP_PORT}/"
PAGE_TIMEOUT = 30  # seconds for the client's page to show
# How long the front end takes to answer once the process was killed: the client's page
# stays while its reload waits, long enough to be read.
SLOW_ANSWER = 4
LOGIN = "quorix_login=kept"  # the cookie front_end.html sets


def web_processes(root):
    """The WebKitWebProcess processes among the descendants of `root`, however deep the
    engine's sandbox puts them."""
    parents = {pid: parent for pid, parent, _ in desktop.live_processes()}
    found = []
    for pid in parents:
        ancestor = parents.get(pid)
        while ancestor not in (None, 0, 1, root):
            ancestor = parents.get(ancestor)
        if ancestor != root:
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                program = cmdline.read().split(b"\0")[0]
        except OSError:
            continue
        if program.endswith(b"WebKitWebProcess"):
            found.append(pid)
    return found


class KilledWebProcess(unittest.TestCase):
    def setUp(self):
        self.display = desktop.VirtualDisplay(window_manager=True).__enter__()
        self.addCleanup(self.display.__exit__, None, None, None)
        data_home = tempfile.TemporaryDirectory()
        self.addCleanup(data_home.cleanup)
        self.reports = queue.Queue()
        self.server = TestServer(APP_PORT, self.reports)
        self.addCleanup(self.server.stop)
        self.server.routes["/"] = ("front_end.html", {})
        self.run = ClientRun([CLIENT], self.display, data_home.name, self.reports, env={"LANGUAGE": "en"})
        self.addCleanup(desktop.stop, self.run.process)

    def test_the_clients_page_then_the_front_end_back_by_itself_still_signed_in(self):
        run = self.run
        self.assertEqual(run.collect("front_end")["front_end"]["href"], FRONT_END)
        killed = web_processes(run.process.pid)
        self.assertTrue(killed, "the client runs a WebKitWebProcess")
        requests_before = len(self.server.requests)
        self.server.routes["/"] = Route("front_end.html", delay=SLOW_ANSWER)
        for pid in killed:
            os.kill(pid, signal.SIGKILL)

        run.shown_text("The Quorix ERP page stopped.", timeout=PAGE_TIMEOUT)
        self.assertEqual(run.collect("front_end")["front_end"]["href"], FRONT_END,
                         "the front end is back by itself")
        reloads = [cookie for path, cookie in self.server.requests[requests_before:] if path == "/"]
        self.assertTrue(reloads, "the front end was loaded again")
        self.assertIn(LOGIN, reloads[0] or "", "the cookie set before the kill is sent again")
        status = run.process.poll()
        self.assertIsNone(status, f"the client still runs: {run.stderr()}")
        self.assertEqual(run.close(), 0, run.stderr())


if __name__ == "__main__":
    raise SystemExit("run through tests/e2e/e2e.py")
