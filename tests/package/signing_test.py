#!/usr/bin/env python3
"""The signatures of the files a signing Windows build ships, against the throw-away
certificate of tests/package/make-signing-certificate: each verifies against that
certificate's authority and no other, and fails once a byte of it is changed. (The
uninstaller, which the installer writes at install time, is checked by
windows_installer_test.py.)

Usage: signing_test.py <the certificate's folder> <signed file>...
"""
import sys

from checks import Checks
from signatures import check_signature


def main():
    folder, *files = sys.argv[1:]
    check = Checks()
    for path in files:
        check_signature(check, path, folder)
    check.finish("signing")


if __name__ == "__main__":
    main()
