#!/usr/bin/env python3
"""Converts the screen file Xvfb keeps with -fbdir (XWD, 24/32 bits per pixel) into a PNG.

    xwd_to_png.py FBDIR/Xvfb_screen0 OUT.png [X Y WIDTH HEIGHT]

With a rectangle only that part of the screen is kept.
"""
import struct
import sys
import zlib


def read_xwd(data):
    header = struct.unpack(">25I", data[:100])
    header_size, _, _, depth, width, height = header[:6]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    ncolors = header[19]
    if bits_per_pixel != 32:
        raise SystemExit("only 32 bits per pixel are supported, not %d" % bits_per_pixel)
    pixels = data[header_size + 12 * ncolors:]
    rows = []
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + 4 * width]
        row = bytearray(3 * width)
        # Little-endian BGRX (byte order 0) or big-endian XRGB.
        if byte_order == 0:
            row[0::3], row[1::3], row[2::3] = line[2::4], line[1::4], line[0::4]
        else:
            row[0::3], row[1::3], row[2::3] = line[1::4], line[2::4], line[3::4]
        rows.append(bytes(row))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\x00" + row for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        out.write(chunk(b"IEND", b""))


def crop(width, height, rows, x, y, w, h):
    x, y = max(0, x), max(0, y)
    w, h = min(w, width - x), min(h, height - y)
    return w, h, [row[3 * x:3 * (x + w)] for row in rows[y:y + h]]


def main():
    if len(sys.argv) not in (3, 7):
        raise SystemExit(__doc__)
    with open(sys.argv[1], "rb") as f:
        width, height, rows = read_xwd(f.read())
    if len(sys.argv) == 7:
        width, height, rows = crop(width, height, rows, *map(int, sys.argv[3:7]))
    write_png(sys.argv[2], width, height, rows)


if __name__ == "__main__":
    main()
