"""Voicemail records judged by the relay's mail connector (yxmail.py), as it judges the
voicemails it serves.

Reads lines of hexadecimal text on stdin, each the binary form of a voicemail, and prints, per
line, "ok <keys>" (the voicemail's keys in ascending hexadecimal) when the relay finds no
fault, or "bad <the relay's first finding>".
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tools", "yxrelay"))

from yxrelay import yxmail, yxwire  # noqa: E402


def judge(hex_text):
    data = bytes.fromhex(hex_text)
    value, taken = yxwire.decode(data)
    if taken != len(data):
        return f"bad {len(data) - taken} bytes after the record"
    found = yxmail.voicemail_violations(value)
    if found:
        return "bad " + found[0]
    return "ok " + " ".join(f"{key:X}" for key, _ in sorted(value.entries, key=lambda entry: entry[0]))


for line in sys.stdin:
    print(judge(line.strip()))
