"""Writes the picture files the image tests read, with Pillow, ImageMagick and Python's
zlib and gzip, into the folder given; one name a line on stdout when done.

Pictures are small and deterministic: a pseudo-random field over gradients, so that every
palette entry, level and channel occurs.
"""
import gzip
import os
import struct
import subprocess
import sys
import zlib

import numpy as np
from PIL import Image

import bmp_writer
import forged_headers
import gif_writer
import tiff_writer

CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"


def field(width, height, seed):
    rng = np.random.default_rng(seed)
    y, x = np.mgrid[0:height, 0:width]
    base = np.stack([(x * 255 // max(width - 1, 1)), (y * 255 // max(height - 1, 1)), ((x + y) * 7) % 256], axis=-1)
    noise = rng.integers(0, 64, size=(height, width, 3))
    return ((base + noise) % 256).astype(np.uint8)


def smooth_field(width, height):
    """A photo-like picture without pixel noise: waves over gradients."""
    y, x = np.mgrid[0:height, 0:width].astype(np.float64)
    r = 128 + 100 * np.sin(x / 23.0) * np.cos(y / 31.0)
    g = 255 * x / max(width - 1, 1)
    b = 128 + 90 * np.sin((x + 2 * y) / 40.0)
    return np.clip(np.stack([r, g, b], axis=-1), 0, 255).astype(np.uint8)


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def forged_png(width, height, bit_depth, color_type, idat, extra=b""):
    header = struct.pack(">IIBBBBB", width, height, bit_depth, color_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + extra + png_chunk(b"IDAT", idat) +
            png_chunk(b"IEND", b""))


def packed_rows(levels, bits):
    """PNG rows (filter byte 0) of `levels` packed `bits` a sample, first in the high bits."""
    per_byte = 8 // bits
    rows = []
    for row in levels:
        padded = list(row) + [0] * (-len(row) % per_byte)
        out = bytearray()
        for i in range(0, len(padded), per_byte):
            byte = 0
            for v in padded[i:i + per_byte]:
                byte = (byte << bits) | int(v)
            out.append(byte)
        rows.append(b"\x00" + bytes(out))
    return b"".join(rows)


def jfif_units(data, unit, density):
    # The JFIF segment follows SOI: units at byte 13, densities at 14 and 16.
    assert data[6:11] == b"JFIF\x00"
    return data[:13] + bytes([unit]) + struct.pack(">HH", density, density) + data[18:]


def main(folder):
    made = []

    def out(name):
        made.append(name)
        return os.path.join(folder, name)

    rgb = field(37, 23, 1)
    Image.fromarray(rgb, "RGB").save(out("rgb8.png"))
    rgba = np.dstack([rgb, field(37, 23, 2)[:, :, 0]])
    rgba[::3, ::2, 3] = 0
    rgba[1::4, :, 3] = 255
    Image.fromarray(rgba, "RGBA").save(out("rgba8.png"))
    grey = field(37, 23, 3)[:, :, 0]
    Image.fromarray(grey, "L").save(out("grey8.png"))
    Image.fromarray(grey, "L").point(lambda v: 255 if v > 127 else 0).convert("1").save(out("grey1.png"))
    la = np.dstack([grey, field(37, 23, 4)[:, :, 1]])
    la[::2, ::3, 1] = 0
    la[1::3, :, 1] = 255
    la[0, 0] = (0, 255)
    Image.fromarray(la, "LA").save(out("greyalpha8.png"))
    palette = Image.fromarray(rgb, "RGB").quantize(colors=60, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    palette.info["transparency"] = 0
    palette.save(out("palette8.png"), transparency=bytes([255, 255, 255, 0, 128, 255, 255, 0] + [255] * 52))
    small = Image.fromarray(rgb, "RGB").quantize(colors=12, dither=Image.Dither.NONE)
    small.save(out("palette4.png"), bits=4)
    for bits in (2, 4):
        with open(out("grey%d.png" % bits), "wb") as f:
            f.write(forged_png(37, 23, bits, 0, zlib.compress(packed_rows(grey >> (8 - bits), bits))))
    subprocess.run([CONVERT, out_path(folder, "grey8.png"), "-depth", "16", "-define", "png:color-type=0",
                    "PNG48:" + out("grey16.png")], check=False)
    subprocess.run([CONVERT, out_path(folder, "rgb8.png"), "-depth", "16", "PNG48:" + out("rgb16.png")], check=True)
    # Grey-alpha and RGBA of 16 bits a sample, whose low bytes differ from their high ones:
    # only the high byte may count.
    for name, samples, kind in [("greyalpha16.png", la, 4), ("rgba16.png", rgba, 6)]:
        low = np.random.default_rng(kind).integers(0, 256, size=samples.shape)
        wide = ((samples.astype(np.uint16) << 8) | low.astype(np.uint16)).astype(">u2")
        rows = b"".join(b"\x00" + row.tobytes() for row in wide.reshape(23, -1))
        with open(out(name), "wb") as f:
            f.write(forged_png(37, 23, 16, kind, zlib.compress(rows)))
    subprocess.run([CONVERT, out_path(folder, "rgb8.png"), "-interlace", "PNG", "PNG24:" + out("interlaced.png")],
                   check=True)
    subprocess.run([CONVERT, out_path(folder, "rgba8.png"), "-interlace", "PNG", "PNG32:" + out("interlaced_rgba.png")],
                   check=True)
    # A large picture for reduced decodes: blocks average to known means.
    big = field(320, 200, 5)
    Image.fromarray(big, "RGB").save(out("big_rgb.png"))
    big_rgba = np.dstack([big, np.where(field(320, 200, 6)[:, :, 0] > 90, 255, 0).astype(np.uint8)])
    big_rgba[:40, :60, 3] = 0
    Image.fromarray(big_rgba, "RGBA").save(out("big_rgba.png"))
    big_pal = Image.fromarray(big, "RGB").quantize(colors=100, dither=Image.Dither.NONE)
    big_pal.save(out("big_palette.png"), transparency=7)

    # JPEGs.
    photo = smooth_field(500, 375)
    Image.fromarray(photo, "RGB").save(out("baseline.jpg"), quality=90)
    Image.fromarray(photo, "RGB").save(out("progressive.jpg"), quality=90, progressive=True)
    Image.fromarray(photo[:, :, 1], "L").save(out("grey.jpg"), quality=90)
    cmyk = Image.fromarray(photo, "RGB").convert("CMYK")
    cmyk.save(out("cmyk.jpg"), quality=90)
    Image.fromarray(smooth_field(100, 100), "RGB").save(out("square100.jpg"), quality=90)
    smooth = np.zeros((3000, 4000, 3), np.uint8)
    smooth[:, :, 0] = (np.arange(4000) * 255 // 3999)[None, :]
    smooth[:, :, 1] = (np.arange(3000) * 255 // 2999)[:, None]
    smooth[:, :, 2] = 128
    Image.fromarray(smooth, "RGB").save(out("large.jpg"), quality=85)
    with open(out_path(folder, "baseline.jpg"), "rb") as f:
        base = f.read()
    with open(out("density_cm.jpg"), "wb") as f:
        f.write(jfif_units(base, 2, 118))
    with open(out("density_none.jpg"), "wb") as f:
        f.write(jfif_units(base, 0, 1))

    # Wrappings.
    with open(out_path(folder, "rgb8.png"), "rb") as f:
        png = f.read()
    bmp = b"BM" + bytes(200)
    wmf = struct.pack("<HHHIHIH", 1, 9, 0x300, 0, 3, 0, 0) + bytes(200)
    wmf_sized = struct.pack("<HHHIHIH", 1, 9, 0x300, 1234, 3, 0, 0) + bytes(200)
    emf = bytes(40) + b" EMF" + bytes(200)
    both = struct.pack("<HHHIHIH", 1, 9, 0x300, 1234, 3, 0, 0)
    both = both + bytes(40 - len(both)) + b" EMF" + bytes(100)
    for name, data in [("zlib_bmp.bin", zlib.compress(bmp)), ("zlib_wmf_zero.bin", zlib.compress(wmf)),
                       ("zlib_emf.bin", zlib.compress(emf)), ("zlib_dib.bin", zlib.compress(struct.pack("<I", 40) + bytes(200))),
                       ("gzip_wmf_zero.bin", gzip.compress(wmf)), ("gzip_wmf.bin", gzip.compress(wmf_sized)),
                       ("gzip_emf_wmf.bin", gzip.compress(both)), ("zlib_png.bin", zlib.compress(png))]:
        with open(out(name), "wb") as f:
            f.write(data)

    # Hostile pictures.
    row_zero = zlib.compress(bytes(2) * 10)
    with open(out("forged_65535.png"), "wb") as f:
        f.write(forged_png(65535, 65535, 8, 2, row_zero))
    with open(out("forged_2g.png"), "wb") as f:
        f.write(forged_png(0x7FFFFFFF, 1, 8, 2, row_zero))
    # 65,535 rows of 8,193 zero bytes, deflated in pieces so the whole never sits in memory.
    packer = zlib.compressobj(9)
    row_block = bytes(65535 // 8 + 1) * 1024
    bomb = b"".join(packer.compress(row_block) for _ in range(64)) + packer.flush()
    with open(out("bomb.png"), "wb") as f:
        f.write(forged_png(65535, 65535, 1, 0, bomb))
    packer = zlib.compressobj(9)
    text_bomb = b"".join(packer.compress(bytes(1 << 20)) for _ in range(40)) + packer.flush()
    ztxt = png_chunk(b"zTXt", b"Comment\x00\x00" + text_bomb)
    with open(out("ztxt_bomb.png"), "wb") as f:
        f.write(png[:33] + ztxt + png[33:])
    sof = base.find(b"\xff\xc0")
    forged = bytearray(base)
    forged[sof + 5:sof + 9] = struct.pack(">HH", 65535, 65535)
    with open(out("forged_65535.jpg"), "wb") as f:
        f.write(bytes(forged))
    gifs(out, folder)
    bmps(out, folder)
    pcxs(out, folder)
    tiffs(out, folder)
    metafiles(out, folder)
    made.extend("forged/" + name for name in forged_headers.write(out_path(folder, "forged")))
    print("\n".join(made))


def gifs(out, folder):
    """GIFs by Pillow and ImageMagick, and by the tests' own writer for what encoders never
    write."""
    rgb = Image.fromarray(field(37, 23, 1), "RGB")
    for n in (4, 32, 256):
        q = rgb.quantize(colors=n, dither=Image.Dither.NONE)
        q.save(out("pil_c%d.gif" % n), interlace=False)
        q.save(out("pil_c%d_i.gif" % n), interlace=True)
    for n in (2, 16):
        subprocess.run([CONVERT, out_path(folder, "rgb8.png"), "+dither", "-colors", str(n), out("im_c%d.gif" % n)],
                       check=True)
    subprocess.run([CONVERT, out_path(folder, "rgb8.png"), "+dither", "-colors", "64", "-interlace", "GIF",
                    out("im_interlaced.gif")], check=True)
    subprocess.run([CONVERT, out_path(folder, "rgba8.png"), out("im_transparent.gif")], check=True)

    # Tables of exactly 2, 4 and 32 entries with a colour resolution to match.
    for n in (2, 4, 32):
        pal = [((i * 53) % 256, (i * 101) % 256, (i * 29) % 256) for i in range(n)]
        cells = [[(x * 7 + y * 3) % n for x in range(37)] for y in range(23)]
        with open(out("own_c%d.gif" % n), "wb") as f:
            f.write(gif_writer.header(37, 23, pal) + gif_writer.image(0, 0, 37, 23, cells) + b";")
    # Row r of index r: the pass order shows in the rows.
    rows = [[r] * 100 for r in range(20)]
    palette = [(r * 12, 255 - r * 12, (r * 40) % 256) for r in range(20)]
    with open(out("rows100x20.gif"), "wb") as f:
        f.write(gif_writer.header(100, 20, palette) + gif_writer.image(0, 0, 100, 20, rows, interlaced=True) + b";")
    # Transparent entries of pure white and pure black, and of another colour.
    for name, colour in [("white_key.gif", (255, 255, 255)), ("black_key.gif", (0, 0, 0)), ("red_key.gif", (200, 0, 0))]:
        pal = [(10, 20, 30), (40, 50, 60), colour, (70, 80, 90)]
        cells = [[(x + y) % 4 for x in range(9)] for y in range(7)]
        with open(out(name), "wb") as f:
            f.write(gif_writer.header(9, 7, pal) + gif_writer.control(transparent=2) +
                    gif_writer.image(0, 0, 9, 7, cells) + b";")

    # Animations: Pillow crops each frame to what changed, so frames carry offsets.
    frames = []
    for i in range(4):
        a = field(40, 30, 10).copy()
        a[5 + 3 * i:15 + 3 * i, 4 + 5 * i:20 + 5 * i] = (40 * i, 255 - 40 * i, 90)
        frames.append(Image.fromarray(a, "RGB").quantize(colors=64, dither=Image.Dither.NONE))
    frames[0].save(out("pil_anim.gif"), save_all=True, append_images=frames[1:], duration=[50, 120, 30, 200],
                   disposal=[0, 1, 2, 3], loop=0, interlace=False)
    for i in range(3):
        a = np.full((24, 32, 3), 255, np.uint8)
        a[4 * i:4 * i + 10, 6 * i:6 * i + 12] = (255 * (i == 0), 255 * (i == 1), 255 * (i == 2))
        Image.fromarray(a, "RGB").save(out_path(folder, "anim_src%d.png" % i))
    subprocess.run([CONVERT, "-delay", "20", "-dispose", "Background"] +
                   [out_path(folder, "anim_src%d.png" % i) for i in range(3)] + ["-layers", "Optimize",
                                                                                 out("im_anim.gif")], check=True)

    # Large pictures for the reduced decode, plain and interlaced.
    big = Image.fromarray(field(600, 400, 11), "RGB").quantize(colors=200, dither=Image.Dither.NONE)
    big.save(out("big.gif"), interlace=False, transparency=7)
    big.save(out("big_i.gif"), interlace=True, transparency=7)

    # Hostile and unusual: an image larger than the screen, one outside it followed by one
    # inside, indexes past a 4-entry table, a code size of 12.
    cells = [[(x * 3 + y) % 4 for x in range(30)] for y in range(15)]
    pal4 = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)]
    with open(out("over_screen.gif"), "wb") as f:
        f.write(gif_writer.header(20, 10, pal4) + gif_writer.image(5, 3, 30, 15, cells) + b";")
    with open(out("outside_screen.gif"), "wb") as f:
        f.write(gif_writer.header(20, 10, pal4) + gif_writer.image(100, 100, 30, 15, cells) +
                gif_writer.image(0, 0, 20, 10, [r[:20] for r in cells[:10]]) + b";")
    past = [[(x + y) % 8 for x in range(12)] for y in range(6)]
    with open(out("past_table.gif"), "wb") as f:
        f.write(gif_writer.header(12, 6, pal4) + gif_writer.image(0, 0, 12, 6, past, min_size=3) + b";")
    with open(out("code_size12.gif"), "wb") as f:
        f.write(gif_writer.header(12, 6, pal4) + gif_writer.image(0, 0, 12, 6, past, data=b"\x0c\x02\x00\x10\x00") +
                b";")


def bmps(out, folder):
    """BMPs by Pillow and ImageMagick, and by the tests' own writer; WBMPs by ImageMagick
    and by hand."""
    rgb = Image.fromarray(field(37, 23, 1), "RGB")
    rgb.save(out("pil_rgb.bmp"))
    rgb.convert("1").save(out("pil_1.bmp"))
    rgb.convert("L").save(out("pil_l.bmp"))
    rgb.quantize(colors=16, dither=Image.Dither.NONE).save(out("pil_p16.bmp"))
    rgb.quantize(colors=200, dither=Image.Dither.NONE).save(out("pil_p.bmp"))
    Image.fromarray(np.dstack([field(37, 23, 1), field(37, 23, 2)[:, :, 0]]), "RGBA").save(out("pil_rgba.bmp"))
    subprocess.run([CONVERT, out_path(folder, "rgb8.png"), "BMP2:" + out("im_core.bmp")], check=True)
    subprocess.run([CONVERT, out_path(folder, "rgb8.png"), "+dither", "-colors", "200", "-compress", "RLE",
                    "BMP3:" + out("im_rle8.bmp")], check=True)
    subprocess.run([CONVERT, out_path(folder, "rgb8.png"), "BMP3:" + out("im_24.bmp")], check=True)
    subprocess.run([CONVERT, out_path(folder, "rgb8.png"), out("im_v5.bmp")], check=True)

    a = field(37, 23, 3).astype(np.uint32)
    r5, g6, b5 = a[:, :, 0] >> 3, a[:, :, 1] >> 2, a[:, :, 2] >> 3
    words = {
        "own_565.bmp": ((r5 << 11) | (g6 << 5) | b5, (0xF800, 0x7E0, 0x1F)),
        "own_565_swapped.bmp": ((b5 << 11) | (g6 << 5) | r5, (0x1F, 0x7E0, 0xF800)),
        "own_555.bmp": ((r5 << 10) | ((g6 >> 1) << 5) | b5, (0x7C00, 0x3E0, 0x1F)),
        "own_555_swapped.bmp": ((b5 << 10) | ((g6 >> 1) << 5) | r5, (0x1F, 0x3E0, 0x7C00)),
        "own_16_rgb.bmp": ((r5 << 10) | ((g6 >> 1) << 5) | b5, None),
    }
    for name, (w, masks) in words.items():
        rows = [w[y].astype("<u2").tobytes() + bytes(bmp_writer.row_bytes(37, 16) - 74) for y in range(23)]
        with open(out(name), "wb") as f:
            f.write(bmp_writer.bmp(37, 23, 16, rows, compression=3 if masks else 0, masks=masks))
    pal = [((i * 37) % 256, (i * 91) % 256, (i * 13) % 256) for i in range(16)]
    cells = [[(x // 3 + y) % 16 for x in range(37)] for y in range(23)]
    with open(out("own_rle4.bmp"), "wb") as f:
        data = bmp_writer.rle(cells, True)
        f.write(bmp_writer.bmp(37, 23, 4, [data], palette=pal, compression=2, image_size=len(data)))
    bgr = field(37, 23, 4)[:, :, ::-1]
    rows = [bgr[y].tobytes() + bytes(bmp_writer.row_bytes(37, 24) - 111) for y in range(23)]
    with open(out("own_topdown.bmp"), "wb") as f:
        f.write(bmp_writer.bmp(37, 23, 24, rows, top_down=True))
    # An engine DIB: byte-aligned rows, no file header, the image size saying so.
    packed = bmp_writer.pack_rows(cells, 4, padded=False)
    with open(out("own_engine.dib"), "wb") as f:
        f.write(bmp_writer.bmp(37, 23, 4, packed, palette=pal, file_header=False, image_size=23 * 19))
    with open(out("own_header108.bmp"), "wb") as f:
        f.write(bmp_writer.bmp(37, 23, 24, rows, header_size=108))

    subprocess.run([CONVERT, out_path(folder, "rgb8.png"), "-monochrome", "wbmp:" + out("im.wbmp")], check=True)
    subprocess.run([CONVERT, "wbmp:" + out_path(folder, "im.wbmp"), "pbm:" + out("im_wbmp.pbm")], check=True)
    for side in (320, 321):
        body = bytes([(x * 7) & 255 for x in range(((side + 7) // 8) * 10)])
        with open(out("side%d.wbmp" % side), "wb") as f:
            f.write(bytes([0, 0, 0x80 | (side >> 7), side & 0x7F, 10]) + body)


def pcx_header(version, bits, planes, width, height, bytes_per_line, dpi=72, palette=b""):
    return (bytes([10, version, 1, bits]) + struct.pack("<hhhhhh", 0, 0, width - 1, height - 1, dpi, dpi) +
            palette.ljust(48, b"\x00") + bytes([0, planes]) + struct.pack("<h", bytes_per_line)).ljust(128, b"\x00")


def pcx_line(data):
    """Run-length codes of one line: runs of a repeated byte, single bytes below 0xC0 alone."""
    out, i = bytearray(), 0
    while i < len(data):
        n = 1
        while i + n < len(data) and n < 63 and data[i + n] == data[i]:
            n += 1
        if n > 1 or data[i] >= 0xC0:
            out += bytes([0xC0 | n, data[i]])
        else:
            out.append(data[i])
        i += n
    return bytes(out)


def pcxs(out, folder):
    """PCXs by Pillow, and 4-plane one-bit files by the tests' own coder."""
    rgb = Image.fromarray(field(37, 23, 1), "RGB")
    rgb.save(out("pil_rgb.pcx"))
    rgb.convert("L").save(out("pil_l.pcx"))
    rgb.convert("1").save(out("pil_1.pcx"))
    rgb.quantize(colors=200, dither=Image.Dither.NONE).save(out("pil_p.pcx"))
    # Pixel value (x + y) % 16 over four planes of one bit: version 3 takes the fixed table,
    # version 5 the header's 16 entries.
    width, height, bpl = 21, 5, 4
    lines = b""
    for y in range(height):
        planes = []
        for p in range(4):
            bits = [(((x + y) % 16) >> p) & 1 for x in range(width)] + [0] * (8 * bpl - width)
            planes.append(bytes(int("".join(map(str, bits[8 * c:8 * c + 8])), 2) for c in range(bpl)))
        lines += pcx_line(b"".join(planes))
    header_palette = bytes((i * 16 + k * 5) % 256 for i in range(16) for k in range(3))
    with open(out("planes4_v3.pcx"), "wb") as f:
        f.write(pcx_header(3, 1, 4, width, height, bpl) + lines)
    with open(out("planes4_v5.pcx"), "wb") as f:
        f.write(pcx_header(5, 1, 4, width, height, bpl, dpi=300, palette=header_palette) + lines)
    # Pillow 9.4 takes the planes in the other order; ImageMagick reads them as PCX defines.
    subprocess.run([CONVERT, out_path(folder, "planes4_v5.pcx"), out("planes4_v5_im.png")], check=True)


def tiffcp(folder, out, source, name, *options):
    subprocess.run(["tiffcp", *options, out_path(folder, source), out(name)], check=True)


def tiffs(out, folder):
    """TIFFs by Pillow (libtiff underneath) and tiffcp, and by the tests' own writer."""
    rgb = Image.fromarray(field(37, 23, 1), "RGB")
    grey = rgb.convert("L")
    bilevel = grey.point(lambda v: 255 if v > 110 else 0).convert("1")
    rgb.save(out("rgb.tif"))
    grey.save(out("grey.tif"))
    rgb.quantize(colors=200, dither=Image.Dither.NONE).save(out("palette.tif"))
    bilevel.save(out("bilevel.tif"))
    rgb.convert("CMYK").save(out("cmyk.tif"))
    Image.fromarray(np.dstack([field(37, 23, 1), field(37, 23, 2)[:, :, 0]]), "RGBA").save(out("rgba.tif"))
    rgb.save(out("rgb_packbits.tif"), compression="packbits")
    grey.save(out("grey_lzw.tif"), compression="tiff_lzw")
    rgb.save(out("rgb_lzw.tif"), compression="tiff_lzw")
    for kind in ("tiff_ccitt", "group3", "group4"):
        bilevel.save(out("fax_%s.tif" % kind), compression=kind)
    rgb.save(out("refused_jpeg.tif"), compression="jpeg")
    rgb.save(out("refused_deflate.tif"), compression="tiff_adobe_deflate")
    tiffcp(folder, out, "rgb.tif", "rgb_lzw_pred.tif", "-c", "lzw:2")
    tiffcp(folder, out, "grey.tif", "grey_lzw_pred.tif", "-c", "lzw:2")
    for kind, option in (("tiff_ccitt", "none"), ("group3", "g3"), ("group4", "g4")):
        name = "fax_%s.tif" % kind
        if option == "none":
            # tiffcp cannot write modified Huffman; its own fill order is kept by Pillow's file.
            continue
        tiffcp(folder, out, "bilevel.tif", "fill2_" + name, "-c", option, "-f", "lsb2msb")
    tiffcp(folder, out, "bilevel.tif", "refused_g3_2d.tif", "-c", "g3:2d")
    tiffcp(folder, out, "rgb.tif", "rgb_tiles.tif", "-t", "-w", "16", "-l", "16")
    tiffcp(folder, out, "grey.tif", "grey_tiles_lzw.tif", "-t", "-w", "16", "-l", "16", "-c", "lzw")
    tiffcp(folder, out, "rgb.tif", "rgb_strips4.tif", "-r", "4")
    tiffcp(folder, out, "rgb_lzw.tif", "rgb_lzw_strips4.tif", "-r", "4", "-c", "lzw")
    tiffcp(folder, out, "rgb.tif", "rgb_planar.tif", "-p", "separate")
    tiffcp(folder, out, "rgb.tif", "rgb_big_endian.tif", "-B")
    tiffcp(folder, out, "palette.tif", "palette_big_endian_lzw.tif", "-B", "-c", "lzw")
    pages = [Image.fromarray(field(20 + 5 * i, 10 + 3 * i, 20 + i), "RGB") for i in range(3)]
    pages[0].save(out("pages3.tif"), save_all=True, append_images=pages[1:])

    # Grey and palette strips of 2 and 4 bits, a 2-bit ramp, a single strip shorter than
    # the picture, forged tags and chains.
    cells = [[(x + 2 * y) % 4 for x in range(13)] for y in range(6)]
    with open(out("grey2.tif"), "wb") as f:
        f.write(tiff_writer.tiff(13, 6, 2, 1, 1, [b"".join(tiff_writer.packed_rows(cells, 2))], 6))
    cells16 = [[(x + y) % 16 for x in range(13)] for y in range(6)]
    with open(out("grey4.tif"), "wb") as f:
        f.write(tiff_writer.tiff(13, 6, 4, 1, 1, [b"".join(tiff_writer.packed_rows(cells16, 4))], 6))
    cmap = [i * 4096 for i in range(16)] + [65535 - i * 4096 for i in range(16)] + [(i * 9000) % 65536 for i in range(16)]
    with open(out("palette4.tif"), "wb") as f:
        f.write(tiff_writer.tiff(13, 6, 4, 1, 3, [b"".join(tiff_writer.packed_rows(cells16, 4))], 6, colormap=cmap))
    rows8 = bytes((x * 20 + y) % 256 for y in range(6) for x in range(13))
    with open(out("short_strip.tif"), "wb") as f:
        f.write(tiff_writer.tiff(13, 6, 8, 1, 1, [rows8], 4))
    with open(out("whiteiszero1.tif"), "wb") as f:
        bits = [[(x + y) % 2 for x in range(13)] for y in range(6)]
        f.write(tiff_writer.tiff(13, 6, 1, 1, 0, [b"".join(tiff_writer.packed_rows(bits, 1))], 6))
    with open(out("cm_resolution.tif"), "wb") as f:
        f.write(tiff_writer.tiff(13, 6, 8, 1, 1, [rows8], 6, extra=[(296, tiff_writer.SHORT, [3]),
                                                                   (282, tiff_writer.RATIONAL, [(118, 1)])]))
    forged = {
        "forged_rows0.tif": [(278, tiff_writer.LONG, [0])],
        "forged_bits2.tif": [(258, tiff_writer.SHORT, [8, 8])],
        "forged_bits_unequal.tif": [(258, tiff_writer.SHORT, [8, 8, 4])],
        "forged_photometric4.tif": [(262, tiff_writer.SHORT, [4])],
        "forged_width0.tif": [(256, tiff_writer.LONG, [0])],
        "forged_planar_grey.tif": [(284, tiff_writer.SHORT, [2])],
        "forged_predictor3.tif": [(317, tiff_writer.SHORT, [3])],
        "forged_offsets.tif": [(273, tiff_writer.LONG, [0x7FFFFFF0])],
        "forged_huge.tif": [(256, tiff_writer.LONG, [65535]), (257, tiff_writer.LONG, [65535]),
                            (278, tiff_writer.LONG, [65535])],
    }
    for name, extra in forged.items():
        with open(out(name), "wb") as f:
            f.write(tiff_writer.tiff(13, 6, 8, 1, 1, [rows8], 6, extra=extra))
    one = tiff_writer.tiff(13, 6, 8, 1, 1, [rows8], 6)
    ifd_at = struct.unpack("<I", one[4:8])[0]
    with open(out("ifd_loop.tif"), "wb") as f:
        f.write(tiff_writer.tiff(13, 6, 8, 1, 1, [rows8], 6, next_ifd=ifd_at))
    with open(out("ifd_past_end.tif"), "wb") as f:
        f.write(tiff_writer.tiff(13, 6, 8, 1, 1, [rows8], 6, next_ifd=0x7FFFFF00))


FLAT_DRAWING = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.graphics">
<office:styles/><office:automatic-styles>
<style:page-layout style:name="PM1"><style:page-layout-properties fo:page-width="10cm" fo:page-height="8cm"
 fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm" fo:margin-right="0cm"/></style:page-layout>
<style:style style:name="red" style:family="graphic"><style:graphic-properties draw:stroke="none"
 draw:fill="solid" draw:fill-color="#ff0000"/></style:style>
<style:style style:name="blue" style:family="graphic"><style:graphic-properties draw:stroke="none"
 draw:fill="solid" draw:fill-color="#0000ff"/></style:style>
<style:style style:name="green" style:family="graphic"><style:graphic-properties draw:stroke="none"
 draw:fill="solid" draw:fill-color="#00ff00"/></style:style>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Default" style:page-layout-name="PM1"/></office:master-styles>
<office:body><office:drawing><draw:page draw:name="p1" draw:master-page-name="Default">
<draw:rect draw:style-name="red" svg:x="1cm" svg:y="1cm" svg:width="4cm" svg:height="3cm"/>
<draw:ellipse draw:style-name="blue" svg:x="6cm" svg:y="3.5cm" svg:width="3cm" svg:height="4cm"/>
<draw:polygon draw:style-name="green" svg:x="1cm" svg:y="5cm" svg:width="4cm" svg:height="2.5cm"
 svg:viewBox="0 0 4000 2500" draw:points="0,2500 2000,0 4000,2500"/>
</draw:page></office:drawing></office:body></office:document>
"""


def metafiles(out, folder):
    """A flat drawing of three coloured shapes, converted by LibreOffice into WMF, EMF and
    the PNG that judges them."""
    with open(out("shapes.fodg"), "w") as f:
        f.write(FLAT_DRAWING)
    profile = "file://" + os.path.abspath(out_path(folder, "lo-profile"))
    for kind in ("wmf", "emf", "png"):
        subprocess.run(["soffice", "--headless", "-env:UserInstallation=" + profile, "--convert-to", kind,
                        "--outdir", folder, out_path(folder, "shapes.fodg")], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        out("shapes." + kind)


def out_path(folder, name):
    return os.path.join(folder, name)


if __name__ == "__main__":
    main(sys.argv[1])
