#!/usr/bin/env python3
"""Writes the seeds of the fuzz targets whose inputs are not plain archives into fuzz/corpus/:
split_set (a flags byte, a volume size, a split set's bytes), update (an archive with a trailer
that carries the added file and the options), prompter (answer bits and an archive), ini_write
and password_report (NUL-separated fields). See each target's header for its input form.
Also ZIP64 archives for read_directory, extract and update: the ZIP64 extra field in local
headers and central records, 24-byte data descriptors, and the ZIP64 end record.
"""
import io
import os
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
TEXT = b"Brindlex packs and unpacks archives. " * 6 + b"\n"


def seed(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def small_zip(comment=b""):
    """The same bytes on every run: fixed dates."""
    buf = io.BytesIO()

    def entry(name, method=zipfile.ZIP_STORED):
        info = zipfile.ZipInfo(name, date_time=(2024, 5, 1, 12, 30, 0))
        info.compress_type = method
        return info

    with zipfile.ZipFile(buf, "w") as z:
        z.writestr(entry("docs/"), b"")
        z.writestr(entry("docs/a.txt", zipfile.ZIP_DEFLATED), TEXT)
        z.writestr(entry("b.bin"), bytes(range(256)) * 2)
        z.writestr(entry("c.txt", zipfile.ZIP_DEFLATED), TEXT[::-1])
        z.comment = comment
    return buf.getvalue()


def split_stream(archive, volume):
    """The archive as one split set of volume-byte volumes (marker first, offsets per volume);
    None when the end record would cross a volume boundary."""
    data = bytearray(b"PK\x07\x08" + archive)
    shift = 4
    end = data.rfind(b"PK\x05\x06")
    count, cd_size, cd_offset = struct.unpack_from("<HII", data, end + 10)
    cd_offset += shift
    last = (len(data) - 1) // volume
    if end // volume != last:
        return None
    at = cd_offset
    on_last = 0
    for _ in range(count):
        name_len, extra_len, comment_len = struct.unpack_from("<HHH", data, at + 28)
        local = struct.unpack_from("<I", data, at + 42)[0] + shift
        struct.pack_into("<H", data, at + 34, local // volume)
        struct.pack_into("<I", data, at + 42, local % volume)
        on_last += at // volume == last
        at += 46 + name_len + extra_len + comment_len
    struct.pack_into("<HHHHII", data, end + 4, last, cd_offset // volume, on_last, count, cd_size,
                     cd_offset % volume)
    return bytes(data)


def split_seeds():
    archive = small_zip(b"a split set")
    made = 0
    for volume in (200, 300, 450, 700, 1000):
        stream = split_stream(archive, volume)
        if stream is None:
            continue
        for flags in (0, 1 | 4, 2 | 16, 6 | 8):
            seed("split_set", f"v{volume}-f{flags}",
                 bytes([flags]) + volume.to_bytes(3, "little") + stream)
            made += 1
    assert made


def update_seeds():
    archive = small_zip()
    cases = [  # level, action, root, selection, bits
        (6, 0, 0, 0, 0), (9, 1, 1, 1, 1), (1, 2, 2, 2, 2 | 8), (0, 0, 1, 3, 4 | 16),
        (5, 1, 0, 4, 1 | 2),
    ]
    for i, options in enumerate(cases):
        body = (TEXT * (i + 1))[: 40 + 300 * i]
        trailer = bytes(options) + bytes(3) + struct.pack("<I", len(body)) + b"BRXu"
        seed("update", f"options{i}", archive + body + trailer)


def prompter_seeds():
    archive = small_zip()
    for name, answers, flags in (("yes", 0xFFFFFFFF, 0), ("no-overwrite", 0xFFFFFFFF, 0x80),
                                 ("mixed", 0xA5A5A5A5, 0), ("mixed-overwrite", 0xA5A5A5A3, 0),
                                 ("cancel", 0, 0),
                                 ("spanned", 0xFFFFFFFF, 0x40)):
        seed("prompter", name, struct.pack("<I", answers) + bytes([flags]) + archive)


def ini_seeds():
    text = b"; profile\n[General]\nLanguage = English\nLast=1\n\n[Recent]\nFile1=/tmp/a.zip\n"
    edits = [
        [b"General", b"Language", b"Deutsch"],
        [b"recent", b" File2 ", b"  /tmp/b c.zip  "],
        [b"New", b"Key", b"value;with=odd [chars]"],
        [b"General", b"Last", b"\x01"],
        [b"Recent", b"x", b"\x02"],
        [b"Unicode", b"Name", "gr\u00fc\u00dfe \u4e2d\u6587".encode()],
    ]
    seed("ini_write", "edits", b"\0".join([text] + [f for e in edits for f in e]))
    seed("ini_write", "crlf", b"\0".join([text.replace(b"\n", b"\r\n"), b"General", b"K",
                                          b"v" * 2100]))
    seed("ini_write", "refused", b"\0".join([b"", b"a]b", b"k", b"v", b"s", b"k=", b"v"]))


def password_seeds():
    rows = [b"/data/out/a.zip", b"s3cret", b"b & <c>.zip", b"p\"w'<>&", b"blank.zip", b"  ",
            "caf\u00e9 \u4e2d.zip".encode(), "p\u00e4ss\t\u263a".encode(), b"ctl\x01.zip", b"\x7f\xff"]
    seed("password_report", "rows", b"\0".join(rows))
    seed("password_report", "one", b"/tmp/x.zip\0pw")


def zip64_archive(streamed=False, comment=b"64"):
    """Every entry with ZIP64 sizes (0xFFFFFFFF in the record, the values in its extra field),
    the central records with their offsets there too, and a ZIP64 end record with its locator
    in front of a saturated end record. Streamed: zero sizes and 24-byte descriptors."""
    entries = [("z/a.txt", TEXT, 8), ("z/b.bin", bytes(range(256)), 0), ("z/", b"", 0)]
    out = bytearray()
    central = bytearray()
    for name, data, method in entries:
        packed = zlib.compress(data, 6)[2:-4] if method == 8 else data
        crc = zlib.crc32(data)
        offset = len(out)
        flags = 8 if streamed else 0
        sizes = (0, 0) if streamed else (len(data), len(packed))
        local_extra = struct.pack("<HHQQ", 1, 16, *sizes)
        out += struct.pack("<IHHHIIIIHH", 0x04034B50, 45, flags, method, 0x58A16000,
                           0 if streamed else crc, 0xFFFFFFFF, 0xFFFFFFFF, len(name),
                           len(local_extra)) + name.encode() + local_extra + packed
        if streamed:
            out += struct.pack("<IIQQ", 0x08074B50, crc, len(packed), len(data))
        extra = struct.pack("<HHQQQ", 1, 24, len(data), len(packed), offset)
        central += struct.pack("<IHHHHIIIIHHHHHII", 0x02014B50, 0x032D, 45, flags, method,
                               0x58A16000, crc, 0xFFFFFFFF, 0xFFFFFFFF, len(name), len(extra), 0,
                               0, 0, 0o100644 << 16, 0xFFFFFFFF) + name.encode() + extra
    cd_offset = len(out)
    out += central
    z64 = len(out)
    out += struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 0x032D, 45, 0, 0, len(entries),
                       len(entries), len(central), cd_offset)
    out += struct.pack("<IIQI", 0x07064B50, 0, z64, 1)
    out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                       len(comment)) + comment
    return bytes(out)


def zip64_seeds():
    forced = io.BytesIO()
    with zipfile.ZipFile(forced, "w") as z:
        for name, method in (("f/a.txt", zipfile.ZIP_DEFLATED), ("f/b.txt", zipfile.ZIP_STORED)):
            info = zipfile.ZipInfo(name, date_time=(2024, 5, 1, 12, 30, 0))
            info.compress_type = method
            with z.open(info, "w", force_zip64=True) as f:
                f.write(TEXT)
    for target in ("read_directory", "extract"):
        seed(target, "zip64.zip", zip64_archive())
        seed(target, "zip64-streamed.zip", zip64_archive(streamed=True))
        seed(target, "zip64-forced.zip", forced.getvalue())
    seed("update", "zip64.zip", zip64_archive())
    seed("update", "zip64-streamed.zip", zip64_archive(streamed=True))


def main():
    zip64_seeds()
    split_seeds()
    update_seeds()
    prompter_seeds()
    ini_seeds()
    password_seeds()


if __name__ == "__main__":
    main()
