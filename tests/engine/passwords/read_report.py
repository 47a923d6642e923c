#!/usr/bin/env python3
"""Reads a password report with html.parser and checks its rows.

usage: read_report.py [--open-archives] REPORT NAME1 PASSWORD1 [NAME2 PASSWORD2 ...]
Prints "ok" when the report holds exactly these rows, numbered from 1, each name also as the
target of a file:// link (and, with --open-archives, each password opens its archive under
`unzip -t -P`); otherwise prints what differs and exits with 1.
"""
import os
import subprocess
import sys
import urllib.parse
from html.parser import HTMLParser


class ReportReader(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows = []
        self.cell = None
        self.in_row = False

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "tr" and attrs.get("class") in ("TableRowOdd", "TableRowEven"):
            self.in_row = True
            self.rows.append({"class": attrs["class"], "cells": [], "href": None})
        elif self.in_row and tag == "td":
            self.cell = ""
        elif self.in_row and tag == "a":
            self.rows[-1]["href"] = attrs.get("href")

    def handle_endtag(self, tag):
        if self.in_row and tag == "td":
            self.rows[-1]["cells"].append(self.cell)
            self.cell = None
        elif tag == "tr":
            self.in_row = False

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def main():
    args = sys.argv[1:]
    open_archives = args[:1] == ["--open-archives"]
    if open_archives:
        args = args[1:]
    with open(args[0], "rb") as f:
        text = f.read().decode("ascii")  # the report must be plain ASCII
    reader = ReportReader()
    reader.feed(text)
    reader.close()
    expected = list(zip(args[1::2], args[2::2]))
    got = []
    problems = []
    for number, row in enumerate(reader.rows, 1):
        cells = row["cells"]
        if len(cells) != 3:
            problems.append(f"row {number}: {len(cells)} cells")
            continue
        got.append((cells[1], cells[2]))
        if cells[0] != str(number):
            problems.append(f"row {number}: numbered {cells[0]!r}")
        if row["class"] != ("TableRowOdd" if number % 2 else "TableRowEven"):
            problems.append(f"row {number}: class {row['class']}")
        href = row["href"] or ""
        path = urllib.parse.unquote_to_bytes(href[len("file://"):]) if href.startswith("file://") else b""
        if path != os.fsencode(cells[1]):
            problems.append(f"row {number}: link {href!r} is not {cells[1]!r}")
        if open_archives:
            test = subprocess.run(["unzip", "-tqq", "-P", cells[2], cells[1]],
                                  capture_output=True, text=True)
            if test.returncode != 0:
                problems.append(f"row {number}: unzip -t -P failed: {test.stdout}{test.stderr}")
    if got != expected:
        problems.append(f"rows {got!r}, expected {expected!r}")
    print("\n".join(problems) if problems else "ok")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
