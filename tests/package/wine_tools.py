"""What the Windows package tests do in a Wine prefix: run programs, find the prefix's
folders on Linux, read the registry and shortcuts, read dialogs, and run the per-user
installer's uninstaller to its end. Needs WINEPREFIX and DISPLAY (scripts/with-wine sets
both)."""
import os
import subprocess
import sys
import time
from pathlib import Path, PurePath, PureWindowsPath

ROOT = Path(__file__).resolve().parent.parent.parent
WINE = "/usr/lib/wine/wine64"
WINE_RUN = str(ROOT / "scripts" / "wine-run")
WAIT = 120  # seconds for a window to show or a process to finish its work


def wine(*arguments):
    """A Windows program run to its end; its standard output."""
    run = subprocess.run([WINE_RUN, *arguments], capture_output=True, text=True, timeout=WAIT)
    if run.returncode != 0:
        raise AssertionError(f"{arguments} ended with status {run.returncode}: {run.stderr}")
    return run.stdout


def unix_path(windows_path):
    """Where a path of a Wine drive is on Linux: through the prefix's drive links."""
    return Path(os.environ["WINEPREFIX"], "dosdevices", windows_path.drive.lower(), *windows_path.parts[1:])


def windows_path(path):
    """A Linux path as Windows programs in the prefix name it: through Wine's drive Z:."""
    return PureWindowsPath("Z:\\", *PurePath(path).parts[1:])


def folders(*variables):
    """The folders the Windows environment variables name, e.g. "LOCALAPPDATA"."""
    echoed = wine("cmd", "/c", "echo " + ";".join(f"%{variable}%" for variable in variables))
    return [PureWindowsPath(folder) for folder in echoed.strip().split(";")]


def keep_shortcuts_in_prefix(profile):
    """Shortcuts would otherwise reach the Linux desktop: Wine's menu builder copies them
    into the desktop's menus, and it links the user's Desktop folder to the Linux one."""
    os.environ["WINEDLLOVERRIDES"] = os.environ.get("WINEDLLOVERRIDES", "") + ";winemenubuilder.exe=d"
    desktop = unix_path(profile / "Desktop")
    if desktop.is_symlink():
        desktop.unlink()
        desktop.mkdir()


def registry_values(key):
    """The values of a registry key as text (name -> data); None when the key is missing."""
    run = subprocess.run([WINE_RUN, "reg", "query", key], capture_output=True, text=True, timeout=WAIT)
    if run.returncode != 0:
        return None
    values = {}
    for line in run.stdout.splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[1].startswith("REG_"):
            values[parts[0]] = parts[2] if len(parts) == 3 else ""
    return values


def shortcut_names(link, target):
    """Whether the shell link names `target` (its bytes hold the path, in either encoding)."""
    data = link.read_bytes().lower()
    path = str(target).lower()
    return path.encode("latin-1") in data or path.encode("utf-16-le") in data


def dialog_lines(helper):
    """What the helper reads of the dialogs on the desktop, one line per window."""
    run = subprocess.run([WINE_RUN, helper], capture_output=True, text=True, timeout=WAIT)
    return run.stdout.splitlines()


def first_screen(command, helper, shown):
    """Starts a Windows program as a user would and returns the lines of the first dialog
    `shown` accepts (a function of the lines). The program is then ended."""
    program = subprocess.Popen([WINE, *command], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            if program.poll() is not None:
                raise AssertionError(f"{command} ended with status {program.returncode} without a window")
            lines = dialog_lines(helper)
            if shown(lines):
                return lines
            time.sleep(1)
        raise AssertionError(f"{command} showed nothing within {WAIT} s")
    finally:
        program.kill()
        program.wait()


def uninstaller_copies(install_dir):
    """The Linux process ids of the per-user uninstaller's copies at work on `install_dir`
    in this Wine prefix. uninstall.exe copies itself into the temporary folder (here
    %TEMP%\\~nsu1.tmp\\Un.exe), starts the copy with "_?=<install dir>\\" after its own
    arguments and ends at once; the copy does the work. Wine gives each process the
    Windows command line as its own, and the prefix tells this test's copies from those
    of another test running beside it."""
    marker = f"_?={install_dir}\\".encode()
    prefix = f"WINEPREFIX={os.environ['WINEPREFIX']}".encode()
    copies = []
    for process in Path("/proc").iterdir():
        try:
            if (marker in (process / "cmdline").read_bytes()
                    and prefix in (process / "environ").read_bytes().split(b"\0")):
                copies.append(int(process.name))
        except OSError:  # not a process, or one that has just ended
            continue
    return copies


def uninstall(install_dir, options=()):
    """Runs the per-user uninstaller silently and waits for its copy, which does the work,
    to end. Wine's CreateProcess returns once the new process has started, so the copy is
    running by the time the uninstaller has ended."""
    wine(str(install_dir / "uninstall.exe"), "/S", *options)
    deadline = time.monotonic() + WAIT
    while uninstaller_copies(install_dir):
        if time.monotonic() > deadline:
            raise AssertionError(f"the uninstaller's copy was still at work after {WAIT} s")
        time.sleep(0.2)


def starts_without_runtime(exe, helper):
    """Starts an installed quorix.exe in this prefix, which has no WebView2 runtime
    (tests/windows/missing_runtime_test.py): whether it showed the missing-runtime dialog
    and ended with status 101 after OK, and what that test printed."""
    run = subprocess.run([sys.executable, str(ROOT / "tests" / "windows" / "missing_runtime_test.py"), WINE_RUN,
                          str(exe), str(helper)], capture_output=True, text=True, timeout=4 * WAIT)
    return run.returncode == 0, run.stdout + run.stderr
