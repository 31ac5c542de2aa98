#!/usr/bin/python3
"""The outside judge of the package picture tests.

Usage: picture_judge.py make FOLDER

  Writes, into FOLDER:
  - pictures.docx: python-docx's document with three inline pictures (add_picture): a PNG
    of three stripes, a flat JPEG and a flat GIF;
  - hostile.docx: a package whose "image" relationships escape the package ("../../x"), are
    external (a file:/// link to FOLDER/outside.png, which exists, and a link whose text
    names an entry of the package), or name an empty entry, a
    truncated PNG and a PNG whose header claims 60000 x 60000 pixels, a good PNG and an
    EMF whose left half is red; a part of one run whose click hyperlink names the part's
    own relationship; and "audio" and
    "video" media links;
  - outside.png, a picture that must never be read.
  Prints one line per picture: "NAME PART RELID WIDTH HEIGHT" and, for each picture PIL
  decodes, "pixel NAME X Y R G B" at sample points (PIL's decoding, the reference).
"""
import io
import os
import struct
import sys
import zipfile

import docx
from docx.shared import Inches
from PIL import Image

R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'


def stripes():
    image = Image.new('RGB', (40, 20), (0, 160, 0))
    for y in range(20):
        for x in range(10):
            image.putpixel((x, y), (255, 0, 0))
            image.putpixel((39 - x, y), (0, 0, 255))
    return image


def encoded(image, kind):
    out = io.BytesIO()
    image.save(out, kind)
    return out.getvalue()


def pictures(folder):
    made = {'png': encoded(stripes(), 'PNG'), 'jpeg': encoded(Image.new('RGB', (32, 16), (240, 120, 16)), 'JPEG'),
            'gif': encoded(Image.new('RGB', (24, 12), (128, 0, 128)).convert('P'), 'GIF')}
    document = docx.Document()
    for name in ('png', 'jpeg', 'gif'):
        document.add_picture(io.BytesIO(made[name]), width=Inches(1))
    path = os.path.join(folder, 'pictures.docx')
    document.save(path)
    # The relationship of each picture, in document order.
    ids = [r.rId for r in document.part.rels.values() if r.reltype == R + 'image']
    ids.sort(key=lambda rid: int(rid[3:]))
    for name, rid in zip(('png', 'jpeg', 'gif'), ids):
        image = Image.open(io.BytesIO(made[name])).convert('RGB')
        print(name, 'word/document.xml', rid, image.width, image.height)
        for x, y in ((0, 0), (image.width // 2, image.height // 2), (image.width - 1, image.height - 1)):
            print('pixel', name, x, y, *image.getpixel((x, y)))


def red_box_emf():
    """An EMF of a 1000 x 1000 frame whose left half a red brush fills (a rectangle 0, 0 to
    500, 999)."""
    header = [1, 88, 0, 0, 999, 999, 0, 0, 10000, 10000, 0x464D4520, 0x10000, 0, 6, 3, 0, 0, 0, 1000, 1000, 100,
              100]
    body = [39, 24, 1, 0, 0x0000FF, 0, 37, 12, 1, 37, 12, 0x80000008, 43, 24, 0, 0, 500, 999]
    data = struct.pack("<%dI" % len(header), *header) + struct.pack("<%dI" % len(body), *body)
    return data + struct.pack("<5I", 14, 20, 0, 0, 0)


def hostile(folder):
    outside = os.path.join(folder, 'outside.png')
    stripes().save(outside)
    png = encoded(stripes(), 'PNG')
    liar = bytearray(png)
    liar[16:24] = (60000).to_bytes(4, 'big') + (60000).to_bytes(4, 'big')
    relationships = [
        ('rIdEscape', 'image', '../../media/escape.png', ''),
        ('rIdExternal', 'image', 'file:///' + outside.lstrip('/'), ' TargetMode="External"'),
        ('rIdEmpty', 'image', 'media/empty.png', ''),
        ('rIdTruncated', 'image', 'media/truncated.png', ''),
        ('rIdLiar', 'image', 'media/liar.png', ''),
        ('rIdMissing', 'image', 'media/missing.png', ''),
        ('rIdGood', 'image', 'media/good.png', ''),
        ('rIdEmf', 'image', 'media/box.emf', ''),
        ('rIdExternalEntry', 'image', 'media/good.png', ' TargetMode="External"'),
        ('rIdAudio', 'audio', 'file:///C:/My%20Music/song%2Ba.mp3', ' TargetMode="External"'),
        ('rIdVideo', 'video', 'clips/a%20b.mp4', ' TargetMode="External"'),
    ]
    rels = ''.join('<Relationship Id="%s" Type="%s%s" Target="%s"%s/>' % (i, R, t, target, mode)
                   for i, t, target, mode in relationships)
    entries = {
        '[Content_Types].xml': '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/'
                               '2006/content-types"><Default Extension="rels" ContentType="application/'
                               'vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" '
                               'ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>'
                               '</Types>',
        '_rels/.rels': '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
                       'relationships"><Relationship Id="rId1" Type="' + R + 'officeDocument" '
                       'Target="word/document.xml"/></Relationships>',
        'word/document.xml': '<?xml version="1.0"?><w:document xmlns:w="urn:w"/>',
        'word/_rels/document.xml.rels': '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats'
                                        '.org/package/2006/relationships">' + rels + '</Relationships>',
        'media/escape.png': png,
        'word/media/empty.png': b'',
        'word/media/truncated.png': png[:len(png) // 2],
        'word/media/liar.png': bytes(liar),
        'word/media/good.png': png,
        'word/media/box.emf': red_box_emf(),
        # A run whose click hyperlink names a relationship of its own part.
        'word/run.xml': '<?xml version="1.0"?><a:rPr xmlns:a="urn:a" xmlns:r="urn:r"><a:hlinkClick r:id="rIdLink" '
                        'tooltip="Go"/></a:rPr>',
        'word/_rels/run.xml.rels': '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/'
                                   'package/2006/relationships"><Relationship Id="rIdLink" Type="' + R +
                                   'hyperlink" Target="http://example.com/a%20b" TargetMode="External"/>'
                                   '</Relationships>',
    }
    with zipfile.ZipFile(os.path.join(folder, 'hostile.docx'), 'w', zipfile.ZIP_DEFLATED) as out:
        for name, data in entries.items():
            out.writestr(name, data)


def main():
    if len(sys.argv) != 3 or sys.argv[1] != 'make':
        sys.stderr.write(__doc__)
        return 2
    pictures(sys.argv[2])
    hostile(sys.argv[2])
    return 0


if __name__ == '__main__':
    sys.exit(main())
