#!/usr/bin/env python3
"""Lists archives with Python's zipfile and tests them, for the writer's tests.

usage: zipcheck.py [-p PASSWORD] ARCHIVE [[-p PASSWORD] ARCHIVE]...
For each archive prints "A path", then one line per entry, tab-separated:
  E name flag_bits compress_type create_system external_attr crc file_size compress_size
    comment_hex extra_hex header_offset
then "C comment_hex" (the archive comment) and "T result", where result is "ok", the first bad
entry name from testzip(), or "error: ..." when the archive cannot be read.
"""
import sys
import zipfile

args = sys.argv[1:]
password = None
while args:
    if args[0] == "-p":
        password, args = args[1], args[2:]
        continue
    path, args = args[0], args[1:]
    print("A", path, sep="\t")
    try:
        with zipfile.ZipFile(path) as z:
            if password:
                z.setpassword(password.encode())
            for i in z.infolist():
                print("E", i.filename, i.flag_bits, i.compress_type, i.create_system,
                      i.external_attr, i.CRC, i.file_size, i.compress_size, i.comment.hex(),
                      i.extra.hex(), i.header_offset, sep="\t")
            print("C", z.comment.hex(), sep="\t")
            bad = z.testzip()
            print("T", "ok" if bad is None else bad, sep="\t")
    except Exception as e:  # reported to the test as the result
        print("T", "error: %s" % e, sep="\t")
    password = None
