#!/usr/bin/python3
"""Has LibreOffice make a Word, an Excel and a PowerPoint file.

Usage: make_office_files.py FOLDER [--ooxml]

Writes FOLDER/text.doc, FOLDER/table.xls and FOLDER/slides.ppt (with --ooxml text.docx,
table.xlsx and slides.pptx), converted by `soffice --headless --convert-to` from a text, a
CSV and a flat ODF presentation it writes first, and without --ooxml FOLDER/picture.doc,
over 8 MB (a picture of noise), so that its compound file needs a DIFAT sector; the
LibreOffice profile lives in FOLDER too. Exit 0 when all exist.
"""
import base64
import os
import struct
import subprocess
import sys
import zlib

SLIDES = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:body><office:presentation>
  <draw:page draw:name="one"><draw:frame svg:x="2cm" svg:y="2cm" svg:width="10cm" svg:height="3cm">
   <draw:text-box><text:p>First slide</text:p></draw:text-box></draw:frame></draw:page>
  <draw:page draw:name="two"><draw:frame svg:x="2cm" svg:y="2cm" svg:width="10cm" svg:height="3cm">
   <draw:text-box><text:p>Second slide</text:p></draw:text-box></draw:frame></draw:page>
 </office:presentation></office:body>
</office:document>
"""


def noise_png(side):
    """A PNG of random pixels, which no compression shrinks."""
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b''.join(b'\0' + os.urandom(side * 3) for _ in range(side))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', side, side, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows, 1)) + chunk(b'IEND', b''))


PICTURE = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:body><office:text><text:p>A picture follows.<draw:frame svg:width="10cm" svg:height="10cm">
  <draw:image><office:binary-data>%s</office:binary-data></draw:image></draw:frame></text:p></office:text></office:body>
</office:document>
"""


def main():
    if len(sys.argv) not in (2, 3) or sys.argv[1] in ('-h', '--help') or sys.argv[2:] not in ([], ['--ooxml']):
        print(__doc__)
        return 0 if sys.argv[1:2] in (['-h'], ['--help']) else 2
    folder = os.path.abspath(sys.argv[1])
    ooxml = len(sys.argv) == 3
    filters = (('docx:MS Word 2007 XML', 'xlsx:Calc MS Excel 2007 XML', 'pptx:Impress MS PowerPoint 2007 XML')
               if ooxml else ('doc:MS Word 97', 'xls:MS Excel 97', 'ppt:MS PowerPoint 97'))
    sources = {
        'text.txt': (filters[0], '\n'.join('Line %d of the text, with some words.' % i for i in range(200))),
        'table.csv': (filters[1], '\n'.join('%d,%d,word %d' % (i, i * i, i) for i in range(300))),
        'slides.fodp': (filters[2], SLIDES),
    }
    if not ooxml:
        sources['picture.fodt'] = ('doc:MS Word 97', PICTURE % base64.b64encode(noise_png(1700)).decode())
    # One LibreOffice start for each target format, converting every source bound for it.
    by_target = {}
    for name, (target, body) in sources.items():
        with open(os.path.join(folder, name), 'w') as f:
            f.write(body + '\n')
        by_target.setdefault(target, []).append(os.path.join(folder, name))
    for target, paths in by_target.items():
        subprocess.run(['soffice', '-env:UserInstallation=file://' + folder + '/profile', '--headless',
                        '--convert-to', target, '--outdir', folder, *paths],
                       check=True, capture_output=True, timeout=300)
    extensions = ('docx', 'xlsx', 'pptx') if ooxml else ('doc', 'xls', 'ppt')
    made = [os.path.join(folder, n + '.' + e) for n, e in zip(('text', 'table', 'slides'), extensions)]
    if not ooxml:
        made.append(os.path.join(folder, 'picture.doc'))
    missing = [m for m in made if not os.path.exists(m)]
    for m in missing:
        print('make_office_files: soffice made no ' + m, file=sys.stderr)
    return 1 if missing else 0


if __name__ == '__main__':
    sys.exit(main())
