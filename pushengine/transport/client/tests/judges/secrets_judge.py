"""The engine's stored secrets, judged from the configuration file alone.

`secrets_judge.py CFG INSTALLATION [IMEI]` reads the configuration file (an object file:
header "<4sIIII", then one map of entry names to values in the binary form), derives the
store key from the installation's engine key and the IMEI (the key's base64 text, the IMEI
after it, read back as base64, through the key derivation), decrypts what is encrypted
under it and prints one "field=value" line per field (null for none, true or false, hex for bytes):
  names              the entry names present
  store_key          hex, or null without an IMEI
  public_key         hex of pub_key, or null
  private_key        hex of prv_key_encrypted decrypted, null when absent, "undecryptable" when it fails
  pair_matches       whether X25519 of the private key gives the public key (null without both)
  clear_private_key  whether a prv_key entry exists
  local_address      loc_addr, or null
  relay.K            entry K of the rel_end_info_encrypted map (2 and 4 decrypted when a store key
                     exists, "undecryptable" when it fails); none without the map
  clear_relay        whether a rel_end_info entry exists
"""

import base64
import binascii
import json
import os
import struct
import sys

from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric.x25519 import X25519PrivateKey

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tools", "yxrelay"))

from yxrelay import yxcodecs, yxwire  # noqa: E402

HEADER = struct.Struct("<4sIIII")
ALPHABET = set(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")


def lenient_base64(text):
    """Base64 of the alphabet's characters only; a last group of 2 or 3 gives 1 or 2 bytes,
    a lone character nothing."""
    symbols = bytes(c for c in text.encode("latin-1") if c in ALPHABET)
    if len(symbols) % 4 == 1:
        symbols = symbols[:-1]
    return base64.b64decode(symbols + b"=" * (-len(symbols) % 4))


def store_key(engine_key, imei):
    if not imei:
        return None
    return yxcodecs.derive_aes_key(lenient_base64(base64.b64encode(engine_key).decode() + imei))


def entries(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, version, _digest, length, _reserved = HEADER.unpack_from(data)
    assert magic == b"QBIN" and version == 1 and len(data) == HEADER.size + length
    value, _used = yxwire.decode(data[HEADER.size:])
    return {k: v for k, v in value.entries}


def public_of(private):
    key = X25519PrivateKey.from_private_bytes(private)
    return key.public_key().public_bytes(serialization.Encoding.Raw, serialization.PublicFormat.Raw)


def main(argv):
    config = entries(argv[1])
    installation = yxcodecs.load_installation(argv[2])
    key = store_key(installation["engine_key"], argv[3] if len(argv) > 3 else "")
    public = config.get("pub_key")
    private = None
    if "prv_key_encrypted" in config:
        private = yxcodecs.decrypt_blob(key, config["prv_key_encrypted"]) if key else None
        private = private if private is not None else "undecryptable"
    relay = None
    if "rel_end_info_encrypted" in config:
        relay = {}
        for k, v in config["rel_end_info_encrypted"].entries:
            if k in (2, 4) and key and isinstance(v, bytes):
                plain = yxcodecs.decrypt_blob(key, v)
                relay[str(k)] = plain.hex() if plain is not None else "undecryptable"
            else:
                relay[str(k)] = v.hex() if isinstance(v, bytes) else yxwire.to_json(v)
    pair = None
    if isinstance(private, bytes) and isinstance(public, bytes):
        pair = len(private) == 32 and public_of(private) == public
    loc = config.get("loc_addr")
    fields = {
        "names": ",".join(sorted(config)),
        "store_key": key.hex() if key else None,
        "public_key": public.hex() if isinstance(public, bytes) else None,
        "private_key": private.hex() if isinstance(private, bytes) else private,
        "pair_matches": pair,
        "clear_private_key": "prv_key" in config,
        "local_address": loc.value if isinstance(loc, yxwire.Long) else None,
        "clear_relay": "rel_end_info" in config,
    }
    for k, v in (relay or {}).items():
        fields["relay." + k] = v if isinstance(v, str) else json.dumps(v, sort_keys=True)
    for name, value in sorted(fields.items()):
        text = "null" if value is None else str(value).lower() if isinstance(value, bool) else str(value)
        print(f"{name}={text}")


if __name__ == "__main__":
    main(sys.argv)
