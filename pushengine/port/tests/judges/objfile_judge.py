"""Engine object files, read and written from their description alone: a header of five
little-endian 32-bit fields (magic "QBIN", version 1, SuperFastHash of the payload, payload
length, reserved) and one value in the engine's binary form, decoded by the relay's own codec.

One command a line on standard input, one answer a line out:
  read PATH         -> "ok JSON" (the value as yxwire.to_json gives it) or "corrupt WHY"
  write PATH JSON   -> "written"
  stat PATH         -> "SIZE MTIME_MS ISDIR"
"""

import json
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tools", "yxrelay"))
sys.path.insert(0, os.path.join(TOP, "pushengine", "base", "tests", "judges"))

from hash_judge import super_fast_hash  # noqa: E402
from yxrelay import yxwire  # noqa: E402

HEADER = struct.Struct("<4sIIII")


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < HEADER.size:
        return "corrupt short"
    magic, version, digest, length, _reserved = HEADER.unpack_from(data)
    if magic != b"QBIN" or version != 1:
        return "corrupt header"
    if len(data) != HEADER.size + length:
        return "corrupt size"
    payload = data[HEADER.size:]
    if super_fast_hash(payload) != digest:
        return "corrupt hash"
    value, _used = yxwire.decode(payload)
    return "ok " + json.dumps(yxwire.to_json(value), sort_keys=True)


def write(path, description):
    payload = yxwire.encode(yxwire.from_json(json.loads(description)))
    with open(path, "wb") as f:
        f.write(HEADER.pack(b"QBIN", 1, super_fast_hash(payload), len(payload), 0) + payload)
    return "written"


def stat(path):
    info = os.stat(path)
    return "%d %d %d" % (info.st_size, info.st_mtime_ns // 1000000, 1 if os.path.isdir(path) else 0)


def main():
    for line in sys.stdin:
        command, _, rest = line.rstrip("\n").partition(" ")
        if command == "read":
            print(read(rest))
        elif command == "write":
            path, _, description = rest.partition(" ")
            print(write(path, description))
        elif command == "stat":
            print(stat(rest))
        else:
            print("unknown " + command)


if __name__ == "__main__":
    main()
