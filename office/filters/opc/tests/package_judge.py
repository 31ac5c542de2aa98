#!/usr/bin/python3
"""Judges what the package reader saw of an OOXML package.

Usage: package_judge.py PACKAGE DUMP

DUMP holds the reader's lines: the content types ("default EXT TYPE", "override PART TYPE"),
the relationships of the package and of every part that has a relationships part ("rel
SOURCE ID TYPE TARGET MODE"), then for every XML part its glue events ("part NAME", "start
NAME ATTR=VALUE...", "end NAME TEXT"), fields split by tabs, texts escaped. The same lines
are made here from zipfile, xml.etree and xml.sax, with targets resolved by the packaging
rules (a relative internal target against its source part's folder). Exit 0 when equal.
"""
import posixpath
import sys
import xml.etree.ElementTree as ET
import xml.sax
import zipfile

CT_NS = '{http://schemas.openxmlformats.org/package/2006/content-types}'
REL_NS = '{http://schemas.openxmlformats.org/package/2006/relationships}'


def escape(text):
    return text.replace('\\', '\\\\').replace('\n', '\\n').replace('\r', '\\r').replace('\t', '\\t')


def full_target(source, target):
    base = source[:source.rfind('/') + 1] if '/' in source else ''
    if './' not in target:
        if target.startswith('http://') or target.startswith('mailto:'):
            return target
        return base + target
    kept = [s for s in base.split('/') if s]
    rest = []
    pieces = [s for s in target.split('/') if s]
    for s in pieces:
        if s == '..':
            if kept:
                kept.pop()
        elif s != '.':
            rest.append(s)
    last_kept = bool(pieces) and pieces[-1] not in ('..', '.')
    out = ''.join(s + '/' for s in kept)
    for i, s in enumerate(rest):
        out += s + ('' if last_kept and i == len(rest) - 1 else '/')
    return out


def collapse(path):
    out = ''
    for c in path.replace('\\', '/'):
        if c == '/' and out.endswith('/'):
            continue
        out += c
    return out


def relationships(z, rels_name, source):
    lines = []
    root = ET.fromstring(z.read(rels_name))
    core_seen = False
    for r in root:
        if r.tag != REL_NS + 'Relationship':
            continue
        rid, rtype = r.get('Id', ''), r.get('Type', '')
        mode = 'Internal' if r.get('TargetMode') is None or r.get('TargetMode').lower() == 'internal' else 'External'
        raw = r.get('Target', '')
        target, relative = '', True
        if len(raw.encode()) >= 2:
            relative = not raw.startswith('/')
            target = (raw if relative else raw[1:]).replace('\\', '/')
        if rtype.endswith('/metadata/core-properties'):
            if core_seen:
                continue
            core_seen = True
        if relative and mode == 'Internal' and source:
            target = full_target(source, target)
        shown = collapse(target) if mode == 'Internal' else target
        lines.append('\t'.join(['rel', source, rid, rtype, shown, str(0 if mode == 'Internal' else 1)]))
    return lines


class Events(xml.sax.ContentHandler):
    def __init__(self):
        super().__init__()
        self.lines = []
        self.text = ''

    def startElement(self, name, attrs):
        self.lines.append('\t'.join(['start', name] + ['%s=%s' % (k, escape(attrs[k])) for k in attrs.getNames()]))
        self.text = ''

    def characters(self, content):
        self.text += content

    def endElement(self, name):
        if self.text:
            self.lines.append('\t'.join(['end', name, escape(self.text)]))
        self.text = ''


def expected(package):
    z = zipfile.ZipFile(package)
    names = z.namelist()
    lines = []
    types = ET.fromstring(z.read('[Content_Types].xml'))
    for e in types:
        if e.tag == CT_NS + 'Default' and e.get('Extension') is not None and e.get('ContentType') is not None:
            lines.append('\t'.join(['default', e.get('Extension').lower(), e.get('ContentType').lower()]))
    for e in types:
        if e.tag == CT_NS + 'Override' and e.get('PartName') is not None and e.get('ContentType') is not None:
            lines.append('\t'.join(['override', e.get('PartName'), e.get('ContentType')]))
    lines += relationships(z, '_rels/.rels', '')
    for name in names:
        if '_rels/' in name and name.endswith('.rels'):
            continue
        folder, file = posixpath.split(name)
        rels_name = posixpath.join(folder, '_rels', file + '.rels')
        if rels_name in names:
            lines += relationships(z, rels_name, name)
    for name in names:
        if name.endswith('.xml') or name.endswith('.rels'):
            lines.append('part\t' + name)
            handler = Events()
            xml.sax.parseString(z.read(name), handler)
            lines += handler.lines
    return lines


def main():
    if len(sys.argv) != 3 or sys.argv[1] in ('-h', '--help'):
        print(__doc__)
        return 0 if len(sys.argv) == 2 else 2
    want = expected(sys.argv[1])
    with open(sys.argv[2], encoding='utf-8') as f:
        got = f.read().split('\n')
    if got and got[-1] == '':
        got.pop()
    if want == got:
        return 0
    for i, (a, b) in enumerate(zip(want, got)):
        if a != b:
            print('line %d: expected %r\n         got      %r' % (i + 1, a[:300], b[:300]), file=sys.stderr)
            break
    if len(want) != len(got):
        print('%d lines expected, %d got' % (len(want), len(got)), file=sys.stderr)
    return 1


if __name__ == '__main__':
    sys.exit(main())
