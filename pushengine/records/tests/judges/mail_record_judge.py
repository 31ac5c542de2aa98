"""Mail records judged by the relay's yxwire.py against the key table of the mail format.

Reads lines of hexadecimal text on stdin, each the binary form of a mail, and prints, per
line, "ok <keys>" (the mail's keys in ascending hexadecimal, nested address keys after a
"/") when every key of the mail and of its addresses has the type the format gives it, or
"bad <key> <type>" for the first key that does not.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tools", "yxrelay"))

from yxrelay import yxwire  # noqa: E402

STRING, DATE, BOOL, SHORT, INT, LONG, LIST, IMAP, BLOB = (
    "str", "date", "bool", "short", "int", "long", "list", "imap", "blob")

MAIL_KEYS = {
    0x101801: STRING, 0x101802: STRING, 0x101803: DATE, 0x101804: BOOL, 0x101805: IMAP,
    0x101806: LIST, 0x101807: LIST, 0x101808: LIST, 0x10180A: STRING, 0x10180B: DATE,
    0x10180C: SHORT, 0x10180D: INT, 0x10180E: IMAP, 0x10180F: IMAP, 0x101810: IMAP,
    0x101811: IMAP, 0x101812: INT, 0x101813: LONG, 0x101819: IMAP, 0x10181A: INT,
    0x10181B: SHORT, 0x10181C: LIST, 0x10181D: IMAP, 0x10181E: INT, 0x10181F: BOOL,
    0x101820: BOOL, 0x101821: LIST, 0x101823: INT, 0x101827: INT, 0x101829: INT,
    0x10182A: BLOB, 0x10182F: STRING, 0x101830: STRING, 0x101831: LIST, 0x101832: LONG,
    # the sync item data's own keys that a mail carries
    0x100C06: INT, 0x100C13: LIST,
}
ADDRESS_KEYS = {0x101814: STRING, 0x101815: STRING, 0x101816: INT, 0x101817: INT}
ADDRESS_LISTS = (0x101806, 0x101807, 0x101808, 0x101821)


def kind(value):
    return yxwire.to_json(value)["t"]


def judge(mail):
    if not isinstance(mail, yxwire.IntMap):
        return "bad map " + kind(mail)
    shown = []
    for key, value in sorted(mail.entries, key=lambda entry: entry[0]):
        if MAIL_KEYS.get(key) != kind(value):
            return f"bad 0x{key:X} {kind(value)}"
        shown.append(f"{key:X}")
        addresses = [value] if key == 0x101805 else value if key in ADDRESS_LISTS else []
        for address in addresses:
            for akey, avalue in sorted(address.entries, key=lambda entry: entry[0]):
                if ADDRESS_KEYS.get(akey) != kind(avalue):
                    return f"bad 0x{key:X}/0x{akey:X} {kind(avalue)}"
                shown.append(f"{key:X}/{akey:X}")
    return "ok " + " ".join(shown)


def main():
    for line in sys.stdin:
        value, _ = yxwire.decode(bytes.fromhex(line.strip()))
        print(judge(value))


if __name__ == "__main__":
    main()
