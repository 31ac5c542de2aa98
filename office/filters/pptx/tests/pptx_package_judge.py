"""A saved PPTX package judged by Python's zipfile and xml.etree alone.

`faults(path)` lists what is wrong with the package: a member the zip's check finds
damaged, a part that does not parse, a part without a content type, an Override naming no
part, a relationship part whose ids are not "rId1", "rId2"... in order, or an internal
target naming no part. `relationships(path, part)` lists a relationship part's rows as
"id type-segment target". Run as a program: the faults of the package named on the command
line, one a line, then "kinds" and the Default extensions.
"""

import posixpath
import sys
import zipfile
import xml.etree.ElementTree as ET

TYPES = '{http://schemas.openxmlformats.org/package/2006/content-types}'
RELS = '{http://schemas.openxmlformats.org/package/2006/relationships}'


def _content_types(package):
    types = ET.fromstring(package.read('[Content_Types].xml'))
    defaults = {d.get('Extension').lower(): d.get('ContentType') for d in types.iter(TYPES + 'Default')}
    overrides = {o.get('PartName'): o.get('ContentType') for o in types.iter(TYPES + 'Override')}
    return defaults, overrides


def _source_folder(rels_name):
    # "ppt/slides/_rels/slide1.xml.rels" relates from "ppt/slides".
    return posixpath.dirname(posixpath.dirname(rels_name))


def faults(path):
    found = []
    with zipfile.ZipFile(path) as package:
        damaged = package.testzip()
        if damaged is not None:
            found.append('damaged ' + damaged)
        names = package.namelist()
        for name in names:
            if name.endswith('.xml') or name.endswith('.rels'):
                try:
                    ET.fromstring(package.read(name))
                except ET.ParseError as error:
                    found.append('unparsed %s: %s' % (name, error))
        defaults, overrides = _content_types(package)
        for name in names:
            if name == '[Content_Types].xml':
                continue
            extension = name.rsplit('.', 1)[-1].lower() if '.' in posixpath.basename(name) else ''
            if '/' + name not in overrides and extension not in defaults:
                found.append('untyped ' + name)
        for part in overrides:
            if part[1:] not in names:
                found.append('override of no part ' + part)
        for name in names:
            if not name.endswith('.rels'):
                continue
            rows = ET.fromstring(package.read(name)).findall(RELS + 'Relationship')
            ids = [row.get('Id') for row in rows]
            if ids != ['rId%d' % n for n in range(1, len(ids) + 1)]:
                found.append('ids out of order in %s: %s' % (name, ids))
            for row in rows:
                if row.get('TargetMode') == 'External':
                    continue
                target = posixpath.normpath(posixpath.join(_source_folder(name), row.get('Target')))
                if target not in names:
                    found.append('target of no part in %s: %s' % (name, row.get('Target')))
    return found


def relationships(path, part):
    with zipfile.ZipFile(path) as package:
        rows = ET.fromstring(package.read(part)).findall(RELS + 'Relationship')
        return ['%s %s %s' % (r.get('Id'), r.get('Type').rsplit('/', 1)[-1], r.get('Target')) for r in rows]


def defaults(path):
    with zipfile.ZipFile(path) as package:
        return _content_types(package)[0]


if __name__ == '__main__':
    for fault in faults(sys.argv[1]):
        print(fault)
    print('kinds', ' '.join(sorted(defaults(sys.argv[1]))))
