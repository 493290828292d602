#!/usr/bin/env python3
"""Reads the resources back from the built quorix.exe (Debian's python3-pefile) and checks
every value of the icon group, the version block and the manifest, and that the window
icon compiled into the program is the decoded first image of the icon group.

Usage: check_resources.py <quorix.exe> <resources folder>
"""
import struct
import sys
import unittest
import xml.etree.ElementTree as ElementTree
import zlib

import pefile

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
US_ENGLISH = 1033
ICON_SIZES = (16, 32, 48, 64, 128, 256)
ASSEMBLY = "{urn:schemas-microsoft-com:asm.v1}"


def decode_png_rgba(png):
    """The pixels of an 8-bit RGBA, non-interlaced PNG: rows top to bottom, RGBA."""
    chunks, offset = {}, 8
    while offset < len(png):
        length, kind = struct.unpack(">I4s", png[offset:offset + 8])
        chunks[kind] = chunks.get(kind, b"") + png[offset + 8:offset + 8 + length]
        offset += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    assert (depth, colour, interlace) == (8, 6, 0), "an 8-bit RGBA non-interlaced PNG"
    raw, stride = zlib.decompress(chunks[b"IDAT"]), width * 4
    pixels, above = bytearray(), bytes(stride)
    for row in range(height):
        start = row * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b, c = above[x], (above[x - 4] if x >= 4 else 0)
            estimate = a + b - c  # Paeth: the neighbour nearest a + b - c, ties to a, then b
            paeth = a if abs(estimate - a) <= min(abs(estimate - b), abs(estimate - c)) else (
                b if abs(estimate - b) <= abs(estimate - c) else c)
            predictor = (0, a, b, (a + b) // 2, paeth)[kind]
            line[x] = (line[x] + predictor) & 0xFF
        pixels += line
        above = bytes(line)
    return width, height, bytes(pixels)


class ExecutableResources(unittest.TestCase):
    exe_path = resources = None

    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(cls.exe_path)
        cls.entries = {}
        for kind in cls.pe.DIRECTORY_ENTRY_RESOURCE.entries:
            for name in kind.directory.entries:
                for language in name.directory.entries:
                    data = cls.pe.get_data(language.data.struct.OffsetToData, language.data.struct.Size)
                    cls.entries.setdefault((kind.id, name.id), []).append((language.id, data))

    def resource(self, kind, name):
        found = self.entries.get((kind, name))
        self.assertIsNotNone(found, f"resource {name} of type {kind}")
        self.assertEqual([language for language, _ in found], [US_ENGLISH], f"resource {name} of type {kind}")
        return found[0][1]

    def png(self, size):
        with open(f"{self.resources}/icons/{size}x{size}.png", "rb") as image:
            return image.read()

    def test_is_a_standalone_gui_program_for_x86_64(self):
        self.assertEqual(self.pe.FILE_HEADER.Machine, pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"])
        self.assertEqual(self.pe.OPTIONAL_HEADER.Subsystem, pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"])
        imports = {entry.dll.decode().lower(): {i.name.decode() for i in entry.imports if i.name}
                   for entry in self.pe.DIRECTORY_ENTRY_IMPORT}
        for runtime in ("libstdc++-6.dll", "libgcc_s_seh-1.dll", "libwinpthread-1.dll"):
            self.assertNotIn(runtime, imports)
        # Looked up at run time, so the client starts on systems that lack them.
        imported = set().union(*imports.values())
        for function in ("SetProcessDpiAwarenessContext", "SetProcessDpiAwareness", "SetProcessDPIAware",
                         "GetDpiForWindow", "ProcessPrng", "SetThreadDescription", "TaskDialogIndirect"):
            self.assertNotIn(function, imported)

    def test_main_thread_reserves_one_mib_of_stack(self):
        self.assertEqual(self.pe.OPTIONAL_HEADER.SizeOfStackReserve, 0x100000)

    def test_icon_group_lists_the_six_png_images(self):
        group = self.resource(RT_GROUP_ICON, 32512)
        self.assertEqual(struct.unpack("<HHH", group[:6]), (0, 1, 6))
        self.assertEqual(len(group), 6 + 6 * 14)
        for index, size in enumerate(ICON_SIZES):
            width, height, colours, reserved, planes, bits, length, image_id = struct.unpack(
                "<BBBBHHIH", group[6 + index * 14:6 + (index + 1) * 14])
            stored = 0 if size == 256 else size
            self.assertEqual((width, height), (stored, stored), f"entry {index + 1}")
            self.assertEqual((colours, reserved, planes, bits), (0, 0, 1, 32), f"entry {index + 1}")
            self.assertEqual(image_id, index + 1)
            png = self.png(size)
            self.assertEqual(length, len(png), f"entry {index + 1} records the PNG file's size")
            self.assertEqual(self.resource(RT_ICON, image_id), png, f"icon {image_id} is the PNG file itself")

    def test_version_block(self):
        self.resource(RT_VERSION, 1)
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        self.assertEqual(
            (fixed.Signature, fixed.StrucVersion, fixed.FileVersionMS, fixed.FileVersionLS, fixed.ProductVersionMS,
             fixed.ProductVersionLS, fixed.FileFlagsMask, fixed.FileFlags, fixed.FileOS, fixed.FileType,
             fixed.FileSubtype, fixed.FileDateMS, fixed.FileDateLS),
            (0xFEEF04BD, 0x00010000, 0x00000001, 0, 0x00000001, 0, 0x3F, 0, 0x00040004, 1, 0, 0, 0))
        string_tables = [table for info in self.pe.FileInfo[0] if info.Key == b"StringFileInfo"
                         for table in info.StringTable]
        self.assertEqual([table.LangID for table in string_tables], [b"000004b0"])
        self.assertEqual(list(string_tables[0].entries.items()), [
            (b"CompanyName", b"quorix"), (b"FileDescription", b"Quorix"), (b"FileVersion", b"0.1.0"),
            (b"ProductName", b"Quorix"), (b"ProductVersion", b"0.1.0")])
        translations = [var.entry for info in self.pe.FileInfo[0] if info.Key == b"VarFileInfo" for var in info.Var]
        self.assertEqual(translations, [{b"Translation": "0x0000 0x04b0"}])

    def test_manifest_asks_for_common_controls_6_and_nothing_else(self):
        root = ElementTree.fromstring(self.resource(RT_MANIFEST, 1))
        self.assertEqual(root.tag, ASSEMBLY + "assembly")
        self.assertEqual(root.attrib, {"manifestVersion": "1.0"})
        self.assertEqual([child.tag for child in root], [ASSEMBLY + "dependency"])
        self.assertEqual([child.tag for child in root[0]], [ASSEMBLY + "dependentAssembly"])
        self.assertEqual([child.tag for child in root[0][0]], [ASSEMBLY + "assemblyIdentity"])
        self.assertEqual(root[0][0][0].attrib, {
            "type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
            "processorArchitecture": "*", "publicKeyToken": "6595b64144ccf1df", "language": "*"})
        self.assertEqual([key for key in self.entries if key[0] == RT_MANIFEST], [(RT_MANIFEST, 1)])

    def test_window_icon_is_the_decoded_first_image(self):
        width, height, pixels = decode_png_rgba(self.resource(RT_ICON, 1))
        self.assertEqual((width, height, len(pixels)), (16, 16, 1024))
        # Debug builds also carry the constant's value in their debug information.
        data = [section.get_data() for section in self.pe.sections if section.Name.rstrip(b"\0") in (b".rdata", b".data")]
        self.assertEqual(sum(section.count(pixels) for section in data), 1, "the 1024 bytes appear once in the program's data")


if __name__ == "__main__":
    ExecutableResources.exe_path, ExecutableResources.resources = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
