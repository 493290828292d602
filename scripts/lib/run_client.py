"""Starts the client and reports its exit status.

With a display the client runs until the user closes its window. Without one it runs on
a virtual X server, with a window manager where one is installed: once its window has
rendered the page, the screen is saved as a PNG, the window is closed by a real close
request, and the client's exit status is reported. Ctrl+C closes the window the same way
(or ends the client if it has none yet), leaves no process behind and ends with status 130.

usage: run_client.py CLIENT SCREENSHOT"""

import os
import signal
import subprocess
import sys

import desktop

TITLE = "Quorix"
START_TIMEOUT = 60
RENDER_TIMEOUT = 60
EXIT_TIMEOUT = 30
INTERRUPTED = 130  # the status a shell gives a program ended by Ctrl+C


def run_on_virtual_display(client, screenshot_path):
    with desktop.VirtualDisplay(window_manager=True) as display:
        process = subprocess.Popen([client], env={**os.environ, "DISPLAY": display.name}, start_new_session=True)
        window = None
        try:
            window = desktop.wait_for_window(display.name, TITLE, START_TIMEOUT, process)
            if window is None:
                print(f"no window titled {TITLE!r} appeared", file=sys.stderr)
                return process.wait(timeout=EXIT_TIMEOUT) if process.poll() is not None else 1
            if not desktop.wait_until_rendered(display.name, window, RENDER_TIMEOUT):
                print("the page did not finish rendering; saving the screen as it is", file=sys.stderr)
            os.makedirs(os.path.dirname(screenshot_path) or ".", exist_ok=True)
            desktop.screenshot(display.name, screenshot_path)
            print(f"screenshot saved to {screenshot_path}")
            desktop.request_close(display.name, window)
            return process.wait(timeout=EXIT_TIMEOUT)
        except KeyboardInterrupt:
            if window is not None and process.poll() is None:
                desktop.request_close(display.name, window)
                try:
                    process.wait(timeout=EXIT_TIMEOUT)
                except subprocess.TimeoutExpired:
                    pass
            raise
        finally:
            desktop.stop(process)


def interrupt_once(signum, frame):
    # A second Ctrl+C must not cut the clean-up short.
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    raise KeyboardInterrupt


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    client, screenshot_path = argv[1], argv[2]
    signal.signal(signal.SIGINT, interrupt_once)
    try:
        if os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY"):
            status = subprocess.run([client]).returncode
        else:
            status = run_on_virtual_display(client, screenshot_path)
    except KeyboardInterrupt:
        print("\ninterrupted: the client has been closed", file=sys.stderr)
        return INTERRUPTED
    print(f"quorix exited with status {status}")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
