"""IM records judged by the relay's IM gateway (yxim.py) in both of their forms.

Reads lines "wire <record> <hex>", the binary form of a record, or "xml <record> <hex>", the
UTF-8 text of its XML form, which python3-defusedxml parses. Prints per line "bad <what>" for
the first break of the record's key types, else "ok <hex>", the record encoded again by
yxwire.py, and for the XML form after it each entry's "<key>=<key name>" ("-" for none).
"""

import base64
import os
import sys

from defusedxml import ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tools", "yxrelay"))

from yxrelay import yxim, yxwire  # noqa: E402

NAMES = []  # the entries' key names of the XML record in hand, in document order


def from_xml(element):
    tag, text = element.tag, element.text or ""
    if tag == "yx-null":
        return None
    if tag == "yx-bool":
        return text == "true"
    scalars = {"yx-short": yxwire.Short, "yx-int": yxwire.Int, "yx-long": yxwire.Long,
               "yx-date-time": yxwire.DateTime}
    if tag in scalars:
        return scalars[tag](int(text))
    if tag == "yx-string":
        return text
    if tag == "yx-blob":
        return base64.b64decode(text)
    if tag == "yx-list":
        return [from_xml(child) for child in element]
    if tag == "yx-err":
        return yxwire.Error(int(element.get("code")), int(element.get("result")) & 0xFFFFFFFF)
    if tag == "yx-int-map":
        record = yxwire.IntMap()
        for entry in element:
            NAMES.append(f"{int(entry.get('key')):x}={entry.get('key-name', '-')}")
            children = list(entry)
            record.entries.append((int(entry.get("key")), from_xml(children[0]) if children else None))
        return record
    raise ValueError(f"unknown element {tag}")


def judge(form, name, data):
    NAMES.clear()
    record = yxwire.decode(data)[0] if form == "wire" else from_xml(ElementTree.fromstring(data.decode("utf-8")))
    found = yxim.record_violations(name, record)
    if found:
        return "bad " + found[0]
    return " ".join(["ok", yxwire.encode(record).hex()] + NAMES)


def main():
    for line in sys.stdin:
        form, name, data = line.split()
        print(judge(form, name, bytes.fromhex(data)))


if __name__ == "__main__":
    main()
