#!/usr/bin/python3
"""Has LibreOffice make a Word 97, an Excel 97 and a PowerPoint 97 file.

Usage: make_office_files.py FOLDER

Writes FOLDER/text.doc, FOLDER/table.xls and FOLDER/slides.ppt, converted by
`soffice --headless --convert-to` from a text, a CSV and a flat ODF presentation it writes
first; the LibreOffice profile lives in FOLDER too. Exit 0 when all three exist.
"""
import os
import subprocess
import sys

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


def main():
    if len(sys.argv) != 2 or sys.argv[1] in ('-h', '--help'):
        print(__doc__)
        return 0 if len(sys.argv) == 2 else 2
    folder = os.path.abspath(sys.argv[1])
    sources = {
        'text.txt': ('doc:MS Word 97', '\n'.join('Line %d of the text, with some words.' % i for i in range(200))),
        'table.csv': ('xls:MS Excel 97', '\n'.join('%d,%d,word %d' % (i, i * i, i) for i in range(300))),
        'slides.fodp': ('ppt:MS PowerPoint 97', SLIDES),
    }
    for name, (target, body) in sources.items():
        with open(os.path.join(folder, name), 'w') as f:
            f.write(body + '\n')
        subprocess.run(['soffice', '-env:UserInstallation=file://' + folder + '/profile', '--headless',
                        '--convert-to', target, '--outdir', folder, os.path.join(folder, name)],
                       check=True, capture_output=True, timeout=300)
    made = [os.path.join(folder, n) for n in ('text.doc', 'table.xls', 'slides.ppt')]
    missing = [m for m in made if not os.path.exists(m)]
    for m in missing:
        print('make_office_files: soffice made no ' + m, file=sys.stderr)
    return 1 if missing else 0


if __name__ == '__main__':
    sys.exit(main())
