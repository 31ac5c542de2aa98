#!/usr/bin/env python3
"""The sync map's additional data file (add_data.bin), from its description alone; all
integers big-endian. version (u8: 1 or 2), sync id limit, capacity, used (u32 each), then
capacity deleted-id slots (u32, newest first, unused slots 0); version 2 adds the data store
change count and the transaction id limit (u32 each).

  add_data_judge.py read PATH
      "version V limit L capacity C used U ids I1,I2,... count N txlimit T" or "fault: ..."
  add_data_judge.py write PATH VERSION LIMIT CAPACITY USED IDS [COUNT TXLIMIT]
      writes such a file (IDS comma-separated, "-" for none; slots past them are 0)
"""
import struct
import sys


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 13:
        return "fault: %d bytes" % len(data)
    version, limit, capacity, used = struct.unpack(">BIII", data[:13])
    if version not in (1, 2):
        return "fault: version %d" % version
    expected = 13 + 4 * capacity + (8 if version == 2 else 0)
    if len(data) != expected:
        return "fault: %d bytes, the fields need %d" % (len(data), expected)
    if used > capacity:
        return "fault: used %d of %d" % (used, capacity)
    slots = struct.unpack(">%dI" % capacity, data[13:13 + 4 * capacity])
    if any(slots[used:]):
        return "fault: slot past the used ones is not 0"
    count, txlimit = struct.unpack(">II", data[-8:]) if version == 2 else (0, 0)
    ids = ",".join(str(i) for i in slots[:used]) or "-"
    return "version %d limit %d capacity %d used %d ids %s count %d txlimit %d" % (version, limit, capacity, used,
                                                                                    ids, count, txlimit)


def write(path, version, limit, capacity, used, ids, count=0, txlimit=0):
    ids = [] if ids == "-" else [int(i) for i in ids.split(",")]
    slots = ids + [0] * (capacity - len(ids))
    data = struct.pack(">BIII", version, limit, capacity, used) + struct.pack(">%dI" % len(slots), *slots)
    if version == 2:
        data += struct.pack(">II", count, txlimit)
    with open(path, "wb") as f:
        f.write(data)
    return "written"


def main():
    if sys.argv[1] == "read":
        print(read(sys.argv[2]))
    else:
        numbers = [int(x, 0) for x in sys.argv[3:7]]
        rest = [int(x, 0) for x in sys.argv[8:]]
        print(write(sys.argv[2], *numbers, sys.argv[7], *rest))


if __name__ == "__main__":
    main()
