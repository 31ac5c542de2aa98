#!/usr/bin/env python3
"""What python-docx, zipfile and xml.etree read of a DOCX file, as the save's tests compare it.

  docx_saved_judge.py content FILE   each paragraph with text (cells' in document order, a
                                     cell continuing a vertical merge left out) and its runs'
                                     effective bold, italic, underline, size and colour (the
                                     run's own, else its character style chain's, else its
                                     paragraph style chain's, else the defaults'), runs of
                                     alike formatting joined; each table row's cells with
                                     their text, grid span and vertical merge; each section's
                                     page, orientation and margins; one line each, as JSON
  docx_saved_judge.py package FILE   the package's faults, one a line (none: nothing printed)
  docx_saved_judge.py tables FILE    each body table: its row count, then per row its cells'
                                     grid span, vertical merge and words (list labels left
                                     out), one line each; every row, one whose every cell
                                     continues a merge from above too
  docx_saved_judge.py kept SOURCE SAVED
                                     the tables' cell paragraph spacing and cell margins of
                                     the source beside the saved file's, a row per attribute
  docx_saved_judge.py defaults FILE  the document defaults' Latin face (a theme face by the
                                     theme's name for it), size and spacing, the default
                                     paragraph style's face and size, then each body
                                     paragraph's effective spacing and its text runs' sizes (own,
                                     else character style's, else paragraph style's, else
                                     the defaults'), one line each
"""
import json
import posixpath
import sys
import zipfile
import xml.etree.ElementTree as ET

import docx
from docx.oxml.ns import qn


def chained(style, get):
    while style is not None:
        value = get(style)
        if value is not None:
            return value
        style = style.base_style
    return None


def content(path):
    d = docx.Document(path)
    defaults = d.styles.element.find(qn('w:docDefaults'))

    def default(tag):
        if defaults is None:
            return None
        return defaults.find(qn('w:rPrDefault') + '/' + qn('w:rPr') + '/' + qn(tag))

    size_default = default('w:sz')
    size_default = int(size_default.get(qn('w:val'))) if size_default is not None else 20

    def effective(run, para, get, fallback):
        value = get(run.font)
        if value is None and run._r.rPr is not None and run._r.rPr.rStyle is not None and run.style is not None:
            value = chained(run.style, lambda s: get(s.font))
        if value is None:
            value = chained(para.style, lambda s: get(s.font))
        return fallback if value is None else value

    def colour(font):
        if font.color is None or font.color.type is None or font.color.rgb is None:
            return None
        return str(font.color.rgb).lower()

    def text(run):
        out = ''
        for c in run._r.iterchildren():
            if c.tag == qn('w:t'):
                out += c.text or ''
            elif c.tag == qn('w:tab'):
                out += '\t'
            elif c.tag == qn('w:br') and c.get(qn('w:type')) not in ('page', 'column'):
                out += '\n'
        return out

    def runs(para):
        for c in para._p.iterchildren():
            if c.tag == qn('w:r'):
                yield docx.text.run.Run(c, para)
            elif c.tag == qn('w:hyperlink'):
                for r in c.iterchildren(qn('w:r')):
                    yield docx.text.run.Run(r, para)

    out = []

    def paragraph(p):
        para = docx.text.paragraph.Paragraph(p, d)
        joined = []
        for r in runs(para):
            t = text(r)
            if not t:
                continue
            form = [bool(effective(r, para, lambda f: f.bold, False)),
                    bool(effective(r, para, lambda f: f.italic, False)),
                    bool(effective(r, para, lambda f: f.underline, False)),
                    effective(r, para, lambda f: None if f.size is None else int(f.size.pt * 2), size_default),
                    effective(r, para, colour, '000000')]
            if joined and joined[-1][1] == form:
                joined[-1][0] += t
            else:
                joined.append([t, form])
        whole = ''.join(t for t, _ in joined)
        if whole.strip():
            out.append({'p': whole, 'runs': joined})

    def continues(tc):
        v = tc.tcPr.find(qn('w:vMerge')) if tc.tcPr is not None else None
        return v is not None and v.get(qn('w:val')) != 'restart'

    def walk(element):
        for child in element.iterchildren():
            if child.tag == qn('w:p'):
                paragraph(child)
            elif child.tag == qn('w:tbl'):
                for tr in child.iterchildren(qn('w:tr')):
                    cells = []
                    for tc in tr.iterchildren(qn('w:tc')):
                        v = tc.tcPr.find(qn('w:vMerge')) if tc.tcPr is not None else None
                        merge = None if v is None else (v.get(qn('w:val')) or 'continue')
                        texts = ''.join(t.text or '' for t in tc.iter(qn('w:t')))
                        cells.append([texts, tc.grid_span, merge])
                        if not continues(tc):
                            walk(tc)
                    out.append({'row': cells})

    walk(d.element.body)
    for s in d.sections:
        out.append({'section': [s.page_width.twips, s.page_height.twips, str(s.orientation), s.left_margin.twips,
                                s.right_margin.twips, s.top_margin.twips, s.bottom_margin.twips]})
    for line in out:
        print(json.dumps(line, ensure_ascii=True))


def package(path):
    faults = []
    with zipfile.ZipFile(path) as z:
        bad = z.testzip()
        if bad is not None:
            faults.append('testzip: ' + bad)
        names = z.namelist()
        types = ET.fromstring(z.read('[Content_Types].xml'))
        ns = '{http://schemas.openxmlformats.org/package/2006/content-types}'
        defaults = {e.get('Extension').lower() for e in types.iter(ns + 'Default')}
        overrides = {e.get('PartName') for e in types.iter(ns + 'Override')}
        for name in names:
            if name.endswith('/'):
                continue
            if name.endswith('.xml') or name.endswith('.rels'):
                try:
                    ET.fromstring(z.read(name))
                except ET.ParseError as e:
                    faults.append('parse %s: %s' % (name, e))
            if '/' + name not in overrides and name.rsplit('.', 1)[-1].lower() not in defaults:
                faults.append('no content type: ' + name)
        for part in overrides:
            if part[1:] not in names:
                faults.append('override of a missing part: ' + part)
        rels = ET.fromstring(z.read('word/_rels/document.xml.rels'))
        rns = '{http://schemas.openxmlformats.org/package/2006/relationships}'
        items = list(rels.iter(rns + 'Relationship'))
        for i, item in enumerate(items):
            if item.get('Id') != 'rId%d' % (i + 1):
                faults.append('relationship %d has id %s' % (i + 1, item.get('Id')))
        first = [(item.get('Id'), item.get('Target')) for item in items[:4]]
        if first != [('rId1', 'webSettings.xml'), ('rId2', 'fontTable.xml'), ('rId3', 'settings.xml'),
                     ('rId4', 'styles.xml')]:
            faults.append('first relationships: %r' % first)
        pictures = any(n.startswith('word/media/') for n in names)
        if ('word/theme/theme1.xml' in names) != pictures:
            faults.append('theme part %s pictures' % ('without' if not pictures else 'missing with'))
        kinds = [item.get('Type').rsplit('/', 1)[-1] for item in items if item.get('Type')]
        for target in [item.get('Target') for item in items if item.get('TargetMode') != 'External']:
            if target and posixpath.normpath('word/' + target) not in names:
                faults.append('relationship to a missing part: ' + target)
        print('\n'.join(faults + ['kinds ' + ' '.join(kinds)]))


W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'


def tables(path):
    """Every body table as python-docx holds it, nested ones after their table."""
    import re
    label = re.compile(r'^(\d+\.|\u2022|\uf0b7)$')
    d = docx.Document(path)
    for t in d.element.body.iter(qn('w:tbl')):
        # Every row, one made only of cells continuing merges too.
        rows = t.findall(qn('w:tr'))
        print('table %d rows' % len(rows))
        for tr in rows:
            cells = []
            for tc in tr.findall(qn('w:tc')):
                v = tc.tcPr.find(qn('w:vMerge')) if tc.tcPr is not None else None
                words = [w for x in tc.iter(qn('w:t')) for w in (x.text or '').split() if not label.match(w)]
                cells.append([tc.grid_span, None if v is None else (v.get(qn('w:val')) or 'continue'),
                              ' '.join(words)])
            print(json.dumps(cells, ensure_ascii=True))


def kept(source, saved):
    """What the save keeps of the tables, a row per attribute: "name|source values|saved values".
    A cell paragraph of no style of its own takes its spacing from its table's style, else from
    the document defaults; each saved paragraph of its words gives its written spacing. A
    table's cell margins are its style's (the default table style's without one) in the source,
    its own `w:tblCellMar` sides in the saved file."""
    def parts(path):
        with zipfile.ZipFile(path) as z:
            return ET.fromstring(z.read('word/document.xml')), ET.fromstring(z.read('word/styles.xml'))

    def val(element, path, attribute):
        found = element.find(path) if element is not None else None
        return found.get(W + attribute) if found is not None else None

    def text(p):
        return ''.join(t.text or '' for t in p.iter(W + 't'))

    def cell_paragraphs(body):
        for table in body.iter(W + 'tbl'):
            for cell in table.iter(W + 'tc'):
                for p in cell.findall(W + 'p'):
                    yield table, p

    source_body, source_styles = parts(source)
    saved_body, _ = parts(saved)
    styles = {s.get(W + 'styleId'): s for s in source_styles.iter(W + 'style')}
    defaults = source_styles.find(W + 'docDefaults/' + W + 'pPrDefault/' + W + 'pPr')
    table_style = lambda table: styles.get(val(table, W + 'tblPr/' + W + 'tblStyle', 'val'))
    rows = {}
    # Every word of a source paragraph names it (the documents' words are numbered, each once):
    # a saved paragraph is the one its first word stands in, also when it holds a piece of it.
    by_word = {}
    for table, p in cell_paragraphs(source_body):
        if p.find(W + 'pPr/' + W + 'pStyle') is None:
            for word in text(p).split():
                by_word[word] = table
    for _, p in cell_paragraphs(saved_body):
        words = text(p).split()
        if not words or words[0] not in by_word:
            continue
        style = table_style(by_word[words[0]])
        giver = style.find(W + 'pPr') if style is not None else defaults
        spacing = p.find(W + 'pPr/' + W + 'spacing')
        for attribute, unset in (('line', '240'), ('after', '0')):
            name = 'w:%s of a cell paragraph by its %s' % (
                attribute, 'table style' if style is not None else 'document defaults')
            row = rows.setdefault(name, (set(), set()))
            row[0].add(val(giver, W + 'spacing', attribute) or unset)
            row[1].add(spacing.get(W + attribute, unset) if spacing is not None else None)
    margins_of = W + 'tblPr/' + W + 'tblCellMar'
    for table in source_body.iter(W + 'tbl'):
        margins = (table_style(table) or styles['TableNormal']).find(margins_of)
        for side in ('top', 'left', 'bottom', 'right'):
            rows.setdefault('w:tblCellMar ' + side, (set(), set()))[0].add(val(margins, W + side, 'w'))
    for table in saved_body.iter(W + 'tbl'):
        for side in ('top', 'left', 'bottom', 'right'):
            rows.setdefault('w:tblCellMar ' + side, (set(), set()))[1].add(val(table.find(margins_of), W + side, 'w'))
    for name, (theirs, ours) in sorted(rows.items()):
        print('%s|%s|%s' % (name, ','.join(sorted(map(str, theirs))), ','.join(sorted(map(str, ours)))))


def defaults(path):
    z = zipfile.ZipFile(path)
    W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
    A = '{http://schemas.openxmlformats.org/drawingml/2006/main}'
    styles = ET.fromstring(z.read('word/styles.xml'))
    theme = {}
    for name in z.namelist():
        if name.startswith('word/theme/'):
            t = ET.fromstring(z.read(name))
            for kind in ('major', 'minor'):
                latin = t.find('.//' + A + kind + 'Font/' + A + 'latin')
                theme[kind + 'HAnsi'] = latin.get('typeface') if latin is not None else None
    by_id = {s.get(W + 'styleId'): s for s in styles.iter(W + 'style')}
    dd = styles.find(W + 'docDefaults')
    d_rpr = dd.find(W + 'rPrDefault/' + W + 'rPr') if dd is not None else None
    d_ppr = dd.find(W + 'pPrDefault/' + W + 'pPr') if dd is not None else None

    def face(rpr):
        f = rpr.find(W + 'rFonts') if rpr is not None else None
        if f is None:
            return None
        return f.get(W + 'ascii') or theme.get(f.get(W + 'asciiTheme'))

    def val(element, tag, attribute='val'):
        e = element.find(W + tag) if element is not None else None
        return e.get(W + attribute) if e is not None else None

    def chain(style_id):
        seen = []
        while style_id in by_id and style_id not in seen:
            seen.append(style_id)
            style_id = val(by_id[style_id], 'basedOn')
        return [by_id[i] for i in seen]

    def first(values, fallback):
        return next((v for v in values if v is not None), fallback)

    normal = next((s for s in by_id.values() if s.get(W + 'type') == 'paragraph' and s.get(W + 'default') in ('1', 'true')), None)
    print('defaults', face(d_rpr), val(d_rpr, 'sz') or '20',
          [val(d_ppr, 'spacing', a) or f for a, f in (('before', '0'), ('after', '0'), ('line', '240'))])
    print('normal', first([face(s.find(W + 'rPr')) for s in chain(normal.get(W + 'styleId'))] + [face(d_rpr)], None),
          first([val(s.find(W + 'rPr'), 'sz') for s in chain(normal.get(W + 'styleId'))] + [val(d_rpr, 'sz')], '20'))
    body = ET.fromstring(z.read('word/document.xml')).find(W + 'body')
    for p in body.findall(W + 'p'):
        ppr = p.find(W + 'pPr')
        styled = chain(val(ppr, 'pStyle') or normal.get(W + 'styleId'))
        pprs = [ppr] + [s.find(W + 'pPr') for s in styled] + [d_ppr]
        spacing = [first([val(e, 'spacing', a) for e in pprs], f) for a, f in (('before', '0'), ('after', '0'), ('line', '240'))]
        para_sz = [val(s.find(W + 'rPr'), 'sz') for s in styled] + [val(d_rpr, 'sz')]
        sizes = []
        for r in p.iter(W + 'r'):
            if not ''.join(t.text or '' for t in r.iter(W + 't')):
                continue
            rpr = r.find(W + 'rPr')
            own = [val(rpr, 'sz')] + [val(s.find(W + 'rPr'), 'sz') for s in chain(val(rpr, 'rStyle'))]
            sizes.append(first(own + para_sz, '20'))
        text = ''.join(t.text or '' for t in p.iter(W + 't'))
        print(json.dumps([text, spacing, sizes]))


if __name__ == '__main__':
    if sys.argv[1] == 'kept':
        kept(sys.argv[2], sys.argv[3])
    else:
        {'content': content, 'package': package, 'tables': tables, 'defaults': defaults}[sys.argv[1]](sys.argv[2])
