"""The link's units against the byte examples of the relay link's description."""

import unittest

from yxrelay import yxlink as l
from yxrelay import yxnames, yxprofile, yxwire
from yxrelay.yxlink import Address


def hexed(text):
    return bytes.fromhex(text.replace(" ", ""))


class Addresses(unittest.TestCase):
    def test_wire_form_and_types(self):
        a = Address.of(0x123456, 0x89ABCDEF, 7)
        self.assertEqual(a.to_bytes(), hexed("12 34 56 07 89 AB CD EF"))
        self.assertEqual(Address.parse(hexed("00 12 34 56 07 89 AB CD EF"), 1), a)
        self.assertEqual((a.noc, a.host, a.instance, a.noc_type, a.host_type), (0x123456, 0x89ABCDEF, 7, 0, 2))
        self.assertEqual(Address.of(0xC00000, 0x40000000).noc_type, 3)
        self.assertEqual(Address.of(0xC00000, 0x40000000).host_type, 1)
        with self.assertRaises(l.LinkError):
            Address.parse(hexed("12 34 56 07 89 AB CD"))

    def test_equality_and_locality(self):
        a = Address.of(0x123456, 0x89ABCDEF, 7)
        cases = [
            # other, equals, equals_base, is_local
            (a.with_instance(7), True, True, True),
            (a.with_instance(5), False, True, True),
            (Address.of(0x123456, 0x1, 7), False, False, True),
            (Address.of(0x123457, 0x89ABCDEF, 7), False, False, False),
            (None, False, False, False),
        ]
        for other, equals, base, local in cases:
            with self.subTest(other=str(other)):
                self.assertEqual(a == other, equals)
                self.assertEqual(a.equals_base(other), base)
                self.assertEqual(a.is_local(other), local)

    def test_compare(self):
        cases = [
            (Address.of(1, 9, 0), Address.of(1, 9, 5), 0),  # an instance 0 compares NOC and host only
            (Address.of(1, 9, 3), Address.of(1, 9, 5), -2),  # both set: the words 1 differ
            (Address.of(2, 9, 0), Address.of(1, 9, 0), 1),
            (Address.of(1, 0, 0), Address.of(1, 1, 0), -1),  # wrap-around difference of the host ids
            (Address.of(1, 0x80000000, 0), Address.of(1, 0, 0), -0x80000000),
        ]
        for a, b, expected in cases:
            with self.subTest(a=str(a), b=str(b)):
                self.assertEqual(a.compare(b), expected)


class Headers(unittest.TestCase):
    def test_validation(self):
        cases = [
            # version, opcode, size, reason (None: valid)
            (2, 9, 0x500001, 65),
            (1, 5, 0x500000, None),
            (1, 0, 25, None),
            (2, 0, 30, 0),
            (1, 6, 30, 1),
            (2, 9, 30, 1),
            (1, 0, 24, 65),
            (1, 0, 0, 65),
        ]
        for version, opcode, size, reason in cases:
            with self.subTest(version=version, opcode=opcode, size=size):
                header = l.Header(opcode, size, Address(), Address(), 0, version)
                self.assertEqual(header.validation_reason(), reason)

    def test_bytes(self):
        header = l.Header(l.ACK, 27, Address.of(1, 2, 3), Address.of(4, 5, 6), 7)
        raw = header.to_bytes()
        self.assertEqual(raw, hexed("7978 01 01 0000001B 00000103 00000002 00000406 00000005 07"))
        self.assertEqual(l.Header.parse(raw), header)
        self.assertNotEqual(raw[:2], l.KEEPALIVE)


class Bodies(unittest.TestCase):
    def test_codec_descriptor(self):
        cases = [
            ([0xE001], "02 E0 01"),
            ([32, 64, 96, 97], "04 20 40 60 61"),
            ([64, 0xE001, 32], "04 40 E0 01 20"),
            ([], "00"),
        ]
        for ids, expected in cases:
            with self.subTest(ids=ids):
                self.assertEqual(l.encode_descriptor(ids), hexed(expected))
                self.assertEqual(l.decode_descriptor(hexed(expected)[1:]), ids)
        with self.assertRaises(l.LinkError):
            l.decode_descriptor(hexed("20 E0"))

    def test_flags_word_with_sequence_number(self):
        flags = l.ACK_REQUESTED | l.ORDERED | l.TRIGGER
        self.assertEqual(l.flags_word(2, flags), 0x0126)
        data = l.DataBody(5, 2, flags, 0x0102, [], b"")
        raw = data.to_bytes()
        self.assertEqual(raw, hexed("0005 0126 0102 00"))
        self.assertEqual(l.DataBody.parse(raw), data)

    def test_nack_sizes(self):
        source = Address.of(0x1A2B3C, 1)
        one = l.packet(l.NACK, source, Address(), l.nack_body([l.NackEntry(3, source, 24)]))
        two = l.packet(l.NACK, source, Address(), l.nack_body([l.NackEntry(3, source, 24), l.NackEntry(4, source, 64)]))
        self.assertEqual((len(one), l.Header.parse(one).size), (36, 36))
        self.assertEqual((len(two), l.Header.parse(two).size), (47, 47))
        self.assertEqual([e.reason for e in l.parse_nack(two[25:])], [24, 64])
        self.assertEqual(l.parse_nack(two[25:46]), [l.NackEntry(3, source, 24)], "a partial entry is no entry")

    def test_bodies_shorter_than_their_fixed_part(self):
        cases = [
            (l.DataBody.parse, "0001 0000"),
            (l.DataBody.parse, "0001 0020 00"),  # ordered, no sequence number
            (l.DataBody.parse, "0001 0000 03 20 40"),  # descriptor past the packet
            (l.PingBody.parse, "0001 00"),
            (l.StatusBody.parse, "0001"),
            (l.StatusBody.parse, "0007 0002 0003 0004 00"),  # (size - 28) / 2 = 3 ids, 2 present
        ]
        for parse, body in cases:
            with self.subTest(body=body):
                with self.assertRaises(l.LinkError):
                    parse(hexed(body))

    def test_counts_follow_the_size(self):
        self.assertEqual(l.parse_ids(hexed("0001 0002 00")), [1, 2])
        self.assertEqual(l.PingBody.parse(hexed("0007 0002 00000001 00000002 0000")).routes, [Address(1, 2)])
        self.assertEqual(l.StatusBody.parse(hexed("0007 0002 0003 0004")).ids, [3, 4])
        self.assertEqual(l.StatusBody.parse(hexed("0007 0000 0003")).ids, [], "no list without flag 0x02")


class Units(unittest.TestCase):
    STREAM = (l.KEEPALIVE + l.packet(l.PING, Address.of(1, 2), Address.of(3, 4), hexed("0001 0000"))
              + hexed("1234") + l.Header(l.DATA, 10, Address(), Address()).to_bytes()
              + l.packet(l.ACK, Address(), Address(), hexed("0009")))

    def kinds(self, units):
        return [("keepalive" if u.keepalive else "bad" if u.bad_magic else u.header.opcode, len(u.raw)) for u in units]

    def test_cuts_units_whatever_the_pieces(self):
        expected = [("keepalive", 2), (l.PING, 29), ("bad", 2), (l.DATA, 25), (l.ACK, 27)]
        for piece in (len(self.STREAM), 1, 2, 3, 7, 24, 25, 26):
            with self.subTest(piece=piece):
                reader, units = l.UnitReader(), []
                for at in range(0, len(self.STREAM), piece):
                    reader.feed(self.STREAM[at:at + piece])
                    units += reader.units()
                self.assertEqual(self.kinds(units), expected)
                self.assertEqual(reader.pending(), 0)

    def test_reads_past_an_oversized_packet_whole_without_holding_it(self):
        claimed = l.MAX_PACKET_SIZE + 1
        stream = (l.Header(l.STATUS, claimed, Address(), Address()).to_bytes() + bytes(claimed - l.HEADER_SIZE)
                  + l.packet(l.ACK, Address(), Address(), hexed("0009")))
        for piece in (len(stream), 1 << 16, 25, 26):
            with self.subTest(piece=piece):
                reader, units, most = l.UnitReader(), [], 0
                for at in range(0, len(stream), piece):
                    reader.feed(stream[at:at + piece])
                    units += reader.units()
                    most = max(most, reader.pending())
                self.assertEqual(self.kinds(units), [(l.STATUS, 25), (l.ACK, 27)])
                self.assertEqual(units[0].header.validation_reason(), l.NACK_PACKET_MAX_SIZE_REACHED)
                self.assertLessEqual(most, piece)

    def test_waits_for_the_whole_packet(self):
        reader = l.UnitReader()
        reader.feed(self.STREAM[2:2 + 28])
        self.assertEqual(list(reader.units()), [])
        reader.feed(self.STREAM[30:31])
        self.assertEqual(self.kinds(reader.units()), [(l.PING, 29)])


class Names(unittest.TestCase):
    def test_table(self):
        cases = [
            (yxnames.content_name(256), "Mail"),
            (yxnames.content_phrase(281), "unknown(281)"),
            (yxnames.content_name(300), "Unknown(300)"),
            (yxnames.command_name(1, 256), "Get updates"),
            (yxnames.command_phrase(1, 281), "unknown (1)"),
            (yxnames.command_phrase(2, 9), "Unknown (2)"),
            (yxnames.command_phrase(3, 8), "end system SMS"),
            (yxnames.command_phrase(7, 0), "unknown(7) message"),
            (yxnames.command_name(99, 283), "unknown (99)"),
            (yxnames.command_name(99, 4), "Unknown (99)"),
            (yxnames.command_name(8, 3), "Set MSISDN."),
            (yxnames.command_phrase(13, 283), "instant message request"),  # lower case throughout
            (yxnames.command_phrase(1, 284), "ping register"),
            (yxnames.command_phrase(21, 283), "unknown (21)"),  # a name without a phrase
            (yxnames.command_phrase(24, 2), "validate URL Response"),
            (yxnames.nack_reason_name(28), "Unsupported command"),
            (yxnames.nack_reason_text(28), "An unknown error (28) occurred"),
            (yxnames.nack_reason_name(99), "An unknown error (99) occurred."),
            (yxnames.nack_reason_text(64), "The was received out of order"),
        ]
        for got, expected in cases:
            with self.subTest(expected=expected):
                self.assertEqual(got, expected)

    def test_ack_line(self):
        header = l.Header(l.ACK, 27, Address.of(1, 2, 3), Address.of(4, 5, 6), 0)
        self.assertEqual(yxnames.transport_message(header, False, packet_id=7),
                         "<--- Received an acknowledgment [4-5-6->1-2-3:7] of (total) 27 bytes for packet id 7 "
                         "from endpoint 1-2-3. The message has a relay id hint 0.")

    def test_data_and_nack_lines(self):
        header = l.Header(l.DATA, 40, Address.of(1, 2, 3), Address.of(4, 5, 6), 7)
        self.assertEqual(yxnames.transport_message(header, True, 256, 1, l.REQUEST | l.TRIGGER, 9, no_encryption=True),
                         "---> Sending a mail get updates request [1-2-3->4-5-6:9] of 40 bytes to endpoint 4-5-6 "
                         "without encryption. The message is a request. The message has trigger enabled. "
                         "The message has a relay id hint 7.")
        nack = l.Header(l.NACK, 36, Address.of(1, 2, 3), Address.of(4, 5, 6), 0)
        self.assertEqual(yxnames.transport_message(nack, False, packet_id=5, nack_reason=24),
                         "<--- Received a negative acknowledgment message [4-5-6->1-2-3:5] of (total) 36 bytes for "
                         "packet id 5 from endpoint 1-2-3. The content handler is unavailable (0x18). "
                         "The message has a relay id hint 0.")


class Profile(unittest.TestCase):
    def test_relay_profile(self):
        profile = yxprofile.relay_profile("1.0")
        self.assertEqual(yxwire.to_json(profile), yxwire.to_json(yxwire.IntMap([
            (1, yxwire.Short(0)), (2, "Relay Server"), (3, "1.0"),
            (200, [yxwire.Short(32), yxwire.Short(64), yxwire.Short(97), yxwire.Short(96)])])))
        raw = yxwire.encode(profile)
        self.assertEqual(yxwire.to_json(yxwire.decode(raw)[0]), yxwire.to_json(profile))


if __name__ == "__main__":
    unittest.main()
