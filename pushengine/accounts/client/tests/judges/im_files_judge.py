"""The IM service's stored files, judged from their bytes and the installation alone.

`im_files_judge.py INSTALLATION FILE...` decrypts each file under the installation's IM store
key (im_store_key): whole AES blocks, the block at offset P holding AES(key, B xor W(P)),
W(P) the four little-endian words (P + 4i) | whitening; the last block padded with 1 to 16
bytes each equal to the padding's length. It prints one JSON line per file:
  "missing"                       no such file
  "undecryptable"                 not whole blocks, or padding that does not read
  {"values": [...]}               the values the plain bytes hold one after the other, each
                                  a roster (a list of entries) or a message, as
                                  roster: [[user id, unread count, nickname], ...]
                                  message: {"from", "body", "stamp"} (stamp in ms or null)
  {"values": [...], "torn": N}    as above, with N bytes at the end that are no whole value
"""

import configparser
import json
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tools", "yxrelay"))

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes  # noqa: E402
from yxrelay import yxwire  # noqa: E402

USER_ID, NICKNAME, UNREAD, FROM_USER, BODY, STAMP = 0x107406, 0x107407, 0x107420, 0x107415, 0x10741A, 0x107408


def installation(path):
    parser = configparser.ConfigParser()
    parser.read(path)
    section = parser["installation"]
    return bytes.fromhex(section["im_store_key"]), int(section["whitening"], 0)


def decrypt(data, key, whitening):
    if not data or len(data) % 16:
        return None
    decryptor = Cipher(algorithms.AES(key), modes.ECB()).decryptor()
    blocks = decryptor.update(data) + decryptor.finalize()
    plain = bytearray()
    for offset in range(0, len(blocks), 16):
        mask = b"".join(struct.pack("<I", ((offset + 4 * i) | whitening) & 0xFFFFFFFF) for i in range(4))
        plain += bytes(a ^ b for a, b in zip(blocks[offset:offset + 16], mask))
    pad = plain[-1]
    if not 1 <= pad <= 16 or plain[-pad:] != bytes([pad]) * pad:
        return None
    return bytes(plain[:-pad])


def field(record, key):
    value = dict(record.entries).get(key) if isinstance(record, yxwire.IntMap) else None
    return getattr(value, "value", value)


def described(value):
    if isinstance(value, list):
        return [[field(e, USER_ID), field(e, UNREAD) or 0, field(e, NICKNAME)] for e in value]
    stamp = dict(value.entries).get(STAMP) if isinstance(value, yxwire.IntMap) else None
    return {"from": field(value, FROM_USER), "body": field(value, BODY),
            "stamp": stamp.millis if isinstance(stamp, yxwire.DateTime) else None}


def judge(path, key, whitening):
    if not os.path.exists(path):
        return "missing"
    with open(path, "rb") as f:
        plain = decrypt(f.read(), key, whitening)
    if plain is None:
        return "undecryptable"
    values, at = [], 0
    while at < len(plain):
        try:
            value, used = yxwire.decode(plain[at:])
        except yxwire.WireError:
            return {"values": values, "torn": len(plain) - at}
        values.append(described(value))
        at += used
    return {"values": values}


def main():
    key, whitening = installation(sys.argv[1])
    for path in sys.argv[2:]:
        print(json.dumps(judge(path, key, whitening)))


if __name__ == "__main__":
    main()
