"""A desktop for the client where the machine has no display: a virtual X server (Xvfb),
waiting for a window and for its page to render, screenshots, and a real close request."""

import os
import subprocess
import tempfile
import time

from x11 import Display


class VirtualDisplay:
    """An Xvfb server on a free display number, for the life of a `with` block."""

    def __init__(self, width=1366, height=768):
        self._size = f"{width}x{height}x24"
        self.name = None
        self._server = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        # -displayfd: Xvfb picks a free display number and writes it once it accepts clients.
        # -noreset: no server reset (and refused connections) whenever the last client leaves.
        self._server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self._size, "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as reader:
            number = reader.readline().strip()
        if not number:
            self._server.kill()
            raise RuntimeError("Xvfb did not start")
        self.name = f":{number}"
        return self

    def __exit__(self, *exc):
        self._server.terminate()
        self._server.wait(timeout=10)


def wait_for_window(display_name, title, timeout, process=None):
    """The id of the top-level window titled `title`, once it exists; None on time-out or
    when `process` ends first."""
    display = Display(display_name)
    try:
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            window = display.find_window(title)
            if window is not None:
                return window
            if process is not None and process.poll() is not None:
                return None
            time.sleep(0.1)
        return None
    finally:
        display.close()


def _capture(display_name, window, path):
    subprocess.run(["import", "-display", display_name, "-window", str(window), path],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    summary = subprocess.run(["identify", "-format", "%[fx:standard_deviation] %#", path],
                             check=True, capture_output=True, text=True).stdout.split()
    return float(summary[0]), summary[1]


def wait_until_rendered(display_name, window, timeout):
    """Waits until the window shows something (its pixels are not all one colour) and
    two captures half a second apart are identical. Returns whether that happened."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "window.png")
        deadline = time.monotonic() + timeout
        previous = None
        while time.monotonic() < deadline:
            spread, signature = _capture(display_name, window, path)
            if spread > 0.01 and signature == previous:
                return True
            previous = signature if spread > 0.01 else None
            time.sleep(0.5)
        return False


def screenshot(display_name, path):
    """Saves the whole screen as a PNG."""
    subprocess.run(["import", "-display", display_name, "-window", "root", path], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def request_close(display_name, window):
    """Asks the window to close as a window manager does for the user's close button."""
    display = Display(display_name)
    try:
        display.request_close(window)
    finally:
        display.close()
