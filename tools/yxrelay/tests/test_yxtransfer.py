"""The transfer peer against requests written from the protocol text: served objects, kept
uploads, each switch (error responses, NACK 65 above a size, NACK 21, silence and release)
and the report of requests in flight."""

import hashlib
import random
import unittest

from tests.test_relay import RelayCase, data_body
from yxrelay import yxlink as l, yxtransfer as t, yxwire
from yxrelay.yxwire import Error, Int, IntMap, Short, decode, encode


def request(identifier, **keys):
    record = IntMap([(t.KEY_CONTENT, Short(6)), (t.KEY_ID, identifier)])
    for name, value in keys.items():
        record.put(getattr(t, "KEY_" + name.upper()), value)
    # Through the wire form, as the relay sees it.
    return decode(encode(record))[0]


class TransferPeerTest(unittest.TestCase):
    def setUp(self):
        self.peer = t.TransferPeer()
        self.data = random.Random(72).randbytes(100000)
        self.peer.set_object("obj", "information", self.data)

    def test_a_download_served_chunk_by_chunk_is_the_object(self):
        kind, command, info = self.peer.answer(1, t.DOWNLOAD_INFO, request("obj"))
        self.assertEqual((kind, command), ("respond", 2))
        self.assertEqual(t.number(info, t.KEY_TOTAL), 100000)
        self.assertEqual(t.field(info, t.KEY_INFO), "information")
        got = b""
        while len(got) < len(self.data):
            _, command, chunk = self.peer.answer(2, t.DOWNLOAD_CHUNK,
                                                 request("obj", offset=Int(len(got)), length=Int(32768)))
            self.assertEqual(command, 5)
            got += t.field(chunk, t.KEY_DATA)
            self.assertEqual(t.field(chunk, t.KEY_LAST), len(got) == len(self.data))
        self.assertEqual(hashlib.sha256(got).digest(), hashlib.sha256(self.data).digest())

    def test_unknown_objects_and_bad_ranges_get_error_responses(self):
        for command, record, result in [
                (t.DOWNLOAD_INFO, request("none"), t.NOTHING_TO_DO),
                (t.DOWNLOAD_CHUNK, request("obj", offset=Int(-1), length=Int(10)), t.INVALID_PARAMETER),
                (t.DOWNLOAD_CHUNK, request("obj", offset=Int(200000), length=Int(10)), t.INVALID_PARAMETER),
                (t.UPLOAD_CHUNK, request("never", offset=Int(0), data=b"x"), t.INVALID_PARAMETER),
                # A device's total is not room to set aside: 2 GiB from one request is refused.
                (t.UPLOAD_INFO, request("huge", total=Int(0x7FFFFFFF), info="i"), t.INVALID_PARAMETER),
                (t.UPLOAD_INFO, request("over", total=Int(t.MAX_UPLOAD + 1), info="i"), t.INVALID_PARAMETER)]:
            kind, answer_command, answer = self.peer.answer(1, command, record)
            self.assertEqual(answer_command, command + 2)
            error = t.field(answer, t.KEY_ERROR)
            self.assertEqual((error.code, error.result), (100, result))
        self.assertEqual(self.peer.report()["uploads"], [], "no refused upload is kept")

    def test_uploads_are_kept_and_complete_once_every_byte_came(self):
        self.peer.answer(1, t.UPLOAD_INFO, request("up", total=Int(10), info="i"))
        self.peer.answer(2, t.UPLOAD_CHUNK, request("up", offset=Int(5), data=b"56789", total=Int(10), last=False))
        self.assertFalse(self.peer.report()["uploads"][0]["complete"])
        _, command, answer = self.peer.answer(3, t.UPLOAD_CHUNK,
                                              request("up", offset=Int(0), data=b"01234", total=Int(10), last=True))
        self.assertEqual(command, 14)
        report = self.peer.report()["uploads"][0]
        self.assertTrue(report["complete"])
        self.assertEqual(bytes.fromhex(report["data"]), b"0123456789")
        digested = self.peer.report(data=False)["uploads"][0]
        self.assertNotIn("data", digested)
        self.assertEqual(digested["sha256"], hashlib.sha256(b"0123456789").hexdigest())
        _, command, _ = self.peer.answer(4, t.UPLOAD_CHUNK, request("up", offset=Int(8), data=b"xyz"))
        self.assertEqual(command, 15, "past the declared total")

    def test_switches_refuse_hold_and_release(self):
        self.peer.nack65_above = 1024
        self.assertEqual(self.peer.answer(1, t.DOWNLOAD_CHUNK, request("obj", offset=Int(0), length=Int(2048))),
                         ("nack", 65))
        self.assertEqual(self.peer.answer(1, t.DOWNLOAD_CHUNK, request("obj", offset=Int(0), length=Int(1024)))[1], 5)
        self.peer.nack21 = 2
        for _ in range(2):
            self.assertEqual(self.peer.answer(2, t.DOWNLOAD_CHUNK,
                                              request("obj", offset=Int(0), length=Int(100)))[0], "nack")
        self.assertEqual(self.peer.answer(2, t.DOWNLOAD_INFO, request("obj"))[0], "respond", "info is never a chunk")
        self.peer.silent = True
        for packet in (5, 6, 7):
            self.assertIsNone(self.peer.answer(packet, t.DOWNLOAD_CHUNK,
                                               request("obj", offset=Int(packet * 100), length=Int(100))))
        flight = self.peer.report()["in_flight"]
        self.assertEqual([(f["packet_id"], f["offset"], f["length"]) for f in flight],
                         [(5, 500, 100), (6, 600, 100), (7, 700, 100)])
        released = self.peer.release()
        self.assertEqual([p for p, _ in released], [5, 6, 7])
        self.assertEqual(self.peer.report()["in_flight"], [])
        self.peer.silent = False
        self.peer.errors[t.UPLOAD_INFO] = Error(100, 0xC0010007)
        _, command, answer = self.peer.answer(9, t.UPLOAD_INFO, request("up", total=Int(1)))
        self.assertEqual((command, t.field(answer, t.KEY_ERROR).result), (12, 0xC0010007))


class TransferOverTheLink(RelayCase):
    """The engine's requests through the relay port: answered as responses of content 254 to
    the request's packet id, or refused with the switched NACK."""

    def request(self, packet_id, command, record):
        payload = l.join_content(t.CONTENT, command, yxwire.encode(record))
        self.send(l.DATA, data_body(packet_id, l.REQUEST, payload))

    def test_requests_are_answered_or_refused_as_switched(self):
        self.ask(op="endpoint", instance=1, key=bytes(16).hex(), chain=[])
        report = self.ask(op="transfer", objects=[{"id": yxwire.to_json("obj"), "info": yxwire.to_json("i"),
                                                   "data": b"0123456789".hex()}], nack65_above=4)
        self.assertEqual(report["in_flight"], [])
        self.request(1, t.DOWNLOAD_INFO, request("obj"))
        unit = self.receive()
        data = l.DataBody.parse(unit.body)
        content, command, payload = l.split_content(data.encoded)
        self.assertEqual((content, command), (t.CONTENT, 2))
        self.assertTrue(data.flags & l.RESPONSE)
        self.assertEqual(t.number(decode(payload)[0], t.KEY_TOTAL), 10)
        self.request(2, t.DOWNLOAD_CHUNK, request("obj", offset=Int(0), length=Int(8)))
        nack = self.receive()
        self.assertEqual(nack.header.opcode, l.NACK)
        self.assertEqual([(e.packet_id, e.reason) for e in l.parse_nack(nack.body)], [(2, 65)])
        self.ask(op="transfer", silent=True)
        self.request(3, t.DOWNLOAD_CHUNK, request("obj", offset=Int(4), length=Int(4)))
        self.wait(dir="link", kind="transfer", in_flight=1)
        flight = self.ask(op="transfer")["in_flight"]
        self.assertEqual([(f["packet_id"], f["offset"], f["length"]) for f in flight], [(3, 4, 4)])
        # Released, the held request is answered to its packet id, as it would have been.
        report = self.ask(op="transfer", silent=False, release=True)
        self.assertEqual((report["released"], report["in_flight"]), (1, []))
        data = l.DataBody.parse(self.receive().body)
        content, command, payload = l.split_content(data.encoded)
        self.assertEqual((data.packet_id, content, command), (3, t.CONTENT, t.DOWNLOAD_CHUNK + 1))
        self.assertEqual(t.field(decode(payload)[0], t.KEY_DATA), b"4567")
        self.assertEqual(self.ask(op="transfer", release=True)["released"], 0)
        self.assertNoViolation()

    def test_the_devices_answers_to_pushed_objects_are_logged(self):
        self.ask(op="endpoint", instance=1, key=bytes(16).hex(), chain=[])
        self.send(l.PING, l.PingBody(1, 0).to_bytes())
        self.receive()
        push = request("pushed", total=Int(3), info="i")
        packet_id = self.ask(op="data", content=t.CONTENT, command=t.UPLOAD_INFO, flags=l.REQUEST,
                             record=yxwire.to_json(push))["packet_id"]
        self.receive()
        answer = IntMap([(t.KEY_CONTENT, Short(6)), (t.KEY_ERROR, Error(100, 0xC0010007))])
        payload = l.join_content(t.CONTENT, t.UPLOAD_INFO + 2, yxwire.encode(answer))
        self.send(l.DATA, data_body(packet_id, l.RESPONSE, payload))
        event = self.wait(dir="link", kind="transfer-answer")
        self.assertEqual((event["command"], event["error"]), (12, [100, 0xC0010007]))
        self.assertNoViolation()


if __name__ == "__main__":
    unittest.main()
