"""The client's judge: each deviation of a packet or its framing is a violation."""

import asyncio
import unittest

from yxipc import binary, client
from yxipc.client import KEY_CONNECTION, KEY_ECHO, Client, Connection, encode, request
from yxipc.values import to_xml


def response(ipc_id=1, token=2, err=None, extra=()):
    value = request("Event.GetFilter", {"t": "list", "v": []}, ipc_id, token, kind=1, extra=extra)
    value["v"].append({"key": 1077263, "name": "ipc_result",
                       "v": {"t": "err", "v": err if err is not None else {"code": 0, "result": 0}}})
    return value


class JudgeTest(unittest.TestCase):
    def setUp(self):
        self.loop = asyncio.new_event_loop()
        asyncio.set_event_loop(self.loop)
        self.client = Client()

    def tearDown(self):
        self.loop.close()

    def judged(self, framing, data, asked=((1, 2),)):
        connection = Connection(self.client, 1, framing, None, None)
        for ipc_id, token in asked:
            connection.asked[(ipc_id, token)] = "Event.GetFilter"
        buffer = bytearray(data)
        while connection.take(buffer):
            pass
        return [v["what"] for v in self.client.violations]

    def test_a_sound_answer_passes_in_both_framings(self):
        for framing in ("binary", "xml"):
            self.client.violations.clear()
            self.assertEqual(self.judged(framing, encode(response(), framing)), [], framing)

    def test_texts_of_blanks_are_values_not_layout(self):
        for text in (" ", "  ", " a ", "\t"):
            value = response(extra=[{"key": 1077264, "v": {"t": "string", "v": text}}])
            self.client.violations.clear()
            self.assertEqual(self.judged("xml", encode(value, "xml")), [], repr(text))
        laid_out = client.DECLARATION + to_xml(response()).replace("><yx-entry", "> <yx-entry", 1).encode() + b"\0"
        self.client.violations.clear()
        self.assertIn("whitespace or line breaks between elements", self.judged("xml", laid_out))

    def test_each_deviation_is_a_violation(self):
        frame = encode(response(), "binary")
        rows = [
            ("binary", frame[:2] + b"\x09\x00" + frame[4:], "binary frame: header length 9"),
            ("binary", frame[1:2] + frame[0:1] + frame[2:], "binary frame: magic 0x377a"),
            ("binary", client.faulty(frame, "long"), "binary frame: object of"),
            ("xml", encode(response(err={"code": 0, "result": 0, "desc": "fine"}), "xml"),
             "a success with a description"),
            ("xml", encode(response(extra=[{"key": KEY_CONNECTION, "v": {"t": "int", "v": 5}}]), "xml"),
             "the receiving connection's key sent back"),
            ("xml", encode(response(ipc_id=9), "xml"), "a response to no request"),
            ("xml", to_xml(response()).encode() + b"\0", "the document does not start with the declaration"),
            ("xml", client.DECLARATION + b"\n" + to_xml(response()).encode() + b"\0",
             "whitespace or line breaks between elements"),
            ("xml", client.DECLARATION + to_xml(response()).replace('key-name="ipc_id"', "").encode() + b"\0",
             "key 1077260 written with key-name None"),
            ("xml", client.DECLARATION + b"<!DOCTYPE a><yx-int-map/>\0", "document:"),
            ("xml", client.DECLARATION + to_xml(response(err={"code": 101, "result": -1073676286}))
             .replace('result="-1073676286"', 'result="3221291010"').encode() + b"\0",
             "a number its type cannot hold: error result 3221291010"),
            ("xml", client.DECLARATION + to_xml(response(ipc_id=1)).replace("<yx-int>1<", "<yx-int>4294967297<")
             .encode() + b"\0", "a number its type cannot hold: int 4294967297"),
        ]
        for framing, data, what in rows:
            self.client.violations.clear()
            found = self.judged(framing, data)
            self.assertTrue(any(v.startswith(what) for v in found), (what, found))

    def test_a_second_answer_to_one_request_is_a_violation(self):
        data = encode(response(), "xml")
        self.assertIn("a response to no request", self.judged("xml", data + data))

    def test_the_echoed_key_has_no_name(self):
        named = to_xml(response(extra=[{"key": KEY_ECHO, "v": {"t": "int", "v": 3}}]))
        named = named.replace('<yx-entry key="%d">' % KEY_ECHO, '<yx-entry key="%d" key-name="x">' % KEY_ECHO)
        found = self.judged("xml", client.DECLARATION + named.encode() + b"\0")
        self.assertIn("key %d written with key-name 'x'" % KEY_ECHO, found)


class BinaryFormTest(unittest.TestCase):
    def test_frames_round_trip(self):
        value = request("IM.Send", {"t": "list", "v": [{"t": "short", "v": 3}, {"t": "string", "v": "é"}]}, 4, 5)
        frame = binary.frame(value)
        self.assertEqual(frame[:4], b"\x37\x7a\x08\x00")
        self.assertEqual(binary.split_frame(frame, 1 << 24), (client.unnamed(value), len(frame)))
        self.assertIsNone(binary.split_frame(frame[:-1], 1 << 24))


if __name__ == "__main__":
    unittest.main()
