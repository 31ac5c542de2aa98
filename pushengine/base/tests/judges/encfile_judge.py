"""A reader and writer of the engine's encrypted files, written from the format alone.

The file is whole 16-byte blocks: the plain contents, then 1 to 16 padding bytes each
equal to the padding length; the block at offset P is AES(key, B xor W(P)), W(P) being the
four little-endian words (P + 4i) | M. An empty file holds nothing.

Each input line is "read KEY M FILE" or "write KEY M PLAIN" (hex, M as a hex number, "-"
for no bytes); the answer is the hex of the plain contents (ERR for a file the format
refuses) or of the file.
"""

import struct
import sys

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes


def whitening(offset, m):
    return struct.pack("<4I", *(((offset + 4 * i) | m) & 0xFFFFFFFF for i in range(4)))


def xor(a, b):
    return bytes(x ^ y for x, y in zip(a, b))


def read(key, m, data):
    if not data:
        return b""
    if len(data) % 16:
        return None
    decryptor = Cipher(algorithms.AES(key), modes.ECB()).decryptor()
    plain = decryptor.update(data) + decryptor.finalize()
    plain = b"".join(xor(plain[p:p + 16], whitening(p, m)) for p in range(0, len(plain), 16))
    n = plain[-1]
    if n < 1 or n > 16 or plain[-n:] != bytes([n]) * n:
        return None
    return plain[:-n]


def write(key, m, plain):
    n = 16 - len(plain) % 16
    padded = plain + bytes([n]) * n
    whitened = b"".join(xor(padded[p:p + 16], whitening(p, m)) for p in range(0, len(padded), 16))
    encryptor = Cipher(algorithms.AES(key), modes.ECB()).encryptor()
    return encryptor.update(whitened) + encryptor.finalize()


def main():
    for line in sys.stdin:
        kind, key, m, data = line.split()
        key, m, data = bytes.fromhex(key), int(m, 16), b"" if data == "-" else bytes.fromhex(data)
        if kind == "read":
            plain = read(key, m, data)
            print("ERR" if plain is None else plain.hex())
        else:
            print(write(key, m, data).hex())


if __name__ == "__main__":
    main()
