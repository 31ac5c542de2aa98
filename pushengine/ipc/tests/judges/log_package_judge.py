"""Judges a log package the engine mailed: Python's zipfile reads it and checks every member's
CRC; each member is compared byte for byte with the file of that name in the log folder.

Usage: log_package_judge.py PACKAGE FOLDER
Prints one line per member, in the package's order: "NAME same" or "NAME differs", then
"crc ok" or "crc bad NAME".
"""
import os
import sys
import zipfile


def main(package, folder):
    with zipfile.ZipFile(package) as archive:
        for info in archive.infolist():
            with open(os.path.join(folder, info.filename), "rb") as original:
                same = archive.read(info) == original.read()
            print(info.filename, "same" if same else "differs")
        bad = archive.testzip()
        print("crc ok" if bad is None else "crc bad " + bad)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
