"""The relay as a device and as a connector's directory: a renewal the device takes only
with the right token under the new key, and the directory's answers to a connector."""

import os
import unittest

from cryptography.hazmat.primitives.asymmetric.x25519 import X25519PrivateKey

from yxrelay import yxcodecs, yxdevice, yxdirectory, yxprofile, yxprov, yxwire

HERE = os.path.dirname(os.path.abspath(__file__))
INSTALLATION = os.path.join(HERE, "..", "..", "..", "tests", "pushengine", "installation.ini")
CONNECTOR, DEVICE = (0x1A2B3C, 0x80000100, 0), (0x1A2B3C, 0x80000200, 1)


class Renewal(unittest.TestCase):
    def setUp(self):
        self.installation = yxcodecs.load_installation(INSTALLATION)
        self.device = yxdevice.VirtualDevice(self.installation, os.urandom)
        self.static = X25519PrivateKey.generate()
        self.ephemeral = X25519PrivateKey.generate()

    def renew(self):
        profile = yxprofile.encrypt(self.installation["engine_key"], yxdevice.device_profile(), os.urandom)
        request = yxwire.IntMap([(6, yxprov.public_bytes(self.static)), (7, yxprov.public_bytes(self.ephemeral)),
                                 (19, profile), (73, yxwire.Int(4))])
        answer = self.device.answer_renewal(request, CONNECTOR, DEVICE)
        if yxprov.field(answer, 6) is None:
            return answer, None
        key = yxprov.connector_key(yxprov.private_bytes(self.static), yxprov.private_bytes(self.ephemeral),
                                   yxprov.field(answer, 6), yxprov.field(answer, 7), CONNECTOR, DEVICE)
        return answer, key

    def test_the_right_token_under_the_new_key_is_taken(self):
        answer, key = self.renew()
        self.assertEqual(yxprov.field(answer, 73), yxwire.Int(4))
        token = yxprov.field(answer, 72)
        self.assertEqual(len(token), 256)
        validation = yxwire.IntMap([(73, yxwire.Int(5)), (72, yxcodecs.encrypt_blob(key, token))])
        reply, taken = self.device.answer_validation(validation, CONNECTOR)
        self.assertEqual(taken, key)
        self.assertIsNone(yxprov.field(reply, 1))
        self.assertEqual(yxprov.field(reply, 73), yxwire.Int(5))

    def test_a_wrong_token_a_wrong_key_or_the_switch_refuse(self):
        rows = (("another token", lambda key, token: yxcodecs.encrypt_blob(key, bytes(256)), "answer"),
                ("another key", lambda key, token: yxcodecs.encrypt_blob(bytes(16), token), "answer"),
                ("switched", lambda key, token: yxcodecs.encrypt_blob(key, token), "wrong-token"))
        for name, seal, mode in rows:
            with self.subTest(name):
                self.device.switch(mode)
                answer, key = self.renew()
                validation = yxwire.IntMap([(73, yxwire.Int(5)), (72, seal(key, yxprov.field(answer, 72)))])
                reply, taken = self.device.answer_validation(validation, CONNECTOR)
                self.assertIsNone(taken)
                self.assertEqual(yxprov.field(reply, 1).code, 315)
        self.device.switch("refuse")
        answer, _ = self.renew()
        self.assertEqual(yxprov.field(answer, 1).code, 315)
        with self.assertRaises(ValueError):
            self.device.switch("maybe")


class ConnectorDirectory(unittest.TestCase):
    def test_a_connectors_requests_are_judged_and_answered(self):
        directory = yxdirectory.Directory()
        register = yxwire.IntMap([(10, yxwire.Short(3))] + [(k, "t") for k in (11, 85, 12, 26, 84, 83)])
        self.assertEqual(directory.problems(5, register), [])
        self.assertEqual(yxdirectory.field(directory.answer(5, register), 18), yxwire.Int(1))
        self.assertEqual(yxdirectory.field(directory.answer(5, register), 18), yxwire.Int(2))
        directory.answer(7, yxwire.IntMap([(20, "ann"), (26, "+1")]))
        directory.answer(7, yxwire.IntMap([(20, "bob"), (26, "+2")]))
        directory.answer(19, yxwire.IntMap([(26, "+2")]))
        recovered = directory.answer(27, yxwire.IntMap([(71, []), (27, yxwire.ArrayMap([]))]))
        self.assertEqual(yxdirectory.field(recovered, 71), ["+1"])
        self.assertIsNone(directory.answer(31, yxwire.IntMap([])), "no answer to 31")
        wrong = directory.problems(9, yxwire.IntMap([(16, yxwire.Int(1)), (17, "h"), (30, yxwire.Short(1))]))
        self.assertTrue(any("key 17" in p for p in wrong), wrong)


if __name__ == "__main__":
    unittest.main()
