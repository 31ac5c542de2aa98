"""The relay process on loopback: its answers, its checks and its control requests, with
the test standing in for the engine on the relay port."""

import asyncio
import json
import os
import queue
import socket
import subprocess
import sys
import threading
import unittest

from yxrelay import control, yxcodecs, yxlink as l, yxwire
from yxrelay.__main__ import parse_options, run
from yxrelay.yxlink import Address

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INSTALLATION = os.path.join(HERE, "..", "..", "tests", "pushengine", "installation.ini")
ENGINE = Address.of(0x1A2B3C, 0x80000100, 1)
RELAY = Address.of(0x1A2B3C, 1, 0)
KEY = bytes(range(16))
RECORD = yxwire.IntMap([(1, "hello"), (2, yxwire.Int(42))])


def data_body(packet_id, flags, content=b"", descriptor=(), sequence=None, priority=1):
    return l.DataBody(packet_id, priority, flags, sequence, list(descriptor), content).to_bytes()


class RelayCase(unittest.TestCase):
    """One relay per test, served from a thread of the test process (the process shape has
    tests of its own)."""

    extra_options = ()

    def setUp(self):
        ready = queue.Queue()
        options = parse_options(["--installation", INSTALLATION, "--seed", "1", "--lifetime", "60",
                                 *self.extra_options])
        self.thread = threading.Thread(target=lambda: asyncio.run(run(options, None, ready.put)), daemon=True)
        self.thread.start()
        self.ports = ports = ready.get(timeout=30)
        self.control = socket.create_connection(("127.0.0.1", ports["control"]))
        self.lines = self.control.makefile("rw")
        self.engine = socket.create_connection(("127.0.0.1", ports["relay"]))
        self.engine.settimeout(5)
        self.hint = 0
        self.assertTrue(self.ask(op="wait", match={"kind": "connect"})["ok"])

    def tearDown(self):
        self.ask(op="stop")
        self.thread.join(5)
        for s in (self.lines, self.control, self.engine):
            s.close()

    def ask(self, **request):
        self.lines.write(json.dumps(request) + "\n")
        self.lines.flush()
        return json.loads(self.lines.readline())

    def wait(self, **match):
        answer = self.ask(op="wait", match=match)
        self.assertTrue(answer["ok"], answer)
        return answer["event"]

    def send(self, opcode, body, source=ENGINE, destination=RELAY, **fields):
        self.engine.sendall(l.packet(opcode, source, destination, body, fields.pop("hint", self.hint), **fields))

    def receive(self):
        """The next unit the relay sent."""
        reader = l.UnitReader()
        while True:
            units = list(reader.units())
            if units:
                self.assertEqual(reader.pending(), 0)
                self.hint = 7
                return units[0]
            reader.feed(self.engine.recv(1))

    def violations(self):
        return [e for e in self.ask(op="events")["events"] if e["kind"] == "violation"]

    def start_trickling(self, **request):
        """Starts a control request whose units the relay writes one byte at a time, so that
        the test can act while they go out; its answer is read later with lines.readline()."""
        self.send(l.PING, l.PingBody(1, 0).to_bytes())
        self.receive()
        self.ask(op="switch", split=1)
        self.lines.write(json.dumps(request) + "\n")
        self.lines.flush()

    def assertNoViolation(self):
        self.assertEqual(self.violations(), [])

    def sync(self):
        """Returns once the relay has handled all that was sent before, skipping its answers."""
        self.engine.sendall(l.KEEPALIVE)
        while self.receive().raw != l.KEEPALIVE:
            pass


class Triggers(RelayCase):
    def setUp(self):
        super().setUp()
        self.udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.udp.bind(("127.0.0.1", 0))
        self.udp.settimeout(5)
        self.port = self.udp.getsockname()[1]

    def tearDown(self):
        self.udp.close()
        super().tearDown()

    def test_a_trigger_goes_to_the_port_under_the_given_or_the_endpoints_key(self):
        from yxrelay import yxtrigger
        import base64
        self.ask(op="endpoint", key=KEY.hex())
        other = bytes(range(16, 32))
        for framing, key, request in (("sms", KEY, {}), ("short", other, {"key": other.hex()}),
                                      ("raw", KEY, {})):
            with self.subTest(framing=framing):
                answer = self.ask(op="trigger", port=self.port, command=1, framing=framing, **request)
                self.assertTrue(answer["ok"], answer)
                text = self.udp.recv(512).decode("ascii")
                self.assertEqual(text, answer["text"])
                start, end = yxtrigger.FRAMINGS[framing]
                payload = base64.b64decode(text[len(start):len(text) - len(end)])
                self.assertEqual(yxwire.decode(yxcodecs.decode_one(yxcodecs.AES, key, payload))[0],
                                 yxwire.IntMap([(0, yxwire.Int(1))]))
        self.assertEqual(len([e for e in self.ask(op="events")["events"] if e["kind"] == "trigger"]), 3)

    def test_bad_requests_are_refused(self):
        for request in ({"port": self.port}, {"port": 0, "key": KEY.hex()}, {"port": "x", "key": KEY.hex()},
                        {"port": self.port, "key": KEY.hex(), "command": 2},
                        {"port": self.port, "key": KEY.hex(), "framing": "sv"}):
            with self.subTest(request=request):
                self.assertFalse(self.ask(op="trigger", **request)["ok"])


class Answers(RelayCase):
    def test_each_keepalive_gets_one_and_none_unasked(self):
        self.engine.sendall(l.KEEPALIVE * 2)
        self.assertEqual(self.receive().raw, l.KEEPALIVE)
        self.assertEqual(self.receive().raw, l.KEEPALIVE)
        self.ask(op="switch", keepalives="ignore")
        self.engine.sendall(l.KEEPALIVE)
        self.wait(kind="keepalive", dir="in", seq=5)
        self.ask(op="switch", keepalives="answer")
        self.sync()
        self.assertEqual(len([e for e in self.ask(op="events")["events"] if e == {"dir": "out", "kind": "keepalive",
                                                                                  "seq": e["seq"]}]), 3)

    def test_data_that_asks_is_answered_as_switched(self):
        cases = [
            ({"ack": "ack"}, l.ACK, "0005"),
            ({"ack": "pack"}, l.PACK, "0005"),
            ({"ack": "nack", "reason": 24}, l.NACK, "0005" + RELAY.to_bytes().hex() + "18"),
        ]
        for switch, opcode, body in cases:
            with self.subTest(switch=switch):
                self.ask(op="switch", **switch)
                self.send(l.DATA, data_body(5, l.ACK_REQUESTED, l.join_content(256, 1)))
                unit = self.receive()
                self.assertEqual(unit.header.opcode, opcode)
                self.assertEqual((unit.header.source, unit.header.destination, unit.header.hint), (RELAY, ENGINE, 7))
                self.assertEqual(unit.body.hex(), body)
        self.ask(op="switch", ack="never")
        self.send(l.DATA, data_body(6, l.ACK_REQUESTED, l.join_content(256, 1)))
        self.send(l.DATA, data_body(7, 0, l.join_content(256, 1)))
        self.sync()
        self.assertNoViolation()

    def test_requests_are_not_acknowledged(self):
        self.send(l.DATA, data_body(5, l.REQUEST, l.join_content(4, 1)))
        self.sync()
        self.assertNoViolation()

    def test_ping_is_answered_with_its_flags_and_the_size_it_carries(self):
        for flags, routes in ((0x04, []), (0x02, [ENGINE, RELAY])):
            with self.subTest(flags=flags):
                self.send(l.PING, l.PingBody(9, flags, routes).to_bytes())
                reply = self.receive()
                self.assertEqual(reply.header.opcode, l.PING)
                self.assertEqual(reply.header.size, 29)
                self.assertEqual(l.PingBody.parse(reply.body), l.PingBody(9, flags | 0x01))

    def test_status_request_is_answered_with_the_packets_still_owed(self):
        self.ask(op="switch", ack="never")
        for packet_id in (3, 4):
            self.send(l.DATA, data_body(packet_id, l.ACK_REQUESTED, l.join_content(256, 1)))
        # Owed by another relay endpoint: not the concern of this one's STATUS.
        self.send(l.DATA, data_body(5, l.ACK_REQUESTED, l.join_content(256, 1)),
                  destination=Address.of(0x1A2B3C, 0x40000010, 0))
        cases = [
            (l.STATUS_RESPONSE_REQUESTED | l.STATUS_ACK_REQUESTED | l.STATUS_PACKET_LIST, l.STATUS, 33, [3, 4]),
            (l.STATUS_RESPONSE_REQUESTED | l.STATUS_ACK_REQUESTED, l.STATUS, 29, []),
        ]
        for flags, opcode, size, ids in cases:
            with self.subTest(flags=flags):
                self.send(l.STATUS, l.StatusBody(11, flags).to_bytes())
                unit = self.receive()
                self.assertEqual((unit.header.opcode, unit.header.size), (opcode, size))
                status = l.StatusBody.parse(unit.body)
                self.assertEqual((status.packet_id, status.flags & l.STATUS_RESPONSE, status.ids), (11, 8, ids))
        self.assertNoViolation()

    def test_packet_ids_count_from_one(self):
        ids = [self.ask(op="ping", to=ENGINE.to_json())["packet_id"] for _ in range(3)]
        self.assertEqual(ids, [1, 2, 3])


class Chains(RelayCase):
    CHAINS = [[], [32], [32, 64], [32, 64, 97], [32, 64, 96]]

    def test_engine_data_decodes_to_its_record_through_each_chain(self):
        payload = l.join_content(258, 2, yxwire.encode(RECORD))
        for packet_id, chain in enumerate(self.CHAINS, 1):
            with self.subTest(chain=chain):
                self.ask(op="endpoint", instance=1, key=KEY.hex(), chain=chain)
                encoded = yxcodecs.encode_chain(chain, KEY, payload)
                self.send(l.DATA, data_body(packet_id, 0, encoded, reversed(chain)))
                event = self.wait(dir="in", kind="data", packet_id=packet_id)
                self.assertEqual(event["record"], yxwire.to_json(RECORD))
                self.assertEqual(event["encrypted"], 64 in chain)
                self.assertEqual((event["content"], event["command"]), (258, 2))
        self.assertNoViolation()

    def test_relay_data_is_encoded_with_the_endpoint_chain(self):
        self.send(l.PING, l.PingBody(1, 0).to_bytes())
        self.receive()
        for chain in self.CHAINS:
            with self.subTest(chain=chain):
                self.ask(op="endpoint", instance=1, key=KEY.hex(), chain=chain)
                self.ask(op="data", content=256, command=2, record=yxwire.to_json(RECORD), flags=l.ORDERED)
                unit = self.receive()
                data = l.DataBody.parse(unit.body)
                self.assertEqual(data.descriptor, list(reversed(chain)))
                content = yxcodecs.decode_chain(data.descriptor, KEY, data.encoded)
                self.assertEqual(content, l.join_content(256, 2, yxwire.encode(RECORD)))
        sequences = [e["sequence"] for e in self.ask(op="events")["events"] if e["kind"] == "data"]
        self.assertEqual(sequences, [0x8000, 1, 2, 3, 4], "the first resets the engine's counter")

    def test_unencrypted_form_of_the_chain_passes_and_others_do_not(self):
        self.ask(op="endpoint", instance=1, key=KEY.hex(), chain=[32, 64])
        payload = l.join_content(256, 1)
        self.send(l.DATA, data_body(1, 0, yxcodecs.encode_chain([32], KEY, payload), [32]))
        self.sync()
        self.assertNoViolation()
        cases = [
            ([64], "codec chain"),
            ([32, 64], "codec chain"),  # listed in the order they apply, not outermost first
        ]
        for descriptor, why in cases:
            with self.subTest(descriptor=descriptor):
                self.send(l.DATA, data_body(2, 0, yxcodecs.encode_chain(list(reversed(descriptor)), KEY, payload),
                                            descriptor))
                self.sync()
                self.assertIn(why, self.violations()[-1]["what"])


CONNECTOR = Address.of(0x1A2B3C, 0x40000010, 0)


class Sequences(RelayCase):
    def ordered(self, packet_id, sequence, content=256, destination=RELAY, hint=0):
        self.send(l.DATA, data_body(packet_id, l.ORDERED, l.join_content(content, 1), sequence=sequence),
                  destination=destination, hint=hint)

    def test_engine_counters_are_per_instance_and_content_whatever_the_relay_endpoint(self):
        # (sequence, content, relay endpoint, violation expected)
        cases = [
            (5, 256, RELAY, False),  # the first is taken as it comes
            (6, 256, CONNECTOR, False),  # one counter for every relay endpoint
            (7, 256, RELAY, False),
            (1, 258, CONNECTOR, False),  # another content: a counter of its own
            (9, 256, RELAY, True),  # 8 skipped
            (0x8000 | 40, 256, RELAY, False),  # bit 15 resets
            (41, 256, CONNECTOR, False),
            (41, 256, RELAY, True),  # repeated
        ]
        for packet_id, (sequence, content, destination, violation) in enumerate(cases, 1):
            with self.subTest(sequence=sequence, content=content):
                before = len(self.violations())
                self.ordered(packet_id, sequence, content, destination)
                self.sync()
                found = [v["what"] for v in self.violations()[before:]]
                self.assertEqual(bool(found), violation, found)
                if violation:
                    self.assertIn("sequence number", found[0])

    def test_a_nack_64_of_the_relay_has_the_counter_learnt_anew(self):
        self.ask(op="switch", ack="nack", reason=64)
        self.send(l.DATA, data_body(1, l.ORDERED | l.ACK_REQUESTED, l.join_content(256, 1), sequence=3))
        self.receive()
        self.ordered(2, 1234, hint=7)  # the engine restarts its counter from its clock
        self.sync()
        self.assertNoViolation()

    def test_relay_counters_are_per_instance_and_content_whatever_its_endpoint(self):
        self.send(l.PING, l.PingBody(1, 0).to_bytes())
        self.receive()
        for source in (RELAY, CONNECTOR, RELAY):
            self.ask(op="data", content=256, command=1, flags=l.ORDERED, **{"from": source.to_json()})
            self.receive()
        self.ask(op="data", content=258, command=1, flags=l.ORDERED)
        self.receive()
        sequences = [e["sequence"] for e in self.ask(op="events")["events"] if e["kind"] == "data"]
        self.assertEqual(sequences, [0x8000, 1, 2, 0x8000])


class Violations(RelayCase):
    def test_each_deviation_is_reported(self):
        nack = l.nack_body([l.NackEntry(0, ENGINE, 24)])
        cases = [
            ("hint", lambda: self.send(l.PING, l.PingBody(1, 0).to_bytes(), hint=3), "relay id hint 3"),
            ("fragment", lambda: self.send(l.DATA, data_body(2, l.FRAGMENT, l.join_content(1, 1))), "fragment"),
            ("acknowledged request", lambda: self.send(l.DATA, data_body(3, l.REQUEST | l.ACK_REQUESTED,
                                                                         l.join_content(1, 1))), "a request"),
            ("response to nothing", lambda: self.send(l.DATA, data_body(77, l.RESPONSE, l.join_content(4, 2))),
             "answers no request"),
            ("undecodable content", lambda: self.send(l.DATA, data_body(4, 0, b"\x00")), "does not decode"),
            ("ack of nothing", lambda: self.send(l.ACK, l.ids_body([55])), "asked for none"),
            ("ack of a request", lambda: self.send(l.ACK, l.ids_body([self.ask(
                op="data", to=ENGINE.to_json(), content=4, command=1, flags=l.REQUEST)["packet_id"]])),
             "asked for none"),
            ("two acks in one", lambda: self.send(l.ACK, l.ids_body([55, 56])), "one id"),
            ("failure address", lambda: self.send(l.NACK, l.nack_body([l.NackEntry(0, RELAY, 24)])),
             "failure address"),
            ("nack of two entries", lambda: self.send(l.NACK, nack + nack), "one entry"),
            ("nack of nothing sent", lambda: self.send(l.NACK, l.nack_body([l.NackEntry(99, ENGINE, 24)])),
             "did not send"),
            ("long ping", lambda: self.send(l.PING, l.PingBody(5, 0x02, [RELAY]).to_bytes()), "carry 29"),
            ("status size", lambda: self.send(l.STATUS, l.StatusBody(6, 0).to_bytes() + b"\0\0"), "STATUS of size"),
            ("status lists nothing owed", lambda: self.send(l.STATUS, l.StatusBody(6, 0x06, [1234]).to_bytes()),
             "owes nothing"),
            ("bad magic", lambda: self.engine.sendall(b"\x12\x34"), "neither"),
            ("short body", lambda: self.send(l.STATUS, b"\0\1"), "fixed part"),
            # DATA flags each kind of the engine's DATA may not carry.
            ("ordered request", lambda: self.send(l.DATA, data_body(8, l.REQUEST | l.ORDERED, l.join_content(4, 1),
                                                                    sequence=1)), "a request with flags"),
            ("request and response", lambda: self.send(l.DATA, data_body(8, l.REQUEST | l.RESPONSE,
                                                                         l.join_content(4, 1))), "at once"),
            ("acknowledged response", lambda: self.send(l.DATA, data_body(8, l.RESPONSE | l.ACK_REQUESTED,
                                                                          l.join_content(4, 1))), "a response with"),
            ("do not fragment", lambda: self.send(l.DATA, data_body(8, l.DO_NOT_FRAGMENT, l.join_content(256, 1))),
             "data with flags"),
            ("more data", lambda: self.send(l.DATA, data_body(8, l.MORE_DATA, l.join_content(256, 1))),
             "data with flags"),
            # A STATUS asks for acknowledgement and response together or for neither.
            ("status asks a response alone", lambda: self.send(l.STATUS, l.StatusBody(6, 0x04).to_bytes()),
             "asked together"),
            ("status response asks again", lambda: self.send(l.STATUS, l.StatusBody(
                self.ask(op="status", to=ENGINE.to_json(), flags=0x05)["packet_id"], 0x0D).to_bytes()),
             "asks for an answer"),
            ("pack of a status", lambda: self.send(l.PACK, l.ids_body([self.ask(
                op="status", to=ENGINE.to_json(), flags=0x01)["packet_id"]])), "asked for none"),
            ("ack of a status that asked a response", lambda: self.send(l.ACK, l.ids_body([self.ask(
                op="status", to=ENGINE.to_json(), flags=0x05)["packet_id"]])), "asked for none"),
            ("status lists a packet of another endpoint", lambda: self.send(l.STATUS, l.StatusBody(6, 0x07, [self.ask(
                op="data", to=ENGINE.to_json(), content=256, command=1, flags=l.ACK_REQUESTED,
                **{"from": CONNECTOR.to_json()})["packet_id"]]).to_bytes()), "owes nothing"),
        ]
        for what, act, text in cases:
            with self.subTest(what):
                before = len(self.violations())
                act()
                self.sync()
                found = [v["what"] for v in self.violations()[before:]]
                self.assertTrue(any(text in v for v in found), found)
                self.hint = 7

    def test_hints_follow_what_the_relay_sent(self):
        self.send(l.PING, l.PingBody(1, 0).to_bytes())  # before anything from the relay: 0
        self.receive()
        asked = self.ask(op="data", content=256, command=1, flags=l.ACK_REQUESTED)["packet_id"]
        self.receive()
        self.ask(op="switch", hint=9)
        self.send(l.PING, l.PingBody(2, 0).to_bytes(), hint=7)  # sent before the change reached it
        self.receive()
        self.send(l.ACK, l.ids_body([asked]), hint=7)  # the hint of the packet it answers
        self.sync()
        self.assertNoViolation()
        cases = [
            ("stale answer", l.ACK, lambda: l.ids_body([self.ask(op="data", content=256, command=1,
                                                                 flags=l.ACK_REQUESTED)["packet_id"]]), 0),
            ("unsolicited", l.PING, lambda: l.PingBody(3, 0).to_bytes(), 5),
        ]
        for what, opcode, body, hint in cases:
            with self.subTest(what):
                made = body()
                self.sync()
                self.send(opcode, made, hint=hint)
                self.sync()
                self.assertIn(f"hint {hint}", self.violations()[-1]["what"])

    def test_invalid_header_is_refused_and_the_link_reads_on(self):
        above = l.MAX_PACKET_SIZE + 1
        cases = [
            ("version", dict(version=2), 0, 29, 0),
            ("opcode", dict(opcode=9), 1, 29, 0),
            ("size below the header", dict(size=5), 65, 25, 0),
            # Read past whole, as its receiver must, before the refusal.
            ("size above the maximum", dict(size=above), 65, 29, above - 29),
        ]
        for what, fields, reason, consumed, padding in cases:
            with self.subTest(what):
                opcode = fields.pop("opcode", l.PING)
                self.engine.sendall(l.packet(opcode, ENGINE, RELAY, l.PingBody(1, 0).to_bytes(), self.hint,
                                             **fields)[:consumed] + bytes(padding))
                nack = self.receive()
                self.assertEqual(nack.header.opcode, l.NACK)
                self.assertEqual(l.parse_nack(nack.body), [l.NackEntry(0, RELAY, reason)])
                self.sync()  # the unit after it is read as a unit of its own
                self.assertIn(f"NACK reason {reason}", self.violations()[-1]["what"])

    def test_responses_and_answers_to_relay_packets_pass(self):
        self.send(l.PING, l.PingBody(1, 0).to_bytes())
        self.receive()
        request = self.ask(op="data", content=4, command=1, flags=l.REQUEST)["packet_id"]
        asked = self.ask(op="data", content=256, command=1, flags=l.ACK_REQUESTED)["packet_id"]
        ping = self.ask(op="ping", flags=0x04)["packet_id"]
        status = self.ask(op="status", flags=l.STATUS_RESPONSE_REQUESTED | l.STATUS_PACKET_LIST)["packet_id"]
        for _ in range(4):
            self.receive()
        self.send(l.PACK, l.ids_body([request]))  # still working on it
        self.send(l.DATA, data_body(request, l.RESPONSE, l.join_content(4, 2)))
        self.send(l.PACK, l.ids_body([asked]))
        self.send(l.ACK, l.ids_body([asked]))
        self.send(l.PING, l.PingBody(ping, 0x05).to_bytes())
        self.send(l.STATUS, l.StatusBody(status, l.STATUS_RESPONSE | l.STATUS_PACKET_LIST, []).to_bytes())
        self.sync()
        self.assertNoViolation()
        self.send(l.DATA, data_body(request, l.RESPONSE, l.join_content(4, 2)))
        self.sync()
        self.assertIn("answers no request", self.violations()[-1]["what"], "a request is answered once")

    def test_answers_to_any_relay_packet_pass(self):
        """Answers the engine owes to units the relay sent, whatever way they were made."""
        self.send(l.PING, l.PingBody(1, 0).to_bytes())
        self.receive()
        self.hint = 7
        fragment_body = data_body(0x4000, l.FRAGMENT, l.join_content(256, 1))
        cases = [
            # (what, request, the engine's answer to the packet id the relay used)
            ("a request that asked for acknowledgement: ACK, then the response",
             dict(op="data", content=4, command=1, flags=l.REQUEST | l.ACK_REQUESTED),
             lambda i: [(l.ACK, l.ids_body([i])), (l.DATA, data_body(i, l.RESPONSE, l.join_content(4, 2)))]),
            ("a response of the relay refused as a fragment",
             dict(op="data", content=4, command=2, flags=l.RESPONSE | l.FRAGMENT, packet_id=0x4001),
             lambda i: [(l.NACK, l.nack_body([l.NackEntry(i, ENGINE, 32)]))]),
            ("a raw DATA unit refused",
             dict(op="unit", opcode=l.DATA, body=fragment_body.hex()),
             lambda i: [(l.NACK, l.nack_body([l.NackEntry(0x4000, ENGINE, 32)]))]),
            ("a raw PING unit with route records answered",
             dict(op="unit", opcode=l.PING, body=l.PingBody(0x4002, 0x02, [RELAY]).to_bytes().hex()),
             lambda i: [(l.PING, l.PingBody(0x4002, 0x03).to_bytes())]),
            ("a raw STATUS unit asking for acknowledgement",
             dict(op="unit", opcode=l.STATUS, body=l.StatusBody(0x4003, 0x01).to_bytes().hex()),
             lambda i: [(l.ACK, l.ids_body([0x4003]))]),
        ]
        for what, request, answers in cases:
            with self.subTest(what):
                packet_id = self.ask(to=ENGINE.to_json(), **request).get("packet_id")
                self.receive()
                for opcode, body in answers(packet_id):
                    self.send(opcode, body)
                self.sync()
                self.assertNoViolation()

    def test_hostile_ping_with_cut_route_records_is_judged_by_its_reply(self):
        self.send(l.PING, l.PingBody(1, 0).to_bytes())
        self.receive()
        case = self.ask(op="hostile", to=ENGINE.to_json(), kinds=["ping-routes-cut"])["cases"][0]
        reply_id = l.PingBody.parse(self.receive().body).packet_id
        self.receive()
        self.send(l.PING, l.PingBody(reply_id, 0x03).to_bytes())
        self.send(l.PING, l.PingBody(case["ping"], 0x01).to_bytes())
        self.assertTrue(self.wait(kind="hostile-verdict")["ok"])
        self.assertNoViolation()


def process_gone(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().split()[2] == "Z"
    except FileNotFoundError:
        return True


class Bounds(unittest.TestCase):
    def start(self, *arguments):
        process = subprocess.Popen([sys.executable, "-m", "yxrelay", *arguments], cwd=HERE,
                                   stdout=subprocess.PIPE, text=True)
        self.addCleanup(process.stdout.close)
        self.addCleanup(lambda: process.poll() is None and (process.kill(), process.wait()))
        return process, json.loads(process.stdout.readline())

    def test_the_relay_stops_on_sigterm_and_at_its_lifetime(self):
        cases = [
            ("SIGTERM", [], lambda process: process.terminate()),
            ("lifetime", ["--lifetime", "0.3"], lambda process: None),
        ]
        for what, arguments, act in cases:
            with self.subTest(what):
                process, ports = self.start(*arguments)
                # It serves until then; once it is reaped the kernel has closed its ports, and a
                # port probed afterwards may already belong to a relay another test started.
                socket.create_connection(("127.0.0.1", ports["control"]), timeout=5).close()
                act(process)
                self.assertEqual(process.wait(10), 0)

    def test_the_relay_goes_when_its_parent_goes(self):
        # The parent starts the relay, prints its pid and leaves without a word to it.
        parent = subprocess.run(
            [sys.executable, "-c", "import subprocess, sys; p = subprocess.Popen([sys.executable, '-m', 'yxrelay'], "
             "stdout=subprocess.PIPE); p.stdout.readline(); print(p.pid)"],
            cwd=HERE, capture_output=True, text=True, timeout=20)
        relay = int(parent.stdout)
        for _ in range(500):
            if process_gone(relay):
                break
            threading.Event().wait(0.01)
        else:
            os.kill(relay, 9)
            self.fail("the relay outlived its parent")

    def test_the_relay_stops_at_its_request_bound(self):
        process = subprocess.Popen([sys.executable, "-m", "yxrelay", "--max-requests", "2"], cwd=HERE,
                                   stdout=subprocess.PIPE, text=True)
        ports = json.loads(process.stdout.readline())
        with socket.create_connection(("127.0.0.1", ports["control"])) as control, control.makefile("rw") as lines:
            answers = []
            for _ in range(3):
                lines.write('{"op": "events"}\n')
                lines.flush()
                answers.append(json.loads(lines.readline())["ok"])
        self.assertEqual(answers, [True, True, False])
        self.assertEqual(process.wait(5), 0)
        process.stdout.close()


class Control(RelayCase):
    def test_hold_release_drop_and_corrupt(self):
        self.send(l.PING, l.PingBody(1, 0).to_bytes())
        self.receive()
        self.ask(op="hold", dir="out", count=1)
        first = self.ask(op="ping")["packet_id"]
        self.ask(op="drop", dir="out", count=1)
        self.ask(op="ping")
        self.ask(op="corrupt", offset=26)
        third = self.ask(op="ping")["packet_id"]
        self.assertEqual(l.PingBody.parse(self.receive().body).packet_id, third ^ 0xFF)
        self.assertEqual(self.ask(op="release", dir="out")["released"], 1)
        self.assertEqual(l.PingBody.parse(self.receive().body).packet_id, first)
        self.ask(op="drop", dir="in", count=1)
        self.send(l.PING, l.PingBody(9, 0).to_bytes(), hint=7)
        self.ask(op="hold", dir="in", count=1)
        self.send(l.PING, l.PingBody(10, 0).to_bytes(), hint=7)
        self.wait(kind="held")
        self.ask(op="release", dir="in")
        self.assertEqual(l.PingBody.parse(self.receive().body).packet_id, 10)

    def test_events_are_filtered_by_their_match_and_next_counts_them_all(self):
        self.ask(op="close")
        self.wait(kind="disconnect")  # nothing more is logged once the engine is gone
        every = self.ask(op="events")
        self.assertGreaterEqual(every["next"], 2)
        for since in (0, 1, every["next"] - 1, every["next"], every["next"] + 5):
            for match in ({}, {"kind": "connect"}, {"kind": "disconnect"}, {"kind": "never"},
                          {"kind": "disconnect", "seq": every["next"] - 1}):
                with self.subTest(since=since, match=match):
                    answer = self.ask(op="events", since=since, match=match)
                    wanted = [e for e in every["events"][since:] if all(e.get(k) == v for k, v in match.items())]
                    self.assertEqual(answer["events"], wanted)
                    self.assertEqual(answer["next"], every["next"])

    def test_close_and_reconnect(self):
        self.ask(op="close")
        self.assertEqual(self.engine.recv(1), b"", "the relay closed the engine's connection")
        self.wait(kind="disconnect")
        since = self.ask(op="events")["next"]
        address = self.engine.getpeername()
        self.engine.close()
        self.engine = socket.create_connection(address)
        self.engine.settimeout(5)
        self.assertTrue(self.ask(op="wait", match={"kind": "connect"}, since=since)["ok"])
        self.sync()
        self.assertNoViolation()

    def test_a_new_connection_replaces_the_old_which_says_it_ended(self):
        since = self.ask(op="events")["next"]
        newer = socket.create_connection(self.engine.getpeername())
        self.addCleanup(newer.close)
        self.assertEqual(self.engine.recv(1), b"", "the older connection is closed")
        self.assertTrue(self.ask(op="wait", match={"kind": "disconnect", "replaced": True}, since=since)["ok"])
        self.engine.close()
        self.engine = newer
        self.engine.settimeout(5)
        self.sync()

    def test_a_unit_cut_by_a_new_connection_does_not_spill_into_it(self):
        self.start_trickling(op="data", content=256, command=1, object="00" * 60)
        self.engine.recv(1)  # the unit has started to trickle out
        newer = socket.create_connection(self.engine.getpeername())
        self.addCleanup(newer.close)
        newer.settimeout(5)
        self.lines.readline()
        self.ask(op="switch", split=0)
        self.engine.close()
        self.engine = newer
        self.engine.sendall(l.KEEPALIVE)
        self.assertEqual(self.receive().raw, l.KEEPALIVE, "the new connection starts with its own answer")

    def test_refuse_closes_the_next_connections_at_accept(self):
        self.assertTrue(self.ask(op="refuse", count=2)["ok"])
        address = self.engine.getpeername()
        for _ in range(2):
            refused = socket.create_connection(address)
            refused.settimeout(5)
            self.assertEqual(refused.recv(1), b"", "the relay closed it at once")
            refused.close()
        since = self.ask(op="events")["next"]
        accepted = socket.create_connection(address)
        try:
            self.assertTrue(self.ask(op="wait", match={"kind": "connect"}, since=since)["ok"])
            self.assertEqual(len([e for e in self.ask(op="events")["events"] if e["kind"] == "refused"]), 2)
        finally:
            accepted.close()
        self.assertFalse(self.ask(op="refuse", count=-1)["ok"])

    def test_close_without_a_connection_is_refused(self):
        self.engine.close()
        self.wait(kind="disconnect")
        self.assertFalse(self.ask(op="close")["ok"])
        self.engine = socket.socket()

    def test_split_units_arrive_whole(self):
        self.send(l.PING, l.PingBody(1, 0).to_bytes())
        self.receive()
        self.ask(op="switch", split=3)
        self.ask(op="data", content=256, command=1, record=yxwire.to_json(RECORD))
        data = l.DataBody.parse(self.receive().body)
        self.assertEqual(data.encoded, l.join_content(256, 1, yxwire.encode(RECORD)))

    def test_units_written_at_once_never_interleave(self):
        # While an injected unit trickles out one byte at a time, the engine's keep-alive is
        # answered: the answer waits for the unit, or the engine would read neither.
        self.start_trickling(op="data", content=256, command=1, object="00" * 40)
        first = self.engine.recv(1)
        self.engine.sendall(l.KEEPALIVE)
        reader = l.UnitReader()
        reader.feed(first)
        units = []
        while len(units) < 2:
            reader.feed(self.engine.recv(1))
            units += list(reader.units())
        self.assertTrue(json.loads(self.lines.readline())["ok"])
        self.assertEqual([u.header.opcode if u.header else u.raw for u in units], [l.DATA, l.KEEPALIVE])
        self.assertEqual(l.DataBody.parse(units[0].body).encoded, l.join_content(256, 1, bytes(40)))

    def test_raw_units_carry_any_field(self):
        self.ask(op="unit", to=ENGINE.to_json(), opcode=9, version=2, size=3, hint=200, body="0102")
        unit = self.engine.recv(27)
        self.assertEqual(l.Header.parse(unit[:25]), l.Header(9, 3, RELAY, ENGINE, 200, 2))
        self.assertEqual(unit[25:], b"\x01\x02")

    def test_refusals_say_why(self):
        cases = [
            ({"op": "nope"}, "unknown op"),
            ({"op": "ping"}, "not known yet"),
            ({"op": "switch", "ack": "sometimes"}, "ack must be"),
            ({"op": "hold", "dir": "sideways"}, "dir must be"),
            ({"op": "data", "to": ENGINE.to_json(), "chain": [64]}, "needs a key"),
            ({"op": "data", "to": ENGINE.to_json(), "chain": [48]}, "cannot encode"),
            ({"op": "wait", "match": {"kind": "never"}, "timeout_ms": 10}, "no event matches"),
            ({"op": "corrupt"}, "bad request"),
            # Wrong types and values out of range: refused, and the relay goes on.
            ({"op": "wait", "match": [1]}, "match must be an object"),
            ({"op": "events", "match": "violation"}, "match must be an object"),
            ({"op": "wait", "timeout_ms": "soon"}, "timeout_ms must be"),
            ({"op": "events", "since": -1}, "since must be"),
            ({"op": "ping", "to": ENGINE.to_json(), "flags": 1 << 40}, "bad request"),
            ({"op": "data", "to": ENGINE.to_json(), "flags": l.ORDERED, "sequence": 70000}, "bad request"),
            ({"op": "data", "to": "engine"}, "bad request"),
            ({"op": "nack", "to": ENGINE.to_json(), "entries": [{"packet_id": 1, "address": 5}]}, "bad request"),
            ({"op": "hostile", "to": ENGINE.to_json(), "count": 10 ** 9}, "count must be"),
            ({"op": "raw", "hex": "zz"}, "bad request"),
        ]
        for request, text in cases:
            with self.subTest(request=request):
                answer = self.ask(**request)
                self.assertFalse(answer["ok"])
                self.assertIn(text, answer["error"])
        for line in ("[1]", "{not json", "\xff\xfe", '{"op": 3}', "{}"):
            with self.subTest(line=line):
                self.lines.write(line + "\n")
                self.lines.flush()
                self.assertFalse(json.loads(self.lines.readline())["ok"])
        self.assertTrue(self.ask(op="events")["ok"], "the control connection goes on")

    def test_an_over_long_line_is_refused_and_the_next_is_answered(self):
        self.lines.write('{"op": "raw", "hex": "' + "00" * (control.LINE_LIMIT // 2 + 10) + '"}\n')
        self.lines.flush()
        self.assertIn("longer than", json.loads(self.lines.readline())["error"])
        self.assertTrue(self.ask(op="events")["ok"])
        self.assertEqual(self.engine_bytes_waiting(), 0, "nothing of the refused line was sent")

    def engine_bytes_waiting(self):
        self.engine.setblocking(False)
        try:
            return len(self.engine.recv(1 << 16))
        except BlockingIOError:
            return 0
        finally:
            self.engine.settimeout(5)


if __name__ == "__main__":
    unittest.main()
