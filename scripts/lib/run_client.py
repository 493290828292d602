"""Starts the client and reports its exit status.

With a display the client runs until the user closes its window. Without one it runs on
a virtual X server: once its window has rendered the page, the screen is saved as a PNG,
the window is closed by a real close request, and the client's exit status is reported.

usage: run_client.py CLIENT SCREENSHOT"""

import os
import subprocess
import sys

import desktop

TITLE = "Quorix"
START_TIMEOUT = 60
RENDER_TIMEOUT = 60
EXIT_TIMEOUT = 30


def run_on_virtual_display(client, screenshot_path):
    with desktop.VirtualDisplay() as display:
        process = subprocess.Popen([client], env={**os.environ, "DISPLAY": display.name})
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
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    client, screenshot_path = argv[1], argv[2]
    if os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY"):
        status = subprocess.run([client]).returncode
    else:
        status = run_on_virtual_display(client, screenshot_path)
    print(f"quorix exited with status {status}")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
