"""Pictures whose headers claim hostile sizes, one small file a case, for every decoder:
sides of 0, 1, 65535 and 2^31 - 1 (where the format can say them) and size products past
2^32 and 2^63, each over a few bytes of real picture data. The image tests decode them at
three targets; vantor-render's tests hand the same files to the tool.
Usage: forged_headers.py FOLDER (writes FOLDER/<name> for each case and lists the names)."""
import io
import os
import struct
import sys
import zlib

from PIL import Image

BIG = 0x7FFFFFFF
# Width and height pairs: each side alone at the edges, and products past 2^32 (65536 x
# 65536, 65535 x 65535 at three bytes a pixel) and past 2^63 (the largest sides at four).
SIDES_32 = [(0, 1), (1, 0), (1, 1), (65535, 1), (1, 65535), (65535, 65535), (65536, 65536), (BIG, 1), (1, BIG),
            (BIG, BIG)]
SIDES_16 = [(0, 1), (1, 0), (1, 1), (65535, 1), (1, 65535), (65535, 65535)]


def bmp(width, height, bits, core=False):
    pixels = bytes(64)
    palette = bytes(4 * (1 << bits)) if bits <= 8 else b""
    if core:
        info = struct.pack("<IHHHH", 12, width & 0xFFFF, height & 0xFFFF, 1, bits)
        palette = bytes(3 * (1 << bits)) if bits <= 8 else b""
    else:
        info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, 0, 2835, 2835, 0, 0)
    offset = 14 + len(info) + len(palette)
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return head + info + palette + pixels


def gif(width, height):
    # A two-colour screen and one image of the same size: clear, index 0, end.
    screen = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80, 0, 0) + bytes(6)
    image = b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x02\x02\x44\x01\x00"
    return screen + image + b"\x3b"


def pcx(width, height, bits, planes):
    # The window's corners as the 16-bit words the format holds: a side of 0 is a last
    # column or row before the first, 65536 the largest.
    x_min, y_min = (0 if width else 1), (0 if height else 1)
    x_max, y_max = max(width - 1, 0), max(height - 1, 0)
    bytes_per_line = min(width * bits // 8 + 1, 0xFFFF)
    head = bytes([10, 5, 1, bits]) + struct.pack("<HHHHHH", x_min, y_min, x_max, y_max, 72, 72)
    head += bytes(48) + bytes([0, planes]) + struct.pack("<HH", bytes_per_line, 1)
    return head.ljust(128, b"\x00") + b"\xc1\x00" * 32 + (b"\x0c" + bytes(768) if bits == 8 else b"")


def tiff(width, height, bits):
    # One grey strip of 64 bytes, the IFD after it.
    rows = bytes(64)
    entries = [(256, 4, width), (257, 4, height), (258, 3, bits), (259, 3, 1), (262, 3, 1), (273, 4, 8),
               (277, 3, 1), (278, 4, max(height, 1)), (279, 4, len(rows))]
    out = bytearray(b"II" + struct.pack("<HI", 42, 8 + len(rows))) + rows
    out += struct.pack("<H", len(entries))
    for tag, kind, value in entries:
        out += struct.pack("<HHI", tag, kind, 1) + (struct.pack("<I", value) if kind == 4 else struct.pack("<HH", value, 0))
    return bytes(out + struct.pack("<I", 0))


def wbmp_number(value):
    groups = [value & 0x7F]
    value >>= 7
    while value:
        groups.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(groups))


def wbmp(width, height):
    # Whole rows when they are few (the file is then exactly one WBMP), else 64 bytes.
    return b"\x00\x00" + wbmp_number(width) + wbmp_number(height) + bytes(min(height * ((width + 7) // 8), 64))


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, bit_depth, color_type):
    header = struct.pack(">IIBBBBB", width, height, bit_depth, color_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(bytes(16))) +
            png_chunk(b"IEND", b""))


def jpeg(width, height):
    out = io.BytesIO()
    Image.new("RGB", (16, 16), (200, 40, 40)).save(out, "JPEG", quality=80)
    data = bytearray(out.getvalue())
    sof = data.find(b"\xff\xc0")
    data[sof + 5:sof + 9] = struct.pack(">HH", height, width)
    return bytes(data)


def cases():
    """(file name, bytes) of every forged picture."""
    made = []
    for w, h in SIDES_32:
        for bits in (1, 8, 24, 32):
            made.append(("bmp_%dx%d_%d.bmp" % (w, h, bits), bmp(w, h, bits)))
        made.append(("bmp_%dx%d_top_down.bmp" % (w, h), bmp(w, -h, 24)))
        made.append(("tiff_%dx%d_grey8.tif" % (w, h), tiff(w, h, 8)))
        made.append(("tiff_%dx%d_grey1.tif" % (w, h), tiff(w, h, 1)))
        made.append(("wbmp_%dx%d.wbmp" % (w, h), wbmp(w, h)))
        made.append(("png_%dx%d_rgba8.png" % (w, h), png(w, h, 8, 6)))
        made.append(("png_%dx%d_grey1.png" % (w, h), png(w, h, 1, 0)))
    # The largest TIFF sides (unsigned 32-bit), and WBMP numbers past 32 and 64 bits.
    made.append(("tiff_4294967295x4294967295_grey8.tif", tiff(0xFFFFFFFF, 0xFFFFFFFF, 8)))
    made.append(("wbmp_2^32x1.wbmp", wbmp(1 << 32, 1)))
    made.append(("wbmp_2^64x2^64.wbmp", wbmp(1 << 64, 1 << 64)))
    for w, h in SIDES_16:
        made.append(("bmp_core_%dx%d_24.bmp" % (w, h), bmp(w, h, 24, core=True)))
        made.append(("gif_%dx%d.gif" % (w, h), gif(w, h)))
        made.append(("jpeg_%dx%d.jpg" % (w, h), jpeg(w, h)))
        for bits, planes in ((8, 1), (8, 3), (1, 4)):
            made.append(("pcx_%dx%d_%dx%d.pcx" % (w, h, bits, planes), pcx(w, h, bits, planes)))
    made.append(("pcx_65536x65536_8x3.pcx", pcx(65536, 65536, 8, 3)))
    return made


def write(folder):
    os.makedirs(folder, exist_ok=True)
    names = []
    for name, data in cases():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        names.append(name)
    return names


if __name__ == "__main__":
    print("\n".join(write(sys.argv[1])))
