"""Trigger texts read back through the codec and the typed values, in each framing."""

import base64
import unittest

from yxrelay import yxcodecs, yxtrigger, yxwire

KEY = bytes(range(16))


def read_back(text, start, end):
    assert text.startswith(start) and text.endswith(end)
    payload = base64.b64decode(text[len(start):len(text) - len(end)])
    return yxwire.decode(yxcodecs.decode_one(yxcodecs.AES, KEY, payload))[0]


class TriggerTexts(unittest.TestCase):
    def test_each_framing_carries_the_command(self):
        for framing, (start, end) in yxtrigger.FRAMINGS.items():
            for command in (yxtrigger.WAKE_UP, yxtrigger.WIPE_DATA):
                with self.subTest(framing=framing, command=command):
                    record = read_back(yxtrigger.trigger_text(KEY, command, framing), start, end)
                    self.assertEqual(record, yxwire.IntMap([(0, yxwire.Int(command))]))

    def test_a_seeded_source_fixes_the_text(self):
        import random
        texts = {yxtrigger.trigger_text(KEY, 0, "sms", random.Random(5).randbytes) for _ in range(2)}
        self.assertEqual(len(texts), 1)

    def test_an_unknown_framing_is_refused(self):
        with self.assertRaises(ValueError):
            yxtrigger.trigger_text(KEY, 0, "sv")


if __name__ == "__main__":
    unittest.main()
