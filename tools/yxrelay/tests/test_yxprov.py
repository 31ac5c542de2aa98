"""The relay's provisioning against an engine stand-in written from the protocol text: the
challenge at accept, the key-agreement registration and its key, the challenge answer on
the stored key after a restart, and the refusals the switches and wrong answers draw."""

import os
import shutil
import tempfile

from cryptography.hazmat.primitives.asymmetric.x25519 import X25519PrivateKey

from tests.test_relay import INSTALLATION, RELAY, RelayCase
from yxrelay import yxcodecs, yxlink as l, yxprofile, yxprov, yxwire
from yxrelay.yxlink import Address

VALUES = yxcodecs.load_installation(INSTALLATION)
UNREGISTERED = Address.of(15, 0, 0)
DEVICE_CODECS = [32, 64, 96, 97]


def device_profile():
    return yxwire.IntMap([(yxprofile.KEY_TYPE, yxwire.Short(yxprofile.TYPE_DEVICE)),
                          (yxprofile.KEY_CODECS, [yxwire.Short(c) for c in DEVICE_CODECS])])


def record_of(unit):
    data = l.DataBody.parse(unit.body)
    content, command, payload = l.split_content(data.encoded)
    return data, content, command, yxwire.decode(payload)[0]


def get(record, key):
    return yxprov.field(record, key)


class Intersection(RelayCase):
    def test_the_chain_keeps_one_codec_a_class_in_their_order(self):
        rows = (([32, 64, 97, 96], [32, 64, 96, 97], [32, 64, 97]),
                ([32, 64, 96, 97], [97, 96, 64, 32], [32, 64, 96]),
                ([64, 32], [32], [32]),
                ([], [32, 64], []))
        for theirs, own, chain in rows:
            with self.subTest(theirs=theirs, own=own):
                self.assertEqual(yxprov.codec_intersection(theirs, own), chain)


class Registration(RelayCase):
    extra_options = ("--challenge", "valid")

    @classmethod
    def setUpClass(cls):
        cls.state = tempfile.mkdtemp()
        cls.extra_options = ("--challenge", "valid", "--state", cls.state)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.state)

    def setUp(self):
        for name in os.listdir(self.state):
            os.remove(os.path.join(self.state, name))
        super().setUp()

    def challenge(self):
        unit = self.receive()
        data, content, command, record = record_of(unit)
        self.assertEqual((unit.header.source, unit.header.destination), (RELAY, UNREGISTERED))
        self.assertEqual((content, command, data.descriptor), (1, 1, []))
        challenge = get(record, yxprov.KEY_CHALLENGE)
        self.assertEqual(len(challenge), 32)
        return challenge

    def register(self, challenge, proof=None, packet_id=1):
        self.device = X25519PrivateKey.generate()
        self.ephemeral = X25519PrivateKey.generate()
        proof = yxcodecs.encrypt_blob(VALUES["engine_key"], challenge) if proof is None else proof
        record = yxwire.IntMap([(6, yxprov.public_bytes(self.device)), (7, yxprov.public_bytes(self.ephemeral)),
                                (19, yxcodecs.encrypt_blob(VALUES["engine_key"], yxwire.encode(device_profile()))),
                                (3, proof)])
        content = l.join_content(1, 4, yxwire.encode(record))
        self.send(l.DATA, l.DataBody(packet_id, 1, l.REQUEST, None, [], content).to_bytes(), source=UNREGISTERED)
        return self.receive()

    def test_a_registration_agrees_the_key_both_sides_derive(self):
        challenge = self.challenge()
        unit = self.register(challenge)
        data, content, command, record = record_of(unit)
        self.assertEqual((content, command, data.flags, data.packet_id), (1, 5, l.RESPONSE, 1))
        self.assertEqual(unit.header.destination, Address.of(0x1A2B3C, 0x80000100, 0))
        static = yxprov.agree(self.device, get(record, 6))
        ephemeral = yxprov.agree(self.ephemeral, get(record, 7))
        key = yxcodecs.derive_aes_key(ephemeral, static)
        registered = self.wait(kind="registered")
        self.assertEqual((registered["key"], registered["host"], registered["chain"]), (key.hex(), 0x80000100, [32, 64, 97]))
        profile = yxwire.decode(yxcodecs.decrypt_blob(VALUES["engine_key"], get(record, 19)))[0]
        self.assertEqual(yxprov.profile_codecs(profile), [32, 64, 97, 96])
        self.assertNoViolation()

    def test_a_predefined_service_registers_under_the_engine_key(self):
        challenge = self.challenge()
        for packet_id, (name, proof, answered) in enumerate(
                (("a wrong proof", yxcodecs.encrypt_blob(VALUES["engine_key"], bytes(32)), 8),
                 ("the challenge", yxcodecs.encrypt_blob(VALUES["engine_key"], challenge), 7)), 1):
            with self.subTest(name):
                record = yxwire.IntMap([(3, proof), (19, yxcodecs.encrypt_blob(VALUES["engine_key"],
                                                                                yxwire.encode(device_profile())))])
                content = l.join_content(1, 6, yxwire.encode(record))
                self.send(l.DATA, l.DataBody(packet_id, 1, l.REQUEST, None, [], content).to_bytes(),
                          source=UNREGISTERED)
                unit = self.receive()
                _, content, command, answer = record_of(unit)
                self.assertEqual((content, command), (1, answered))
        self.assertEqual(unit.header.destination, Address.of(0x1A2B3C, 0x80000100, 0))
        self.assertEqual(yxprov.profile_codecs(yxwire.decode(yxcodecs.decrypt_blob(VALUES["engine_key"],
                                                                                  get(answer, 19)))[0]),
                         [32, 64, 97, 96])
        registered = self.wait(kind="registered")
        self.assertEqual(registered["key"], VALUES["engine_key"].hex())
        self.assertNoViolation()

    def test_a_restarted_relay_takes_the_answer_under_the_stored_key_and_refuses_a_wrong_one(self):
        self.register(self.challenge())
        key = bytes.fromhex(self.wait(kind="registered")["key"])
        device = Address.of(0x1A2B3C, 0x80000100, 0)
        for proof_key, ok in ((key, True), (bytes(16), False)):
            with self.subTest(ok=ok):
                self.tearDown()
                super().setUp()  # the same state folder
                challenge = self.challenge()
                answer = yxcodecs.challenge_answer(proof_key, VALUES["challenge_label"], challenge)
                content = l.join_content(1, 2, yxwire.encode(yxwire.IntMap([(3, answer)])))
                # Unencrypted, through the device chain's codecs that need no key.
                encoded = yxcodecs.encode_chain([32], b"", content)
                self.send(l.DATA, l.DataBody(1, 1, 0, None, [32], encoded).to_bytes(), source=device)
                self.assertEqual(self.wait(kind="challenge-answer")["ok"], ok)
                if not ok:
                    _, content, command, _ = record_of(self.receive())
                    self.assertEqual((content, command), (1, 10))
                    self.assertEqual(len(self.violations()), 1)

    def test_switches_and_a_wrong_proof_draw_their_refusals(self):
        rows = (({"registration": "invalid"}, None, 8),
                ({"registration": "error", "error": 106}, None, 5),
                ({}, b"\0" * 48, 8))
        for switch, proof, command in rows:
            with self.subTest(switch=switch, proof=proof is not None):
                self.tearDown()
                super().setUp()
                challenge = self.challenge()
                if switch:
                    self.assertTrue(self.ask(op="switch", **switch)["ok"])
                _, content, got, record = record_of(self.register(challenge, proof))
                self.assertEqual((content, got), (1, command))
                if command == 5:
                    self.assertEqual(get(record, 1).code, 106)

    def test_a_tampered_answer_replaces_or_leaves_out_its_entries(self):
        challenge = self.challenge()
        tamper = {"6": {"t": "blob", "v": "00" * 32}, "19": None, "40": {"t": "int", "v": 1}}
        self.assertTrue(self.ask(op="switch", registration="accept", tamper=tamper)["ok"])
        _, content, command, record = record_of(self.register(challenge))
        self.assertEqual((content, command), (1, 5))
        self.assertEqual(get(record, 6), bytes(32))
        self.assertIsNone(get(record, 19))
        self.assertEqual(get(record, 40), yxwire.Int(1))
        self.assertEqual(len(get(record, 7)), 32, "what is not tampered stays")

    def test_bad_switches_are_refused(self):
        for switch in ({"challenge": "maybe"}, {"registration": "later"},
                       {"registration": "accept", "tamper": [6]},
                       {"registration": "accept", "tamper": {"six": None}}):
            with self.subTest(switch=switch):
                self.assertFalse(self.ask(op="switch", **switch)["ok"])


class ConnectorKey(RelayCase):
    # RFC 7748, section 6.1.
    ALICE = bytes.fromhex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a")
    BOB = bytes.fromhex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb")
    SHARED = bytes.fromhex("4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742")
    DEVICE, CONNECTOR = (0x1A2B3C, 0x80000100, 2), (0x1A2B3C, 0x40000010, 0)

    def test_the_key_is_the_derivation_over_both_secrets_and_the_requester_then_the_responder(self):
        self.assertEqual(yxprov.agree(X25519PrivateKey.from_private_bytes(self.ALICE),
                                      yxprov.public_bytes(X25519PrivateKey.from_private_bytes(self.BOB))), self.SHARED)
        device_static, device_ephemeral = X25519PrivateKey.generate(), X25519PrivateKey.generate()
        ephemeral = X25519PrivateKey.generate()
        key = yxprov.connector_key(self.ALICE, yxprov.private_bytes(ephemeral), yxprov.public_bytes(device_static),
                                   yxprov.public_bytes(device_ephemeral), self.DEVICE, self.CONNECTOR)
        # The device's side: its own secrets, the same inputs in the same order.
        device_side = yxcodecs.derive_aes_key(
            device_ephemeral.exchange(ephemeral.public_key()),
            device_static.exchange(X25519PrivateKey.from_private_bytes(self.ALICE).public_key()),
            bytes.fromhex("1a2b3c0280000100"), bytes.fromhex("1a2b3c0040000010"))
        self.assertEqual(key, device_side)
        swapped = yxprov.connector_key(self.ALICE, yxprov.private_bytes(ephemeral), yxprov.public_bytes(device_static),
                                       yxprov.public_bytes(device_ephemeral), self.CONNECTOR, self.DEVICE)
        self.assertNotEqual(swapped, key, "who asked is part of the key")

    def test_a_device_key_that_agrees_nothing_gives_no_key(self):
        good = yxprov.public_bytes(X25519PrivateKey.generate())
        for name, static, ephemeral in (("low order static", bytes(32), good), ("short ephemeral", good, good[:31])):
            with self.subTest(name):
                self.assertIsNone(yxprov.connector_key(self.ALICE, self.BOB, static, ephemeral, self.DEVICE,
                                                       self.CONNECTOR))

    def test_the_command_prints_the_public_keys_and_the_key(self):
        import contextlib
        import io
        import json
        device = yxprov.public_bytes(X25519PrivateKey.from_private_bytes(self.BOB))
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            code = yxprov.main(["connector-key", self.ALICE.hex(), self.BOB.hex(), device.hex(), device.hex(),
                                "1a2b3c:80000100:2", "1a2b3c:40000010:0"])
        self.assertEqual(code, 0)
        printed = json.loads(out.getvalue())
        self.assertEqual(printed["static_public"], yxprov.public_bytes(X25519PrivateKey.from_private_bytes(self.ALICE)).hex())
        self.assertEqual(printed["ephemeral_public"], device.hex())
        expected = yxprov.connector_key(self.ALICE, self.BOB, device, device, self.DEVICE, self.CONNECTOR)
        self.assertEqual(printed["key"], expected.hex())
