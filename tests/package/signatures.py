"""Checks of an Authenticode signature with osslsigncode: that the file verifies against the
certificate authority of the signing test's throw-away certificate and against no other, and that
one byte changed in the signed content makes it fail."""
import subprocess
import tempfile
from pathlib import Path

# Where each kind of file is changed for the tampering check: a byte every signature of
# that kind covers.
PE_DOS_STUB_TEXT = b"This program cannot be run in DOS mode"


def verify(path, ca_file):
    """osslsigncode's verdict on `path` against `ca_file`: (verified, its output)."""
    run = subprocess.run(["osslsigncode", "verify", "-CAfile", str(ca_file), "-in", str(path)],
                         capture_output=True, text=True, timeout=120)
    output = run.stdout + run.stderr
    return run.returncode == 0 and "Signature verification: ok" in output, output


def tampered_offset(data):
    """A byte of the content the signature covers: in a PE file (the client, the installer,
    the uninstaller), the DOS stub's text; in an MSI, the first text of its string pool that
    names the product."""
    for marker in (PE_DOS_STUB_TEXT, b"Quorix"):
        found = data.find(marker)
        if found >= 0:
            return found
    raise AssertionError("no byte to tamper with found")


def check_signature(check, path, certificate_folder):
    """`certificate_folder` is what tests/package/make-signing-certificate made."""
    name = Path(path).name
    ca_file, other_ca_file = Path(certificate_folder, "ca.pem"), Path(certificate_folder, "other-ca.pem")
    verified, output = verify(path, ca_file)
    check(verified and "SHA256" in output, f"{name}: signed (SHA-256) and verified against this run's certificate",
          output[-600:])
    verified, output = verify(path, other_ca_file)
    check(not verified, f"{name}: not verified against another authority", output[-600:])
    data = bytearray(Path(path).read_bytes())
    data[tampered_offset(data)] ^= 0x20
    with tempfile.TemporaryDirectory() as folder:
        tampered = Path(folder, name)
        tampered.write_bytes(data)
        verified, output = verify(tampered, ca_file)
    check(not verified and "MISMATCH" in output, f"{name}: one byte changed fails verification", output[-600:])
