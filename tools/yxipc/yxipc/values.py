"""Typed values in their XML form, and a neutral JSON description of them.

A value is a dict {"t": TYPE, "v": VALUE}: TYPE one of null, bool, short, int, long,
string, date-time, blob, list, map, int-map, err; an int-map's "v" is a list of entries
{"key": N, "name": TEXT or absent, "v": VALUE}; an err's "v" is {"code", "result", "desc"?}.
Reading refuses documents with a DOCTYPE, entities or external references.
"""

import base64

import defusedxml.ElementTree as SafeTree

SCALARS = {"yx-bool": "bool", "yx-short": "short", "yx-int": "int", "yx-long": "long",
           "yx-string": "string", "yx-date-time": "date-time"}
ELEMENTS = {v: k for k, v in SCALARS.items()}
TEXT_ELEMENTS = set(SCALARS) | {"yx-blob", "yx-buffer"}


class BadDocument(ValueError):
    """A document the engine refuses (0xC0010008, invalid data)."""


def escape(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch == "&":
            out.append("&amp;")
        elif ch == "<":
            out.append("&lt;")
        elif ch == ">":
            out.append("&gt;")
        elif ch == '"':
            out.append("&quot;")
        elif ch == "'":
            out.append("&apos;")
        elif code in (10, 13):
            out.append("&#%d;" % code)
        elif code < 32:
            continue
        else:
            out.append(ch)
    return "".join(out)


def to_xml(value):
    """The XML text of one value (no declaration)."""
    t, v = value["t"], value.get("v")
    if t == "null":
        return "<yx-null/>"
    if t == "bool":
        return "<yx-bool>%s</yx-bool>" % ("true" if v else "false")
    if t in ("short", "int", "long", "date-time"):
        return "<%s>%d</%s>" % (ELEMENTS[t], int(v), ELEMENTS[t])
    if t == "string":
        return "<yx-string/>" if v == "" else "<yx-string>%s</yx-string>" % escape(v)
    if t == "blob":
        data = base64.b64encode(bytes.fromhex(v)).decode() if v else ""
        return "<yx-blob>%s</yx-blob>" % data if data else "<yx-blob/>"
    if t == "list":
        return "<yx-list>%s</yx-list>" % "".join(to_xml(i) for i in v) if v else "<yx-list/>"
    if t == "int-map":
        if not v:
            return "<yx-int-map/>"
        parts = []
        for entry in v:
            attrs = 'key="%d"' % entry["key"]
            if entry.get("name"):
                attrs += ' key-name="%s"' % escape(entry["name"])
            parts.append("<yx-entry %s>%s</yx-entry>" % (attrs, to_xml(entry["v"])))
        return "<yx-int-map>%s</yx-int-map>" % "".join(parts)
    if t == "err":
        attrs = 'code="%d" result="%d"' % (v.get("code", 0), signed32(v.get("result", 0)))
        if v.get("desc"):
            attrs += ' desc="%s"' % escape(v["desc"])
        return "<yx-err %s/>" % attrs
    raise ValueError("unknown value type %r" % t)


def signed32(n):
    n &= 0xFFFFFFFF
    return n - (1 << 32) if n & 0x80000000 else n


def parse_tree(data):
    """One received document (bytes without its NUL) as its element tree; BadDocument when
    refused."""
    try:
        return SafeTree.fromstring(data, forbid_dtd=True, forbid_entities=True, forbid_external=True)
    except Exception as error:  # defusedxml's refusals and expat's syntax errors alike
        raise BadDocument(str(error)) from None


def parse_document(data):
    """One received document (bytes without its NUL) as a value; BadDocument when refused."""
    return from_element(parse_tree(data))


def text_between_elements(root):
    """Whether any text stands outside the elements that hold text: layout whitespace the
    engine never writes. A string of blanks is a value, not layout."""
    for element in root.iter():
        if element.tail or (element.text and element.tag not in TEXT_ELEMENTS):
            return True
    return False


def _number(text):
    try:
        return int((text or "").strip() or "0")
    except ValueError:
        raise BadDocument("not a number: %r" % text) from None


def from_element(element):
    tag, text = element.tag, element.text or ""
    if tag in SCALARS:
        t = SCALARS[tag]
        if t == "bool":
            return {"t": t, "v": text == "true"}
        if t == "string":
            return {"t": t, "v": text}
        return {"t": t, "v": _number(text)}
    if tag == "yx-null":
        return {"t": "null"}
    if tag in ("yx-blob", "yx-buffer"):
        return {"t": "blob", "v": base64.b64decode(text).hex()}
    if tag == "yx-list":
        return {"t": "list", "v": [from_element(child) for child in element]}
    if tag == "yx-int-map":
        entries = []
        for entry in element:
            children = list(entry)
            if entry.tag != "yx-entry" or not children:
                continue
            key = entry.get("key", "")
            item = {"key": int(key) if key.lstrip("-").isdigit() else 0, "v": from_element(children[0])}
            if entry.get("key-name") is not None:
                item["name"] = entry.get("key-name")
            entries.append(item)
        return {"t": "int-map", "v": entries}
    if tag == "yx-err":
        err = {"code": _number(element.get("code")), "result": _number(element.get("result"))}
        if element.get("desc") is not None:
            err["desc"] = element.get("desc")
        return {"t": "err", "v": err}
    return {"t": "null", "unknown": tag}


def entry(value, key):
    """The value under `key` of an int-map value, or None."""
    if value is None or value["t"] != "int-map":
        return None
    for item in value["v"]:
        if item["key"] == key:
            return item["v"]
    return None
