"""Python's xml.etree.ElementTree as the judge of the engine's XML.

A tree is described as JSON: [name, [[attribute, value], ...], text, [children]], text
being the element's own text when it has no children and "" when it has.

  tree HEX        the tree ElementTree parses from the document's bytes (hex)
  --build N SEED  N documents in the shapes ElementTree reads: optional byte-order mark,
                  declaration and comments, both quote kinds, the five entities and
                  decimal and hexadecimal character references, CDATA, whitespace between
                  elements and non-ASCII text; each printed as "HEX<TAB>TREE"
"""

import json
import random
import sys
import xml.etree.ElementTree as ET


def describe(element):
    children = list(element)
    return [element.tag, [[k, v] for k, v in element.attrib.items()], "" if children else (element.text or ""),
            [describe(c) for c in children]]


def tree_of(data):
    return json.dumps(describe(ET.fromstring(data)), ensure_ascii=True)


ALPHABET = list("abcXYZ019 -_.,;:!?/=") + ["\u00e9", "\u4e2d", "\U0001F600", "\t", "\n"]
SPECIAL = {"<": "&lt;", ">": "&gt;", "&": "&amp;", '"': "&quot;", "'": "&apos;"}


def escaped(rng, text, quote=None):
    out = []
    for c in text:
        roll = rng.random()
        if c in SPECIAL and (c == quote or c in "<&" or roll < 0.7):
            out.append(SPECIAL[c])
        elif c in "\t\n" and quote:
            out.append(f"&#{ord(c)};")  # attribute values keep them only as references
        elif roll < 0.15 and c not in "\t\n":
            out.append(f"&#{ord(c)};" if roll < 0.07 else f"&#x{ord(c):x};")
        else:
            out.append(c)
    return "".join(out)


def random_text(rng, size):
    return "".join(rng.choice(ALPHABET + list(SPECIAL)) for _ in range(size))


def element(rng, depth, index):
    name = rng.choice(["a", "item", "yx-int-map", "x0A701000", "data"]) + str(index)
    parts = ["<", name]
    for i in range(rng.randrange(0, 4)):
        quote = rng.choice(['"', "'"])
        parts.append(f"{rng.choice([' ', '  ', chr(10)])}k{i}={quote}{escaped(rng, random_text(rng, rng.randrange(0, 8)), quote)}{quote}")
    if depth < 4 and rng.random() < 0.5:
        parts.append(">")
        for i in range(rng.randrange(1, 4)):
            parts.append(rng.choice(["", "\n  ", " "]))
            if rng.random() < 0.2:
                parts.append("<!-- a comment -->")
            parts.append(element(rng, depth + 1, i))
        parts.append(rng.choice(["", "\n"]) + f"</{name}>")
    elif rng.random() < 0.2:
        parts.append("/>")
    else:
        text = random_text(rng, rng.randrange(1, 12)).strip() or "t"
        if rng.random() < 0.2 and "]]>" not in text:
            body = f"<![CDATA[{text}]]>"
        else:
            body = escaped(rng, text)
        parts.append(f">{body}</{name}>")
    return "".join(parts)


def build(count, seed):
    rng = random.Random(seed)
    for _ in range(count):
        document = ""
        if rng.random() < 0.5:
            document += '<?xml version="1.0" encoding="UTF-8"?>\n'
        if rng.random() < 0.3:
            document += "<!-- before the root -->\n"
        document += element(rng, 0, 0)
        data = document.encode("utf-8")
        if rng.random() < 0.3:
            data = b"\xef\xbb\xbf" + data
        print(data.hex() + "\t" + tree_of(data))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--build":
        build(int(sys.argv[2]), int(sys.argv[3]))
        return
    for line in sys.stdin:
        kind, data = line.split()
        print(tree_of(bytes.fromhex(data)))


if __name__ == "__main__":
    main()
