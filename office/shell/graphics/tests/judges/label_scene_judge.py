"""The picture-and-label screen as Pillow and freetype-py make it.

Arguments: output PNG, width, height, picture PNG, picture x, picture y, then per label: face
file, pixel size, x, y, text. The picture is pasted on white; each glyph is freetype-py's
light-hinted coverage, its top-left at (x + left, y + size * 6 // 7 - top), blended black
over the screen, and the pen moves by the rounded advance.
"""
import sys

import freetype
from PIL import Image


def main(argv):
    out, width, height, picture, px, py = argv[1], int(argv[2]), int(argv[3]), argv[4], int(argv[5]), int(argv[6])
    screen = Image.new("RGB", (width, height), (255, 255, 255))
    screen.paste(Image.open(picture).convert("RGB"), (px, py))
    pixels = screen.load()
    rest = argv[7:]
    for i in range(0, len(rest), 5):
        path, size, x, y, text = rest[i], int(rest[i + 1]), int(rest[i + 2]), int(rest[i + 3]), rest[i + 4]
        face = freetype.Face(path)
        face.set_char_size(size * 64, size * 64, 72, 72)
        ascent = size * 6 // 7
        for ch in text:
            face.load_char(ch, freetype.FT_LOAD_TARGET_LIGHT | freetype.FT_LOAD_RENDER)
            glyph = face.glyph
            bitmap = glyph.bitmap
            for row in range(bitmap.rows):
                for col in range(bitmap.width):
                    sx, sy = x + glyph.bitmap_left + col, y + ascent - glyph.bitmap_top + row
                    level = bitmap.buffer[row * bitmap.pitch + col]
                    if level and 0 <= sx < width and 0 <= sy < height:
                        pixels[sx, sy] = tuple(v * (255 - level) // 255 for v in pixels[sx, sy])
            x += (glyph.advance.x + 32) >> 6
    screen.save(out)


if __name__ == "__main__":
    main(sys.argv)
