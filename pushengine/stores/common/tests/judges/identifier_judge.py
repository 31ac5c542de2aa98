"""Judges the native identifiers' stored forms, independently of the engine: one line in,
one line out.

  hash ID       the hash of the id's 8 bytes in little-endian order, in decimal
  long ID       the wire form of the id as a 64-bit integer, in hexadecimal
  int VALUE     the wire form of the value as a 32-bit integer, in hexadecimal
  read HEX      the id a 64-bit integer's wire form holds, in decimal

The hash comes from the base's judge, the wire forms from the relay's codec (each value's
type byte is not part of an identifier's bytes, so it is dropped or put back).
"""

import os
import struct
import sys

sys.path.insert(0, os.environ["YX_BASE_JUDGES_DIR"])
sys.path.insert(0, os.environ["YX_RELAY_DIR"])

from hash_judge import super_fast_hash  # noqa: E402
from yxrelay import yxwire  # noqa: E402


def answer(kind, argument):
    if kind == "hash":
        return str(super_fast_hash(struct.pack("<q", int(argument))))
    if kind == "long":
        return yxwire.encode(yxwire.Long(int(argument)))[1:].hex().upper()
    if kind == "int":
        value = int(argument)
        value = value - (1 << 32) if value >= 1 << 31 else value
        return yxwire.encode(yxwire.Int(value))[1:].hex().upper()
    if kind == "read":
        value, _ = yxwire.decode(b"\x05" + bytes.fromhex(argument))
        return str(value.value)
    raise SystemExit(f"unknown question {kind}")


for line in sys.stdin:
    print(answer(*line.split()))
