#!/usr/bin/env python3
"""The per-machine MSI under Wine, as an administrator deploys it with msiexec.

First what the package says of itself (msiinfo): the upgrade code every version carries
and a 64-bit package. Then, in a prefix where the user has browsing data, a silent
install: the files in Program Files, the all-users Start-menu shortcut, no desktop
shortcut, the Add/Remove Programs entry read back with `reg query`, the product's icon,
the registration for the machine, and the installed quorix.exe starting and showing the
missing-runtime dialog (tests/windows/missing_runtime_test.py). Then upgrades to newer
versions built here with wixl from the same source and executable, each leaving one
product, at its version, with the desktop shortcut that DESKTOPSHORTCUT asked for or the
installed version had; the older version over the newest refused, in the package's
words; the silent removal, which must leave nothing it made (drive C: and the registry
compared with before the install, but for the Windows Installer's own empty folders);
and the browsing data as it was throughout. Last the per-user installer beside the MSI:
each removed in turn leaves the other whole.

Wine 8's installer takes the user's own Start menu and Desktop for a per-machine
(ALLUSERS=1) install, where Windows takes the all-users ones; the MSI's shortcut and the
per-user installer's would then be one file. Here the user's two shell folders name the
all-users ones, as Windows resolves them for such an install, except while the per-user
installer runs.

Usage: windows_msi_test.py <quorix-<version>-x64.msi> <quorix.exe it installs> <per-user setup.exe>
                           <window_texts.exe>
Needs WINEPREFIX and DISPLAY (scripts/with-wine sets both), and wixl and msiinfo.
"""
import contextlib
import os
import re
import subprocess
import sys
import tempfile
import uuid
from pathlib import Path, PureWindowsPath

from checks import Checks
from wine_tools import (ROOT, WAIT, WINE_RUN, first_screen, folders, keep_shortcuts_in_prefix, registry_values,
                        shortcut_names, starts_without_runtime, uninstall, unix_path, windows_path, wine)

PRODUCT, PUBLISHER, VERSION, APP_ID = "Quorix", "quorix", "0.1.0", "com.quorix.desktop"
# Every version ever shipped carries it: another would install beside them, not over them.
UPGRADE_CODE = "{4D8C58E4-50AB-4BB2-A45C-12402C47186A}"
SOURCE, ICON = ROOT / "packaging" / "windows" / "quorix.wxs", ROOT / "resources" / "icons" / "icon.ico"
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
PER_USER_ENTRY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorix"
INSTALLER_CLASSES = r"HKLM\Software\Classes\Installer"
MACHINE_PRODUCTS = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Installer\UserData\S-1-5-18\Products"
USER_SHELL_FOLDERS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders"
ALL_USERS_SHELL_FOLDERS = {"Programs": r"%ProgramData%\Microsoft\Windows\Start Menu\Programs",
                           "Desktop": r"%PUBLIC%\Desktop"}
DOWNGRADE_MESSAGE = f"A newer version of {PRODUCT} is already installed."
BROWSING_DATA = b'{"planted": "by the test"}'
# (version, the desktop-shortcut property given, whether the desktop shortcut is there after)
UPGRADE_CASES = [
    ("0.1.1", ["DESKTOPSHORTCUT=1"], True),
    ("0.1.2", ["DESKTOPSHORTCUT=0"], False),
    ("0.1.3", ["DESKTOPSHORTCUT=1"], True),
    ("0.1.4", [], True),  # kept from the installed version
]
GUID = re.compile(r"[0-9A-F]{32}|\{[0-9A-F-]{36}\}", re.IGNORECASE)

check = Checks()


def msi_table(msi, table):
    """The rows of one of the package's tables, as dictionaries."""
    lines = subprocess.run(["msiinfo", "export", str(msi), table], capture_output=True, text=True,
                           check=True).stdout.splitlines()
    names = lines[0].split("\t")
    return [dict(zip(names, line.split("\t"))) for line in lines[3:]]


def msi_properties(msi):
    return {row["Property"]: row["Value"] for row in msi_table(msi, "Property")}


def build_msi(version, folder, exe):
    """A package of another version from the same source and executable, as the `msi`
    target builds it; a product code of its own."""
    package = folder / f"quorix-{version}-x64.msi"
    defines = {"PRODUCT": PRODUCT, "PUBLISHER": PUBLISHER, "VERSION": version,
               "PRODUCT_CODE": str(uuid.uuid4()).upper(), "UPGRADE_CODE": UPGRADE_CODE.strip("{}"),
               "EXE": os.path.relpath(exe, folder), "ICON": os.path.relpath(ICON, folder)}
    subprocess.run(["wixl", "--arch", "x64", *(f"--define={name}={value}" for name, value in defines.items()),
                    "--output", str(package), str(SOURCE)], cwd=folder, check=True, capture_output=True)
    return package


def packed(guid):
    """A GUID as the Windows Installer names its registry keys: each part's hexadecimal
    digits reversed, the last two parts byte by byte."""
    parts = guid.strip("{}").split("-")
    rest = "".join(parts[3:])
    return "".join(part[::-1] for part in parts[:3]) + "".join(rest[i + 1] + rest[i] for i in range(0, len(rest), 2))


def msiexec(work, *arguments):
    """msiexec run to its end: its exit status (1603 for a failed install shows as 67, the
    8 bits Linux keeps) and its log."""
    log = work / "msiexec.log"
    log.unlink(missing_ok=True)
    run = subprocess.run([WINE_RUN, "msiexec", *map(str, arguments), "/l*v", str(windows_path(log))],
                         capture_output=True, text=True, timeout=WAIT)
    return run.returncode, log.read_text(errors="replace") if log.exists() else ""


def current_shell_folders():
    """Where the user's Start menu and Desktop are now."""
    values = registry_values(USER_SHELL_FOLDERS) or {}
    return {name: values[name] for name in ALL_USERS_SHELL_FOLDERS}


def set_shell_folders(values):
    for name, folder in values.items():
        wine("reg", "add", USER_SHELL_FOLDERS, "/v", name, "/t", "REG_EXPAND_SZ", "/d", folder, "/f")


@contextlib.contextmanager
def shell_folders(values):
    """The user's Start menu and Desktop where `values` say, and back after."""
    previous = current_shell_folders()
    set_shell_folders(values)
    try:
        yield
    finally:
        set_shell_folders(previous)


def product_entries():
    """The Add/Remove Programs entries of the MSI: product code -> values."""
    listing = subprocess.run([WINE_RUN, "reg", "query", UNINSTALL], capture_output=True, text=True, timeout=WAIT)
    keys = [line.strip() for line in listing.stdout.splitlines() if line.startswith("HKEY_")]
    entries = {key.rsplit("\\", 1)[1]: registry_values(key) for key in keys}
    return {code: values for code, values in entries.items() if values and values.get("DisplayName") == PRODUCT}


def related_products():
    """The installed products that carry the upgrade code, as the Windows Installer files them."""
    return set(registry_values(rf"{INSTALLER_CLASSES}\UpgradeCodes\{packed(UPGRADE_CODE)}") or {})


def snapshot(work, skip):
    """Every file and folder of drive C: but those below `skip`, and every key and value
    of HKLM and HKCU, as one set."""
    drive = unix_path(PureWindowsPath("C:\\"))
    entries = set()
    for folder, subfolders, files in os.walk(drive):
        subfolders[:] = [name for name in subfolders if Path(folder, name) != skip]
        entries.update(("file", str(Path(folder, name).relative_to(drive))) for name in subfolders + files)
    for root in ("HKLM", "HKCU"):
        export = work / f"{root}.reg"
        wine("reg", "export", root, str(windows_path(export)), "/y")
        key = ""
        for line in export.read_text(encoding="utf-16").splitlines():
            if line.startswith("["):
                key = line
                entries.add(("key", key))
            elif line:
                entries.add(("value", key, line))
        export.unlink()
    return entries


def not_the_package(entry):
    """Whether a change to the prefix is another's than the package's: the Windows
    Installer's own folders, which stay once made (its cache folder, and the empty keys it
    files products under, which name none); Wine's own settings; and Wine's record of
    where the shell folders are, which this test moves."""
    kind, name = entry[:2]
    return (entry == ("file", "windows/Installer")
            or kind == "key" and "\\Installer" in name and not GUID.search(name)
            or name.startswith("[HKEY_CURRENT_USER\\Software\\Wine\\")
            or kind == "value" and name.endswith("\\Explorer\\Shell Folders]"))


class Layout:
    """Where the two installers put things in this prefix."""

    def __init__(self, built_exe):
        local, roaming, program_files, program_data, public = folders(
            "LOCALAPPDATA", "APPDATA", "ProgramFiles", "ProgramData", "PUBLIC")
        self.built_exe = built_exe
        self.install_dir = program_files / PRODUCT
        self.start_menu_link = unix_path(
            program_data / "Microsoft" / "Windows" / "Start Menu" / "Programs" / f"{PRODUCT}.lnk")
        self.desktop_link = unix_path(public / "Desktop" / f"{PRODUCT}.lnk")
        self.data_folder = unix_path(local / APP_ID)
        self.data_marker = self.data_folder / "EBWebView" / "Local State"
        self.per_user_dir = local / "Programs" / PRODUCT
        self.per_user_link = unix_path(roaming / "Microsoft" / "Windows" / "Start Menu" / "Programs" / f"{PRODUCT}.lnk")

    def installed(self):
        """What is there of the MSI's install: files, shortcut, entry."""
        folder = unix_path(self.install_dir)
        exe = self.install_dir / "quorix.exe"
        return {
            "files": folder.is_dir() and sorted(os.listdir(folder)) == ["quorix.exe"]
            and unix_path(exe).read_bytes() == self.built_exe.read_bytes(),
            "shortcut": self.start_menu_link.is_file() and shortcut_names(self.start_menu_link, exe),
            "entry": len(product_entries()) == 1,
        }

    def per_user_installed(self):
        """What is there of the per-user installer's install: files, shortcut, entry."""
        exe = self.per_user_dir / "quorix.exe"
        return {
            "files": unix_path(exe).is_file() and unix_path(self.per_user_dir / "uninstall.exe").is_file(),
            "shortcut": self.per_user_link.is_file() and shortcut_names(self.per_user_link, exe),
            "entry": (registry_values(PER_USER_ENTRY) or {}).get("DisplayName") == PRODUCT,
        }

    def data_kept(self):
        return self.data_marker.is_file() and self.data_marker.read_bytes() == BROWSING_DATA


def check_package(msi):
    properties = msi_properties(msi)
    check(properties.get("UpgradeCode") == UPGRADE_CODE, f"the upgrade code every version carries, {UPGRADE_CODE}",
          properties.get("UpgradeCode"))
    summary = subprocess.run(["msiinfo", "suminfo", str(msi)], capture_output=True, text=True, check=True).stdout
    check("Template: x64;1033" in summary.splitlines(), "a 64-bit package (x64)", summary)


def check_install(msi, work, layout, helper):
    product_code = msi_properties(msi)["ProductCode"]
    status, log = msiexec(work, "/i", windows_path(msi), "/qn")
    installed = layout.installed()
    check(status == 0 and installed["files"], f"msiexec /i /qn: quorix.exe alone in {layout.install_dir}",
          log[-2000:])
    check(installed["shortcut"], "the all-users Start-menu shortcut names the installed quorix.exe")
    check(not layout.desktop_link.exists(), "no desktop shortcut without DESKTOPSHORTCUT=1")
    entry = registry_values(rf"{UNINSTALL}\{product_code}") or {}
    expected = {"DisplayName": PRODUCT, "DisplayVersion": VERSION, "Publisher": PUBLISHER, "NoModify": "0x1",
                "InstallLocation": f"{layout.install_dir}\\", "UninstallString": f"MsiExec.exe /X{product_code}"}
    check({name: entry.get(name) for name in expected} == expected,
          "the Add/Remove Programs entry: name, version, publisher, no Modify, location", entry)
    # Wine writes no DisplayIcon into the entry; the icon is where the Windows Installer
    # publishes it for Add/Remove Programs.
    icon = (registry_values(rf"{INSTALLER_CLASSES}\Products\{packed(product_code)}") or {}).get("ProductIcon")
    check(icon is not None and unix_path(PureWindowsPath(icon)).read_bytes() == ICON.read_bytes(),
          "the entry's icon is the application icon (ARPPRODUCTICON)", icon)
    check(registry_values(rf"{MACHINE_PRODUCTS}\{packed(product_code)}") is not None,
          "installed for the machine (registered for S-1-5-18), not for the user")
    started, output = starts_without_runtime(layout.install_dir / "quorix.exe", helper)
    check(started, "the installed quorix.exe starts: the missing-runtime dialog, status 101", output)
    check(layout.data_kept(), "the user's browsing data as it was after the install")


def check_upgrades(work, layout):
    """Installs each newer version over the last; returns the newest one's product code."""
    product_code = None
    for version, options, desktop in UPGRADE_CASES:
        package = build_msi(version, work, layout.built_exe)
        product_code = msi_properties(package)["ProductCode"]
        status, log = msiexec(work, "/i", windows_path(package), "/qn", *options)
        entries = product_entries()
        check(status == 0 and list(entries) == [product_code] and entries[product_code]["DisplayVersion"] == version
              and related_products() == {packed(product_code)} and layout.installed()["files"],
              f"{version} over the last: one product, at {version}, in place", (status, entries, log[-2000:]))
        if desktop:
            there = layout.desktop_link.is_file() and shortcut_names(layout.desktop_link, layout.install_dir / "quorix.exe")
        else:
            there = layout.desktop_link.exists()
        check(there == desktop, f"{version} with {' '.join(options) or 'no property'}: "
              f"the all-users desktop shortcut {'names the installed quorix.exe' if desktop else 'gone'}")
    check(layout.data_kept(), "the user's browsing data as it was after the upgrades")
    return product_code


def check_downgrade(msi, product_code, work, helper):
    """The MSI under test over a newer version, `product_code`: silently, then as a user would."""
    status, _ = msiexec(work, "/i", windows_path(msi), "/qn")
    entries = product_entries()
    check(status != 0 and list(entries) == [product_code], f"{VERSION} over the newest: refused, the newest stays",
          (status, entries))
    cache = unix_path(PureWindowsPath(r"C:\windows\Installer"))
    cached = set(cache.iterdir())
    try:
        lines = first_screen(["msiexec", "/i", str(windows_path(msi))], helper,
                             lambda lines: any(line.startswith("dialog ") for line in lines))
    except AssertionError as error:
        lines = [str(error)]
    # Ended before it could clean up, msiexec leaves its copy of the package behind.
    for copy in set(cache.iterdir()) - cached:
        copy.unlink()
    check(any(line.startswith(f"control Static: {DOWNGRADE_MESSAGE}") for line in lines),
          f"and says so: \"{DOWNGRADE_MESSAGE} ...\"", lines)


def check_removal(product_code, work, layout, before):
    status, log = msiexec(work, "/x", product_code, "/qn")
    check(status == 0 and not unix_path(layout.install_dir).exists(),
          f"msiexec /x /qn removes {layout.install_dir}", log[-2000:])
    check(not layout.start_menu_link.exists() and not layout.desktop_link.exists(), "and both shortcuts")
    check(not product_entries() and not related_products(), "and the Add/Remove Programs entry and the registration")
    after = snapshot(work, layout.data_folder)
    left = sorted(entry for entry in after - before if not not_the_package(entry))
    gone = sorted(entry for entry in before - after if not not_the_package(entry))
    check(not left and not gone, "and nothing else it made: drive C: and the registry as before the install",
          f"left {left[:20]}, gone {gone[:20]}")
    check(layout.data_kept(), "the user's browsing data as it was after the removal")


def check_beside_per_user(msi, setup, work, layout, per_user_folders):
    product_code = msi_properties(msi)["ProductCode"]
    with shell_folders(per_user_folders):
        wine(str(setup), "/S")
    msiexec(work, "/i", windows_path(msi), "/qn")
    both = {"MSI": layout.installed(), "per-user": layout.per_user_installed()}
    check(all(all(parts.values()) for parts in both.values()), "the per-user installer and the MSI side by side", both)
    msiexec(work, "/x", product_code, "/qn")
    parts = layout.per_user_installed()
    check(all(parts.values()) and not unix_path(layout.install_dir).exists(),
          "the MSI removed: the per-user install whole", parts)
    msiexec(work, "/i", windows_path(msi), "/qn")
    with shell_folders(per_user_folders):
        uninstall(layout.per_user_dir)
    parts = layout.installed()
    check(all(parts.values()) and not unix_path(layout.per_user_dir).exists(),
          "the per-user install removed: the MSI's whole", parts)
    msiexec(work, "/x", product_code, "/qn")


def main():
    msi, built_exe, setup, helper = (Path(argument).resolve() for argument in sys.argv[1:5])
    check_package(msi)

    profile, = folders("USERPROFILE")
    keep_shortcuts_in_prefix(profile)
    per_user_folders = current_shell_folders()
    layout = Layout(built_exe)
    layout.data_marker.parent.mkdir(parents=True)
    layout.data_marker.write_bytes(BROWSING_DATA)

    with shell_folders(ALL_USERS_SHELL_FOLDERS), tempfile.TemporaryDirectory() as folder:
        work = Path(folder)
        before = snapshot(work, layout.data_folder)
        check_install(msi, work, layout, helper)
        newest = check_upgrades(work, layout)
        check_downgrade(msi, newest, work, helper)
        check_removal(newest, work, layout, before)
        check_beside_per_user(msi, setup, work, layout, per_user_folders)

    check.finish("msi")


if __name__ == "__main__":
    main()
