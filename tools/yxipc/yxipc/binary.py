"""The binary framing: an eight-byte little-endian header (magic 0x7A37, header length 8,
payload length) before the packet as one typed value in its binary form (tools/yxrelay's
yxwire, big-endian). Values cross in the neutral JSON form of values.py.
"""

import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "yxrelay"))

from yxrelay import yxwire  # noqa: E402

MAGIC = 0x7A37
HEADER = struct.Struct("<HHI")


class BadFrame(ValueError):
    """A frame that breaks the binary framing."""


def to_wire(value):
    t, v = value["t"], value.get("v")
    if t == "null":
        return None
    if t == "bool":
        return bool(v)
    if t == "short":
        return yxwire.Short(int(v))
    if t == "int":
        return yxwire.Int(int(v))
    if t == "long":
        return yxwire.Long(int(v))
    if t == "string":
        return v
    if t == "date-time":
        return yxwire.DateTime(int(v))
    if t == "blob":
        return bytes.fromhex(v)
    if t == "list":
        return [to_wire(i) for i in v]
    if t == "int-map":
        return yxwire.IntMap([(e["key"], to_wire(e["v"])) for e in v])
    if t == "err":
        nested = v.get("nested")
        return yxwire.Error(v.get("code", 0), v.get("result", 0) & 0xFFFFFFFF, v.get("desc"),
                            to_wire(nested) if nested else None)
    raise ValueError("unknown value type %r" % t)


def from_wire(value):
    if value is None:
        return {"t": "null"}
    if isinstance(value, bool):
        return {"t": "bool", "v": value}
    for kind, name in ((yxwire.Short, "short"), (yxwire.Int, "int"), (yxwire.Long, "long")):
        if isinstance(value, kind):
            return {"t": name, "v": value.value}
    if isinstance(value, str):
        return {"t": "string", "v": value}
    if isinstance(value, yxwire.DateTime):
        return {"t": "date-time", "v": value.millis}
    if isinstance(value, (bytes, bytearray)):
        return {"t": "blob", "v": bytes(value).hex()}
    if isinstance(value, list):
        return {"t": "list", "v": [from_wire(i) for i in value]}
    if isinstance(value, yxwire.IntMap):
        return {"t": "int-map", "v": [{"key": k, "v": from_wire(e)} for k, e in value.entries]}
    if isinstance(value, yxwire.ArrayMap):
        return {"t": "map", "v": [[from_wire(k), from_wire(e)] for k, e in value.entries]}
    if isinstance(value, yxwire.Error):
        err = {"code": value.code, "result": value.result & 0xFFFFFFFF}
        if value.description is not None:
            err["desc"] = value.description
        if value.nested is not None:
            err["nested"] = from_wire(value.nested)
        return {"t": "err", "v": err}
    if isinstance(value, yxwire.TimeZone):
        return {"t": "time-zone", "v": list(value.fields)}
    raise TypeError("not a typed value: %r" % (value,))


def frame(value):
    payload = yxwire.encode(to_wire(value))
    return HEADER.pack(MAGIC, HEADER.size, len(payload)) + payload


def split_frame(buffer, limit):
    """(value, bytes taken) for the first whole frame of buffer, or None while incomplete.
    BadFrame for a frame the framing does not allow."""
    if len(buffer) < HEADER.size:
        return None
    magic, header_length, length = HEADER.unpack_from(buffer)
    if magic != MAGIC:
        raise BadFrame("magic 0x%04x" % magic)
    if header_length != HEADER.size:
        raise BadFrame("header length %d" % header_length)
    if length > limit:
        raise BadFrame("payload of %d bytes" % length)
    if len(buffer) < HEADER.size + length:
        return None
    payload = bytes(buffer[HEADER.size:HEADER.size + length])
    try:
        value, used = yxwire.decode(payload)
    except yxwire.WireError as error:
        raise BadFrame("payload: %s" % error) from None
    if used != length:
        raise BadFrame("object of %d bytes in a payload of %d" % (used, length))
    return from_wire(value), HEADER.size + length
