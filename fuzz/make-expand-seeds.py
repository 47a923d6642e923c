#!/usr/bin/env python3
"""Writes the small raw-form seeds of the expand_* fuzz targets into fuzz/corpus/expand_*/.

Raw form (see fuzz/expand_fuzz.h): byte 0 picks the variant (bits 0-1 Reduce factor - 1,
bits 1-2 Implode flags, bit 7 encrypted with password "fuzz"), bytes 1-2 the uncompressed size,
then the data. Whole fixture archives are added as seeds by fuzz/CMakeLists.txt, not copied.
"""
import os
import random
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
TEXT = (b"Brindlex packs and unpacks archives. " * 8 + bytes(range(256)) + b"\n" * 40 +
        b"the quick brown fox jumps over the lazy dog 0123456789 " * 6)


class Bits:
    def __init__(self):
        self.value, self.count = 0, 0

    def put(self, v, n):
        self.value |= (v & ((1 << n) - 1)) << self.count
        self.count += n
        return self

    def put_code(self, code, n):  # most significant bit first
        for i in reversed(range(n)):
            self.put((code >> i) & 1, 1)
        return self

    def bytes(self):
        return self.value.to_bytes((self.count + 7) // 8, "little")


def crc32(data):
    return zlib.crc32(data) & 0xFFFFFFFF


def encrypt(data, password=b"fuzz"):
    keys = [0x12345678, 0x23456789, 0x34567890]

    def crc_byte(c, b):
        return (zlib.crc32(bytes([b]), c ^ 0xFFFFFFFF) ^ 0xFFFFFFFF) & 0xFFFFFFFF

    def update(b):
        keys[0] = crc_byte(keys[0], b)
        keys[1] = ((keys[1] + (keys[0] & 0xFF)) * 134775813 + 1) & 0xFFFFFFFF
        keys[2] = crc_byte(keys[2], keys[1] >> 24)

    for b in password:
        update(b)
    out = bytearray()
    for b in bytes(12) + data:
        t = (keys[2] | 2) & 0xFFFF
        out.append(b ^ (((t * (t ^ 1)) >> 8) & 0xFF))
        update(b)
    return bytes(out)


def seed(target, name, variant, size, data):
    folder = os.path.join(HERE, "corpus", "expand_" + target)
    os.makedirs(folder, exist_ok=True)
    if variant & 0x80:
        data = encrypt(data)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(bytes([variant]) + (size & 0xFFFF).to_bytes(2, "little") + data)


def raw_deflate(data, level, strategy=zlib.Z_DEFAULT_STRATEGY):
    c = zlib.compressobj(level, zlib.DEFLATED, -15, 8, strategy)
    return c.compress(data) + c.flush()


def flat_tree(bits, symbols, length):
    nbytes = symbols // 16
    bits.put(nbytes - 1, 8)
    for _ in range(nbytes):
        bits.put(0xF0 | (length - 1), 8)


def implode_stream(literal_tree, big_window):
    b = Bits()
    if literal_tree:
        flat_tree(b, 256, 8)
    flat_tree(b, 64, 6)
    flat_tree(b, 64, 6)
    low = 7 if big_window else 6
    minimum = 3 if literal_tree else 2
    out = bytearray()
    for ch in b"abcab":
        b.put(1, 1)
        if literal_tree:
            b.put_code(~ch & 0xFF, 8)
        else:
            b.put(ch, 8)
        out.append(ch)
    for distance, length in ((3, 5), (1, 70), (200, 4)):
        b.put(0, 1).put((distance - 1) & ((1 << low) - 1), low)
        b.put_code(~((distance - 1) >> low) & 63, 6)
        code = min(length - minimum, 63)
        b.put_code(~code & 63, 6)
        if code == 63:
            b.put(length - minimum - 63, 8)
        for _ in range(length):
            out.append(out[-distance] if distance <= len(out) else 0)
    return b.bytes(), len(out)


def reduce_stream(factor):
    b = Bits()
    for value in range(255, -1, -1):
        followers = b"bcr" if value == ord("a") else b""
        b.put(len(followers), 6)
        for f in followers:
            b.put(f, 8)
    length_mask = 0xFF >> factor
    body = b"abcabc" + bytes([144, 0]) + bytes([144, 0x01, 2]) + bytes([144, length_mask, 9, 0])
    last = 0
    for byte in body:
        if last == ord("a") and byte in b"bcr":
            b.put(0, 1).put(b"bcr".index(byte), 2)
        elif last == ord("a"):
            b.put(1, 1).put(byte, 8)
        else:
            b.put(byte, 8)
        last = byte
    return b.bytes(), 6 + 1 + 4 + length_mask + 9 + 3


def shrink_stream():
    b = Bits()
    for code in (ord("a"), ord("b"), 257, 258, ord("c"), 256, 2, ord("d"), 257, 256, 1):
        b.put(code, 9)
    for code in (ord("e"), 260, 258):
        b.put(code, 10)
    return b.bytes()


def local_entry(name, method, data, size):
    header = b"PK\x03\x04" + struct.pack("<HHHHHIIIHH", 10, 0, method, 0, 0, 0, len(data), size,
                                           len(name), 0)
    return header + name + data


def stale_codes_archive():
    """Two shrunk entries: the first fills codes 257-259, the second uses 259 while it is free,
    which must not spell what the first entry left in the table."""
    first = Bits()
    for code in b"abcd":
        first.put(code, 9)
    second = Bits()
    for code in (ord("x"), 259, ord("y"), 258):
        second.put(code, 9)
    folder = os.path.join(HERE, "corpus", "expand_unshrink")
    with open(os.path.join(folder, "stale-codes.zip"), "wb") as f:
        f.write(local_entry(b"fill", 1, first.bytes(), 4) + local_entry(b"use", 1, second.bytes(), 6))


def main():
    stale_codes_archive()
    rng = random.Random(1)
    noise = bytes(rng.randrange(256) for _ in range(700))
    for level in (0, 1, 6, 9):
        seed("inflate", f"text-level{level}", 0, len(TEXT), raw_deflate(TEXT, level))
    seed("inflate", "text-fixed", 0, len(TEXT), raw_deflate(TEXT, 6, zlib.Z_FIXED))
    seed("inflate", "noise-level6", 0, len(noise), raw_deflate(noise, 6))
    seed("inflate", "text-encrypted", 0x80, len(TEXT), raw_deflate(TEXT, 6))
    seed("stored", "text", 0, len(TEXT), TEXT)
    seed("stored", "text-encrypted", 0x80, len(TEXT), TEXT)
    seed("unshrink", "codes", 0, 0, shrink_stream())
    seed("unshrink", "codes-encrypted", 0x80, 0, shrink_stream())
    for factor in range(1, 5):
        data, size = reduce_stream(factor)
        seed("unreduce", f"factor{factor}", factor - 1, size, data)
    for flags in (0, 2, 4, 6):
        data, size = implode_stream(bool(flags & 4), bool(flags & 2))
        seed("explode", f"flags{flags}", flags, size, data)
    data, size = implode_stream(True, True)
    seed("explode", "flags6-encrypted", 0x86, size, data)


if __name__ == "__main__":
    main()
