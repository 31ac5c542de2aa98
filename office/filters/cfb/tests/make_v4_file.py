#!/usr/bin/python3
"""Writes a version-4 compound file (4096-byte sectors) with a regular and a mini stream.

Usage: make_v4_file.py PATH

The streams: "Big", 10000 bytes (byte i is i mod 251), and "Small", 100 bytes (byte i is
255 - i). Sectors: 0 FAT, 1 directory, 2 to 4 "Big", 5 the mini stream, 6 the mini FAT.
"""
import struct
import sys

SECTOR = 4096
FREE, END, FATSECT = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD


def entry(name, kind, colour, left, right, child, start, size):
    units = name.encode('utf-16-le') + b'\0\0'
    return (units.ljust(64, b'\0') + struct.pack('<HBBIII', len(units), kind, colour, left, right, child) +
            b'\0' * 16 + b'\0' * 4 + b'\0' * 16 + struct.pack('<IQ', start, size))


def main():
    if len(sys.argv) != 2 or sys.argv[1] in ('-h', '--help'):
        print(__doc__)
        return 0 if len(sys.argv) == 2 else 2
    big = bytes(i % 251 for i in range(10000))
    small = bytes(255 - i for i in range(100))
    header = (bytes.fromhex('D0CF11E0A1B11AE1') + b'\0' * 16 +
              struct.pack('<HHHHH', 0x3E, 4, 0xFFFE, 12, 6) + b'\0' * 6 +
              struct.pack('<IIIIIIIII', 1, 1, 1, 0, 4096, 6, 1, END, 0) +
              struct.pack('<I', 0) + struct.pack('<I', FREE) * 108)
    fat = [FATSECT, END, 3, 4, END, END, END] + [FREE] * (SECTOR // 4 - 7)
    directory = (entry('Root Entry', 5, 1, FREE, FREE, 1, 5, 128) +
                 entry('Big', 2, 1, FREE, 2, FREE, 2, len(big)) +
                 entry('Small', 2, 1, FREE, FREE, FREE, 0, len(small)))
    directory += entry('', 0, 0, FREE, FREE, FREE, 0, 0) * (SECTOR // 128 - 3)
    mini_fat = [1, END] + [FREE] * (SECTOR // 4 - 2)
    out = header.ljust(SECTOR, b'\0')
    out += struct.pack('<%dI' % len(fat), *fat)
    out += directory
    out += big.ljust(3 * SECTOR, b'\0')
    out += small.ljust(SECTOR, b'\0')
    out += struct.pack('<%dI' % len(mini_fat), *mini_fat)
    with open(sys.argv[1], 'wb') as f:
        f.write(out)
    return 0


if __name__ == '__main__':
    sys.exit(main())
