"""The ping server and the upgrade service: their answers by the switch, the records' keys
judged, and both answered through the relay."""

import unittest

from tests.test_relay import RelayCase
from yxrelay import yxcodecs, yxlink as l, yxping, yxupgrade, yxwire
from yxrelay.yxlink import Address

PING_ENGINE = Address.of(0x1A2B3C, 0x80000100, 252)
PING_PEER = Address.of(0x1A2B3C, 0x40000020, 0)
UPGRADE_SERVICE = Address.of(0x1A2B3C, 7, 0)


def registration(description="app", key="k1"):
    return yxwire.IntMap([(20, description), (15, key), (88, "c"), (91, "d"), (92, "e")])


def unregistration(description="app", key="k1"):
    return yxwire.IntMap([(20, description), (15, key), (88, "c"), (92, "e")])


def version(*fields):
    return yxwire.IntMap([(i, yxwire.Int(v)) for i, v in enumerate(fields)])


def check(silent=False):
    return yxwire.IntMap([(1, version(4, 2, 17, 3)), (2, version(1, 0, 5, 0)), (3, "vorn"), (4, "p"), (5, "en"),
                          (6, silent)])


class PingServer(unittest.TestCase):
    def test_registrations_are_answered_by_the_switch_and_kept_once(self):
        server = yxping.PingServer()
        self.assertEqual(server.answer(registration()), ("response", yxwire.IntMap([])))
        server.answer(registration())
        self.assertEqual(server.report()["registrations"], [["app", "k1"]], "kept once")
        rows = (("refused", dict(mode="error", error=321), 321, None),
                ("redirected", dict(mode="error", error=308, instance=9), 308, yxwire.Short(9)))
        for name, switch, code, instance in rows:
            with self.subTest(name):
                server.switch(**switch)
                kind, record = server.answer(registration("other"))
                self.assertEqual(kind, "response")
                self.assertEqual(yxping.field(record, 1).code, code)
                self.assertEqual(yxping.field(record, 30), instance)
        server.switch("nack", reason=23)
        self.assertEqual(server.answer(registration()), ("nack", 23))
        server.switch("silent")
        self.assertIsNone(server.answer(registration()))
        server.unregister(unregistration())
        self.assertEqual(server.report()["registrations"], [])
        with self.assertRaises(ValueError):
            server.switch("later")

    def test_the_records_keys_are_judged(self):
        self.assertEqual(yxping.PingServer.problems(1, registration()), [])
        self.assertEqual(yxping.PingServer.problems(3, unregistration()), [])
        self.assertTrue(any("91" in p for p in yxping.PingServer.problems(3, registration())))
        self.assertTrue(any("91" in p for p in yxping.PingServer.problems(1, unregistration())))
        self.assertTrue(yxping.PingServer.problems(1, yxwire.Int(1)))

    def test_a_ping_message_lists_its_packages(self):
        message = yxping.ping_message([("app", "k1"), None])
        packages = yxping.field(message, yxping.PACKAGE_LIST)
        self.assertEqual(yxping.field(packages[0], yxping.PACKAGE_KEY), "k1")
        self.assertEqual(packages[1], "not a package")


class UpgradeService(unittest.TestCase):
    def test_checks_are_judged_and_answered_as_scripted(self):
        service = yxupgrade.UpgradeService()
        self.assertEqual(service.problems(check()), [])
        self.assertEqual(service.answer(check()), ("response", yxwire.IntMap([])), "no script: no update")
        scripted = yxwire.IntMap([(3, yxwire.Int(1))])
        service.switch("answer", response=scripted)
        self.assertEqual(service.answer(check()), ("response", scripted))
        service.switch("nack", reason=18)
        self.assertEqual(service.answer(check()), ("nack", 18))
        service.switch("silent")
        self.assertIsNone(service.answer(check()))
        self.assertEqual(len(service.checks), 4)
        broken = yxwire.IntMap([(1, version(4, 2)), (2, yxwire.Int(1)), (3, "v"), (5, "en"), (6, yxwire.Int(0))])
        problems = service.problems(broken)
        for what in ("binary version has keys", "brand version is not a map", "key 4", "key 6"):
            self.assertTrue(any(what in p for p in problems), (what, problems))


class ThroughTheRelay(RelayCase):
    def answer_to(self, packet_id):
        unit = self.receive()
        data = l.DataBody.parse(unit.body)
        content, command, payload = l.split_content(data.encoded)
        self.assertEqual(data.packet_id, packet_id)
        return unit, content, command, yxwire.decode(payload)[0]

    def test_a_registration_of_the_ping_account_is_the_ping_servers(self):
        content = l.join_content(4, 1, yxwire.encode(registration()))
        self.send(l.DATA, l.DataBody(5, 1, l.REQUEST, None, [], content).to_bytes(), source=PING_ENGINE,
                  destination=PING_PEER)
        unit, content_id, command, record = self.answer_to(5)
        self.assertEqual((content_id, command), (4, 2))
        self.assertEqual((unit.header.source, unit.header.destination), (PING_PEER, PING_ENGINE))
        self.assertIsNone(yxping.field(record, 1))
        self.assertEqual(self.wait(kind="ping-register")["answer"], "response")
        self.assertEqual(self.ask(op="ping-server")["registrations"], [["app", "k1"]])
        self.send(l.DATA, l.DataBody(6, 1, l.ACK_REQUESTED, None, [],
                                     l.join_content(4, 3, yxwire.encode(unregistration()))).to_bytes(),
                  source=PING_ENGINE, destination=PING_PEER)
        self.wait(kind="ping-unregister")
        self.assertEqual(self.ask(op="ping-server")["registrations"], [])
        self.assertNoViolation()

    def test_a_check_is_answered_from_the_upgrade_service(self):
        scripted = yxwire.IntMap([(1, version(4, 3, 0, 0)), (3, yxwire.Int(2)), (4, [yxwire.Long(77)])])
        self.assertTrue(self.ask(op="upgrade", response=yxwire.to_json(scripted))["ok"])
        self.send(l.DATA, l.DataBody(9, 1, l.REQUEST, None, [], l.join_content(7, 1, yxwire.encode(check(True))))
                  .to_bytes(), destination=UPGRADE_SERVICE)
        unit, content_id, command, record = self.answer_to(9)
        self.assertEqual((content_id, command), (7, 2))
        self.assertEqual(unit.header.source, UPGRADE_SERVICE)
        self.assertEqual(record, scripted)
        self.assertIs(self.wait(kind="upgrade-check")["silent"], True)
        self.assertEqual(len(self.ask(op="upgrade")["checks"]), 1)
        self.assertFalse(self.ask(op="upgrade", mode="maybe")["ok"])
        self.assertNoViolation()

    def test_a_check_under_the_relays_chain_is_judged_and_answered_with_it(self):
        # The engine takes the relay's endpoint for the upgrade service's host, at its own NOC.
        key = bytes(range(16))
        self.ask(op="endpoint", key=key.hex(), chain=[32, 64])
        for packet_id, service in enumerate((UPGRADE_SERVICE, Address.of(15, 7, 0)), 9):
            with self.subTest(service=service):
                content = l.join_content(7, 1, yxwire.encode(check()))
                self.send(l.DATA, l.DataBody(packet_id, 1, l.REQUEST, None, [64, 32],
                                             yxcodecs.encode_chain([32, 64], key, content)).to_bytes(),
                          destination=service)
                data = l.DataBody.parse(self.receive().body)
                self.assertEqual(data.descriptor, [64, 32])
                answer = yxcodecs.decode_chain(data.descriptor, key, data.encoded)
                self.assertEqual(l.split_content(answer)[:2], (7, 2))
        self.assertNoViolation()


if __name__ == "__main__":
    unittest.main()
