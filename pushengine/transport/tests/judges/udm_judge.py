"""Unattended delivery files, read from their format alone.

`udm_judge.py FILE [STORE_KEY_HEX]` prints one JSON object: every field of the file in order
(version, attempts, instance, peer as noc/host/instance, content, command, ordered,
no_encryption, priority, trigger, urgent, endpoint), the endpoint map's entries with entry 2
decrypted under the store key when one is given ("undecryptable" when it fails), the data's
length and hex, and "whole": whether the data ends exactly at the file's end. All integers
are big-endian; version 1 files have no urgent trigger byte.
"""

import json
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tools", "yxrelay"))

from yxrelay import yxcodecs, yxwire  # noqa: E402


def main(argv):
    with open(argv[1], "rb") as f:
        data = f.read()
    key = bytes.fromhex(argv[2]) if len(argv) > 2 else None
    at = 0

    def take(fmt):
        nonlocal at
        values = struct.unpack_from(">" + fmt, data, at)
        at += struct.calcsize(">" + fmt)
        return values if len(values) > 1 else values[0]

    out = {"version": take("I"), "attempts": take("I"), "instance": take("B")}
    word1, host = take("II")
    out["peer"] = {"noc": word1 >> 8, "host": host, "instance": word1 & 0xFF}
    out["content"], out["command"] = take("HH")
    out["ordered"], out["no_encryption"], out["priority"], out["trigger"] = take("BBBB")
    out["urgent"] = take("B") if out["version"] == 2 else 0
    out["endpoint"] = take("B")
    if out["endpoint"] == 1:
        value, used = yxwire.decode(data[at:])
        at += used
        entries = {}
        for k, v in value.entries:
            if k == 2 and isinstance(v, bytes):
                plain = yxcodecs.decrypt_blob(key, v) if key else None
                entries["2"] = plain.hex() if plain is not None else "undecryptable"
                entries["2_stored"] = v.hex()
            else:
                entries[str(k)] = v.hex() if isinstance(v, bytes) else yxwire.to_json(v)
        out["endpoint_map"] = entries
    length = take("I")
    out["data_length"] = length
    out["data"] = data[at:at + length].hex()
    out["whole"] = at + length == len(data)
    print(json.dumps(out, sort_keys=True))


if __name__ == "__main__":
    main(sys.argv)
