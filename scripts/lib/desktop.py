"""A desktop for the client where the machine has no display: a virtual X server (Xvfb),
with a small window manager where one is installed, waiting for a window and for its page
to render, screenshots, keys typed and text copied as a user would, and a real close
request. Every program started here runs in a session of its own, so Ctrl+C in a terminal
reaches only the Python program, which then ends them in order."""

import os
import shutil
import signal
import subprocess
import tempfile
import time

from x11 import Display


WINDOW_MANAGER = "openbox"  # small, and draws the frame with title, icon and caption buttons
WINDOW_MANAGER_TIMEOUT = 10
SETTLED_PIXELS = 2000  # a few changing characters, not a page still being drawn


class VirtualDisplay:
    """An Xvfb server on a free display number, for the life of a `with` block. With
    `window_manager`, the window manager runs on it too if it is installed, so windows get
    their frame and can be maximized; without it, windows stand bare on the screen."""

    def __init__(self, width=1366, height=768, window_manager=False):
        self._size = f"{width}x{height}x24"
        self._window_manager = window_manager
        self.name = None
        self._server = None
        self._manager = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        # -displayfd: Xvfb picks a free display number and writes it once it accepts clients.
        # -noreset: no server reset (and refused connections) whenever the last client leaves.
        self._server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self._size, "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_end)
        with os.fdopen(read_end) as reader:
            number = reader.readline().strip()
        if not number:
            self._server.kill()
            raise RuntimeError("Xvfb did not start")
        self.name = f":{number}"
        if self._window_manager and shutil.which(WINDOW_MANAGER):
            self._start_window_manager()
        return self

    def __exit__(self, *exc):
        for program in (self._manager, self._server):
            if program is not None:
                stop(program)

    def _start_window_manager(self):
        self._manager = subprocess.Popen([WINDOW_MANAGER, "--sm-disable"], env={**os.environ, "DISPLAY": self.name},
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        # Windows mapped before it runs would open without their frame: wait until it does.
        display = Display(self.name)
        try:
            deadline = time.monotonic() + WINDOW_MANAGER_TIMEOUT
            while not display.window_manager_running() and time.monotonic() < deadline:
                time.sleep(0.1)
        finally:
            display.close()


def stop(process, timeout=10):
    """Ends `process` and what it started in its session: asks them to terminate, kills
    what is left after `timeout` seconds, and waits for `process`."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            break
        try:
            process.wait(timeout=timeout)
            break
        except subprocess.TimeoutExpired:
            continue
    process.wait()
    # Helpers of the program (a web engine's own processes) may outlive it for a moment.
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def wait_for_session_end(session, timeout=15):
    """Waits until no live process is left in the session (process group) `session`; False
    on time-out. A web engine's processes finish their work after the program that
    started them has ended (the network process writes local storage to disk then), and
    a user's desktop lets them: stopping them at once would lose what a user keeps."""
    deadline = time.monotonic() + timeout
    while _live_members(session):
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.1)
    return True


def live_processes():
    """(pid, parent pid, process group) of every process that has not ended."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                # pid (comm) state ppid pgrp ...: comm may hold spaces and parentheses.
                fields = stat.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        if fields[0] != "Z":
            found.append((int(entry), int(fields[1]), int(fields[2])))
    return found


def _live_members(session):
    return [pid for pid, _, group in live_processes() if group == session]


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
    """Saves `window` as a PNG at `path` and returns how much its pixels vary (0: one
    colour, or a window that cannot be captured while a window manager maps it anew)."""
    if subprocess.run(["import", "-display", display_name, "-window", str(window), path],
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        return 0.0
    return float(subprocess.run(["identify", "-format", "%[fx:standard_deviation]", path],
                                check=True, capture_output=True, text=True).stdout)


def _changed_pixels(first, second):
    """How many pixels differ between two captures of the same size."""
    result = subprocess.run(["compare", "-metric", "AE", first, second, "null:"], capture_output=True, text=True)
    try:
        return float(result.stderr.split()[0])
    except (IndexError, ValueError):
        return float("inf")


def wait_until_rendered(display_name, window, timeout):
    """Waits until the window shows something (its pixels are not all one colour) and
    has settled: two captures half a second apart differ in at most a few pixels (a
    ticking clock or a blinking caret may go on changing). Returns whether that happened."""
    with tempfile.TemporaryDirectory() as folder:
        paths = [os.path.join(folder, "previous.png"), os.path.join(folder, "current.png")]
        deadline = time.monotonic() + timeout
        have_previous = False
        while time.monotonic() < deadline:
            spread = _capture(display_name, window, paths[1])
            if spread > 0.01 and have_previous and _changed_pixels(*paths) <= SETTLED_PIXELS:
                return True
            have_previous = spread > 0.01
            paths.reverse()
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


def type_keys(display_name, window, combination):
    """Types `combination` ("F5", "ctrl+r") into `window` as a user would."""
    display = Display(display_name)
    try:
        display.type_keys(window, combination)
    finally:
        display.close()


def copy_text(display_name, window):
    """The text a user gets by selecting everything in `window` and copying it (Ctrl+A,
    Ctrl+C), read back from the clipboard; "" while nothing has been copied yet (the
    program answers the keys in its own time)."""
    type_keys(display_name, window, "ctrl+a")
    type_keys(display_name, window, "ctrl+c")
    try:
        # Asked for as UTF-8 only: left to choose, xclip sometimes handed over the text's
        # Latin-1 form (the Spanish page's "ó" as the single byte 0xF3).
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"],
                                env={**os.environ, "DISPLAY": display_name}, capture_output=True, timeout=10)
    except subprocess.TimeoutExpired:
        return ""  # the clipboard's owner is still busy: the caller asks again
    return result.stdout.decode("utf-8", errors="replace") if result.returncode == 0 else ""
