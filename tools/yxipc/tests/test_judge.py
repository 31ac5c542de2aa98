"""The fake engine's own parts against the protocol text: typed values in XML, the table
check of every request, and the event filter's signatures."""

import unittest

from yxipc import tables
from yxipc.filters import EventFilter, signature
from yxipc.values import BadDocument, parse_document, to_xml


def v(t, value=None):
    return {"t": t} if value is None and t == "null" else {"t": t, "v": value}


class ValuesTest(unittest.TestCase):
    def test_values_round_trip_through_their_xml(self):
        cases = [
            v("null"),
            v("bool", True),
            v("bool", False),
            v("short", -2),
            v("int", 2147483647),
            v("long", -9223372036854775808),
            v("string", "a<b & \"c\" 'd' \u00e9\U0001F600"),
            v("string", ""),
            v("date-time", 4102444800000),
            v("list", [v("short", 1), v("list", [])]),
            v("int-map", [{"key": 1077258, "name": "ipc_cmd", "v": v("string", "IM.Send")},
                          {"key": 1077264, "v": v("int", 12)}]),
            v("err", {"code": 101, "result": -1073676286, "desc": "argument 1 cannot be null"}),
        ]
        for value in cases:
            with self.subTest(value=value):
                self.assertEqual(parse_document(to_xml(value).encode()), value)

    def test_escaping_follows_the_engine(self):
        self.assertEqual(to_xml(v("string", "a\r\nb\x01<")), "<yx-string>a&#13;&#10;b&lt;</yx-string>")
        self.assertEqual(to_xml(v("err", {"code": 1, "result": 0xC0010002})),
                         '<yx-err code="1" result="-1073676286"/>')

    def test_hostile_documents_are_refused(self):
        cases = {
            "not well-formed": b"<yx-int-map><yx-entry>",
            "entities": b'<!DOCTYPE x [<!ENTITY a "b">]><yx-string>&a;</yx-string>',
            "external entity": b'<!DOCTYPE x [<!ENTITY e SYSTEM "file:///etc/passwd">]><yx-string>&e;</yx-string>',
            "document type": b'<!DOCTYPE x SYSTEM "http://example.invalid/x.dtd"><yx-null/>',
            "not a number": b"<yx-int>12a</yx-int>",
        }
        for name, document in cases.items():
            with self.subTest(name):
                with self.assertRaises(BadDocument):
                    parse_document(document)


class TableCheckTest(unittest.TestCase):
    def test_requests_are_checked_as_the_engine_checks_them(self):
        send_ok = v("list", [v("short", 1), v("string", "amy"), v("string", "hi")])
        cases = [
            ("IM.Send", send_ok, None),
            ("IM.Send", v("list", [v("int", 1), v("string", "amy"), v("string", "hi")]),
             "argument 1 is the wrong type"),
            ("IM.Send", v("list", [v("short", 1), v("null"), v("string", "hi")]), "argument 2 cannot be null"),
            ("IM.Send", v("list", [v("short", 1), v("string", "a")]), "argument 3 cannot be null"),
            ("IM.Send", v("int-map", []), "arguments need to be passed as a list"),
            ("IM.SetPresence", v("list", [v("short", 1), v("short", 2), v("string", "")]), None),
            ("IM.GetRoster", v("list", [v("short", 1), v("string", "extra")]), None),
            ("IM.Nothing", v("list", []), "unknown function"),
            ("Event", v("list", []), "unknown function"),
            ("Mail.GetFolders", v("list", []), "No registered interface for function group 'Mail'"),
            ("Event.SetFilter", v("list", [v("list", [])]), None),
        ]
        for command, data, refusal in cases:
            with self.subTest(command=command, data=data):
                result = tables.check(command, data)
                self.assertEqual(result[2] if result else None, refusal)


class FilterTest(unittest.TestCase):
    def setUp(self):
        self.filter = EventFilter(lambda: [(1, [283]), (3, [256, 257])])

    def test_filters_expand_into_signatures(self):
        cases = [
            ("Event.DataChange/4/*/*/add", set()),
            ("Event.DataChange/4/1/256/add", {"Event.DataChange/4/1/256"}),
            ("Event.IMNewMessage/3/add", {"Event.IMNewMessage/3"}),
            ("Event.IMNewMessage/*/add", {"Event.IMNewMessage/1", "Event.IMNewMessage/3"}),
            ("Event.DataChange/1/*/*/add", {"Event.DataChange/1/1/283", "Event.DataChange/1/3/256",
                                            "Event.DataChange/1/3/257"}),
        ]
        for text, blocked in cases:
            with self.subTest(text):
                self.filter.blocked = set()
                self.assertTrue(self.filter.update(text))
                self.assertEqual(self.filter.blocked, blocked)

    def test_a_removal_after_a_wildcard_lets_one_signature_through(self):
        self.filter.update("Event.ClientNotification/*/add")
        self.filter.update("Event.ClientNotification/12/remove")
        self.assertIn("Event.ClientNotification/11", self.filter.blocked)
        self.assertNotIn("Event.ClientNotification/12", self.filter.blocked)
        self.assertNotIn("Event.ClientNotification/21", self.filter.blocked)
        self.assertFalse(self.filter.update("/add"))
        self.assertFalse(self.filter.update("nothing"))

    def test_event_signatures(self):
        data = v("int-map", [{"key": 1077272, "v": v("short", 3)}, {"key": 1077273, "v": v("short", 256)},
                             {"key": 1077277, "v": v("int", 2)}])
        self.assertEqual(signature("Event.DataChange", data), "Event.DataChange/2/3/256")
        self.assertEqual(signature("Event.IMNewMessage", data), "Event.IMNewMessage/3")
        self.assertEqual(signature("Event.Ping", data), "")


if __name__ == "__main__":
    unittest.main()
