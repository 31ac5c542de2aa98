"""Python's codecs and base64 as judges of the engine's conversions.

Each input line is "KIND HEX"; the answer line is the hex of the result, or ERR:
  utf8-decode   bytes -> UTF-16LE of the strict decoding (ERR when invalid, or when a code
                point ends in FFFE or FFFF, which the engine refuses too)
  utf8-encode   UTF-16LE units (no lone surrogates) -> UTF-8
  utf16le, utf16be, latin1   UTF-16LE units -> bytes in that encoding (latin1: '?' outside)
  base64        bytes -> standard Base64 text
  unbase64      Base64 text -> bytes
"""

import base64
import sys


def answer(kind, data):
    if kind == "utf8-decode":
        try:
            text = data.decode("utf-8", "strict")
        except UnicodeDecodeError:
            return "ERR"
        if any((ord(c) & 0xFFFE) == 0xFFFE for c in text):
            return "ERR"
        return text.encode("utf-16-le").hex()
    text = data.decode("utf-16-le", "surrogatepass") if kind not in ("base64", "unbase64") else None
    if kind == "utf8-encode":
        return text.encode("utf-8").hex()
    if kind == "utf16le":
        return text.encode("utf-16-le").hex()
    if kind == "utf16be":
        return text.encode("utf-16-be").hex()
    if kind == "latin1":
        return text.encode("latin-1", "replace").hex()
    if kind == "base64":
        return base64.b64encode(data).hex()
    if kind == "unbase64":
        return base64.b64decode(data, validate=False).hex()
    raise ValueError(kind)


for line in sys.stdin:
    kind, _, hexed = line.strip().partition(" ")
    print(answer(kind, bytes.fromhex(hexed)))
