#!/usr/bin/env python3
"""Reads an identifier hash index (idix.bin / nidix.bin) from its description alone: no
header, a power-of-two count of little-endian 32-bit slots; bit 31 clear is empty (ends a
probe), 0xFFFFFFFF deleted (probes go on), any other value with bit 31 set holds a record
position in its low 31 bits. Home slot: the spread hash of the key, masked by the slot count.

Input lines: "PATH KEY:POSITION ..." where KEY is the 32-bit value the index spreads (a sync
id, or a native identifier's hash code). Answer per line: "slots=N occupied=O deleted=D" when
every key is reached from its home slot before an empty slot and every occupied slot holds a
listed position, else "fault: ...".
"""
import struct
import sys

MASK = 0xFFFFFFFF


def spread(h):
    h = (h + (~(h << 9) & MASK)) & MASK
    h ^= h >> 14
    h = (h + (h << 4)) & MASK
    h ^= h >> 10
    return h


def judge(path, pairs):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) == 0 or len(data) % 4:
        return "fault: size %d" % len(data)
    slots = list(struct.unpack("<%dI" % (len(data) // 4), data))
    n = len(slots)
    if n & (n - 1):
        return "fault: %d slots, not a power of two" % n
    occupied = [s for s in slots if s & 0x80000000 and s != MASK]
    deleted = slots.count(MASK)
    positions = {p for _, p in pairs}
    for s in occupied:
        if (s & 0x7FFFFFFF) not in positions:
            return "fault: slot holds unknown position %d" % (s & 0x7FFFFFFF)
    if len(occupied) != len(pairs):
        return "fault: %d occupied slots for %d keys" % (len(occupied), len(pairs))
    for key, position in pairs:
        at = spread(key) & (n - 1)
        for _ in range(n):
            s = slots[at]
            if not s & 0x80000000:
                return "fault: key %d (position %d) not reached" % (key, position)
            if s != MASK and (s & 0x7FFFFFFF) == position:
                break
            at = (at + 1) % n
        else:
            return "fault: key %d not found" % key
    return "slots=%d occupied=%d deleted=%d" % (n, len(occupied), deleted)


def main():
    for line in sys.stdin:
        fields = line.split()
        pairs = [tuple(int(x) for x in field.split(":")) for field in fields[1:]]
        print(judge(fields[0], pairs))


if __name__ == "__main__":
    main()
