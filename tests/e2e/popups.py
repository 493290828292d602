"""End-to-end tests of what a browser gives a page and WebKitGTK leaves to the client:
new windows for window.open and target="_blank" links, Ctrl+P and Ctrl+F. The real
client on a virtual X server against a loopback server (pages/popups.html, whose
pop-ups load pages/popup.html); one start of the client per row, and each row checks
what the user sees: windows on the screen, and what the pages in them report."""

import collections
import tempfile
import time

import accessible
import desktop
import real_input
from harness import APP_PORT, REPORT_TIMEOUT, ClientRun, start_reports
from native_widgets import NativeWidgetsTest
from x11 import Display

CLIENT = None  # set by e2e.py
FRONT_END = f"http://127.0.0.1:{APP_PORT}/"
PRINT_DIALOG_TITLE = "Print"  # GTK's own, in the C locale the tests run in
NEEDLE = "quorixneedle"
# The find bar as the accessibility tree shows it, in Spanish, the client's language for
# the C locale the tests run in (shell/page_tool_texts.cpp); pages/popups.html holds the
# needle three times.
FIND_ENTRY = "Buscar en la página"
NEEDLE_COUNT = "3 coincidencias"
# What the page of a pop-up has of the client's: nothing, as in WebView2's own pop-up.
NO_BRIDGE = {"bridge": "undefined", "host": "undefined", "ipc": "undefined"}
# What the host does with a call forged in a pop-up (pages/popup.js): it refuses the
# requests without an answer, and takes neither them nor the message, so none is dropped
# for its made-up invoke key either.
FORGED_REFUSED = {"call": "failed without a response", "asset": "failed without a response"}
DROPPED_CALL = "dropped a page call"


def popup_title(via):
    return f"Quorix pop-up {via}"


Row = collections.namedtuple("Row", "name act expected")


class NewWindowsPrintAndFind(NativeWidgetsTest):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.server.routes["/"] = ("popups.html",)
        cls.data_home = tempfile.TemporaryDirectory()
        cls.addClassCleanup(cls.data_home.cleanup)

    def window_shown(self, title):
        """Whether a top-level window titled `title` appears within the report time-out."""
        return desktop.wait_for_window(self.display.name, title, REPORT_TIMEOUT) is not None

    def window_gone(self, title):
        """Whether no window titled `title` is left within the report time-out."""
        display = Display(self.display.name)
        try:
            deadline = time.monotonic() + REPORT_TIMEOUT
            while display.find_window(title) is not None:
                if time.monotonic() > deadline:
                    return False
                time.sleep(0.1)
            return True
        finally:
            display.close()

    def size_of(self, title):
        display = Display(self.display.name)
        try:
            return display.geometry(display.find_window(title))[2:]
        finally:
            display.close()

    def script_popups(self, run, keys):
        """Two pop-ups opened by window.open: the page closes the first, the user the second."""
        seen = {}
        keys.tap("o")
        seen.update(run.collect("opened_1", "popup_open1", "forged_open1"))
        seen["shown"] = self.window_shown(popup_title("open1"))
        seen["size"] = self.size_of(popup_title("open1"))
        desktop.type_keys(self.display.name, desktop.wait_for_window(self.display.name, popup_title("open1"), 1), "c")
        seen["closed by window.close()"] = self.window_gone(popup_title("open1"))

        keys.focus(run.window)
        keys.tap("o")
        seen.update(run.collect("opened_2", "popup_open2"))
        desktop.request_close(self.display.name, desktop.wait_for_window(self.display.name, popup_title("open2"),
                                                                         REPORT_TIMEOUT))
        seen["closed by the user"] = self.window_gone(popup_title("open2"))
        seen["client still runs"] = run.process.poll() is None
        return seen

    def link_popup(self, run, keys):
        """A pop-up opened by a click on a target=_blank link, left open as the main window closes."""
        keys.move_pointer(*keys.centre(run.window))  # over the link, which fills most of the page
        keys.click(1)
        seen = run.collect("popup_link", "forged_link")
        seen["shown"] = self.window_shown(popup_title("link"))
        seen["exit status"] = run.close()
        seen["pop-up closed with the main window"] = self.window_gone(popup_title("link"))
        return seen

    def print_dialog(self, run, keys):
        """The print dialog, closed before the main window: while it is open, it is modal."""
        with keys.held("Control_L"):
            keys.tap("p")
        dialog = desktop.wait_for_window(self.display.name, PRINT_DIALOG_TITLE, REPORT_TIMEOUT)
        if dialog is not None:
            desktop.request_close(self.display.name, dialog)
        return {"print dialog shown": dialog is not None, "print dialog closed": self.window_gone(PRINT_DIALOG_TITLE)}

    def find_bar(self, run, keys):
        with keys.held("Control_L"):
            keys.tap("f")
        # Typed before the bar has the keyboard, the letters would go to the page.
        tree = accessible.Accessible(self.bus, run.process.pid)
        tree.wait_for(accessible.TEXT, FIND_ENTRY, REPORT_TIMEOUT)
        for letter in NEEDLE:
            keys.tap(letter)
        # The page sees the selection grow as the text is typed, letter by letter.
        deadline = time.monotonic() + REPORT_TIMEOUT
        selected = None
        while selected != NEEDLE and time.monotonic() < deadline:
            selected = run.collect("selected", timeout=max(deadline - time.monotonic(), 0.1))["selected"]
        count = tree.wait_for(accessible.LABEL, NEEDLE_COUNT, REPORT_TIMEOUT)
        return {"selected": selected, "match count": count["text"]}

    ROWS = (
        Row("window.open", script_popups, {
            "opened_1": True, "popup_open1": {**NO_BRIDGE, "opener": FRONT_END}, "forged_open1": FORGED_REFUSED,
            "shown": True, "size": (500, 400),
            "closed by window.close()": True,
            "opened_2": True, "popup_open2": {**NO_BRIDGE, "opener": FRONT_END}, "closed by the user": True,
            "client still runs": True, "exit status": 0}),
        # A target=_blank link has no opener, in every engine: it implies rel=noopener.
        Row("target=_blank link", link_popup, {
            "popup_link": {**NO_BRIDGE, "opener": None}, "forged_link": FORGED_REFUSED, "shown": True, "exit status": 0,
            "pop-up closed with the main window": True}),
        Row("Ctrl+P", print_dialog, {"print dialog shown": True, "print dialog closed": True, "exit status": 0}),
        Row("Ctrl+F", find_bar, {"selected": NEEDLE, "match count": NEEDLE_COUNT, "exit status": 0}),
    )

    def test_rows(self):
        for row in self.ROWS:
            with self.subTest(row.name):
                run = ClientRun([CLIENT], self.display, self.data_home.name, start_reports(self.server),
                                env=self.bus.env)
                seen = {}
                try:
                    ready = run.collect("ready")["ready"]
                    self.assertEqual(ready, {"bridge": "object"}, "the main window's page has the bridge")
                    with real_input.Desktop(self.display.name) as keys:
                        keys.focus(run.window)
                        run.collect("focused")
                        seen.update(row.act(self, run, keys))
                finally:
                    if "exit status" not in seen:
                        seen["exit status"] = run.close()
                seen["calls dropped"] = run.stderr().count(DROPPED_CALL)
                self.assertEqual(seen, {**row.expected, "calls dropped": 0}, run.stderr())
