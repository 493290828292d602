#!/usr/bin/env python3
"""The Debian package as the machine's package manager and a user meet it.

Packs a build with CPack (the same rules as the shipped package; the build given is the
`e2e` one, which loads a loopback test server instead of the hosted front end, so that
the installed client can be driven here), then checks the package's fields and files,
validates its desktop entry and AppStream metainfo, installs it with dpkg, starts
`quorix` from PATH on a virtual display and waits for the page to render, closes it
with a real close request, and removes the package, which must leave the user's data.
Installing needs root, as CI runs; xprop (x11-utils) reads the window's class.

Usage: deb_test.py <build folder with quorix built>
"""
import os
import queue
import shutil
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(ROOT / "scripts" / "lib"))
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
import desktop  # noqa: E402
from harness import APP_PORT, ClientRun, TestServer  # noqa: E402

from checks import Checks  # noqa: E402

PACKAGE, VERSION, APP_ID = "quorix-desktop", "0.1.0", "com.quorix.desktop"
DESKTOP_ENTRY = f"usr/share/applications/{APP_ID}.desktop"
METAINFO = f"usr/share/metainfo/{APP_ID}.metainfo.xml"
# hicolor folder -> the pixel size of the image in it
ICON_SIZES = {"16x16": 16, "32x32": 32, "48x48": 48, "64x64": 64, "128x128": 128, "128x128@2": 256,
              "256x256": 256, "512x512": 512}
ICONS = {f"usr/share/icons/hicolor/{folder}/apps/{APP_ID}.png": size for folder, size in ICON_SIZES.items()}
RUNTIME_DEPENDENCIES = ("libwebkit2gtk-4.1-0", "libgtk-3-0")
WAIT = 300  # seconds for one packaging or dpkg command

check = Checks()


def run(*command):
    result = subprocess.run(command, capture_output=True, text=True, timeout=WAIT)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, command))} ended with status {result.returncode}: {result.stderr}")
    return result.stdout


def installed(package):
    result = subprocess.run(["dpkg-query", "-W", "-f=${db:Status-Status}", package], capture_output=True, text=True)
    return result.stdout == "installed"


def png_size(path):
    header = path.read_bytes()[:24]
    return struct.unpack(">II", header[16:24]) if header[:8] == b"\x89PNG\r\n\x1a\n" else None


def desktop_entry(path):
    entry = {}
    for line in path.read_text(encoding="utf-8").splitlines():
        if "=" in line and not line.startswith("#"):
            key, value = line.split("=", 1)
            entry[key] = value
    return entry


def pack(build, folder):
    run("cpack", "-G", "DEB", "--config", str(build / "CPackConfig.cmake"), "-B", str(folder))
    packages = list(folder.glob("*.deb"))
    if len(packages) != 1:
        raise AssertionError(f"cpack wrote {packages}")
    return packages[0]


def check_package(deb, unpacked):
    """Checks the package's fields and files; returns its desktop entry."""
    fields = {name: run("dpkg-deb", "-f", str(deb), name).strip() for name in ("Package", "Version", "Depends")}
    check(fields["Package"] == PACKAGE and fields["Version"] == VERSION, f"package {PACKAGE} {VERSION}", fields)
    depends = [alternative.split()[0] for part in fields["Depends"].split(",") for alternative in part.split("|")]
    check(all(name in depends for name in RUNTIME_DEPENDENCIES) and not any(name.endswith("-dev") for name in depends),
          f"depends on the runtime libraries {', '.join(RUNTIME_DEPENDENCIES)}, on no -dev package", depends)

    run("dpkg-deb", "-x", str(deb), str(unpacked))
    files = sorted(str(path.relative_to(unpacked)) for path in unpacked.rglob("*") if not path.is_dir())
    check(files == sorted(["usr/bin/quorix", DESKTOP_ENTRY, METAINFO, *ICONS]), "its files", files)
    sizes = {name: png_size(unpacked / name) for name in ICONS}
    check(all(sizes[name] == (size, size) for name, size in ICONS.items()), "each icon has its folder's size", sizes)

    entry = desktop_entry(unpacked / DESKTOP_ENTRY)
    check(entry.get("Name") == "Quorix" and entry.get("Comment") == "Quorix ERP - Aplicación de escritorio"
          and entry.get("Icon") == APP_ID and entry.get("Exec") == "quorix"
          and entry.get("Categories") == "Office;Finance;", "the desktop entry's values", entry)
    validation = subprocess.run(["desktop-file-validate", str(unpacked / DESKTOP_ENTRY)], capture_output=True,
                                text=True, timeout=WAIT)
    check(validation.returncode == 0 and not validation.stdout.strip(), "desktop-file-validate: clean",
          validation.stdout + validation.stderr)
    validation = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", "--strict",
                                 str(unpacked / METAINFO)], capture_output=True, text=True, timeout=WAIT)
    check(validation.returncode == 0, "appstreamcli validate: clean", validation.stdout + validation.stderr)
    return entry


def window_classes(display, window):
    """The two names of a window's WM_CLASS (instance and class), by which desktops match
    it to its desktop entry's StartupWMClass."""
    line = run("xprop", "-display", display.name, "-id", str(window), "WM_CLASS")
    return [name.strip().strip('"') for name in line.split("=", 1)[-1].split(",")]


def check_installed_client(data_home, startup_class):
    """`quorix` from PATH shows the front end and closes on request."""
    check(shutil.which("quorix") == "/usr/bin/quorix", "quorix is on PATH", shutil.which("quorix"))
    reports = queue.Queue()
    with desktop.VirtualDisplay() as display:
        server = TestServer(APP_PORT, reports)
        try:
            server.routes["/"] = ("startup.html", {})
            client = ClientRun(["quorix"], display, str(data_home), reports)
            try:
                rendered = client.collect("rendered")
                classes = window_classes(display, client.window)
            finally:
                status = client.close()
        finally:
            server.stop()
    check("rendered" in rendered and status == 0, "the installed client renders the front end and exits 0 on close",
          client.stderr())
    check(startup_class in classes, f"its window's WM_CLASS has the desktop entry's StartupWMClass {startup_class}",
          classes)
    check((data_home / APP_ID).is_dir(), f"it keeps its browsing data in {data_home / APP_ID}")


def main():
    build = Path(sys.argv[1]).resolve()
    if os.geteuid() != 0:
        print("deb: skipped, installing a package needs root (CI runs as root)")
        return
    if installed(PACKAGE):
        sys.exit(f"FAIL: {PACKAGE} is already installed on this machine; this test would replace it")
    with tempfile.TemporaryDirectory() as work:
        work = Path(work)
        deb = pack(build, work / "out")
        entry = check_package(deb, work / "unpacked")
        data_home = work / "data"
        try:
            run("dpkg", "-i", str(deb))
            check(installed(PACKAGE), "dpkg -i installs it")
            check_installed_client(data_home, entry.get("StartupWMClass"))
        finally:
            if installed(PACKAGE):
                run("dpkg", "-r", PACKAGE)
        check(not installed(PACKAGE) and not Path("/usr/bin/quorix").exists()
              and not Path("/", DESKTOP_ENTRY).exists(), "dpkg -r removes the client and its files")
        check((data_home / APP_ID).is_dir(), "and leaves the user's data")
    check.finish("deb")


if __name__ == "__main__":
    main()
