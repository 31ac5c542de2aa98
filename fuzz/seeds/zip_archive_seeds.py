#!/usr/bin/env python3
"""Seeds of the zip_archive harness: archives Python's zipfile writes, each behind the byte that
shapes the block reads (the longest block, a failing read): a folder entry and deflated texts,
stored and empty items read 1 KiB at a time, names leading outside their folder (a parent part,
a root, a backslash, a drive colon), a deflated item whose fourth read fails, and names longer
than the entry's field.
Usage: zip_archive_seeds.py CORPUS_DIR"""
import io
import os
import sys
import zipfile


def deflated(z):
    z.writestr(zipfile.ZipInfo("docs/"), b"")
    z.writestr("docs/a.txt", "hello zip\n" * 20, zipfile.ZIP_DEFLATED)
    z.writestr("top.txt", "t", zipfile.ZIP_DEFLATED)


def stored(z):
    z.writestr("a.txt", "aaa")
    z.writestr("b/c.txt", "bb")
    z.writestr("empty", "")


def unsafe(z):
    for name, text in (("../up.txt", "x"), ("/abs.txt", "y"), ("a\\b.txt", "z"), ("c:d", "w"), ("ok/../x", "v")):
        z.writestr(name, text)


def failing(z):
    z.writestr("a.txt", "a" * 5000, zipfile.ZIP_DEFLATED)


def long_names(z):
    z.writestr("n" * 300, "long")
    z.writestr("m" * 259, "fits")


SEEDS = [("deflated", 0x0F, deflated), ("stored_small_reads", 0x00, stored), ("unsafe_names", 0x03, unsafe),
         ("failing_read", 0x35, failing), ("long_name", 0x07, long_names)]


def main():
    folder = os.path.join(sys.argv[1], "zip_archive")
    os.makedirs(folder, exist_ok=True)
    for name, first, build in SEEDS:
        data = io.BytesIO()
        with zipfile.ZipFile(data, "w") as z:
            build(z)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bytes([first]) + data.getvalue())


if __name__ == "__main__":
    main()
