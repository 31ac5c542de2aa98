#!/usr/bin/env python3
"""Writes a PNG with the standard library alone, as hex on stdout.

Arguments: width height, then the picture's halves: the left half red, the right half blue
(8-bit RGB, no filter), so a test can tell the picture's sides and their order.
"""
import binascii
import struct
import sys
import zlib


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def main():
    width, height = int(sys.argv[1]), int(sys.argv[2])
    rows = b""
    for _ in range(height):
        row = b"\x00"
        for x in range(width):
            row += b"\xff\x00\x00" if x < width // 2 else b"\x00\x00\xff"
        rows += row
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows))
    png += chunk(b"IEND", b"")
    print(binascii.hexlify(png).decode())


main()
