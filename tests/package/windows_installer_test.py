#!/usr/bin/env python3
"""The Windows installer under Wine, as a user and an administrator would meet it.

First its WebView2 runtime check, against registrations planted in the Wine registry
(Wine has no runtime of its own): the interactive installer either tells the user in the
client's words or goes straight to its first page. Then a silent install, which goes on
without the runtime (silent installs are for deployment, where the runtime is deployed
on its own and the client tells the user at start if it is still missing): the files,
the Start-menu shortcut, the Uninstall entry read back with `reg query`, and the
installed quorix.exe starting and showing the missing-runtime dialog (through
tests/windows/missing_runtime_test.py). Then an upgrade over a planted older install,
which must land in place, with the desktop shortcut asked for on the command line. Then
the silent uninstall, which must remove the files, the shortcuts and the entry and keep
the browsing data; last one with /REMOVEDATA (the uninstaller's "Also remove my data"),
which must remove that too.

Given the folder of tests/package/make-signing-certificate, the installer is a signed one,
and the uninstaller it writes must carry a valid signature of that certificate too.

Usage: windows_installer_test.py <setup.exe> <quorix.exe it installs> <window_texts.exe> [certificate folder]
Needs WINEPREFIX and DISPLAY (scripts/with-wine sets both).
"""
import re
import sys
from pathlib import Path, PureWindowsPath

import pefile

ROOT = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(ROOT / "tests" / "windows"))
from missing_runtime_test import CONTENT, DOWNLOAD  # noqa: E402

import wine_tools  # noqa: E402
from checks import Checks  # noqa: E402
from signatures import check_signature  # noqa: E402
from wine_tools import (folders, keep_shortcuts_in_prefix, registry_values, shortcut_names,  # noqa: E402
                        starts_without_runtime, uninstall, unix_path, wine)

PRODUCT, VERSION, APP_ID = "Quorix", "0.1.0", "com.quorix.desktop"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorix"
WEBVIEW2_CLIENT = r"Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
# The client's dialog text, as the helper prints it, with the link as the plain address a
# message box can show, and the installer's question after it.
RUNTIME_MESSAGE = (CONTENT.replace(f'<A HREF="{DOWNLOAD}">{DOWNLOAD}</A>', DOWNLOAD)
                   + f"\\n\\nInstall {PRODUCT} anyway?")
RT_MANIFEST = 24

# (what, [(registration key prefix, "pv", whether the runtime library is there)], found)
RUNTIME_CASES = [
    ("no registration", [], False),
    ("machine-wide in the 32-bit view, library present",
     [(r"HKEY_LOCAL_MACHINE\SOFTWARE\WOW6432Node", "120.0.2210.91", True)], True),
    ("per-user with version 0.0.0.0 (an uninstalled runtime)",
     [(r"HKEY_CURRENT_USER\SOFTWARE", "0.0.0.0", True)], False),
    ("per-user, library missing", [(r"HKEY_CURRENT_USER\SOFTWARE", "120.0.2210.91", False)], False),
    ("an uninstalled machine-wide one, then a per-user one",
     [(r"HKEY_LOCAL_MACHINE\SOFTWARE", "0.0.0.0", True),
      (r"HKEY_CURRENT_USER\SOFTWARE\WOW6432Node", "121.0.2277.83", True)], True),
]

check = Checks()


def version_strings(exe):
    pe = pefile.PE(str(exe))
    try:
        return {key.decode(): value.decode()
                for info in pe.FileInfo[0] if info.Key == b"StringFileInfo"
                for table in info.StringTable for key, value in table.entries.items()}
    finally:
        pe.close()


def requested_execution_level(exe):
    """The level the program's manifest asks Windows to run it at."""
    pe = pefile.PE(str(exe))
    try:
        manifests = [entry for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries if entry.id == RT_MANIFEST]
        language = manifests[0].directory.entries[0].directory.entries[0]
        text = pe.get_data(language.data.struct.OffsetToData, language.data.struct.Size).decode()
    finally:
        pe.close()
    found = re.search(r'<requestedExecutionLevel level="(\w+)"', text)
    return found and found.group(1)


def first_screen(setup, helper):
    """The lines of the first window the installer shows, started as a user would: the
    runtime message or its first page."""
    return wine_tools.first_screen([str(setup)], helper, lambda lines: any(
        "WebView2" in line or line == "control Button: Cancel" for line in lines))


def import_registry(lines):
    """Imports registry keys and values written as a .reg file."""
    reg_file = PureWindowsPath("C:\\registry-import.reg")
    unix_path(reg_file).write_text("\r\n".join(["REGEDIT4", "", *lines, ""]), encoding="latin-1")
    wine("reg", "import", str(reg_file))


def plant_runtime(case_number, registrations):
    """Writes the registrations and runtime folders of one case; returns the .reg lines
    that delete the keys again."""
    added, deleted = [], []
    for number, (prefix, version, with_library) in enumerate(registrations):
        location = PureWindowsPath(f"C:\\webview2-stand-in\\{case_number}-{number}")
        if with_library:
            library = unix_path(location) / version / "EBWebView" / "x64" / "EmbeddedBrowserWebView.dll"
            library.parent.mkdir(parents=True)
            library.write_bytes(b"")
        key = f"{prefix}\\{WEBVIEW2_CLIENT}"
        escaped_location = str(location).replace("\\", "\\\\")
        added += [f"[{key}]", f'"pv"="{version}"', f'"location"="{escaped_location}"', ""]
        deleted += [f"[-{key}]", ""]
    if added:
        import_registry(added)
    return deleted


def check_runtime_lookup(setup, helper):
    for case_number, (what, registrations, found) in enumerate(RUNTIME_CASES):
        deleted = plant_runtime(case_number, registrations)
        try:
            lines = first_screen(setup, helper)
        finally:
            if deleted:
                import_registry(deleted)
        texts = [line.split(": ", 1)[1] for line in lines if line.startswith("control Static: ")]
        if found:
            check("control Button: Cancel" in lines and not any("WebView2" in text for text in texts),
                  f"runtime check, {what}: no message, the first page", lines)
        else:
            check(RUNTIME_MESSAGE in texts, f"runtime check, {what}: the client's words with the address", lines)


def main():
    setup, built_exe, helper = (Path(argument).resolve() for argument in sys.argv[1:4])
    certificate_folder = sys.argv[4] if len(sys.argv) > 4 else None
    local, roaming, profile = folders("LOCALAPPDATA", "APPDATA", "USERPROFILE")
    keep_shortcuts_in_prefix(profile)
    install_dir = local / "Programs" / PRODUCT
    start_menu_link = unix_path(roaming / "Microsoft" / "Windows" / "Start Menu" / "Programs" / f"{PRODUCT}.lnk")
    desktop_link = unix_path(profile / "Desktop" / f"{PRODUCT}.lnk")
    installed_exe, uninstaller = unix_path(install_dir / "quorix.exe"), unix_path(install_dir / "uninstall.exe")
    data_marker = unix_path(local / APP_ID / "EBWebView" / "Local State")

    strings = version_strings(setup)
    check(strings.get("CompanyName") == version_strings(built_exe)["CompanyName"] == "quorix"
          and strings.get("ProductName") == PRODUCT and strings.get("ProductVersion") == VERSION
          and strings.get("FileVersion") == VERSION,
          "the installer's file properties come from the version block", strings)

    level = requested_execution_level(setup)
    check(level == "asInvoker", "the installer asks for no elevation (asInvoker)", level)

    check_runtime_lookup(setup, helper)

    wine(str(setup), "/S")
    check(installed_exe.read_bytes() == built_exe.read_bytes() and uninstaller.is_file(),
          f"silent install: quorix.exe and uninstall.exe in {install_dir}")
    if certificate_folder:
        check_signature(check, uninstaller, certificate_folder)
    check(start_menu_link.is_file() and shortcut_names(start_menu_link, install_dir / "quorix.exe"),
          "a Start-menu shortcut to the installed quorix.exe")
    check(not desktop_link.exists(), "no desktop shortcut unless asked for")
    entry = registry_values(UNINSTALL_KEY) or {}
    expected = {
        "DisplayName": PRODUCT, "DisplayVersion": VERSION, "Publisher": "quorix",
        "DisplayIcon": f"{install_dir}\\quorix.exe,0", "InstallLocation": str(install_dir),
        "UninstallString": f'"{install_dir}\\uninstall.exe"',
        "QuietUninstallString": f'"{install_dir}\\uninstall.exe" /S',
    }
    check({name: entry.get(name) for name in expected} == expected, "the Uninstall entry's values", entry)

    started, output = starts_without_runtime(install_dir / "quorix.exe", helper)
    check(started, "the installed quorix.exe starts: the missing-runtime dialog, status 101", output)

    # An older version in the same place: the upgrade must replace it there.
    installed_exe.write_bytes(b"an older quorix.exe")
    wine("reg", "add", UNINSTALL_KEY, "/v", "DisplayVersion", "/d", "0.0.9", "/f")
    wine(str(setup), "/S", "/DESKTOPSHORTCUT")
    entry = registry_values(UNINSTALL_KEY) or {}
    check(installed_exe.read_bytes() == built_exe.read_bytes() and entry.get("DisplayVersion") == VERSION
          and entry.get("InstallLocation") == str(install_dir), "an upgrade replaces the older install in place", entry)
    check(desktop_link.is_file() and shortcut_names(desktop_link, install_dir / "quorix.exe"),
          "a desktop shortcut when asked for (/DESKTOPSHORTCUT)")

    data_marker.parent.mkdir(parents=True, exist_ok=True)
    data_marker.write_text("{}")
    uninstall(install_dir)
    check(not installed_exe.parent.exists(), f"silent uninstall removes {install_dir}")
    check(registry_values(UNINSTALL_KEY) is None, "silent uninstall removes the Uninstall entry")
    check(not start_menu_link.exists() and not desktop_link.exists(), "silent uninstall removes both shortcuts")
    check(data_marker.is_file(), f"silent uninstall keeps the browsing data in {local / APP_ID}")

    wine(str(setup), "/S")
    data_folder = data_marker.parent.parent
    uninstall(install_dir, ["/REMOVEDATA"])
    check(not installed_exe.parent.exists() and not data_folder.exists(),
          "uninstalling with /REMOVEDATA (the box ticked) removes the browsing data too")

    check.finish("installer")


if __name__ == "__main__":
    main()
