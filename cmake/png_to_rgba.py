#!/usr/bin/env python3
"""Decodes an 8-bit RGBA, non-interlaced PNG and writes its pixels as a C++ source file
defining `quorix::embedded::<symbol>` (rows top to bottom, 4 bytes a pixel)."""
import struct
import sys
import zlib


def decode_rgba(data: bytes):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        sys.exit("expected an 8-bit RGBA non-interlaced PNG")
    raw, stride, rows, previous = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up, up_left = previous[i], (previous[i - 4] if i >= 4 else 0)
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else up_left)
                line[i] = (line[i] + predictor) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, b"".join(rows)


def main():
    png_path, symbol, out_path = sys.argv[1:4]
    width, height, pixels = decode_rgba(open(png_path, "rb").read())
    values = ",".join(str(b) for b in pixels)
    with open(out_path, "w") as out:
        out.write(f"// Decoded from {png_path.rsplit('/', 1)[-1]} at build time.\n")
        out.write("#include <cstdint>\n#include <span>\n")
        out.write("namespace quorix::embedded {\n")
        out.write(f"extern const std::uint32_t {symbol}_width = {width};\n")
        out.write(f"extern const std::uint32_t {symbol}_height = {height};\n")
        out.write(f"alignas(4) static const std::uint8_t kPixels[{len(pixels)}] = {{{values}}};\n")
        out.write(f"extern const std::span<const std::uint8_t> {symbol}{{kPixels}};\n")
        out.write("}\n")


if __name__ == "__main__":
    main()
