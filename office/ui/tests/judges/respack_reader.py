#!/usr/bin/env python3
"""An independent reader of the UI resource pack "office.dat", written from its format alone:
header, three index tables, drawable, image and string records, layout bodies.

Usage: respack_reader.py PACK [--language N]
Prints one line per record, the lines the toolkit's listing prints too:
  layout KEY KIND ID portrait|landscape   then the body's tree, two spaces per level
  drawable KEY ID kind=K render=R next=KEY images=WxH,...   (sizes as Pillow decodes them)
  string KEY ID TEXT                       (the text of language N, else language 0)
Exits 1 with "bad pack: ..." on stderr when a count, length or offset runs past the file."""
import io
import struct
import sys

from PIL import Image

LANGUAGES = 56
STATE_ORDER = ("normal", "focused", "disabled")


class Bad(Exception):
    pass


class Cursor:
    def __init__(self, data, at=0):
        self.data, self.at = data, at

    def take(self, n):
        if self.at < 0 or self.at + n > len(self.data):
            raise Bad(f"{n} bytes at {self.at} run past the end ({len(self.data)})")
        chunk = self.data[self.at:self.at + n]
        self.at += n
        return chunk

    def u8(self):
        return self.take(1)[0]

    def u16(self):
        return struct.unpack("<H", self.take(2))[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def words(self, n, size=4):
        return [self.u32() if size == 4 else self.u16() for _ in range(n)]


def text_part(c):
    text, size, bold, italic = c.u32(), c.u8(), c.u8(), c.u8()
    colours = c.words(3)
    valign, halign = c.u8(), c.u8()
    padding = c.words(4, 2)
    width, height, wrap = c.u16(), c.u16(), c.u8()
    return f" text={text} size={size} bold={bold} italic={italic} colour={colours} align={valign},{halign}" \
           f" padding={padding} box={width},{height} wrap={wrap}"


def toggle_part(c):
    drawables = c.words(3)
    selected, marker = c.u32(), c.u32()
    padding = c.words(4, 2)
    return f" toggle={drawables} selected={selected} marker={marker} padding={padding} size={c.u16()},{c.u16()}"


def widget(c, kind):
    margins, size = c.words(4, 2), c.words(2, 2)
    background, drawable = c.words(3), c.words(3)
    visible, enabled, child = c.u8(), c.u8(), c.u32()
    valign, halign = c.u8(), c.u8()
    line = f" margins={margins} size={size} background={background} drawable={drawable}" \
           f" visible={visible} enabled={enabled} child={child} align={valign},{halign}"
    if kind in (257, 258, 259, 260, 261, 262, 265):
        line += text_part(c)
    if kind in (259, 260, 261):
        line += toggle_part(c)
    if kind == 260:
        line += f" group={c.u16()}"
    if kind == 262:
        line += f" edit={c.u16()},{c.u16()} help={c.u32()} help_colour={c.u32()}"
    if kind == 264:
        line += f" interval={c.u16()}"
    if kind == 265:
        line += f" icon={c.words(3)} padding={c.words(4, 2)} size={c.u16()},{c.u16()} content={c.u32()}"
    if kind == 266:
        line += f" position={c.u16()} padding={c.words(4, 2)}"
    if kind not in range(257, 267):
        raise Bad(f"widget kind {kind}")
    return line


def view_group(c, kind, depth, out, prefix):
    margins, size = c.words(4, 2), c.words(2, 2)
    background, drawable = c.words(3), c.words(3)
    include, valign, halign = c.u32(), c.u8(), c.u8()
    line = f" margins={margins} size={size} background={background} drawable={drawable}" \
           f" include={include} align={valign},{halign}"
    if kind == 4:
        line += f" separator={c.u32()},{c.u32()},{c.u16()} overscroll={c.u16()}"
    elif kind == 5:
        line += f" button={c.words(3)} {c.words(6, 2)} content={c.words(6, 2)} separator={c.u32()},{c.u32()},{c.u16()}"
    elif kind == 6:
        line += f" strip={c.u16()} separator={c.u32()}"
    elif kind == 7:
        line += f" grid={c.u8()},{c.u8()}"
    elif kind not in (1, 2, 3):
        raise Bad(f"view-group kind {kind}")
    out.append(prefix + line)
    if depth > 32:
        raise Bad("view groups nest too deep")
    for _ in range(c.u16()):
        child_kind = c.u16()
        child_id = c.take(c.u16()).decode("latin-1")
        head = "  " * (depth + 1) + f"{child_kind} {child_id}"
        if 257 <= child_kind <= 266:
            out.append(head + widget(c, child_kind))
        else:
            view_group(c, child_kind, depth + 1, out, head)


def image_size(data, at):
    c = Cursor(data, at)
    length = c.u32()
    picture = Image.open(io.BytesIO(c.take(length)))
    return f"{picture.width}x{picture.height}"


def string_text(data, at, language):
    c = Cursor(data, at)
    offsets = c.words(LANGUAGES)
    for offset in offsets:
        if offset:
            t = Cursor(data, offset)
            t.take(2 * t.u16())
    chosen = offsets[language] or offsets[0]
    if not chosen:
        return None
    t = Cursor(data, chosen)
    return t.take(2 * t.u16()).decode("utf-16-le")


def read(data, language=0):
    c = Cursor(data)
    if c.u16() != 1:
        raise Bad("version is not 1")
    lines, layouts, drawables, strings = [], [], [], []
    for _ in range(c.u16()):
        key, kind = c.at, c.u16()
        layouts.append((key, kind, c.take(c.u16()).decode("latin-1"), c.u32(), c.u32()))
    for table in (drawables, strings):
        for _ in range(c.u16()):
            key = c.at
            table.append((key, c.take(c.u16()).decode("latin-1"), c.u32()))
    for key, kind, name, portrait, landscape in layouts:
        for side, body in (("portrait", portrait), ("landscape", landscape)):
            view_group(Cursor(data, body), kind, 0, lines, f"layout {key} {kind} {name} {side}")
    for key, name, at in drawables:
        d = Cursor(data, at)
        kind, render, following = d.u16() & 0xFF, d.u16() & 0xFF, d.u32()
        images = d.words({1: 1, 2: 3, 3: 3, 4: 9}.get(kind, 0))
        sizes = ",".join(image_size(data, image) if image else "-" for image in images)
        lines.append(f"drawable {key} {name} kind={kind} render={render} next={following} images={sizes}")
    for key, name, at in strings:
        lines.append(f"string {key} {name} {string_text(data, at, language)}")
    return lines


def main():
    language = int(sys.argv[sys.argv.index("--language") + 1]) if "--language" in sys.argv else 0
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    try:
        lines = read(data, language)
    except Bad as problem:
        print(f"bad pack: {problem}", file=sys.stderr)
        return 1
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
