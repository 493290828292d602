#!/usr/bin/env python3
"""Starts quorix.exe under Wine, which has no WebView2 Runtime, and checks what the user
sees: the task dialog with its title, its three paragraphs and its one OK button; then
presses OK and checks that the client ends with status 101 and the setup failure on
standard error.

Usage: missing_runtime_test.py <wine> <quorix.exe> <window_texts.exe> [--screenshot PNG]
Needs WINEPREFIX and DISPLAY (scripts/with-wine sets both).
"""
import subprocess
import sys
import time

DOWNLOAD = "https://developer.microsoft.com/en-us/microsoft-edge/webview2/"
CONTENT = (
    "Could not find the WebView2 Runtime.\\n\\n"
    f'Make sure it is installed or download it from <A HREF="{DOWNLOAD}">{DOWNLOAD}</A>\\n\\n'
    "You may have it installed on another user account, but it is not available for this one."
)
FAILURE_LINE = "Failed to setup app: the WebView2 Runtime is not installed"
DIALOG_TIMEOUT = 120
EXIT_TIMEOUT = 60


def read_dialogs(wine, helper, *arguments):
    """The helper's lines, and whether it found the "Error" dialog."""
    run = subprocess.run([wine, helper, *arguments], capture_output=True, text=True, timeout=60)
    return run.stdout.splitlines(), run.returncode == 0


def wait_for_dialog(wine, helper, client):
    deadline = time.monotonic() + DIALOG_TIMEOUT
    while time.monotonic() < deadline:
        if client.poll() is not None:
            sys.exit(f"FAIL: the client ended with status {client.returncode} before showing the dialog")
        lines, found = read_dialogs(wine, helper)
        if found:
            return lines
        time.sleep(1)
    sys.exit(f"FAIL: no dialog titled \"Error\" within {DIALOG_TIMEOUT} s")


def check(condition, message, failures):
    print(("ok   " if condition else "FAIL ") + message)
    if not condition:
        failures.append(message)


def main():
    wine, client_exe, helper = sys.argv[1:4]
    screenshot = sys.argv[5] if len(sys.argv) > 5 and sys.argv[4] == "--screenshot" else None
    client = subprocess.Popen([wine, client_exe], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    failures = []
    try:
        lines = wait_for_dialog(wine, helper, client)
        # Give the dialog a moment to finish painting before it is pictured.
        time.sleep(2)
        if screenshot:
            subprocess.run(["import", "-window", "root", screenshot], check=True)
        print("\n".join(lines))
        dialogs = [line for line in lines if line.startswith("dialog ")]
        check(dialogs == ["dialog #32770: Error"], "exactly one dialog, titled \"Error\"", failures)
        texts = [line.split(": ", 1)[1] for line in lines if line.startswith("control ")]
        check(CONTENT in texts, "its content: the three paragraphs, the link to the download page", failures)
        buttons = [line for line in lines if line.startswith("control Button: ")]
        check(buttons == ["control Button: OK"], "one button, OK", failures)

        read_dialogs(wine, helper, "--press-ok")
        _, stderr = client.communicate(timeout=EXIT_TIMEOUT)
    except subprocess.TimeoutExpired:
        client.kill()
        sys.exit("FAIL: the client did not end after OK")
    check(client.returncode == 101, f"exit status 101 after OK (got {client.returncode})", failures)
    check(FAILURE_LINE in stderr.splitlines(), f"standard error has \"{FAILURE_LINE}\" (got {stderr!r})", failures)
    print(f"{5 - len(failures)} passed, {len(failures)} failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
