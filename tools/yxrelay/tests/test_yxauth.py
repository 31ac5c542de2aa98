"""The relay's authentication service: each login's answer by the accounts and the switch,
the login record's keys judged, and a login answered through the relay."""

import unittest

from tests.test_relay import ENGINE, RelayCase
from yxrelay import yxauth, yxlink as l, yxwire
from yxrelay.yxlink import Address

CONNECTOR = Address.of(0x1A2B3C, 0x40000010, 0)


def login(user="user", password="secret", scope=3):
    return yxwire.IntMap([(20, user), (15, password), (10, yxwire.Short(scope)), (0x101011, True)])


def get(record, key):
    return yxauth.field_of(record, key)


class Logins(unittest.TestCase):
    def setUp(self):
        self.auth = yxauth.Authentication()
        self.auth.set_account("user", "secret", [1, 4], yxwire.IntMap([(1, yxwire.Int(9))]), True)
        self.auth.set_account("other", "pass")

    def test_each_login_is_answered_by_its_account_and_the_switch(self):
        rows = (("known", "answer", 0, login(), None, 1),
                ("a second account", "answer", 0, login("other", "pass"), None, 2),
                ("the first again keeps its instance", "answer", 0, login(), None, 1),
                ("a wrong password", "answer", 0, login(password="guess"), 300, None),
                ("an unknown user", "answer", 0, login("nobody"), 300, None),
                ("an error the test picks", "error", 105, login(), 105, None),
                ("a redirect carries the instance", "error", 308, login(), 308, 1))
        for name, mode, error, record, code, instance in rows:
            with self.subTest(name):
                self.auth.switch(mode, error)
                answer = self.auth.login(record)
                self.assertEqual(get(answer, 1).code if code else None, code)
                self.assertEqual(get(answer, 30), yxwire.Short(instance) if instance else None)
        self.auth.switch("answer")
        answer = self.auth.login(login())
        self.assertEqual(get(answer, 53), [yxwire.Short(1), yxwire.Short(4)])
        self.assertEqual(get(answer, 67), yxwire.IntMap([(1, yxwire.Int(9))]))
        self.assertIs(get(answer, 66), True)

    def test_a_held_login_is_answered_by_none(self):
        self.assertIsNone(self.auth.login(login()), "held until switched")
        self.auth.switch("answer")
        self.auth.switch("hold")
        self.assertIsNone(self.auth.login(login()))
        with self.assertRaises(ValueError):
            self.auth.switch("later")

    def test_the_login_records_keys_are_judged(self):
        self.assertEqual(self.auth.problems(login()), [])
        rows = (("no user", yxwire.IntMap([(15, "p"), (10, yxwire.Short(1)), (0x101011, True)]), "key 20"),
                ("a scope of another type", yxwire.IntMap([(20, "u"), (15, "p"), (10, yxwire.Int(1)), (0x101011, True)]),
                 "key 10"),
                ("no constant", yxwire.IntMap([(20, "u"), (15, "p"), (10, yxwire.Short(1))]), "0x101011"),
                ("not a map", yxwire.Int(1), "key 20"))
        for name, record, what in rows:
            with self.subTest(name):
                problems = self.auth.problems(record)
                self.assertTrue(any(what in p for p in problems), problems)


class LoginThroughTheRelay(RelayCase):
    def test_a_login_is_answered_from_where_it_went_unless_held(self):
        self.assertTrue(self.ask(op="account", user="user", password="secret", services=[1])["ok"])
        for packet_id, mode in ((5, "answer"), (6, "hold")):
            with self.subTest(mode):
                self.assertTrue(self.ask(op="login", mode=mode)["ok"])
                content = l.join_content(4, 1, yxwire.encode(login()))
                self.send(l.DATA, l.DataBody(packet_id, 1, l.REQUEST, None, [], content).to_bytes(),
                          destination=CONNECTOR)
                self.assertEqual(self.wait(kind="login", held=mode == "hold")["user"], "user")
        self.send(l.PING, l.PingBody(1, 0).to_bytes())
        unit = self.receive()
        data = l.DataBody.parse(unit.body)
        content, command, payload = l.split_content(data.encoded)
        self.assertEqual((content, command, data.flags, data.packet_id), (4, 2, l.RESPONSE, 5))
        self.assertEqual((unit.header.source, unit.header.destination), (CONNECTOR, ENGINE))
        self.assertEqual(get(yxwire.decode(payload)[0], 30), yxwire.Short(1))
        self.assertEqual(self.receive().header.opcode, l.PING, "nothing for the held login")
        self.assertNoViolation()

    def test_bad_account_and_login_requests_are_refused(self):
        for request in ({"op": "account", "user": "u"}, {"op": "account", "user": "u", "password": "p", "services": "1"},
                        {"op": "login", "mode": "maybe"}):
            with self.subTest(request=request):
                self.assertFalse(self.ask(**request)["ok"])


if __name__ == "__main__":
    unittest.main()
