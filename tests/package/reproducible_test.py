#!/usr/bin/env python3
"""Two builds of the same sources give the same bytes.

For each preset given, builds the `quorix` target twice: in the preset's own build folder
(through the compiler cache when the environment names one, as every other build here),
and again from nothing in a new folder elsewhere, without the cache (CCACHE_DISABLE=1, or
the comparison would only show that the cache hands back what it stored). Of a Linux
preset (--deb) it packs each build with CPack and compares the .deb files; of a Windows
one (--exe) it compares quorix.exe. Packing takes SOURCE_DATE_EPOCH from the commit
(or the environment) and runs under umask 022, as scripts/package does: CPack writes
the umask into the package's member modes. On a difference it says where: the first
offset, the package member and entry, the executable's header field or section. The
second build is configured by the preset alone: a first one given settings of its own
(QUORIX_PACKAGE_MAINTAINER, say) differs by them.

Usage: reproducible_test.py [--deb PRESET]... [--exe PRESET]...
"""
import argparse
import os
import subprocess
import sys
import tempfile
from pathlib import Path

import differences
from checks import Checks

ROOT = Path(__file__).resolve().parent.parent.parent
LAUNCHERS = ("CMAKE_C_COMPILER_LAUNCHER", "CMAKE_CXX_COMPILER_LAUNCHER")
PACK_UMASK = 0o022

check = Checks()


def run(command, environment=None, umask=None):
    result = subprocess.run(command, cwd=ROOT, env=environment, capture_output=True, text=True,
                            preexec_fn=None if umask is None else (lambda: os.umask(umask)))
    if result.returncode != 0:
        sys.exit(f"FAIL: {' '.join(map(str, command))} ended with status {result.returncode}:\n"
                 f"{result.stdout[-4000:]}{result.stderr[-4000:]}")
    return result.stdout


def source_date_epoch():
    return os.environ.get("SOURCE_DATE_EPOCH") or run(["git", "log", "-1", "--format=%ct"]).strip()


def uncached():
    """This environment without the compiler cache."""
    environment = {name: value for name, value in os.environ.items() if name not in LAUNCHERS}
    return {**environment, "CCACHE_DISABLE": "1"}


def build(preset, folder, environment=None):
    """Configures `preset` in `folder` and builds its client there; returns the folder."""
    run(["cmake", "--preset", preset, "-B", str(folder)], environment)
    run(["cmake", "--build", str(folder), "-j", str(os.cpu_count()), "--target", "quorix"], environment)
    return folder


def builds(preset, work):
    """The preset's own build folder and a second one under `work`, both built."""
    return build(preset, ROOT / "build" / preset), build(preset, work / preset, uncached())


def pack(folder, out, epoch):
    run(["cpack", "-G", "DEB", "--config", str(folder / "CPackConfig.cmake"), "-B", str(out)],
        {**os.environ, "SOURCE_DATE_EPOCH": epoch}, PACK_UMASK)
    packages = list(out.glob("*.deb"))
    if len(packages) != 1:
        sys.exit(f"FAIL: cpack wrote {packages}")
    return packages[0]


def compare(what, first, second, parts):
    lines = differences.describe(first.read_bytes(), second.read_bytes(), parts)
    check(not lines, f"{what}: {first} and {second} are the same, byte for byte", "\n     ".join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--deb", action="append", default=[], metavar="PRESET", help="a Linux preset: its .deb")
    parser.add_argument("--exe", action="append", default=[], metavar="PRESET", help="a Windows preset: quorix.exe")
    arguments = parser.parse_args()
    epoch = source_date_epoch()
    with tempfile.TemporaryDirectory(prefix="quorix-reproducible-") as work:
        work = Path(work)
        for preset in arguments.deb:
            first, second = builds(preset, work)
            packages = [pack(folder, work / f"{preset}-package-{n}", epoch) for n, folder in enumerate((first, second))]
            compare(f"{preset} .deb", *packages, differences.deb_differences)
        for preset in arguments.exe:
            first, second = builds(preset, work)
            compare(f"{preset} quorix.exe", first / "quorix.exe", second / "quorix.exe", differences.exe_differences)
    check.finish("reproducible")


if __name__ == "__main__":
    main()
