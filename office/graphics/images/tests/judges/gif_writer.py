"""A small GIF writer of the tests' own, so that fixtures can carry what encoders never
write: images outside the screen, indexes past the table, forged code sizes, cut streams.

The LZW stream it writes is plain: a clear code before every run of codes short enough
that the code width never grows, so every byte of the pixels shows in the stream.
"""
import struct


def lzw_plain(indexes, min_size):
    clear, end = 1 << min_size, (1 << min_size) + 1
    width = min_size + 1
    per_run = (1 << width) - (clear + 2) - 1  # codes that keep the width fixed
    codes = []
    for i, v in enumerate(indexes):
        if i % max(per_run, 1) == 0:
            codes.append(clear)
        codes.append(v)
    codes.append(end)
    bits, count, out = 0, 0, bytearray()
    for c in codes:
        bits |= c << count
        count += width
        while count >= 8:
            out.append(bits & 255)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits & 255)
    return bytes(out)


def blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        piece = data[i:i + 255]
        out += bytes([len(piece)]) + piece
    return bytes(out) + b"\x00"


def table_bits(entries):
    bits = 1
    while (1 << bits) < entries:
        bits += 1
    return bits


def header(width, height, palette, resolution_bits=None, background=0):
    """The signature, the logical screen and a global table of (r, g, b) entries (none
    when the palette is empty)."""
    if palette:
        bits = table_bits(len(palette))
        res = (resolution_bits or bits) - 1
        packed = 0x80 | (res << 4) | (bits - 1)
        table = b"".join(bytes(e) for e in palette) + bytes(3 * ((1 << bits) - len(palette)))
    else:
        packed = ((resolution_bits or 1) - 1) << 4
        table = b""
    return b"GIF89a" + struct.pack("<HHBBB", width, height, packed, background, 0) + table


def control(delay=0, transparent=None, disposal=0):
    packed = (disposal << 2) | (1 if transparent is not None else 0)
    return b"!\xf9\x04" + struct.pack("<BHB", packed, delay, transparent or 0) + b"\x00"


def image(left, top, width, height, rows, min_size=None, palette=None, interlaced=False, data=None):
    """An image descriptor, an optional local table and the coded rows (a list of lists,
    top row first; stored interlaced when asked)."""
    packed = 0x40 if interlaced else 0
    table = b""
    bits = 8
    if palette:
        bits = table_bits(len(palette))
        packed |= 0x80 | (bits - 1)
        table = b"".join(bytes(e) for e in palette) + bytes(3 * ((1 << bits) - len(palette)))
    order = list(range(height))
    if interlaced:
        order = list(range(0, height, 8)) + list(range(4, height, 8)) + list(range(2, height, 4)) + list(range(1, height, 2))
    if data is None:
        size = min_size or max(2, bits)
        flat = [v for r in order for v in rows[r]]
        data = bytes([size]) + blocks(lzw_plain(flat, size))
    return b"," + struct.pack("<HHHHB", left, top, width, height, packed) + table + data
