#!/usr/bin/python3
"""Makes the OOXML packages the package tests open.

Usage: make_packages.py KIND PATH
       make_packages.py --every FOLDER     (each kind at FOLDER/KIND)

Kinds: docx (python-docx, with a header, a footer, a hyperlink and a 20,000-byte run),
final (a docx marked as final in docProps/custom.xml), unfinal (marked, then unmarked by a
later property), presentation and workbook (zipfile: the relationships the per-format
readers follow), norels (no _rels/.rels), notypes (no [Content_Types].xml), bomb-declared
(an entry declaring 4 GB), bomb-inflating (an entry declaring 10 KB that inflates to 10 MB),
past-archive (a stored entry whose compressed and uncompressed sizes both claim 1.8 GB),
many (100,000 entries), most (65,535 entries, the most a zip without 64-bit records lists), paths (entry names with "../", a leading "/" and a backslash),
doctype (a document part with a DOCTYPE and entities), twice (the document part's name given
to two entries, "first" and "second", with its name in other capitals, "case", and with a
percent-encoded dot, "encoded", between them).
"""
import io
import os
import struct
import sys
import warnings
import zipfile

CT = '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="RELS" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default ContentType="application/xml" Extension="xml"/>
%s</Types>'''
R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'


def rels(*items):
    body = ''.join('<Relationship Id="%s" Type="%s" Target="%s"%s/>' %
                   (i, t if t.startswith('http') else R + t, target, (' TargetMode="%s"' % mode) if mode else '')
                   for i, t, target, mode in items)
    return ('<?xml version="1.0" encoding="UTF-8"?><Relationships '
            'xmlns="http://schemas.openxmlformats.org/package/2006/relationships">%s</Relationships>' % body)


def write(path, entries):
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            z.writestr(name, data)


def docx(path):
    import docx as pydocx
    from docx.oxml.ns import qn
    from docx.oxml import OxmlElement
    d = pydocx.Document()
    d.add_heading('A heading', 1)
    d.add_paragraph('First paragraph with ').add_run('bold').bold = True
    d.add_paragraph('w' * 20000)
    d.add_paragraph('Ünïcode, 한국어 and 😀')
    d.sections[0].header.paragraphs[0].text = 'The header'
    d.sections[0].footer.paragraphs[0].text = 'The footer'
    p = d.add_paragraph()
    rid = d.part.relate_to('http://example.com/a b', R + 'hyperlink', is_external=True)
    link = OxmlElement('w:hyperlink')
    link.set(qn('r:id'), rid)
    run = OxmlElement('w:r')
    t = OxmlElement('w:t')
    t.text = 'a link'
    run.append(t)
    link.append(run)
    p._p.append(link)
    d.save(path)


CUSTOM = '''<?xml version="1.0" encoding="UTF-8"?>
<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/custom-properties"
 xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">
<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="2" name="_MarkAsFinal"><vt:bool>true</vt:bool></property>
%s</Properties>'''


def with_custom(path, later):
    docx(path)
    with zipfile.ZipFile(path) as z:
        items = [(n, z.read(n)) for n in z.namelist()]
    out = []
    for name, data in items:
        if name == '_rels/.rels':
            data = data.replace(b'</Relationships>', (
                '<Relationship Id="rIdCustom" Type="%scustom-properties" Target="docProps/custom.xml"/>'
                '</Relationships>' % R).encode())
        out.append((name, data))
    extra = ('<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="3" name="Other">'
             '<vt:bool>false</vt:bool></property>') if later else ''
    out.append(('docProps/custom.xml', CUSTOM % extra))
    write(path, out)


def presentation(path):
    write(path, [
        ('[Content_Types].xml', CT % ''),
        ('_rels/.rels', rels(('rId1', 'officeDocument', 'ppt/presentation.xml', None))),
        ('ppt/presentation.xml', '<p:presentation xmlns:p="p"><p:sldMasterIdLst/></p:presentation>'),
        ('ppt/_rels/presentation.xml.rels', rels(
            ('rId1', 'slideMaster', 'slideMasters/slideMaster1.xml', None),
            ('rId2', 'slideMaster', 'slideMasters/slideMaster2.xml', None),
            ('rId3', 'slide', 'slides/slide1.xml', None),
            ('rId4', 'slide', 'slides/slide2.xml', None),
            ('rId5', 'tableStyles', 'tableStyles.xml', None))),
        ('ppt/slideMasters/slideMaster1.xml', '<p:sldMaster xmlns:p="p">one</p:sldMaster>'),
        ('ppt/slideMasters/_rels/slideMaster1.xml.rels', rels(
            ('rId1', 'slideLayout', '../slideLayouts/slideLayout1.xml', None),
            ('rId2', 'slideLayout', '../slideLayouts/slideLayout2.xml', None),
            ('rId3', 'theme', '../theme/theme1.xml', None))),
        ('ppt/slideMasters/slideMaster2.xml', '<p:sldMaster xmlns:p="p">two</p:sldMaster>'),
        ('ppt/slideLayouts/slideLayout1.xml', '<p:sldLayout xmlns:p="p">layout one</p:sldLayout>'),
        ('ppt/slideLayouts/_rels/slideLayout1.xml.rels', rels(
            ('rId1', 'slideMaster', '../slideMasters/slideMaster1.xml', None))),
        ('ppt/slideLayouts/slideLayout2.xml', '<p:sldLayout xmlns:p="p">layout two</p:sldLayout>'),
        ('ppt/slideLayouts/slideLayout3.xml', '<p:sldLayout xmlns:p="p">orphan</p:sldLayout>'),
        ('ppt/slideLayouts/_rels/slideLayout3.xml.rels', rels(
            ('rId1', 'slideMaster', '../slideMasters/slideMaster9.xml', None))),
        ('ppt/theme/theme1.xml', '<a:theme xmlns:a="a">theme</a:theme>'),
        ('ppt/tableStyles.xml', '<a:tblStyleLst xmlns:a="a"/>'),
        ('ppt/slides/slide1.xml', '<p:sld xmlns:p="p">slide one</p:sld>'),
        ('ppt/slides/_rels/slide1.xml.rels', rels(
            ('rId1', 'slideLayout', '../slideLayouts/slideLayout1.xml', None),
            ('rId2', 'notesSlide', '../notesSlides/notesSlide1.xml', None),
            ('rId3', 'image', '../media/image1.png', None),
            ('rId4', 'hyperlink', 'http://example.com/', 'External'))),
        ('ppt/slides/slide2.xml', '<p:sld xmlns:p="p">slide two</p:sld>'),
        ('ppt/slides/_rels/slide2.xml.rels', rels(
            ('rId1', 'slideLayout', '../slideLayouts/slideLayout3.xml', None))),
        ('ppt/notesSlides/notesSlide1.xml', '<p:notes xmlns:p="p">notes</p:notes>'),
    ])


def workbook(path):
    write(path, [
        ('[Content_Types].xml', CT % ''),
        ('_rels/.rels', rels(('rId1', 'officeDocument', '/xl/workbook.xml', None))),
        ('xl/workbook.xml', '<workbook>book</workbook>'),
        ('xl/_rels/workbook.xml.rels', rels(
            ('rId1', 'worksheet', 'worksheets/sheet1.xml', None),
            ('rId2', 'styles', 'styles.xml', None),
            ('rId3', 'chartsheet', 'chartsheets/sheet2.xml', None),
            ('rId4', 'externalLink', 'externalLinks/externalLink1.xml', None))),
        ('xl/styles.xml', '<styleSheet>styles</styleSheet>'),
        ('xl/worksheets/sheet1.xml', '<worksheet>sheet one</worksheet>'),
        ('xl/worksheets/_rels/sheet1.xml.rels', rels(
            ('rId1', 'drawing', '../drawings/drawing1.xml', None),
            ('rId2', 'drawing', '../drawings/drawing2.xml', None))),
        ('xl/drawings/drawing1.xml', '<xdr:wsDr xmlns:xdr="x">drawing one</xdr:wsDr>'),
        ('xl/drawings/_rels/drawing1.xml.rels', rels(('rId1', 'chart', '../charts/chart1.xml', None))),
        ('xl/drawings/drawing2.xml', '<xdr:wsDr xmlns:xdr="x">drawing two</xdr:wsDr>'),
        ('xl/drawings/_rels/drawing2.xml.rels', rels(('rId1', 'chart', '../charts/chart2.xml', None))),
        ('xl/charts/chart1.xml', '<c:chartSpace xmlns:c="c">chart one</c:chartSpace>'),
        ('xl/charts/chart2.xml', '<c:chartSpace xmlns:c="c">chart two</c:chartSpace>'),
        ('xl/chartsheets/sheet2.xml', '<chartsheet>chart sheet</chartsheet>'),
        ('xl/externalLinks/externalLink1.xml', '<externalLink>link</externalLink>'),
        ('xl/externalLinks/_rels/externalLink1.xml.rels', rels(
            ('rId1', 'externalLinkPath', 'file:///C:/books/other.xlsx', 'External'))),
    ])


def minimal(with_rels=True, with_types=True):
    entries = []
    if with_types:
        entries.append(('[Content_Types].xml', CT % ''))
    if with_rels:
        entries.append(('_rels/.rels', rels(('rId1', 'officeDocument', 'word/document.xml', None))))
    entries.append(('word/document.xml', '<w:document xmlns:w="w"><w:body/></w:document>'))
    return entries


def patch_sizes(path, name, size, compressed=None):
    """Sets the uncompressed size of entry `name` (and its compressed size, when given) in
    its local and central headers."""
    data = bytearray(open(path, 'rb').read())
    encoded = name.encode()
    at = 0
    while True:
        at = data.find(encoded, at + 1)
        if at < 0:
            break
        # (signature, header length, offset of the compressed size; the uncompressed follows)
        for signature, length, sizes in ((b'PK\x03\x04', 30, 18), (b'PK\x01\x02', 46, 20)):
            if data[at - length:at - length + 4] == signature:
                if compressed is not None:
                    struct.pack_into('<I', data, at - length + sizes, compressed)
                struct.pack_into('<I', data, at - length + sizes + 4, size)
    open(path, 'wb').write(bytes(data))


def make(kind, path):
    """Writes the package of `kind` at `path`; False for an unknown kind."""
    if kind == 'docx':
        docx(path)
    elif kind in ('final', 'unfinal'):
        with_custom(path, kind == 'unfinal')
    elif kind == 'presentation':
        presentation(path)
    elif kind == 'workbook':
        workbook(path)
    elif kind == 'norels':
        write(path, minimal(with_rels=False))
    elif kind == 'notypes':
        write(path, minimal(with_types=False))
    elif kind == 'bomb-declared':
        write(path, minimal() + [('word/big.xml', '<a>' + 'x' * 10000 + '</a>')])
        patch_sizes(path, 'word/big.xml', 0xFFFFFFF0)
    elif kind == 'past-archive':
        with zipfile.ZipFile(path, 'w', zipfile.ZIP_STORED) as z:
            for name, data in minimal() + [('word/big.xml', '<a>' + 'x' * 1000 + '</a>')]:
                z.writestr(name, data)
        patch_sizes(path, 'word/big.xml', 0x74771D54, compressed=0x6C76F83A)
    elif kind == 'bomb-inflating':
        write(path, minimal() + [('word/big.xml', '<a>' + 'x' * 10000000 + '</a>')])
        patch_sizes(path, 'word/big.xml', 10240)
    elif kind in ('many', 'most'):
        with zipfile.ZipFile(path, 'w', zipfile.ZIP_STORED) as z:
            entries = minimal()
            for name, data in entries:
                z.writestr(name, data)
            for i in range(100000 if kind == 'many' else 65535 - len(entries)):
                z.writestr('n/%d' % i, '')
    elif kind == 'paths':
        write(path, minimal() + [('../../evil.png', 'evil'), ('/abs.png', 'abs'), ('a\\..\\..\\back.png', 'back'),
                                 ('word/media/../../../../up.png', 'up')])
    elif kind == 'doctype':
        write(path, minimal()[:-1] + [('word/document.xml',
                                       '<!DOCTYPE d [<!ENTITY a "aaaa">]><w:document xmlns:w="w">&a;</w:document>')])
    elif kind == 'twice':
        with warnings.catch_warnings():
            warnings.simplefilter('ignore')  # zipfile warns of the name given twice
            write(path, minimal()[:-1] + [('word/document.xml', '<d>first</d>'), ('Word/Document.xml', '<d>case</d>'),
                                          ('word/document%2Exml', '<d>encoded</d>'),
                                          ('word/document.xml', '<d>second</d>')])
    else:
        return False
    return True


KINDS = ('docx', 'final', 'unfinal', 'presentation', 'workbook', 'norels', 'notypes', 'bomb-declared',
         'past-archive', 'bomb-inflating', 'many', 'most', 'paths', 'doctype', 'twice')


def main():
    if len(sys.argv) != 3 or sys.argv[1] in ('-h', '--help'):
        print(__doc__)
        return 0 if len(sys.argv) == 2 else 2
    kind, path = sys.argv[1], sys.argv[2]
    if kind == '--every':
        for each in KINDS:
            make(each, os.path.join(path, each))
        return 0
    if not make(kind, path):
        print('make_packages: unknown kind ' + kind, file=sys.stderr)
        return 2
    return 0


if __name__ == '__main__':
    sys.exit(main())
