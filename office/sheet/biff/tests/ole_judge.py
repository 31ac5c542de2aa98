"""Judges the streams our storage read or wrote against olefile and libgsf's `gsf`.

ole_judge.py FILE DUMP [strict]: DUMP holds one file per root-level stream as our storage
read it, named by the stream name's UTF-8 bytes in hex. Prints one line per difference
(nothing when both judges agree with us); with `strict`, olefile opens FILE with
raise_defects=DEFECT_INCORRECT, so any defect it finds in the file fails the judge.
"""
import os
import subprocess
import sys

import olefile


def ours(dump):
    streams = {}
    for entry in os.listdir(dump):
        with open(os.path.join(dump, entry), "rb") as f:
            streams[bytes.fromhex(entry).decode("utf-8")] = f.read()
    return streams


def by_olefile(path, strict):
    level = olefile.DEFECT_INCORRECT if strict else olefile.DEFECT_FATAL
    ole = olefile.OleFileIO(path, raise_defects=level)
    streams = {}
    for parts in ole.listdir(streams=True, storages=False):
        if len(parts) == 1:
            streams[parts[0]] = ole.openstream(parts).read()
    ole.close()
    return streams


def gsf_name(name):
    return "".join(c for c in name if ord(c) >= 0x20)


def by_gsf(path):
    listing = subprocess.run(["gsf", "list", path], check=True, capture_output=True, text=True).stdout
    sizes = {}
    for line in listing.splitlines()[1:]:
        fields = line.split(None, 2)
        if len(fields) == 3 and fields[0] == "f":
            sizes[fields[2]] = int(fields[1])
    return sizes


def main():
    path, dump = sys.argv[1], sys.argv[2]
    strict = len(sys.argv) > 3 and sys.argv[3] == "strict"
    mine = ours(dump)
    try:
        theirs = by_olefile(path, strict)
    except Exception as error:  # a defect olefile refuses
        print("olefile: %s" % error)
        return
    if sorted(mine) != sorted(theirs):
        print("names: ours %r, olefile %r" % (sorted(mine), sorted(theirs)))
    for name in sorted(set(mine) & set(theirs)):
        if mine[name] != theirs[name]:
            print("%r: ours %d bytes, olefile %d, first difference at %d" % (
                name, len(mine[name]), len(theirs[name]),
                next((i for i, (a, b) in enumerate(zip(mine[name], theirs[name])) if a != b),
                     min(len(mine[name]), len(theirs[name])))))
    # gsf lists some names with their leading control characters and some without.
    listed = by_gsf(path)
    raw = {gsf_name(name): name for name in listed}
    sizes = {gsf_name(name): size for name, size in listed.items()}
    expected = {gsf_name(name): len(data) for name, data in mine.items()}
    if sizes != expected:
        print("gsf list: %r, ours %r" % (sizes, expected))
    for name, data in mine.items():
        cat = subprocess.run(["gsf", "cat", path, raw.get(gsf_name(name), name)], check=True,
                             capture_output=True).stdout
        if cat != data:
            print("gsf cat %r differs" % name)


if __name__ == "__main__":
    main()
