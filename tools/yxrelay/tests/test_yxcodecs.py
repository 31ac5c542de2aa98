"""The relay's codec chain against the byte shapes the protocol fixes."""

import os
import unittest
import zlib

from yxrelay import yxcodecs as c

KEY = bytes(range(20))
INSTALLATION = os.path.join(os.path.dirname(__file__), "..", "..", "..", "tests", "pushengine", "installation.ini")


class Shapes(unittest.TestCase):
    def test_aes_stream_lengths(self):
        for size, length in [(0, 32), (15, 32), (16, 48), (17, 48)]:
            self.assertEqual(len(c.encode_one(c.AES, KEY, bytes(size))), length, size)

    def test_mac_codecs_append_sixteen_bytes(self):
        for codec in (c.HMAC_MD5, c.HMAC_SHA1):
            self.assertEqual(c.encode_one(codec, KEY, b""), c._mac(KEY, b"", codec))
            self.assertEqual(len(c.encode_one(codec, KEY, b"abc")), 19)

    def test_chains_round_trip_in_descriptor_order(self):
        payload = os.urandom(5000)
        for chain in ([32, 64, 96], [32, 64, 97], [97], [64, 32]):
            stream = c.encode_chain(chain, KEY, payload)
            self.assertEqual(c.decode_chain(list(reversed(chain)), KEY, stream), payload, chain)


class Refusals(unittest.TestCase):
    def assertRefused(self, code, codec, stream, limit=c.INFLATION_LIMIT):
        with self.assertRaises(c.CodecError) as caught:
            c.decode_one(codec, KEY, stream, limit)
        self.assertEqual(caught.exception.code, code)

    def test_every_tampered_byte_fails_the_mac(self):
        for codec in (c.HMAC_MD5, c.HMAC_SHA1):
            stream = c.encode_one(codec, KEY, b"payload")
            for i in range(len(stream)):
                tampered = bytearray(stream)
                tampered[i] ^= 1
                self.assertRefused(c.ENCRYPTION_FAILED, codec, bytes(tampered))
            self.assertRefused(c.NOT_ENOUGH_DATA, codec, stream[:15])

    def test_aes_refuses_short_streams_and_bad_padding(self):
        self.assertRefused(c.NOT_ENOUGH_DATA, c.AES, bytes(16))
        self.assertRefused(c.NOT_ENOUGH_DATA, c.AES, bytes(20))
        for last in (0, 17, 255):
            plain = os.urandom(16) + bytes(15) + bytes([last])
            self.assertRefused(c.ENCRYPTION_FAILED, c.AES, c._cbc(KEY, plain, False))

    def test_zlib_refuses_truncation_trailing_bytes_and_bombs(self):
        stream = zlib.compress(b"x" * 1000)
        self.assertRefused(c.COMPRESSION_FAILED, c.ZLIB, stream[:-3])
        self.assertRefused(c.COMPRESSION_FAILED, c.ZLIB, stream + b"\0")
        self.assertRefused(c.COMPRESSION_FAILED, c.ZLIB, stream, limit=999)
        self.assertEqual(c.decode_one(c.ZLIB, KEY, stream, limit=1000), b"x" * 1000)

    def test_blob_decryption_refuses_changes_and_bad_sizes(self):
        blob = c.encrypt_blob(KEY, b"secret")
        self.assertEqual(c.decrypt_blob(KEY, blob), b"secret")
        self.assertEqual(len(c.encrypt_blob(KEY, b"")), 48)
        for i in range(16, len(blob)):
            tampered = bytearray(blob)
            tampered[i] ^= 0x80
            self.assertIsNone(c.decrypt_blob(KEY, bytes(tampered)), i)
        self.assertIsNone(c.decrypt_blob(KEY, blob[:-1]))
        self.assertIsNone(c.decrypt_blob(KEY, blob[:16]))


class Installation(unittest.TestCase):
    def test_reads_the_shared_test_values(self):
        values = c.load_installation(INSTALLATION)
        self.assertEqual(len(values["engine_key"]), 16)
        self.assertEqual(len(values["challenge_label"]), 9)


if __name__ == "__main__":
    unittest.main()
