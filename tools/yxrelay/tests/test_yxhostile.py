"""The hostile cases: seeded, each unit what its kind says, and the relay judging the
engine's answer to each by the follow-up ping."""

import json
import random
import unittest

from yxrelay import yxhostile, yxlink as l, yxnames
from yxrelay.yxlink import Address

from tests.test_relay import ENGINE, RELAY, RelayCase


def build(seed, count, kinds=None):
    def unit(opcode, body, size=None, version=l.VERSION):
        return l.packet(opcode, RELAY, ENGINE, body, 7, size, version)

    return [(name, *make(unit)) for name, make in yxhostile.generate(random.Random(seed), count, kinds)]


def refused_by_parser(raw):
    header = l.Header.parse(raw[:l.HEADER_SIZE])
    body = raw[l.HEADER_SIZE:]
    parse = {l.DATA: l.DataBody.parse, l.PING: l.PingBody.parse, l.STATUS: l.StatusBody.parse}.get(header.opcode)
    try:
        if parse:
            parsed = parse(body)
            return header.opcode == l.DATA and len(parsed.encoded) < 4  # content and command ids cut
        return not (l.parse_nack(body) if header.opcode == l.NACK else l.parse_ids(body)) or \
            l.parse_ids(body) == [0] * len(l.parse_ids(body))
    except l.LinkError:
        return True


class Generation(unittest.TestCase):
    def test_a_seed_fixes_the_units(self):
        self.assertEqual(build(5, 40), build(5, 40))
        self.assertNotEqual(build(5, 40), build(6, 40))

    def test_each_unit_is_what_its_expectation_says(self):
        for name, raw, expect in build(1, 400):
            header = l.Header.parse(raw[:l.HEADER_SIZE])
            with self.subTest(name=name, hex=raw.hex()):
                if expect.get("nack", [None])[0] == 0:
                    self.assertIsNotNone(header.validation_reason())
                    self.assertEqual(header.validation_reason(), expect["nack"][1])
                    continue
                self.assertIsNone(header.validation_reason())
                self.assertEqual(header.size, len(raw))
                if "silence" in expect or expect.get("nack", [0, 0])[1] == 50:
                    self.assertTrue(refused_by_parser(raw))
                if "reply" in expect:
                    self.assertEqual(l.PingBody.parse(raw[l.HEADER_SIZE:]).packet_id, expect["reply"])

    def test_unknown_commands_are_under_named_contents(self):
        for name, raw, _ in build(4, 60, ["unknown-command"]):
            data = l.DataBody.parse(raw[l.HEADER_SIZE:])
            content, command, _ = l.split_content(data.encoded)
            with self.subTest(content=content, command=command):
                self.assertNotIn("nknown", yxnames.content_name(content))
                self.assertIn("nknown", yxnames.command_name(command, content))

    def test_case_ids_stay_clear_of_the_relay_counter(self):
        for name, raw, expect in build(7, 300):
            header = l.Header.parse(raw[:l.HEADER_SIZE])
            if header.validation_reason() is None and header.size == len(raw) >= l.HEADER_SIZE + 4 and \
                    header.opcode in (l.DATA, l.PING, l.STATUS):
                with self.subTest(name=name):
                    self.assertGreaterEqual(int.from_bytes(raw[25:27], "big"), yxhostile.CASE_IDS[0])

    def test_covers_every_kind(self):
        self.assertEqual({name for name, _, _ in build(2, 400)}, set(yxhostile.CASES))
        with self.assertRaises(ValueError):
            list(yxhostile.generate(random.Random(0), 1, ["no-such-kind"]))


class Judging(RelayCase):
    def hostile(self, kind):
        self.send(l.PING, l.PingBody(1, 0).to_bytes())
        self.receive()
        case = self.ask(op="hostile", kinds=[kind], seed=3)["cases"][0]
        unit, ping = self.receive(), self.receive()
        self.assertEqual(l.PingBody.parse(ping.body).packet_id, case["ping"])
        return case, unit

    def reply(self, ping_id):
        self.send(l.PING, l.PingBody(ping_id, 0x01).to_bytes())
        return self.wait(kind="hostile-verdict", ping=ping_id)

    def test_right_answer_passes(self):
        case, unit = self.hostile("size-below-header")
        self.assertEqual(len(unit.raw), 25)
        self.send(l.NACK, l.nack_body([l.NackEntry(0, ENGINE, 65)]))
        self.assertTrue(self.reply(case["ping"])["ok"])
        self.assertNoViolation()

    def test_wrong_or_missing_answer_is_a_violation(self):
        cases = [
            ("size-below-header", None),  # no NACK at all
            ("size-below-header", l.nack_body([l.NackEntry(0, ENGINE, 1)])),  # the wrong reason
            ("data-before-its-flags", l.nack_body([l.NackEntry(0, ENGINE, 50)])),  # must stay silent
            ("status-list-overrun", l.ids_body([1])),  # its reading fails: no answer at all
        ]
        for kind, answer in cases:
            with self.subTest(kind=kind, answer=answer):
                case, _ = self.hostile(kind)
                if answer:
                    self.send(l.ACK if len(answer) == 2 else l.NACK, answer)
                self.assertFalse(self.reply(case["ping"])["ok"])
                self.assertIn(kind, self.violations()[-1]["what"])

    def test_answers_sent_before_the_control_answer_count(self):
        # An engine answers as soon as the units arrive, maybe before the relay has finished
        # sending the follow-up ping (here one byte at a time): its answer still counts.
        self.start_trickling(op="hostile", kinds=["size-below-header"], seed=3)
        self.receive()
        self.send(l.NACK, l.nack_body([l.NackEntry(0, ENGINE, 65)]))
        ping = self.receive()
        case = json.loads(self.lines.readline())["cases"][0]
        self.assertEqual(l.PingBody.parse(ping.body).packet_id, case["ping"])
        self.assertTrue(self.reply(case["ping"])["ok"])
        self.assertNoViolation()

    def test_data_cases_are_nacked_with_their_own_id(self):
        case, unit = self.hostile("fragment")
        packet_id = l.DataBody.parse(unit.body).packet_id
        self.assertEqual(case["expect"], {"nack": [packet_id, 32]})
        self.send(l.NACK, l.nack_body([l.NackEntry(packet_id, ENGINE, 32)]))
        self.assertTrue(self.reply(case["ping"])["ok"])
        self.assertNoViolation()


if __name__ == "__main__":
    unittest.main()
