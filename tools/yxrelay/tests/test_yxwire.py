"""The typed-value codec against the byte examples of the engine's binary form."""

import unittest

from yxrelay import yxwire as w


def hexed(text):
    return bytes.fromhex(text.replace(" ", ""))


class ByteExamples(unittest.TestCase):
    CASES = [
        ("null", None, "00"),
        ("true", True, "01"),
        ("false", False, "02"),
        ("short -2", w.Short(-2), "03 FF FE"),
        ("integer 1", w.Int(1), "04 00 00 00 01"),
        ("long", w.Long(0x0102030405060708), "05 01 02 03 04 05 06 07 08"),
        ("string ab", "ab", "06 01 00 00 00 02 61 62"),
        ("empty string", "", "06 01 00 00 00 00"),
        ("date-time -1", w.DateTime(-1), "07 FF FF FF FF FF FF FF FF"),
        ("blob", b"\x07\x08\x09", "08 00 00 00 03 07 08 09"),
        ("map {2: true, 1: null}", w.IntMap([(2, True), (1, None)]), "0B 00 00 00 02 00 00 00 02 01 00 00 00 01 00"),
        ("error", w.Error(1, 0xC0010004), "0C 00 00 00 01 C0 01 00 04 00 00"),
        ("zone", w.TimeZone((-60, 10, 5, 0, 3, 0, -120, 3, 5, 0, 2, 0)),
         "0D FF C4 00 0A 00 05 00 00 00 03 00 00 FF 88 00 03 00 05 00 00 00 02 00 00"),
    ]

    def test_encodes_each_example(self):
        for what, value, expected in self.CASES:
            with self.subTest(what):
                self.assertEqual(w.encode(value), hexed(expected))

    def test_decodes_each_example_back(self):
        for what, value, expected in self.CASES:
            with self.subTest(what):
                decoded, used = w.decode(hexed(expected))
                self.assertEqual(w.to_json(decoded), w.to_json(value))
                self.assertEqual(used, len(hexed(expected)))

    def test_reads_both_utf16_orders(self):
        self.assertEqual(w.decode(hexed("06 03 00 00 00 04 00 61 00 62"))[0], "ab")
        self.assertEqual(w.decode(hexed("06 02 00 00 00 04 61 00 62 00"))[0], "ab")
        self.assertEqual(w.decode(hexed("06 03 00 00 00 04 D8 3D DE 00"))[0], "\U0001F600")

    def test_repeated_key_keeps_first_place_and_last_value(self):
        value, _ = w.decode(hexed("0B 00 00 00 02 00 00 00 01 04 00 00 00 01 00 00 00 01 04 00 00 00 09"))
        self.assertEqual(value.entries, [(1, w.Int(9))])


class Refusals(unittest.TestCase):
    deep = "09 00 00 00 01 " * (w.MAX_NESTING + 1) + "00"
    CASES = [
        ("empty", "", w.NOT_ENOUGH_DATA),
        ("truncated integer", "04 00 00", w.NOT_ENOUGH_DATA),
        ("map with count 2 and one entry", "0B 00 00 00 02 00 00 00 01 01", w.NOT_ENOUGH_DATA),
        ("count 0xFFFFFFFF", "09 FF FF FF FF", w.NOT_ENOUGH_DATA),
        ("encoding 0", "06 00", w.UNSUPPORTED_LANGUAGE_ENCODING),
        ("encoding 4", "06 04 00 00 00 00", w.UNSUPPORTED_LANGUAGE_ENCODING),
        ("overlong", "06 01 00 00 00 02 C0 80", w.INVALID_CHARACTER_DATA),
        ("C3 C3", "06 01 00 00 00 02 C3 C3", w.INVALID_CHARACTER_DATA),
        ("cut sequence", "06 01 00 00 00 02 E2 82", w.INVALID_CHARACTER_DATA),
        ("surrogate", "06 01 00 00 00 03 ED A0 80", w.INVALID_CHARACTER_DATA),
        ("U+FFFE", "06 01 00 00 00 03 EF BF BE", w.INVALID_CHARACTER_DATA),
        ("U+1FFFF", "06 01 00 00 00 04 F0 9F BF BF", w.INVALID_CHARACTER_DATA),
        ("above U+10FFFF", "06 01 00 00 00 04 F4 90 80 80", w.INVALID_CHARACTER_DATA),
        ("odd UTF-16", "06 03 00 00 00 03 00 61 00", w.INVALID_CHARACTER_DATA),
        ("type 14", "0E", w.DESERIALIZE_FAILURE),
        ("type 255 in a list", "09 00 00 00 02 01 FF", w.DESERIALIZE_FAILURE),
        ("description is an integer", "0C 00 00 00 01 C0 01 00 04 04 00 00 00 01 00", w.DESERIALIZE_FAILURE),
        ("nested is a string", "0C 00 00 00 01 C0 01 00 04 00 06 01 00 00 00 00", w.DESERIALIZE_FAILURE),
        ("too deep", deep, w.DESERIALIZE_FAILURE),
    ]

    def test_each_refusal_has_its_code(self):
        for what, text, expected in self.CASES:
            with self.subTest(what):
                with self.assertRaises(w.WireError) as caught:
                    w.decode(hexed(text))
                self.assertEqual(caught.exception.result, expected)

    def test_type_zero_consumes_one_byte(self):
        self.assertEqual(w.decode(hexed("00 04")), (None, 1))


class Text(unittest.TestCase):
    def test_lone_surrogates_become_question_marks(self):
        self.assertEqual(w.encode_utf8("\udc00"), b"?")
        self.assertEqual(w.encode_utf8("\ud800A"), b"?A")
        self.assertEqual(w.encode_utf8("A\ud800"), b"A?")
        self.assertEqual(w.encode_utf8("\U0001F600"), hexed("F0 9F 98 80"))

    def test_what_the_decoder_refuses_is_neither_written_nor_read(self):
        for text in ["\uffff", "\ufffe", "\U0001FFFF", "\U0010FFFE"]:
            with self.subTest(text=text):
                self.assertEqual(w.encode_utf8(text), b"?")
        for units in ["FF FF", "FF FE", "DC 00", "D8 00", "D8 00 00 41", "D8 3F DF FF"]:
            with self.subTest(units=units):
                with self.assertRaises(w.WireError) as caught:
                    w.decode(hexed("06 03 00 00 00 %02X " % (len(units.split())) + units))
                self.assertEqual(caught.exception.result, w.INVALID_CHARACTER_DATA)
        self.assertEqual(w.decode(hexed("06 03 00 00 00 04 D8 3D DE 00"))[0], "\U0001F600")

    def test_round_trips_korean_accents_and_supplementary_text(self):
        for text in ["\uc548\ub155\ud558\uc138\uc694", "caf\u00e9 na\u00efve", "\U0001F600\U00010348", "a\x00b"]:
            with self.subTest(text=text):
                self.assertEqual(w.decode(w.encode(text))[0], text)


class Equality(unittest.TestCase):
    def test_maps_compare_as_the_engine_does(self):
        self.assertFalse(w.same_value(w.IntMap([(1, w.Int(2))]), w.IntMap([(1, w.Int(2)), (3, None)])))
        self.assertTrue(w.same_value(w.IntMap([(1, None)]), w.IntMap([(2, None)])))
        self.assertFalse(w.same_value("1", w.Int(1)))


if __name__ == "__main__":
    unittest.main()
