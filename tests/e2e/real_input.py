"""Real input for the end-to-end tests: keys, wheel steps and a drag with the pointer, sent
through the X server's XTEST extension, so the client receives them as if from the
devices."""

import contextlib
import time

import desktop
from x11 import Display

STEP_PAUSE = 0.03  # seconds between pointer moves, so each is seen as a move of its own
DRAG_STEPS = 20
HOVER_MOVES = 20   # small moves over the drop target before the release


class Desktop:
    """Input on one X display, for the life of a `with` block."""

    def __init__(self, display_name):
        self._display_name = display_name
        self._display = None

    def __enter__(self):
        self._display = Display(self._display_name)
        return self

    def __exit__(self, *exc):
        self._display.close()

    def centre(self, window):
        x, y, width, height = self._display.geometry(window)
        return x + width // 2, y + height // 2

    def focus(self, window):
        self._display.focus(window)

    def move_pointer(self, x, y):
        self._display.move_pointer(x, y)

    @contextlib.contextmanager
    def held(self, key):
        """Holds `key` (a keysym name) down for the `with` block."""
        self._display.key(key, True)
        try:
            yield
        finally:
            self._display.key(key, False)

    def tap(self, key):
        self._display.key(key, True)
        self._display.key(key, False)

    def click(self, button):
        self._display.button(button, True)
        self._display.button(button, False)

    def drag(self, source, title, target):
        """Drags from the middle of the window titled `title` of the process `source` to
        the point `target`, lingering over it before the release so that the window there
        can answer the drag. Returns the top-level window at `target` (looked up before
        the drag: during it, the drag's icon covers the pointer)."""
        window = desktop.wait_for_window(self._display_name, title, 30, source)
        if window is None:
            raise AssertionError(f"no window titled {title!r} to drag from")
        self.move_pointer(*target)
        target_window = self._display.top_window_at_pointer()
        start_x, start_y = self.centre(window)
        self.move_pointer(start_x, start_y)
        self._display.button(1, True)
        try:
            for step in range(1, DRAG_STEPS + 1):
                self.move_pointer(start_x + (target[0] - start_x) * step // DRAG_STEPS,
                                  start_y + (target[1] - start_y) * step // DRAG_STEPS)
                time.sleep(STEP_PAUSE)
            for move in range(HOVER_MOVES):
                self.move_pointer(target[0] + move % 2, target[1])
                time.sleep(STEP_PAUSE)
            return target_window
        finally:
            self._display.button(1, False)
