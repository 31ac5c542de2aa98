"""UI labels as freetype-py draws them, and the picture-and-label screen with Pillow.

`place_glyphs` walks a text's glyphs: freetype-py's light-hinted coverage of each, its top-left
at (x + left, y + size * 6 // 7 - top), the pen moving by the rounded advance; `put` gets each
inked pixel's position and level.

As a program: output PNG, width, height, picture PNG, picture x, picture y, then per label:
face file, pixel size, x, y, text. The picture is pasted on white and each label is blended
black over the screen.
"""
import sys

import freetype


def place_glyphs(path, size, x, y, text, put):
    face = freetype.Face(path)
    face.set_char_size(size * 64, size * 64, 72, 72)
    ascent = size * 6 // 7
    for ch in text:
        face.load_char(ch, freetype.FT_LOAD_TARGET_LIGHT | freetype.FT_LOAD_RENDER)
        glyph = face.glyph
        bitmap = glyph.bitmap
        for row in range(bitmap.rows):
            for col in range(bitmap.width):
                put(x + glyph.bitmap_left + col, y + ascent - glyph.bitmap_top + row,
                    bitmap.buffer[row * bitmap.pitch + col])
        x += (glyph.advance.x + 32) >> 6


def main(argv):
    from PIL import Image

    out, width, height, picture, px, py = argv[1], int(argv[2]), int(argv[3]), argv[4], int(argv[5]), int(argv[6])
    screen = Image.new("RGB", (width, height), (255, 255, 255))
    screen.paste(Image.open(picture).convert("RGB"), (px, py))
    pixels = screen.load()

    def darken(sx, sy, level):
        if level and 0 <= sx < width and 0 <= sy < height:
            pixels[sx, sy] = tuple(v * (255 - level) // 255 for v in pixels[sx, sy])

    rest = argv[7:]
    for i in range(0, len(rest), 5):
        place_glyphs(rest[i], int(rest[i + 1]), int(rest[i + 2]), int(rest[i + 3]), rest[i + 4], darken)
    screen.save(out)


if __name__ == "__main__":
    main(sys.argv)
