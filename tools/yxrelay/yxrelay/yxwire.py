"""Typed values of the push engine in their binary form, for the test relay and the judges.

A value is one type byte followed by its payload; every integer is big-endian. Decoding
trusts nothing: it refuses what is not a well-formed value with the engine's result code,
bounds nesting, and never sizes anything by a count it has not seen the bytes for.

Values in Python:
    None                 null (type 0)
    bool                 boolean (types 1 and 2)
    Short, Int, Long     the three integer widths (types 3, 4, 5)
    str                  string (type 6), held as text; lone surrogates are kept
    DateTime             milliseconds since 1970 UTC (type 7)
    bytes                blob (type 8)
    list                 list (type 9)
    ArrayMap             typed keys to values, in order (type 10)
    IntMap               32-bit keys to values, in order (type 11)
    Error                code, result, description, nested error (type 12)
    TimeZone             the twelve 16-bit fields (type 13)

Run as a program, it judges inputs: `python3 -m yxrelay.yxwire --judge FILE` reads one hex
input a line and prints for each a JSON line with the verdict, the result code and the
value (see `to_json`).
"""

import argparse
import json
import struct
import sys
from dataclasses import dataclass, field

# Result codes of the engine.
OK = 0x00000000
NOT_ENOUGH_DATA = 0xC0030005
DESERIALIZE_FAILURE = 0xC0020004
UNSUPPORTED_LANGUAGE_ENCODING = 0xC00A0001
INVALID_CHARACTER_DATA = 0xC00A0002

# Lists, maps and errors that one value may nest.
MAX_NESTING = 64

ENCODING_UTF8, ENCODING_UTF16LE, ENCODING_UTF16BE = 1, 2, 3


class WireError(Exception):
    """A value that does not decode; `result` is the engine's result code."""

    def __init__(self, result, message=""):
        super().__init__(f"0x{result:08x} {message}".strip())
        self.result = result


@dataclass(frozen=True)
class Short:
    value: int


@dataclass(frozen=True)
class Int:
    value: int


@dataclass(frozen=True)
class Long:
    value: int


@dataclass(frozen=True)
class DateTime:
    millis: int


@dataclass
class ArrayMap:
    entries: list = field(default_factory=list)  # (key, value) pairs in order


@dataclass
class IntMap:
    entries: list = field(default_factory=list)  # (int key, value) pairs in order

    def put(self, key, value):
        """Replaces the value of a present key in its place, or appends the entry."""
        for i, (k, _) in enumerate(self.entries):
            if k == key:
                self.entries[i] = (key, value)
                return
        self.entries.append((key, value))


@dataclass
class Error:
    code: int
    result: int
    description: object = None  # str or None
    nested: object = None  # Error or None


@dataclass(frozen=True)
class TimeZone:
    fields: tuple  # bias, std month, week, weekday, hour, minute, dl bias, dl month, week, weekday, hour, minute


# Which of the twelve time-zone fields are signed.
_ZONE_SIGNED = (True, False, False, True, True, True, True, False, False, True, True, True)


# ---- text ----

def _utf16_units(text):
    data = text.encode("utf-16-le", "surrogatepass")
    return list(struct.unpack(f"<{len(data) // 2}H", data))


def _units_to_text(units):
    return struct.pack(f"<{len(units)}H", *units).decode("utf-16-le", "surrogatepass")


def _noncharacter(code_point):
    return (code_point & 0xFFFE) == 0xFFFE


def _readable(units):
    """Whether UTF-16 units hold only what strict UTF-8 carries: no lone surrogate and no
    code point whose low 16 bits are FFFE or FFFF."""
    return encode_utf8(_units_to_text(units)).decode("utf-8") == _units_to_text(units)


def encode_utf8(text):
    """UTF-8 of the text's UTF-16 units; what decode_utf8 refuses becomes '?': a lone
    surrogate (also one that ends the text) and a noncharacter (U+xFFFE, U+xFFFF)."""
    units = _utf16_units(text)
    out = bytearray()
    i = 0
    while i < len(units):
        u = units[i]
        if 0xD800 <= u <= 0xDBFF and i + 1 < len(units) and 0xDC00 <= units[i + 1] <= 0xDFFF:
            code_point = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00)
            i += 2
        else:
            code_point = u
            i += 1
        if 0xD800 <= code_point <= 0xDFFF or _noncharacter(code_point):
            out += b"?"
        else:
            out += chr(code_point).encode("utf-8")
    return bytes(out)


def decode_utf8(raw):
    """Strict UTF-8, refusing also the code points whose low 16 bits are FFFE or FFFF."""
    try:
        text = raw.decode("utf-8", "strict")
    except UnicodeDecodeError:
        raise WireError(INVALID_CHARACTER_DATA, "invalid UTF-8") from None
    if any(_noncharacter(ord(c)) for c in text):
        raise WireError(INVALID_CHARACTER_DATA, "noncharacter")
    return text


# ---- encoding ----

def encode(value):
    """The binary form of a value."""
    out = bytearray()
    _encode_into(value, out)
    return bytes(out)


def _encode_into(value, out):
    if value is None:
        out += b"\x00"
    elif isinstance(value, bool):
        out += b"\x01" if value else b"\x02"
    elif isinstance(value, Short):
        out += b"\x03" + struct.pack(">h", value.value)
    elif isinstance(value, Int):
        out += b"\x04" + struct.pack(">i", value.value)
    elif isinstance(value, Long):
        out += b"\x05" + struct.pack(">q", value.value)
    elif isinstance(value, str):
        raw = encode_utf8(value)
        out += b"\x06" + bytes([ENCODING_UTF8]) + struct.pack(">I", len(raw)) + raw
    elif isinstance(value, DateTime):
        out += b"\x07" + struct.pack(">q", value.millis)
    elif isinstance(value, (bytes, bytearray)):
        out += b"\x08" + struct.pack(">I", len(value)) + bytes(value)
    elif isinstance(value, list):
        out += b"\x09" + struct.pack(">I", len(value))
        for element in value:
            _encode_into(element, out)
    elif isinstance(value, ArrayMap):
        out += b"\x0a" + struct.pack(">I", len(value.entries))
        for key, element in value.entries:
            _encode_into(key, out)
            _encode_into(element, out)
    elif isinstance(value, IntMap):
        out += b"\x0b" + struct.pack(">I", len(value.entries))
        for key, element in value.entries:
            out += struct.pack(">i", key)
            _encode_into(element, out)
    elif isinstance(value, Error):
        out += b"\x0c" + struct.pack(">iI", value.code, value.result)
        _encode_into(value.description, out)
        _encode_into(value.nested, out)
    elif isinstance(value, TimeZone):
        out += b"\x0d"
        for signed, number in zip(_ZONE_SIGNED, value.fields):
            out += struct.pack(">h" if signed else ">H", number)
    else:
        raise TypeError(f"not a typed value: {value!r}")


# ---- decoding ----

class _Input:
    def __init__(self, data):
        self.data = bytes(data)
        self.at = 0

    def take(self, n):
        if len(self.data) - self.at < n:
            raise WireError(NOT_ENOUGH_DATA, "input ends inside a value")
        chunk = self.data[self.at:self.at + n]
        self.at += n
        return chunk

    def unpack(self, fmt):
        return struct.unpack(fmt, self.take(struct.calcsize(fmt)))[0]


def decode(data):
    """The first value of data and the bytes it took; raises WireError."""
    source = _Input(data)
    value = _decode_value(source, 0)
    return value, source.at


def _decode_string(source):
    encoding = source.unpack(">B")
    if encoding not in (ENCODING_UTF8, ENCODING_UTF16LE, ENCODING_UTF16BE):
        raise WireError(UNSUPPORTED_LANGUAGE_ENCODING, f"string encoding {encoding}")
    n = source.unpack(">I")
    raw = source.take(n)
    if encoding == ENCODING_UTF8:
        return decode_utf8(raw)
    if n % 2:
        raise WireError(INVALID_CHARACTER_DATA, "odd UTF-16 byte count")
    order = "<" if encoding == ENCODING_UTF16LE else ">"
    units = list(struct.unpack(f"{order}{n // 2}H", raw))
    if not _readable(units):
        raise WireError(INVALID_CHARACTER_DATA, "lone surrogate or noncharacter")
    return _units_to_text(units)


def _decode_value(source, depth):
    kind = source.unpack(">B")
    if kind == 0:
        return None
    if kind in (1, 2):
        return kind == 1
    if kind == 3:
        return Short(source.unpack(">h"))
    if kind == 4:
        return Int(source.unpack(">i"))
    if kind == 5:
        return Long(source.unpack(">q"))
    if kind == 6:
        return _decode_string(source)
    if kind == 7:
        return DateTime(source.unpack(">q"))
    if kind == 8:
        return source.take(source.unpack(">I"))
    if kind == 13:
        return TimeZone(tuple(source.unpack(">h" if signed else ">H") for signed in _ZONE_SIGNED))
    if kind > 13:
        raise WireError(DESERIALIZE_FAILURE, f"type byte {kind}")
    if depth >= MAX_NESTING:
        raise WireError(DESERIALIZE_FAILURE, "nested too deep")
    depth += 1
    if kind == 9:
        return [_decode_value(source, depth) for _ in range(source.unpack(">I"))]
    if kind == 10:
        result = ArrayMap()
        for _ in range(source.unpack(">I")):
            key = _decode_value(source, depth)
            element = _decode_value(source, depth)
            _put_typed(result, key, element)
        return result
    if kind == 11:
        result = IntMap()
        for _ in range(source.unpack(">I")):
            key = source.unpack(">i")
            result.put(key, _decode_value(source, depth))
        return result
    code, result_code = source.unpack(">i"), source.unpack(">I")
    description = _decode_value(source, depth)
    nested = _decode_value(source, depth)
    if description is not None and not isinstance(description, str):
        raise WireError(DESERIALIZE_FAILURE, "error description is not a string")
    if nested is not None and not isinstance(nested, Error):
        raise WireError(DESERIALIZE_FAILURE, "nested error is not an error")
    return Error(code, result_code, description, nested)


def _put_typed(mapping, key, value):
    """A key equal to a present one (same type, same value) replaces its value in place."""
    for i, (k, _) in enumerate(mapping.entries):
        if same_value(k, key):
            mapping.entries[i] = (k, value)
            return
    mapping.entries.append((key, value))


def same_value(a, b):
    """Whether a equals b as the engine compares values: a null equals only a null; other
    values need the same type (blob and buffer are both bytes here); errors are equal by
    code; maps are equal when each entry of a equals b's value under its key (a missing key
    reads as null)."""
    if a is None or b is None:
        return a is None and b is None
    if type(a) is not type(b) and not (isinstance(a, (bytes, bytearray)) and isinstance(b, (bytes, bytearray))):
        return False
    if isinstance(a, Error):
        return a.code == b.code
    if isinstance(a, list):
        return len(a) == len(b) and all(type(x) is type(y) and same_value(x, y) for x, y in zip(a, b))
    if isinstance(a, (IntMap, ArrayMap)):
        if len(a.entries) != len(b.entries):
            return False
        for key, element in a.entries:
            theirs = _lookup(b, key)
            if not same_value(element, theirs) and not (element is None and theirs is None):
                return False
        return True
    return to_json(a) == to_json(b)


def _lookup(mapping, key):
    for k, v in mapping.entries:
        if (k == key) if isinstance(mapping, IntMap) else same_value(k, key):
            return v
    return None


# ---- a neutral description of values, shared with the engine's tests ----

def to_json(value):
    """A JSON-ready description of a value; text is given as its UTF-16LE units in hex."""
    if value is None:
        return None
    if isinstance(value, bool):
        return {"t": "bool", "v": value}
    if isinstance(value, Short):
        return {"t": "short", "v": value.value}
    if isinstance(value, Int):
        return {"t": "int", "v": value.value}
    if isinstance(value, Long):
        return {"t": "long", "v": value.value}
    if isinstance(value, str):
        return {"t": "str", "v": value.encode("utf-16-le", "surrogatepass").hex()}
    if isinstance(value, DateTime):
        return {"t": "date", "v": value.millis}
    if isinstance(value, (bytes, bytearray)):
        return {"t": "blob", "v": bytes(value).hex()}
    if isinstance(value, list):
        return {"t": "list", "v": [to_json(v) for v in value]}
    if isinstance(value, ArrayMap):
        return {"t": "amap", "v": [[to_json(k), to_json(v)] for k, v in value.entries]}
    if isinstance(value, IntMap):
        return {"t": "imap", "v": [[k, to_json(v)] for k, v in value.entries]}
    if isinstance(value, Error):
        return {"t": "error", "code": value.code, "result": value.result,
                "desc": to_json(value.description), "nested": to_json(value.nested)}
    if isinstance(value, TimeZone):
        return {"t": "zone", "v": list(value.fields)}
    raise TypeError(f"not a typed value: {value!r}")


def from_json(description):
    """The value a `to_json` description stands for."""
    if description is None:
        return None
    kind, v = description["t"], description.get("v")
    if kind == "bool":
        return bool(v)
    if kind == "short":
        return Short(v)
    if kind == "int":
        return Int(v)
    if kind == "long":
        return Long(v)
    if kind == "str":
        return bytes.fromhex(v).decode("utf-16-le", "surrogatepass")
    if kind == "date":
        return DateTime(v)
    if kind == "blob":
        return bytes.fromhex(v)
    if kind == "list":
        return [from_json(e) for e in v]
    if kind == "amap":
        return ArrayMap([(from_json(k), from_json(e)) for k, e in v])
    if kind == "imap":
        return IntMap([(k, from_json(e)) for k, e in v])
    if kind == "error":
        return Error(description["code"], description["result"], from_json(description["desc"]),
                     from_json(description["nested"]))
    if kind == "zone":
        return TimeZone(tuple(v))
    raise ValueError(f"unknown kind {kind!r}")


def judge(data):
    """The verdict on one input, as the engine's tests compare it."""
    try:
        value, used = decode(data)
        return {"result": OK, "value": to_json(value), "used": used}
    except WireError as failure:
        return {"result": failure.result, "value": None}


def main(argv=None):
    parser = argparse.ArgumentParser(description="Encode, decode and judge the push engine's typed values.")
    actions = parser.add_mutually_exclusive_group(required=True)
    actions.add_argument("--judge", metavar="FILE",
                         help="decode each hex line of FILE and print its verdict as a JSON line")
    actions.add_argument("--encode", metavar="FILE",
                         help="encode each JSON value description of FILE and print its hex")
    args = parser.parse_args(argv)
    try:
        with open(args.judge or args.encode, encoding="ascii") as lines:
            for line in lines:
                line = line.strip()
                if args.judge:
                    print(json.dumps(judge(bytes.fromhex(line)), sort_keys=True))
                else:
                    print(encode(from_json(json.loads(line))).hex())
    except (OSError, ValueError) as failure:
        print(f"yxwire: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
