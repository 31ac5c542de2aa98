"""Python's hashlib, hmac and the cryptography package as judges of the engine's crypto.

Each input line is "KIND HEX..." (arguments in hex, separated by blanks); the answer line
is the hex of the result:
  md5 DATA, sha1 DATA, sha256 DATA       the digest
  hmac1 KEY DATA, hmac2 ..., hmac3 ...   HMAC-MD5, HMAC-SHA-1, HMAC-SHA-256, full length
  aes-enc KEY BLOCK, aes-dec KEY BLOCK   one AES block with a 128-, 192- or 256-bit key
  cbc-enc KEY IV DATA, cbc-dec ...       AES-CBC over whole blocks, no padding
  x25519 SCALAR POINT                    RFC 7748 X25519 (the library clamps the scalar)
  deflate LEVEL DATA, inflate DATA       zlib's format (LEVEL one hex byte, 0 to 9)
"""

import hashlib
import hmac
import sys
import zlib

from cryptography.hazmat.primitives.asymmetric.x25519 import X25519PrivateKey, X25519PublicKey
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives import serialization

DIGESTS = {"1": "md5", "2": "sha1", "3": "sha256"}


def aes(key, mode, data, decrypt):
    cipher = Cipher(algorithms.AES(key), mode)
    context = cipher.decryptor() if decrypt else cipher.encryptor()
    return context.update(data) + context.finalize()


def x25519(scalar, point):
    private = X25519PrivateKey.from_private_bytes(scalar)
    return private.exchange(X25519PublicKey.from_public_bytes(point))


def answer(kind, args):
    if kind in ("md5", "sha1", "sha256"):
        return hashlib.new(kind, args[0]).digest()
    if kind.startswith("hmac"):
        return hmac.new(args[0], args[1], DIGESTS[kind[4:]]).digest()
    if kind in ("aes-enc", "aes-dec"):
        return aes(args[0], modes.ECB(), args[1], kind == "aes-dec")
    if kind in ("cbc-enc", "cbc-dec"):
        return aes(args[0], modes.CBC(args[1]), args[2], kind == "cbc-dec")
    if kind == "deflate":
        return zlib.compress(args[1], args[0][0])
    if kind == "inflate":
        return zlib.decompress(args[0])
    if kind == "x25519":
        return x25519(args[0], args[1])
    raise ValueError(kind)


def main():
    for line in sys.stdin:
        words = line.split(" ")
        kind = words[0].strip()
        args = [bytes.fromhex(w.strip()) for w in words[1:]]
        print(answer(kind, args).hex())


if __name__ == "__main__":
    main()
