"""Paul Hsieh's SuperFastHash with a starting value of 0, as the engine stores it: one hex
line of bytes in, the hash in decimal out."""

import sys

M = 0xFFFFFFFF


def half(data, at):
    return data[at] | data[at + 1] << 8


def super_fast_hash(data):
    if not data:
        return 0
    h = 0
    whole = len(data) // 4 * 4
    for at in range(0, whole, 4):
        h = (h + half(data, at)) & M
        t = ((half(data, at + 2) << 11) ^ h) & M
        h = ((h << 16) ^ t) & M
        h = (h + (h >> 11)) & M
    rest = len(data) - whole
    if rest == 3:
        h = (h + half(data, whole)) & M
        h ^= (h << 16) & M
        h ^= (data[whole + 2] << 18) & M
        h = (h + (h >> 11)) & M
    elif rest == 2:
        h = (h + half(data, whole)) & M
        h ^= (h << 11) & M
        h = (h + (h >> 17)) & M
    elif rest == 1:
        h = (h + data[whole]) & M
        h ^= (h << 10) & M
        h = (h + (h >> 1)) & M
    h ^= (h << 3) & M
    h = (h + (h >> 5)) & M
    h ^= (h << 2) & M
    h = (h + (h >> 15)) & M
    h ^= (h << 10) & M
    return h


if __name__ == "__main__":
    for line in sys.stdin:
        print(super_fast_hash(bytes.fromhex(line.strip())))
