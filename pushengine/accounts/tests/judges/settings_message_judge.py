"""Reads and writes account-service messages (content 255) on its own, from their layout:
u8 version 0; u16 count of advertised services and u16 count of service states, each
u16 service, u8 state; u16 count of limits, each u16 service, u32 context, u32 property,
typed low, typed high; u16 count of values, each u16 service, u32 context, u32 property,
typed value, u16 flags. Big-endian; typed values as yxwire reads them.

  settings_message_judge.py decode HEX   one line per entry, then "end"
  settings_message_judge.py encode       the hex of the message the test expects to read
  settings_message_judge.py queue FILE   the settings mediator's queue file: u16 count, then
      the messages; each message's lines, then "end"
  settings_message_judge.py write JSON   the hex of {"advertised": [[service, state]],
      "states": [...], "values": [[service, context, property, value, flags]]}, values as
      yxwire's JSON descriptions
"""
import json
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../../../../tools/yxrelay"))
from yxrelay import yxwire  # noqa: E402


def show(value):
    if isinstance(value, (yxwire.Short, yxwire.Int, yxwire.Long)):
        return f"{type(value).__name__}({value.value})"
    return repr(value)


def decode(data, whole=True):
    at = 0

    def take(fmt):
        nonlocal at
        size = struct.calcsize(fmt)
        if len(data) - at < size:
            raise ValueError("short message")
        value = struct.unpack_from(fmt, data, at)[0]
        at += size
        return value

    def typed():
        nonlocal at
        value, used = yxwire.decode(data[at:])
        at += used
        return value

    if take(">B") != 0:
        raise ValueError("version")
    lines = []
    for kind in ("advertised", "state"):
        for _ in range(take(">H")):
            service = take(">H")
            lines.append(f"{kind} {service} {take('>B')}")
    for _ in range(take(">H")):
        service, context, prop = take(">H"), take(">I"), take(">I")
        lines.append(f"limits {service} {context} {prop} {show(typed())} {show(typed())}")
    for _ in range(take(">H")):
        service, context, prop = take(">H"), take(">I"), take(">I")
        value = typed()
        lines.append(f"value {service} {context} {prop} {show(value)} {take('>H'):#x}")
    if whole and at != len(data):
        raise ValueError("trailing bytes")
    return (lines + ["end"]) if whole else (lines + ["end"], at)


def queue(data):
    if len(data) < 2:
        raise ValueError("short queue")
    count, at, lines = struct.unpack_from(">H", data)[0], 2, [f"count {struct.unpack_from('>H', data)[0]}"]
    for _ in range(count):
        message, used = decode(data[at:], whole=False)
        lines += message
        at += used
    if at != len(data):
        raise ValueError("trailing bytes")
    return lines


def encode():
    out = bytearray(b"\x00")
    out += struct.pack(">H", 1) + struct.pack(">HB", 258, 1)
    out += struct.pack(">H", 1) + struct.pack(">HB", 256, 4)
    out += struct.pack(">H", 1) + struct.pack(">HII", 256, 0, 1)
    out += yxwire.encode(yxwire.Int(1)) + yxwire.encode(yxwire.Int(30))
    out += struct.pack(">H", 2)
    out += struct.pack(">HII", 256, 7, 3) + yxwire.encode("r\u00e9sum\u00e9 \U0001F511") + struct.pack(">H", 0x80)
    out += struct.pack(">HII", 0, 0, 14) + yxwire.encode(None) + struct.pack(">H", 0x20)
    return out.hex()


def write(description):
    out = bytearray(b"\x00")
    for kind in ("advertised", "states"):
        entries = description.get(kind, [])
        out += struct.pack(">H", len(entries))
        for service, state in entries:
            out += struct.pack(">HB", service, state)
    out += struct.pack(">H", 0)
    values = description.get("values", [])
    out += struct.pack(">H", len(values))
    for service, context, prop, value, flags in values:
        out += struct.pack(">HII", service, context, prop) + yxwire.encode(yxwire.from_json(value))
        out += struct.pack(">H", flags)
    return out.hex()


def main():
    if sys.argv[1] == "decode":
        print("\n".join(decode(bytes.fromhex(sys.argv[2]))))
    elif sys.argv[1] == "queue":
        with open(sys.argv[2], "rb") as f:
            print("\n".join(queue(f.read())))
    elif sys.argv[1] == "write":
        print(write(json.loads(sys.argv[2])))
    else:
        print(encode())


if __name__ == "__main__":
    main()
