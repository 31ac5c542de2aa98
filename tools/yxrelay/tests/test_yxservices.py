"""The relay's services against a device stand-in written from the protocol text: the
connector's key exchange in both directions and its renewal with the validation, the
directory's answers and judging, the servers' notifications, and the connectors' keys kept
in the state folder."""

import tempfile
import unittest

from cryptography.hazmat.primitives.asymmetric.x25519 import X25519PrivateKey

from tests.test_relay import INSTALLATION, RELAY, RelayCase
from tests.test_yxprov import device_profile, record_of
from yxrelay import yxcodecs, yxconnector, yxdirectory, yxlink as l, yxprov, yxwire
from yxrelay.yxlink import Address

VALUES = yxcodecs.load_installation(INSTALLATION)
DEVICE = Address.of(0x1A2B3C, 0x80000100, 2)
CONNECTOR = Address.of(0x1A2B3C, 0x40000010, 0)


def get(record, key):
    return yxprov.field(record, key)


def triple(address):
    return address.noc, address.host, address.instance


class Device:
    """The device's half of an exchange, as the protocol text gives it."""

    def __init__(self):
        self.static, self.ephemeral = X25519PrivateKey.generate(), X25519PrivateKey.generate()

    def offer(self, request_id=None, ephemeral=True):
        entries = [(6, yxprov.public_bytes(self.static))]
        if ephemeral:
            entries.append((7, yxprov.public_bytes(self.ephemeral)))
        entries.append((19, yxcodecs.encrypt_blob(VALUES["engine_key"], yxwire.encode(device_profile()))))
        if request_id is not None:
            entries.append((73, yxwire.Int(request_id)))
        return entries

    def key(self, record, first, second, ephemeral=True):
        peer_ephemeral = get(record, 7) if get(record, 7) is not None else get(record, 6)
        mine = self.ephemeral if ephemeral else self.static
        return yxcodecs.derive_aes_key(yxprov.agree(mine, peer_ephemeral), yxprov.agree(self.static, get(record, 6)),
                                       yxcodecs.transport_address(*triple(first)),
                                       yxcodecs.transport_address(*triple(second)))


class Exchanges(RelayCase):
    """The stand-in speaks to the connector under the key they last agreed, plain when asked."""

    key, chain = b"", []

    def setUp(self):
        super().setUp()
        self.key, self.chain = b"", []

    def put(self, packet_id, flags, command, entries, content_id=3):
        content = l.join_content(content_id, command, yxwire.encode(yxwire.IntMap(entries)))
        encoded = yxcodecs.encode_chain(self.chain, self.key, content)
        self.send(l.DATA, l.DataBody(packet_id, 1, flags, None, list(reversed(self.chain)), encoded).to_bytes(),
                  source=DEVICE, destination=CONNECTOR)

    def request(self, command, entries, packet_id=1):
        self.put(packet_id, l.REQUEST, command, entries)

    def answer(self, unit, command, entries):
        self.put(l.DataBody.parse(unit.body).packet_id, l.RESPONSE, command, entries)

    def take(self, event):
        self.key, self.chain = bytes.fromhex(event["key"]), event["chain"]

    def receive_record(self):
        unit = self.receive()
        data = l.DataBody.parse(unit.body)
        content, command, payload = l.split_content(yxcodecs.decode_chain(data.descriptor, self.key, data.encoded))
        return unit, data, content, command, yxwire.decode(payload)[0]

    def since(self):
        return self.ask(op="events")["next"]

    def wait_since(self, since, **match):
        answer = self.ask(op="wait", match=match, since=since)
        self.assertTrue(answer["ok"], answer)
        return answer["event"]

    def test_a_devices_registration_is_answered_as_the_connector_is_switched(self):
        device = Device()
        first_public = None
        rows = (("answer", True, 5, 5, True), ("no key 7", False, 6, 6, True), ("stale", True, 7, 1007, False),
                ("impostor", True, 8, 8, False))
        for packet_id, (mode, ephemeral, request_id, echoed, agreed) in enumerate(rows, 1):
            with self.subTest(mode):
                self.ask(op="connector", mode=mode if mode != "no key 7" else "answer", ephemeral=ephemeral)
                since = self.since()
                self.request(1, device.offer(request_id, ephemeral), packet_id)
                unit, data, content, command, record = self.receive_record()
                self.assertEqual((content, command, data.flags, data.packet_id), (3, 2, l.RESPONSE, packet_id))
                self.assertEqual((unit.header.source, unit.header.destination), (CONNECTOR, DEVICE))
                self.assertEqual(get(record, 73), yxwire.Int(echoed))
                self.assertEqual(get(record, 7) is not None, ephemeral)
                first_public = first_public or get(record, 6)
                self.assertEqual(get(record, 6) == first_public, mode != "impostor")
                events = self.ask(op="events", since=since)["events"]
                registered = [e for e in events if e["kind"] == "connector-registered"]
                self.assertEqual(bool(registered), agreed)
                if agreed:
                    self.assertEqual(registered[0]["key"], device.key(record, DEVICE, CONNECTOR, ephemeral).hex())
                    self.assertEqual(registered[0]["chain"], [32, 64, 97])
                    self.take(registered[0])
        self.ask(op="connector", mode="hold")
        since = self.since()
        self.request(1, device.offer(9), 9)
        self.assertEqual(self.wait_since(since, kind="connector-refused")["why"], "held")
        self.assertNoViolation()

    def test_a_held_registration_is_answered_late_and_an_answer_can_come_twice(self):
        device = Device()
        self.ask(op="connector", mode="hold")
        since = self.since()
        self.request(1, device.offer(1), 1)
        self.assertEqual(self.wait_since(since, kind="connector-refused")["why"], "held")
        for mode, packet_ids, echoed in (("late-first", (1, 2), (1, 2)), ("twice", (3, 3), (3, 3))):
            with self.subTest(mode):
                self.ask(op="connector", mode=mode)
                since = self.since()
                self.request(1, device.offer(packet_ids[-1]), packet_ids[-1])
                records = [self.receive_record() for _ in packet_ids]
                self.assertEqual([r[1].packet_id for r in records], list(packet_ids))
                self.assertEqual([get(r[4], 73) for r in records], [yxwire.Int(i) for i in echoed])
                registered = [e for e in self.ask(op="events", since=since)["events"]
                              if e["kind"] == "connector-registered"]
                self.assertEqual(len(registered), 1, "only the answer in kind agrees")
                self.assertEqual(registered[0]["key"], device.key(records[-1][4], DEVICE, CONNECTOR).hex())
                self.take(registered[0])
        self.assertNoViolation()

    def test_a_registration_that_agrees_nothing_is_answered_with_101(self):
        device = Device()
        rows = (("a profile that does not decrypt", [(6, device.offer()[0][1]), (19, bytes(48))]),
                ("no public key", device.offer()[1:]),
                ("a low-order public key", [(6, bytes(32))] + device.offer()[1:]))
        for packet_id, (name, entries) in enumerate(rows, 1):
            with self.subTest(name):
                since = self.since()
                self.request(1, entries, packet_id)
                _, _, _, command, record = self.receive_record()
                self.assertEqual((command, get(record, 1).code), (2, 101))
                self.wait_since(since, kind="connector-refused")
        self.assertFalse(any(e["kind"] == "connector-registered" for e in self.ask(op="events")["events"]))

    def test_the_connectors_registration_agrees_the_key_the_device_derives(self):
        device = Device()
        self.assertTrue(self.ask(op="connector-register", to=DEVICE.to_json(), request_id=41)["ok"])
        unit, _, content, command, record = self.receive_record()
        self.assertEqual((content, command, get(record, 73)), (3, 1, yxwire.Int(41)))
        self.answer(unit, 2, device.offer(41))
        registered = self.wait(kind="connector-registered")
        self.assertEqual((registered["by"], registered["key"]), ("connector", device.key(record, CONNECTOR, DEVICE).hex()))
        self.assertNoViolation()

    def renewal(self, token_mode, answer=True):
        device = Device()
        self.assertTrue(self.ask(op="renew", to=DEVICE.to_json(), token=token_mode)["ok"])
        unit, _, content, command, record = self.receive_record()
        self.assertEqual((content, command), (3, 9))
        token = bytes(range(256))
        key = device.key(record, CONNECTOR, DEVICE)
        if answer:
            self.answer(unit, 10, device.offer()[:3] + [(72, token)])
        return key, token

    def test_a_renewal_validates_the_token_under_the_new_key_as_switched(self):
        rows = (("new", True), ("old", False), ("none", False))
        for mode, decrypts in rows:
            with self.subTest(mode):
                since = self.since()
                key, token = self.renewal(mode)
                unit, _, content, command, record = self.receive_record()
                self.assertEqual((content, command), (3, 11))
                sealed = get(record, 72)
                plain = yxcodecs.decrypt_blob(key, sealed) if sealed is not None else None
                self.assertEqual(plain == token, decrypts)
                self.answer(unit, 12, [(72, token)] if decrypts else [(1, yxwire.Error(101, 0xC0010004, None, None))])
                renewed = self.wait_since(since, kind="renewed")
                self.assertEqual((renewed["ok"], renewed["key"]), (decrypts, key.hex() if decrypts else None))
                if decrypts:
                    self.take(self.wait_since(since, kind="connector-registered", by="renewal"))
        self.assertNoViolation()

    def test_a_refused_renewal_sends_no_validation(self):
        self.assertTrue(self.ask(op="renew", to=DEVICE.to_json())["ok"])
        unit, _, _, _, _ = self.receive_record()
        self.answer(unit, 10, [(1, yxwire.Error(315, 0xC0010004, None, None))])
        self.assertEqual(self.wait(kind="renewal-answer")["error"], 315)
        self.sync()
        self.assertNoViolation()

    def test_an_answer_to_no_exchange_and_bad_requests_are_refused(self):
        self.answer(self.receive_ping_unit(), 12, [])
        self.assertTrue(any("no exchange" in v["what"] for v in self.violations()))
        for request in ({"op": "renew", "to": DEVICE.to_json(), "token": "later"}, {"op": "renew"},
                        {"op": "connector", "mode": "sometimes"}, {"op": "renew", "host": 1, "to": DEVICE.to_json()},
                        {"op": "notify", "kind": "nothing", "to": DEVICE.to_json()}):
            with self.subTest(request):
                self.assertFalse(self.ask(**request)["ok"])

    def receive_ping_unit(self):
        self.assertTrue(self.ask(op="notify", kind="wipe", to=DEVICE.to_json())["ok"])
        return self.receive()


class Notifications(RelayCase):
    def test_each_notification_has_its_command_and_record(self):
        rows = (("wipe", {}, 3, 4, l.ACK_REQUESTED, []),
                ("msisdn", {"number": "+4917"}, 3, 8, l.ACK_REQUESTED, [(26, "+4917")]),
                ("recovery", {}, 3, 13, l.ACK_REQUESTED, []),
                ("logout", {}, 4, 3, l.ACK_REQUESTED, []),
                ("relogin", {"silent": True}, 4, 4, l.ACK_REQUESTED, [(51, True)]),
                ("fetch-password", {}, 4, 5, l.REQUEST, []))
        for kind, fields, content, command, flags, entries in rows:
            with self.subTest(kind):
                self.assertTrue(self.ask(op="notify", kind=kind, to=DEVICE.to_json(), **fields)["ok"])
                unit = self.receive()
                data, c, k, record = record_of(unit)
                self.assertEqual((c, k, data.flags, unit.header.source), (content, command, flags, CONNECTOR))
                self.assertEqual(record.entries, entries)

    def test_a_password_answer_in_the_clear_is_a_violation(self):
        self.ask(op="notify", kind="fetch-password", to=DEVICE.to_json())
        data, _, _, _ = record_of(self.receive())
        content = l.join_content(4, 6, yxwire.encode(yxwire.IntMap([(15, "pw")])))
        self.send(l.DATA, l.DataBody(data.packet_id, 1, l.RESPONSE, None, [], content).to_bytes(), source=DEVICE,
                  destination=CONNECTOR)
        self.assertEqual(self.wait(kind="password")["password"], "pw")
        self.assertTrue(any("without encryption" in v["what"] for v in self.violations()))


class DirectoryAnswers(unittest.TestCase):
    def test_each_request_gets_its_answer(self):
        directory = yxdirectory.Directory()
        directory.services["mail"] = (0x1A2B3C, 0x40000011)
        directory.urls["https://e/"] = ""
        directory.details[19] = 4711
        lookup = yxwire.IntMap([(10, yxwire.Short(2)), (11, "mail")])
        rows = ((3, lookup, [(16, yxwire.Int(0x1A2B3C)), (17, yxwire.Int(0x40000011)), (10, yxwire.Short(2))]),
                (3, yxwire.IntMap([(10, yxwire.Short(2)), (11, "none")]), "404"),
                (23, yxwire.IntMap([(24, "https://x/"), (0x10280B, yxwire.Short(1))]), [(24, "https://x/")]),
                (23, yxwire.IntMap([(24, "https://e/"), (0x10280B, yxwire.Short(1))]), [(24, "")]),
                (29, yxwire.IntMap([(79, yxwire.Short(19))]), [(80, yxwire.Int(4711))]),
                (15, yxwire.IntMap([(12, "a@b")]), []),
                (1, yxwire.IntMap([(81, False)]), [(36, ["c"]), (87, [])]))
        directory.connectors = ["c"]
        for command, record, expected in rows:
            with self.subTest(command=command, record=record):
                answer = directory.answer(command, record)
                if isinstance(expected, str):
                    self.assertEqual(get(answer, 1).code, int(expected))
                else:
                    self.assertEqual(answer.entries, expected)
        directory.switch("error", 310)
        self.assertEqual(get(directory.answer(3, lookup), 1).code, 310)
        directory.switch("hold")
        self.assertIsNone(directory.answer(3, lookup))
        with self.assertRaises(ValueError):
            directory.switch("later")

    def test_requests_are_judged_by_their_keys_and_types(self):
        rows = ((3, yxwire.IntMap([(10, yxwire.Short(2)), (11, "mail")]), []),
                (3, yxwire.IntMap([(10, yxwire.Int(2)), (11, "mail")]), ["key 10"]),
                (1, yxwire.IntMap([(81, False)]), []),
                (1, yxwire.IntMap([(81, False), (21, "x")]), ["key 21"]),
                (29, yxwire.IntMap([(16, yxwire.Int(1)), (17, yxwire.Int(2)), (30, yxwire.Short(0))]), ["key 79"]),
                (17, yxwire.IntMap([]), []),
                (17, yxwire.IntMap([(0x10100E, yxwire.Short(993)), (0x101005, "imap.test")]), []),
                (17, yxwire.IntMap([(0x10100E, yxwire.Int(993))]), ["key 1052686"]),
                (99, yxwire.IntMap([]), ["command 99"]))
        for command, record, wrong in rows:
            with self.subTest(command=command, record=record):
                problems = yxdirectory.Directory.problems(command, record)
                self.assertEqual(len(problems), len(wrong), problems)
                for what, problem in zip(wrong, problems):
                    self.assertIn(what, problem)


class DirectoryThroughTheRelay(RelayCase):
    def test_a_lookup_is_answered_from_the_relays_address(self):
        self.assertTrue(self.ask(op="directory", services={"mail": [0x1A2B3C, 0x40000011]})["ok"])
        content = l.join_content(2, 3, yxwire.encode(yxwire.IntMap([(10, yxwire.Short(2)), (11, "mail")])))
        self.send(l.DATA, l.DataBody(3, 1, l.REQUEST, None, [], content).to_bytes(), source=DEVICE)
        unit = self.receive()
        data, c, k, record = record_of(unit)
        self.assertEqual((c, k, data.flags, data.packet_id, unit.header.source), (2, 4, l.RESPONSE, 3, RELAY))
        self.assertEqual(get(record, 17), yxwire.Int(0x40000011))
        self.assertNoViolation()
        self.assertFalse(self.ask(op="directory", mode="sometimes")["ok"])

    def test_a_brand_fetch_is_refused_with_the_nack_it_was_told(self):
        self.assertTrue(self.ask(op="directory", mode="nack", error=28)["ok"])
        content = l.join_content(2, 33, yxwire.encode(yxwire.IntMap([(5, "brand-a")])))
        self.send(l.DATA, l.DataBody(9, 1, l.REQUEST, None, [], content).to_bytes(), source=DEVICE)
        unit = self.receive()
        self.assertEqual(unit.header.opcode, l.NACK)
        entry, = l.parse_nack(unit.body)
        self.assertEqual((entry.packet_id, entry.reason), (9, 28))
        self.assertNoViolation()


class ConnectorState(unittest.TestCase):
    def test_a_connectors_keys_and_links_survive_a_restart(self):
        with tempfile.TemporaryDirectory() as state:
            first = yxconnector.Connectors(VALUES, state, lambda n: bytes([7]) * n)
            public = yxprov.public_bytes(first.long_term(0x40000010))
            first.keep(0x40000010, 0x80000100, 2, bytes(16), [32, 64, 97])
            again = yxconnector.Connectors(VALUES, state, lambda n: bytes([9]) * n)
            self.assertEqual(yxprov.public_bytes(again.long_term(0x40000010)), public)
            self.assertEqual(again.agreed(0x40000010, 0x80000100, 2), (bytes(16), [32, 64, 97]))
            self.assertIsNone(again.agreed(0x40000010, 0x80000100, 3))


if __name__ == "__main__":
    unittest.main()
