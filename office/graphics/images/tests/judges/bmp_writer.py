"""A small BMP writer of the tests' own, for the layouts encoders rarely write: 16-bit
pixels of every mask set, top-down rows, RLE4, engine-style byte-aligned rows, and forged
headers."""
import struct


def row_bytes(width, bits, padded=True):
    raw = (width * bits + 7) // 8
    return (raw + 3) // 4 * 4 if padded else raw


def pack_rows(indexes, bits, padded=True):
    """Rows of values (top row first) packed at `bits`, most significant first."""
    out = []
    for row in indexes:
        acc, n, data = 0, 0, bytearray()
        for v in row:
            acc = (acc << bits) | v
            n += bits
            while n >= 8:
                n -= 8
                data.append((acc >> n) & 255)
        if n:
            data.append((acc << (8 - n)) & 255)
        size = row_bytes(len(row), bits, padded)
        out.append(bytes(data) + bytes(size - len(data)))
    return out


def bmp(width, height, bits, rows, palette=(), compression=0, masks=None, core=False, top_down=False,
        file_header=True, image_size=None, colors_used=0, header_size=None):
    """`rows`: the stored row bytes, top row first (written bottom-up unless top_down)."""
    stored = list(rows) if top_down else list(reversed(rows))
    pixels = b"".join(stored)
    if core:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
        table = b"".join(bytes([b, g, r]) for r, g, b in palette)
    else:
        size = len(pixels) if image_size is None else image_size
        info = struct.pack("<IiiHHIIiiII", header_size or 40, width, -height if top_down else height, 1, bits,
                           compression, size, 2835, 2835, colors_used, 0)
        if header_size and header_size > 40:
            info += bytes(header_size - 40)
        table = b"".join(bytes([b, g, r, 0]) for r, g, b in palette)
    if masks:
        table = struct.pack("<III", *masks) + table
    body = info + table
    if not file_header:
        return body + pixels
    offset = 14 + len(body)
    return struct.pack("<HIHHI", 0x4D42, offset + len(pixels), 0, 0, offset) + body + pixels


def rle(indexes, four):
    """RLE8 or RLE4 of rows of indexes (top row first): runs, an absolute run in each row,
    end-of-row codes and the end-of-bitmap code."""
    out = bytearray()
    for row in reversed(indexes):
        x = 0
        if len(row) >= 8:
            # An absolute run of the first six pixels.
            first = row[:6]
            out += bytes([0, 6])
            if four:
                out += bytes([(first[i] << 4) | first[i + 1] for i in range(0, 6, 2)]) + b"\x00"
            else:
                out += bytes(first)
            x = 6
        while x < len(row):
            n = 1
            while x + n < len(row) and n < 255 and row[x + n] == row[x]:
                n += 1
            v = row[x]
            out += bytes([n, (v << 4) | v if four else v])
            x += n
        out += b"\x00\x00"
    return bytes(out[:-2]) + b"\x00\x01"
