#!/usr/bin/env python3
"""Seeds of the book_clips harness: "kdwbookclip.dat" files as the engine and the file
operations' tests write them: clips of documents the harness's moves, copies and deletes
reach, a record of an older signature between good ones and a cut record after them, the
engine's most records, one past them (a file the helper refuses), and a path that fills its
field without a terminator.
Usage: book_clips_seeds.py CORPUS_DIR"""
import os
import sys

SIGNATURE = b"Quenlith_BookClip_V3.51\0"
PATH_SIZE = 1024
NAME_SIZE = 256
RECORD_SIZE = 1319
POSITION = bytes(range(0xF0, 0xF0 + RECORD_SIZE - len(SIGNATURE) - PATH_SIZE - NAME_SIZE))


def record(path, name, signature=SIGNATURE):
    return (signature + path.ljust(PATH_SIZE, b"\0")[:PATH_SIZE] + name.ljust(NAME_SIZE, b"\0") + POSITION)


def clips(*pairs):
    return b"".join(record(path.encode(), name.encode()) for path, name in pairs)


SEEDS = [
    ("shared_paths", clips(("sdc:///A/a.docx", "one"), ("sdc:///A/b.docx", "two"), ("sdc:///A/a.docx", "three"),
                           ("sdc:///B/c.pdf", "four"), ("sdc:///A/b.docx", "five"), ("hom:///d.txt", "six"))),
    ("bad_signature_and_cut", clips(("sdc:///A/a.docx", "gone")) +
     record(b"sdc:///A/b.docx", b"bad", b"Quenlith_BookClip_V3.50\0") + clips(("sdc:///A/b.docx", "kept")) + b"x" * 100),
    ("full", clips(*[("sdc:///%s" % "abcde"[k % 5], "c%d" % k) for k in range(100)])),
    ("one_byte_past_full", clips(*[("sdc:///a", "c%d" % k) for k in range(100)]) + b"x"),
    ("path_fills_field", record(b"p" * PATH_SIZE, b"long") + clips(("sdc:///q", "short"))),
    ("one", clips(("hom:///fuzz/moved.docx", "here"))),
]


def main():
    folder = os.path.join(sys.argv[1], "book_clips")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
