"""The relay's side of the push engine's packet codecs and key agreement.

Written from the description of the protocol alone (standard library and the
cryptography package), so that it can judge the engine independently:

    32  zlib (RFC 1950) at the default level; inflation stops at a bound
    64  AES-128-CBC, zero IV, over 16 random bytes, the payload and PKCS #7 padding;
        the key is the endpoint key's first 16 bytes
    96  the payload followed by the first 16 bytes of HMAC-MD5 under the whole key
    97  the same with HMAC-SHA-1

A chain lists codec ids in the order they apply to the plain payload; a packet's
descriptor names them outermost first, so decoding walks the descriptor in order.

Blob encryption (`encrypt_blob`): AES-128-CBC, zero IV, over a 16-byte IV block, the
first 16 bytes of HMAC-MD5 of the data, the data and 1 to 16 bytes of padding.
Key derivation (`derive_aes_key`): SHA-256 of the big-endian counter 1, the shared
secret, the party information, "AES128bitCBC" and the 8-byte transport addresses, cut to
16 bytes. Challenge answer: HMAC-SHA-256 of the installation's label and the challenge.

Run as a program, `python3 -m yxrelay.yxcodecs --judge FILE --installation INI` answers
one request a line (arguments in hex, "-" for none) with hex, or "ERR:" and the engine's
result code in hex:
    encode IDS KEY PAYLOAD       the chain's stream (IDS comma-separated, plain order)
    decode IDS KEY STREAM        the payload (IDS in descriptor order)
    blob-encrypt KEY DATA        blob-decrypt KEY BLOB
    derive SECRET PARTY A B      challenge KEY CHALLENGE
"""

import argparse
import configparser
import hashlib
import hmac
import os
import struct
import sys
import zlib

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

COMPRESSION_FAILED = 0xC0020006
ENCRYPTION_FAILED = 0xC0020005
NOT_ENOUGH_DATA = 0xC0030005

ZLIB, AES, HMAC_MD5, HMAC_SHA1 = 32, 64, 96, 97
ALL_CODECS = (ZLIB, AES, HMAC_SHA1, HMAC_MD5)
INFLATION_LIMIT = 5 * 1024 * 1024
MAC_LENGTH = 16


class CodecError(Exception):
    """A stream the engine would refuse; `code` is the engine's result code."""

    def __init__(self, code, why):
        super().__init__(f"{why} (0x{code:08X})")
        self.code = code


def _cbc(key, data, decrypt):
    cipher = Cipher(algorithms.AES(key[:16]), modes.CBC(bytes(16)))
    context = cipher.decryptor() if decrypt else cipher.encryptor()
    return context.update(data) + context.finalize()


def _pad(data):
    n = 16 - len(data) % 16
    return data + bytes([n]) * n


def _unpad(plain):
    n = plain[-1]
    if n < 1 or n > 16 or plain[-n:] != bytes([n]) * n:
        raise CodecError(ENCRYPTION_FAILED, "bad padding")
    return plain[:-n]


def _mac(key, data, codec):
    return hmac.new(key, data, "md5" if codec == HMAC_MD5 else "sha1").digest()[:MAC_LENGTH]


def encode_one(codec, key, payload, random=os.urandom):
    if codec == ZLIB:
        return zlib.compress(payload)
    if codec == AES:
        return _cbc(key, random(16) + _pad(payload), False)
    if codec in (HMAC_MD5, HMAC_SHA1):
        return payload + _mac(key, payload, codec)
    raise ValueError(f"unknown codec {codec}")


def decode_one(codec, key, stream, limit=INFLATION_LIMIT):
    if codec == ZLIB:
        inflater = zlib.decompressobj()
        try:
            out = inflater.decompress(stream, limit + 1)
        except zlib.error as e:
            raise CodecError(COMPRESSION_FAILED, str(e)) from None
        if len(out) > limit:
            raise CodecError(COMPRESSION_FAILED, "inflates past the bound")
        if not inflater.eof:
            raise CodecError(COMPRESSION_FAILED, "truncated")
        if inflater.unused_data:
            raise CodecError(COMPRESSION_FAILED, "bytes after the end")
        return out
    if codec == AES:
        if len(stream) < 32 or len(stream) % 16:
            raise CodecError(NOT_ENOUGH_DATA, "not whole blocks")
        return _unpad(_cbc(key, stream, True)[16:])
    if codec in (HMAC_MD5, HMAC_SHA1):
        if len(stream) < MAC_LENGTH:
            raise CodecError(NOT_ENOUGH_DATA, "shorter than the MAC")
        data, mac = stream[:-MAC_LENGTH], stream[-MAC_LENGTH:]
        if not hmac.compare_digest(mac, _mac(key, data, codec)):
            raise CodecError(ENCRYPTION_FAILED, "MAC mismatch")
        return data
    raise ValueError(f"unknown codec {codec}")


def encode_chain(chain, key, payload, random=os.urandom):
    """The stream of a payload through codecs in plain order; the descriptor is reversed."""
    for codec in chain:
        payload = encode_one(codec, key, payload, random)
    return payload


def decode_chain(descriptor, key, stream, limit=INFLATION_LIMIT):
    for codec in descriptor:
        stream = decode_one(codec, key, stream, limit)
    return stream


def encrypt_blob(key, data, random=os.urandom):
    mac = hmac.new(key, data, "md5").digest()[:16]
    return _cbc(key, random(16) + mac + _pad(data), False)


def decrypt_blob(key, blob):
    """The data, or None for any blob the engine refuses."""
    if len(blob) % 16 or len(blob) < 32:
        return None
    plain = _cbc(key, blob, True)
    n = plain[-1]
    if n < 1 or n > 16 or len(plain) < 32 + n or plain[-n:] != bytes([n]) * n:
        return None
    data = plain[32:-n]
    if not hmac.compare_digest(plain[16:32], hmac.new(key, data, "md5").digest()[:16]):
        return None
    return data


def transport_address(noc, host, instance):
    return struct.pack(">II", (noc << 8 | instance) & 0xFFFFFFFF, host)


def derive_aes_key(secret, party_info=b"", address_a=None, address_b=None):
    digest = hashlib.sha256(struct.pack(">I", 1) + secret + party_info + b"AES128bitCBC")
    for address in (address_a, address_b):
        if address is not None:
            digest.update(address)
    return digest.digest()[:16]


def challenge_answer(key, label, challenge):
    return hmac.new(key, label + challenge, "sha256").digest()


def key_fingerprint(key, label):
    """What names a key in logs without showing it: HMAC-SHA-256 of the label under it."""
    return hmac.new(key, label, "sha256").digest()


def load_installation(path):
    """The installation's test values: engine_key (16 bytes), challenge_label (9), whitening,
    fingerprint_label (14), directory_key (14 characters, the lookups' access key)."""
    ini = configparser.ConfigParser()
    with open(path, encoding="utf-8") as f:
        ini.read_file(f)
    section = ini["installation"]
    values = {
        "engine_key": bytes.fromhex(section["engine_key"]),
        "challenge_label": section["challenge_label"].encode("ascii"),
        "whitening": int(section["whitening"], 0),
        "fingerprint_label": section.get("fingerprint_label", "").encode("ascii"),
        "directory_key": section.get("directory_key"),
    }
    if len(values["engine_key"]) != 16 or len(values["challenge_label"]) != 9 or \
            len(values["fingerprint_label"]) not in (0, 14) or \
            len(values["directory_key"] or "x" * 14) != 14:
        raise ValueError(f"{path}: engine_key must be 16 bytes, challenge_label 9, fingerprint_label 14"
                         " and directory_key 14 characters")
    return values


def _arg(text):
    return None if text == "-" else bytes.fromhex(text)


def _ids(text):
    return [int(i) for i in text.split(",") if i]


def judge(line, installation):
    words = line.split()
    kind, args = words[0], words[1:]
    try:
        if kind == "encode":
            return encode_chain(_ids(args[0]), _arg(args[1]), _arg(args[2]) or b"").hex()
        if kind == "decode":
            return decode_chain(_ids(args[0]), _arg(args[1]), _arg(args[2]) or b"").hex()
        if kind == "blob-encrypt":
            return encrypt_blob(_arg(args[0]), _arg(args[1]) or b"").hex()
        if kind == "blob-decrypt":
            data = decrypt_blob(_arg(args[0]), _arg(args[1]) or b"")
            return "NULL" if data is None else data.hex()
        if kind == "derive":
            secret, party, a, b = (_arg(x) for x in args)
            return derive_aes_key(secret or b"", party or b"", a, b).hex()
        if kind == "challenge":
            return challenge_answer(_arg(args[0]), installation["challenge_label"], _arg(args[1]) or b"").hex()
    except CodecError as e:
        return f"ERR:{e.code:08X}"
    raise ValueError(f"unknown request {kind}")


def main(argv=None):
    parser = argparse.ArgumentParser(description="Encode, decode and judge the push engine's codec streams.")
    parser.add_argument("--judge", metavar="FILE", required=True, help="one request a line ('-' for stdin)")
    parser.add_argument("--installation", metavar="INI", required=True, help="the installation's test values")
    options = parser.parse_args(argv)
    installation = load_installation(options.installation)
    source = sys.stdin if options.judge == "-" else open(options.judge, encoding="ascii")
    with source:
        for line in source:
            if line.strip():
                print(judge(line, installation))


if __name__ == "__main__":
    main()
