#!/usr/bin/python3
"""The outside judge of the DrawingML and theme tests.

Usage: theme_judge.py COMMAND [ARGUMENT]

  describe THEME.xml  what a theme part holds, one fact a line, read with xml.etree
  make-docx FOLDER    python-docx's default document saved as FOLDER/default.docx, and its
                      theme part as FOLDER/theme1.xml
  make-pptx THEME.xml a presentation package whose one slide master has that theme, written
                      beside it as THEME.pptx (the master's relationship id is rId1)
  presets             each DrawingML preset name with its CSS value (webcolors), "name RRGGBB"
  hsl                 "hue sat lum R G B" rows: DrawingML HSL through colorsys
  scrgb               "r g b R G B" rows: linear scRGB through the sRGB transfer curve
  lum                 "RRGGBB mod off R G B" rows: a luminance change through colorsys
"""
import colorsys
import math
import os
import sys
import xml.etree.ElementTree as ET
import zipfile

A = '{http://schemas.openxmlformats.org/drawingml/2006/main}'
SLOTS = ['lt1', 'dk1', 'lt2', 'dk2', 'accent1', 'accent2', 'accent3', 'accent4', 'accent5', 'accent6',
         'hlink', 'folHlink']
EFFECTS = {'alphaBiLevel', 'alphaCeiling', 'alphaFloor', 'alphaInv', 'alphaMod', 'alphaModFix', 'alphaOutset',
           'alphaRepl', 'biLevel', 'blend', 'blur', 'clrChange', 'clrRepl', 'cont', 'duotone', 'effect', 'fill',
           'fillOverlay', 'glow', 'grayscl', 'hsl', 'lum', 'relOff', 'innerShdw', 'outerShdw', 'prstShdw',
           'reflection', 'softEdge', 'tint', 'xfrm'}
FILLS = {'solidFill': 'solid', 'gradFill': 'gradient', 'blipFill': 'picture', 'pattFill': 'pattern',
         'grpFill': 'group'}
DASHES = ['dash', 'dashDot', 'dot', 'lgDash', 'lgDashDot', 'lgDashDotDot', 'solid', 'sysDash', 'sysDashDot',
          'sysDashDotDot', 'sysDot']


def byte(x):
    """A fraction as a byte, rounded half up."""
    return max(0, min(255, math.floor(x * 255 + 0.5)))


def local(tag):
    return tag.rsplit('}', 1)[-1]


def slot_colour(element):
    """The RGB a scheme slot's colour element gives (upper-case hex), or '-'."""
    for child in element:
        name = local(child.tag)
        if name == 'srgbClr':
            return child.get('val', '').upper()
        if name == 'sysClr':
            return child.get('lastClr', '').upper()
    return '-'


def face(font, script):
    for child in font:
        if local(child.tag) == script and child.get('typeface'):
            return child.get('typeface')
    return ''


def fill_fact(fill):
    kind = FILLS[local(fill.tag)]
    if kind == 'gradient':
        stops = fill.findall(A + 'gsLst/' + A + 'gs')
        lin = fill.find(A + 'lin')
        angle = int(lin.get('ang', '0')) // 60000 if lin is not None else -1
        return 'gradient stops=%d angle=%d' % (len(stops), angle)
    return kind


def describe(path):
    root = ET.parse(path).getroot()
    elements = root.find(A + 'themeElements')
    scheme = elements.find(A + 'clrScheme')
    for slot in SLOTS:
        found = scheme.find(A + slot)
        print('slot %s %s' % (slot, slot_colour(found) if found is not None else '-'))
    fonts = elements.find(A + 'fontScheme')
    for which in ('majorFont', 'minorFont'):
        font = fonts.find(A + which) if fonts is not None else None
        if font is not None:
            print('font %s latin=%s ea=%s cs=%s' % (which, face(font, 'latin'), face(font, 'ea'), face(font, 'cs')))
    formats = elements.find(A + 'fmtScheme')
    for lst in ('fillStyleLst', 'bgFillStyleLst'):
        found = formats.find(A + lst) if formats is not None else None
        for fill in (found if found is not None else []):
            if local(fill.tag) in FILLS:
                print('%s %s' % (lst, fill_fact(fill)))
    lines = formats.find(A + 'lnStyleLst') if formats is not None else None
    for line in (lines if lines is not None else []):
        if local(line.tag) != 'ln':
            continue
        dash = line.find(A + 'prstDash')
        code = 0 if dash is None else (DASHES.index(dash.get('val')) + 1 if dash.get('val') in DASHES else 1)
        fill = next((FILLS[local(c.tag)] for c in line if local(c.tag) in ('solidFill', 'gradFill', 'pattFill')),
                    'none')
        print('line w=%s dash=%d fill=%s' % (line.get('w', '-1'), code, fill))
    styles = formats.find(A + 'effectStyleLst') if formats is not None else None
    if styles is not None:
        print('effects %s' % ' '.join(name for style in styles.findall(A + 'effectStyle')
                                      for name in effects_below(style)))


def effects_below(element):
    """The effects below an effect style in document order; an effect's own children are its."""
    for child in element:
        if local(child.tag) in EFFECTS:
            yield local(child.tag)
        else:
            yield from effects_below(child)


def make_docx(folder):
    import docx
    path = os.path.join(folder, 'default.docx')
    docx.Document().save(path)
    with zipfile.ZipFile(path) as package:
        with open(os.path.join(folder, 'theme1.xml'), 'wb') as out:
            out.write(package.read('word/theme/theme1.xml'))


def make_pptx(theme):
    ct = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/'
          'content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
          'relationships+xml"/><Default Extension="xml" ContentType="application/xml"/></Types>')
    rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'

    def rels(kind, target):
        return ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/'
                'package/2006/relationships"><Relationship Id="rId1" Type="%s%s" Target="%s"/></Relationships>'
                % (rel, kind, target))
    with open(theme, 'rb') as source:
        part = source.read()
    with zipfile.ZipFile(os.path.splitext(theme)[0] + '.pptx', 'w', zipfile.ZIP_DEFLATED) as package:
        package.writestr('[Content_Types].xml', ct)
        package.writestr('_rels/.rels', rels('officeDocument', 'ppt/presentation.xml'))
        package.writestr('ppt/presentation.xml', '<p:presentation xmlns:p="urn:p"/>')
        package.writestr('ppt/_rels/presentation.xml.rels', rels('slideMaster', 'slideMasters/slideMaster1.xml'))
        package.writestr('ppt/slideMasters/slideMaster1.xml', '<p:sldMaster xmlns:p="urn:p"/>')
        package.writestr('ppt/slideMasters/_rels/slideMaster1.xml.rels', rels('theme', '../theme/theme1.xml'))
        package.writestr('ppt/theme/theme1.xml', part)


def presets():
    import webcolors
    for name in sys.stdin.read().split():
        words = name
        for short, long in (('dk', 'dark'), ('lt', 'light'), ('med', 'medium')):
            if words.startswith(short) and words[len(short)].isupper():
                words = long + words[len(short):]
        print(name, webcolors.name_to_hex(words.lower())[1:].upper())


def hsl():
    for hue in range(0, 21600000, 1350000):
        for sat in (0, 25000, 50000, 100000):
            for lum in (0, 20000, 50000, 73000, 100000):
                r, g, b = colorsys.hls_to_rgb(hue / 21600000, lum / 100000, sat / 100000)
                print(hue, sat, lum, byte(r), byte(g), byte(b))


def srgb(linear):
    x = min(1.0, max(0.0, linear))
    encoded = 12.92 * x if x <= 0.0031308 else 1.055 * x ** (1 / 2.4) - 0.055
    return max(0, min(255, math.floor(encoded * 255 + 0.5)))


def scrgb():
    for r in (0, 100, 1000, 18000, 50000, 100000):
        for g in (0, 214, 73000):
            for b in (2500, 100000):
                print(r, g, b, srgb(r / 100000), srgb(g / 100000), srgb(b / 100000))


def lum():
    for colour in ('4472C4', 'ED7D31', 'FF0064', '000000', 'FFFFFF', '70AD47', '1F497D'):
        rgb = [int(colour[i:i + 2], 16) / 255 for i in (0, 2, 4)]
        h, l, s = colorsys.rgb_to_hls(*rgb)
        for mod, off in ((75000, 0), (50000, 0), (60000, 40000), (0, 20000), (110000, 0)):
            changed = l * mod / 100000 if off == 0 else (off / 100000) + (1 - off / 100000) * l
            r, g, b = colorsys.hls_to_rgb(h, min(1.0, changed), s)
            print(colour, mod, off, byte(r), byte(g), byte(b))


def main():
    commands = {'describe': describe, 'make-docx': make_docx, 'make-pptx': make_pptx}
    plain = {'presets': presets, 'hsl': hsl, 'scrgb': scrgb, 'lum': lum}
    if len(sys.argv) == 3 and sys.argv[1] in commands:
        commands[sys.argv[1]](sys.argv[2])
        return 0
    if len(sys.argv) == 2 and sys.argv[1] in plain:
        plain[sys.argv[1]]()
        return 0
    print(__doc__, file=sys.stderr if sys.argv[1:2] not in (['-h'], ['--help']) else sys.stdout)
    return 0 if sys.argv[1:2] in (['-h'], ['--help']) else 2


if __name__ == '__main__':
    sys.exit(main())
