"""Client notification data as the relay's yxwire.py decodes it, one line per value.

Reads lines of hexadecimal text on stdin (the binary form of an integer-keyed map) and
prints, per line, its entries in order separated by "; ": the key in hexadecimal, the value's
type and its value (texts as they read; errors as code, result in hexadecimal and
description).
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tools", "yxrelay"))

from yxrelay import yxwire  # noqa: E402


def shown(value):
    if isinstance(value, yxwire.Short):
        return f"short {value.value}"
    if isinstance(value, yxwire.Int):
        return f"int {value.value}"
    if isinstance(value, str):
        return f"str {value}"
    if isinstance(value, yxwire.Error):
        return f"error {value.code} 0x{value.result:08X} {value.description}"
    return f"other {yxwire.to_json(value)}"


def main():
    for line in sys.stdin:
        value, _ = yxwire.decode(bytes.fromhex(line.strip()))
        if not isinstance(value, yxwire.IntMap):
            print("not a map")
            continue
        print("; ".join(f"0x{key:X} {shown(v)}" for key, v in value.entries))


if __name__ == "__main__":
    main()
