#!/usr/bin/env python3
"""Seeds of the autofill_store harness: the store files of the autofill tests: fields known by an
escaped id or by a name, a record without values, a value's carriage return kept and an unknown
key ignored, repeated values and records, and the broken files the store clears away (another
section, an identifier without its quotes, a quote never closed, a value before any record, a
section line cut short).
Usage: autofill_store_seeds.py CORPUS_DIR"""
import os
import sys

FILES = [
    ("two_fields", '[S]\r\nI="a\\"b\\\\c"\r\nD=v1\nD=v "2" \\\n\r\n\r\n[S]\r\nN="plain"\r\nD=w\nD=x\n\r\n\r\n'),
    ("empty_record", '[S]\r\nI="empty"\r\n\r\n[S]\r\nI="a"\r\nN="n"\r\nD=v\n\r\n'),
    ("carriage_return_kept", '[S]\r\nI="a"\r\nX="ignored"\r\nN="n"\r\nD=v\r\n\r\n'),
    ("repeated_values", '[S]\r\nI="f"\r\nD=a\nD=b\nD=a\nD=\nD==\n\r\n[S]\r\nI="f"\r\nD=c\n\r\n'),
    ("other_section", '[X]\r\nI="a"\r\nD=v\n\r\n'),
    ("unquoted", "[S]\r\nI=a\r\nD=v\n\r\n"),
    ("quote_open", '[S]\r\nI="a\r\nD=v\n'),
    ("value_first", 'D=v\n[S]\r\nI="a"\r\n'),
    ("section_cut", "[S]"),
]


def main():
    folder = os.path.join(sys.argv[1], "autofill_store")
    os.makedirs(folder, exist_ok=True)
    for name, text in FILES:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(text.encode("latin-1"))


if __name__ == "__main__":
    main()
