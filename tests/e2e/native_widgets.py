"""What the end-to-end cases that read the client's native widgets share: a virtual
display, a session bus on which the client publishes its accessibility tree
(scripts/lib/accessible.py), and the test server of the application origin."""

import unittest

import accessible
import desktop
from harness import APP_PORT, TestServer


class NativeWidgetsTest(unittest.TestCase):
    """One display, one accessibility bus and one server at the application origin for
    the class: `display`, `bus` and `server`."""

    @classmethod
    def setUpClass(cls):
        # Each part is undone even when a later one cannot start.
        cls.display = desktop.VirtualDisplay().__enter__()
        cls.addClassCleanup(cls.display.__exit__, None, None, None)
        cls.bus = accessible.AccessibilityBus(cls.display.name).__enter__()
        cls.addClassCleanup(cls.bus.__exit__, None, None, None)
        cls.server = TestServer(APP_PORT)
        cls.addClassCleanup(cls.server.stop)
