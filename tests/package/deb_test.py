#!/usr/bin/env python3
"""The Debian package as the machine's package manager and a user meet it.

Packs a build with CPack (the same rules as the shipped package; the build given is the
`e2e` one, which loads a loopback test server instead of the hosted front end, so that
the installed client can be driven here), then checks the package's fields and files,
validates its desktop entry and AppStream metainfo, reads its changelog and the
headers of its compressed files, runs lintian on it, installs it with dpkg, starts
`quorix` from PATH on a virtual display and waits for the page to render, closes it
with a real close request, and removes and then purges the package. The client runs
for the user running this test, so it keeps its browsing data where it keeps every
user's (under $XDG_DATA_HOME, or ~/.local/share), with a cookie the page was given;
removing and purging must leave that folder as it was, byte for byte. The folder must
not exist beforehand, and it is deleted at the end.

Installing needs root, as CI runs; without root the test fails, unless
QUORIX_DEB_TEST_WITHOUT_INSTALL=1 asks for the package's own checks alone. xprop
(x11-utils) reads the window's class, xclip the window's text. lintian's errors and
warnings fail the test, unless the package overrides them
(usr/share/lintian/overrides/quorix-desktop, a reason on each line).

Usage: deb_test.py <build folder with quorix built>
"""
import gzip
import os
import queue
import re
import shutil
import stat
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
CHANGELOG, COPYRIGHT = f"usr/share/doc/{PACKAGE}/changelog.gz", f"usr/share/doc/{PACKAGE}/copyright"
MANUAL_PAGE = "usr/share/man/man1/quorix.1.gz"
GZIP_FLAG_NAME = 0x08  # the header holds the compressed file's name
RUNTIME_DEPENDENCIES = ("libwebkit2gtk-4.1-0", "libgtk-3-0")
WAIT = 300  # seconds for one packaging or dpkg command
WITHOUT_INSTALL = "QUORIX_DEB_TEST_WITHOUT_INSTALL"
# The page the installed client is shown, the words it paints, and a cookie that lasts,
# which the engine stores in the user's browsing data.
FRONT_PAGE, FRONT_PAGE_TEXT = "startup.html", "Start-up probe"
COOKIE_VALUE = "kept-through-removal"
COOKIE = f"quorix_deb_test={COOKIE_VALUE}; Max-Age=86400; Path=/"

check = Checks()


def run(*command):
    result = subprocess.run(command, capture_output=True, text=True, timeout=WAIT)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, command))} ended with status {result.returncode}: {result.stderr}")
    return result.stdout


def package_status(package):
    """dpkg's status of a package: "installed", "config-files" (removed, not purged), ...;
    "" or "not-installed" when dpkg knows nothing of it."""
    result = subprocess.run(["dpkg-query", "-W", "-f=${db:Status-Status}", package], capture_output=True, text=True)
    return result.stdout


def installed(package):
    return package_status(package) == "installed"


def known(package):
    return package_status(package) not in ("", "not-installed")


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
    check(files == sorted(["usr/bin/quorix", DESKTOP_ENTRY, METAINFO, *ICONS, CHANGELOG, COPYRIGHT, MANUAL_PAGE]),
          "its files", files)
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
    check_documents(unpacked)
    return entry


def gzip_stamp(path):
    """What a gzip file's header records of the file compressed: whether its name, and its
    modification time (0: none)."""
    header = path.read_bytes()[:10]
    return bool(header[3] & GZIP_FLAG_NAME), struct.unpack("<I", header[4:8])[0]


def check_documents(unpacked):
    """The changelog's latest entry is of this package and version; compressed files
    carry no name or time of the build (their bytes must not depend on when or where it
    ran)."""
    changelog = unpacked / CHANGELOG
    first_line = gzip.decompress(changelog.read_bytes()).decode().partition("\n")[0] if changelog.is_file() else ""
    entry = re.match(r"(\S+) \(([^)]+)\)", first_line)
    check(entry is not None and entry.groups() == (PACKAGE, VERSION),
          f"the changelog's latest entry is {PACKAGE} ({VERSION})", first_line)
    stamps = {str(path.relative_to(unpacked)): gzip_stamp(path) for path in sorted(unpacked.rglob("*.gz"))}
    check(stamps and all(stamp == (False, 0) for stamp in stamps.values()),
          "its gzip files record no file name and no time (gzip -n)", stamps)


def check_lintian(deb):
    """lintian, with Debian's default profile: no error or warning that the package does
    not override. Its notes (I:) are shown and do not fail."""
    result = subprocess.run(["lintian", "--fail-on", "error,warning", "--display-info", str(deb)],
                            capture_output=True, text=True, timeout=WAIT)
    tags = result.stdout.strip()
    check(result.returncode == 0, "lintian: no error or warning", f"{tags}\n{result.stderr.strip()}")
    if result.returncode == 0 and tags:
        print(f"     lintian's notes:\n{tags}")


def window_classes(display, window):
    """The two names of a window's WM_CLASS (instance and class), by which desktops match
    it to its desktop entry's StartupWMClass."""
    line = run("xprop", "-display", display.name, "-id", str(window), "WM_CLASS")
    return [name.strip().strip('"') for name in line.split("=", 1)[-1].split(",")]


def user_data_home():
    """The folder under which the client keeps the browsing data of the user running
    this, by its own rule: $XDG_DATA_HOME when absolute, else $HOME/.local/share."""
    for folder in (os.environ.get("XDG_DATA_HOME", ""), os.path.join(os.environ.get("HOME", ""), ".local/share")):
        if folder.startswith("/"):
            return Path(folder)
    sys.exit("FAIL: neither XDG_DATA_HOME nor HOME is an absolute path: the client would keep no browsing data")


def folder_state(folder):
    """Everything under `folder` that a removal could change: each entry's type,
    permissions, owner, modification time and contents (a link's target)."""
    state = {}
    for path in [folder, *sorted(folder.rglob("*"))]:
        info = path.lstat()
        if stat.S_ISLNK(info.st_mode):
            contents = os.readlink(path)
        else:
            contents = path.read_bytes() if stat.S_ISREG(info.st_mode) else None
        state[str(path.relative_to(folder))] = (info.st_mode, info.st_uid, info.st_gid, info.st_mtime_ns, contents)
    return state


def state_changes(before, after):
    """The entries that differ between two folder states, for a failure's detail."""
    return {"removed": sorted(before.keys() - after.keys()), "added": sorted(after.keys() - before.keys()),
            "changed": sorted(name for name in before.keys() & after.keys() if before[name] != after[name])}


def attempt(step, *arguments):
    """(True, what `step` returns), or (False, why it failed): a step that fails is a
    check's to report, and the test goes on to remove the package."""
    try:
        return True, step(*arguments)
    except AssertionError as failure:
        return False, str(failure)


def check_installed_client(data_home, startup_class):
    """`quorix` from PATH shows the front end and closes on request; returns the state of
    the browsing data it left."""
    check(shutil.which("quorix") == "/usr/bin/quorix", "quorix is on PATH", shutil.which("quorix"))
    reports = queue.Queue()
    with desktop.VirtualDisplay() as display:
        server = TestServer(APP_PORT, reports)
        try:
            server.routes["/"] = (FRONT_PAGE, {"Set-Cookie": COOKIE})
            client = ClientRun(["quorix"], display, str(data_home), reports)
            try:
                # The page reports from its first painted frame.
                reported, report = attempt(client.collect, "rendered")
                shown, text = attempt(client.shown_text, FRONT_PAGE_TEXT)
                classes = window_classes(display, client.window)
            finally:
                status = client.close()
        finally:
            server.stop()
    check(reported and shown, "the installed client renders the front end: its first frame reported, its text in "
          "the window", f"report: {report!r}; window text: {text!r}")
    check(status == 0, "the installed client exits 0 on close", f"status {status}: {client.stderr()}")
    check(startup_class in classes, f"its window's WM_CLASS has the desktop entry's StartupWMClass {startup_class}",
          classes)
    data = data_home / APP_ID
    state = folder_state(data) if data.is_dir() else {}
    cookie_kept = any(isinstance(contents, bytes) and COOKIE_VALUE.encode() in contents
                      for *_, contents in state.values())
    check(cookie_kept, f"it keeps its browsing data, the page's cookie among it, in {data}", sorted(state))
    return state


def check_data_untouched(data, before, command):
    after = folder_state(data) if data.is_dir() else None
    check(after == before, f"{command} leaves the user's data in {data} as it was, byte for byte",
          "the folder is gone" if after is None else state_changes(before, after))


def check_removal(data, state_before):
    """dpkg -r, then dpkg -P: the client goes, the user's browsing data stays untouched."""
    run("dpkg", "-r", PACKAGE)
    check(not installed(PACKAGE) and not Path("/usr/bin/quorix").exists()
          and not Path("/", DESKTOP_ENTRY).exists(), "dpkg -r removes the client and its files")
    check_data_untouched(data, state_before, "dpkg -r")
    run("dpkg", "-P", PACKAGE)
    check(not known(PACKAGE), "dpkg -P purges it", package_status(PACKAGE))
    check_data_untouched(data, state_before, "dpkg -P")


def first_missing(path):
    """The outermost folder of `path` that does not exist (the one to delete to undo
    creating `path`)."""
    while not path.parent.exists():
        path = path.parent
    return path


def check_install(deb, startup_class):
    """Installs the package, runs the client for this user and removes the package. The
    user's browsing-data folder is new (the test would not write into a real one) and
    goes at the end, with whatever folders above it were made for it."""
    data = user_data_home() / APP_ID
    if known(PACKAGE):
        sys.exit(f"FAIL: {PACKAGE} is already installed on this machine; this test would replace it")
    if data.exists():
        sys.exit(f"FAIL: {data} exists: it is this user's browsing data, which this test would write to")
    created = first_missing(data)
    try:
        run("dpkg", "-i", str(deb))
        check(installed(PACKAGE), "dpkg -i installs it")
        state = check_installed_client(data.parent, startup_class)
        check_removal(data, state)
    finally:
        # After a failure on the way: the machine as it was found.
        if known(PACKAGE):
            run("dpkg", "-P", PACKAGE)
        shutil.rmtree(created, ignore_errors=True)


def main():
    build = Path(sys.argv[1]).resolve()
    with_install = os.geteuid() == 0
    if not with_install and os.environ.get(WITHOUT_INSTALL) != "1":
        sys.exit("FAIL: deb: installing the package needs root (CI runs this as root). Run it as root, or set "
                 f"{WITHOUT_INSTALL}=1 to check the package's fields and files alone, without installing it.")
    with tempfile.TemporaryDirectory() as work:
        work = Path(work)
        deb = pack(build, work / "out")
        entry = check_package(deb, work / "unpacked")
        check_lintian(deb)
        if with_install:
            check_install(deb, entry.get("StartupWMClass"))
        else:
            print(f"deb: not installed ({WITHOUT_INSTALL}=1): dpkg -i, the installed client and its removal untested")
    check.finish("deb")


if __name__ == "__main__":
    main()
