#!/usr/bin/env python3
"""Draws DruvanIM's plain pictures into OUTPUT/Image_480x800, at the sizes the screens lay
them out: the splash and the chat's background 480 x 800, the sign-out network marks
200 x 200, the progress frames 120 x 120 (the chat's sending frames 40 x 40), nine-patch
bubbles (".9.png") 48 x 48 inside their marked border, inline emoticons 30 x 30, the
picker's icons 80 x 80, every other icon 52 x 52.

usage: make_images.py SOURCES_DIR OUTPUT_DIR

The names are read from the forms' and the bubbles' sources (the emoticons from their
tables), so the one list of names lives in the code that loads them. Each picture is a flat disc of a colour made from its name on a clear square
(the splash a dark gradient), so a snapshot tells the pictures apart.
"""
import re
import sys
import zlib
from pathlib import Path

from PIL import Image, ImageDraw

SIGN_OUT_MARKS = {"MSN/65_IM_info_msn_icon.png_200x200.png.png", "YAHOO/yahoo_icon_mark.png", "GTALK/gtalk.png",
                  "AIM/aim.png", "ICQ/icq.png"}


def size_of(name):
    if "/Emoticon/" in name:
        return 30, 30
    if "/Emoticon_List/" in name:
        return 80, 80
    if "processing_ani_40x40" in name:
        return 40, 40
    if name.endswith("splash.png") or "message_bg" in name:
        return 480, 800
    if name in SIGN_OUT_MARKS:
        return 200, 200
    if "processing_full_ani" in name:
        return 120, 120
    return 52, 52


def colour_of(name):
    seed = zlib.crc32(name.encode())
    return (64 + seed % 192, 64 + (seed >> 8) % 192, 64 + (seed >> 16) % 192)


def nine_patch(name):
    """A rounded face inside the one-pixel border whose black marks say what stretches."""
    image = Image.new("RGBA", (50, 50), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([1, 1, 48, 48], radius=12, fill=colour_of(name) + (255,))
    draw.line([(14, 0), (35, 0)], fill=(0, 0, 0, 255))
    draw.line([(0, 14), (0, 35)], fill=(0, 0, 0, 255))
    return image


def picture(name):
    if name.endswith(".9.png"):
        return nine_patch(name)
    width, height = size_of(name)
    if "message_bg" in name:
        return Image.new("RGBA", (width, height), (28, 36, 48, 255))
    if name.endswith("splash.png"):
        image = Image.new("RGBA", (width, height))
        draw = ImageDraw.Draw(image)
        for y in range(height):
            draw.line([(0, y), (width, y)], fill=(20, int(40 + 100 * y / height), int(90 + 80 * y / height), 255))
        return image
    image = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    ImageDraw.Draw(image).ellipse([1, 1, width - 2, height - 2], fill=colour_of(name) + (255,))
    return image


def names(sources):
    found = set()
    chat = Path(sources).parent.parent / "chat" / "src"
    for source in sorted(Path(sources).glob("*.cpp")) + sorted(chat.glob("*.cpp")):
        text = source.read_text()
        found.update(re.findall(r'L?"([A-Za-z]+/[A-Za-z0-9_.]+\.png)"', text))
        for base in re.findall(r'(COMMON/00_processing_processing_(?:full_ani0|ani0))"', text):
            found.update(f"{base}{i}{'_bg' if base.endswith('ani0') else ''}.png" for i in range(8))
        if "00_processing_ani_40x40_%02d.png" in text:
            found.update(f"COMMON/00_processing_ani_40x40_{i:02d}.png" for i in range(10))
    found.update(emoticons(Path(sources).parent.parent / "chat" / "src" / "emoticon_tables.cpp"))
    return sorted(found)


def emoticons(tables):
    """Each network's pictures, inline and in the picker, by the image numbers of its table."""
    text = tables.read_text()
    found = set()
    for folder, seeds in (("msn", "kMsnSeeds"), ("yahoo", "kYahooSeeds"), ("GTalk", "kGtalkSeeds"),
                          ("aim", "kAimSeeds"), ("icq", "kIcqSeeds")):
        block = text[text.index(seeds):]
        block = block[:block.index("};")]
        for number in re.findall(r'\}?, (\d+)\}', block):
            for kind in ("Emoticon", "Emoticon_List"):
                found.add(f"{folder}/{kind}/emo{int(number):02d}.png")
    return found


def main():
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    out = Path(sys.argv[2]) / "Image_480x800"
    for name in names(sys.argv[1]):
        target = out / name
        target.parent.mkdir(parents=True, exist_ok=True)
        picture(name).save(target, "PNG")
    return 0


if __name__ == "__main__":
    sys.exit(main())
