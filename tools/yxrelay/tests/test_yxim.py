"""The IM gateway: each request answered with its id plus one as switched (no error, the
error code, a NACK or nothing), and every request judged against its record's key types."""

import unittest

from yxrelay import yxim, yxwire

MODE_REQUEST = yxwire.IntMap([(0x107413, yxwire.Int(2)), (0x10742F, "1.1")])


class IMGateway(unittest.TestCase):
    def setUp(self):
        self.gateway = yxim.IMGateway()

    def test_each_switch_gives_its_answer(self):
        cases = [("answer", ("response", [])), ("nack", ("nack", 67)), ("never", None)]
        for mode, expected in cases:
            with self.subTest(mode=mode):
                self.gateway.switch(mode, reason=67)
                answer = self.gateway.answer(8, MODE_REQUEST)
                self.assertEqual(answer if answer is None or answer[0] == "nack" else (answer[0], answer[1].entries),
                                 expected)
        self.gateway.switch("error", error=6020)
        kind, response = self.gateway.answer(8, MODE_REQUEST)
        error = dict(response.entries)[yxim.KEY_ERROR]
        self.assertEqual((kind, error.code), ("response", 6020))
        self.assertEqual(self.gateway.report()["asked"], [8, 8, 8, 8])
        with self.assertRaises(ValueError):
            self.gateway.switch("sometimes")

    def test_each_connector_has_an_account_of_what_was_asked(self):
        entry = yxwire.IntMap([(yxim.KEY_USER_ID, "amy@im"), (0x107407, "Amy")])
        gone = yxwire.IntMap([(yxim.KEY_USER_ID, "bob@im"), (yxim.KEY_DELETE, True)])
        asked = [(8, [(0x107413, yxwire.Int(2))]), (11, [(0x107409, yxwire.Int(1)), (0x10740A, "here")]),
                 (15, [(yxim.KEY_ROSTER, [entry, yxwire.IntMap([(yxim.KEY_USER_ID, "bob@im")])])]),
                 (15, [(yxim.KEY_ROSTER, [gone])]), (13, [(yxim.KEY_TO_USER, "amy@im"), (yxim.KEY_BODY, "hi")])]
        for command, entries in asked:
            self.gateway.answer(command, yxwire.IntMap(entries), "7:1")
        self.gateway.answer(8, yxwire.IntMap([(0x107413, yxwire.Int(1))]), "7:2")
        self.gateway.answer(15, yxwire.IntMap([(yxim.KEY_ROSTER, yxwire.Int(3))]), "7:2")
        accounts = self.gateway.report()["accounts"]
        self.assertEqual(accounts["7:1"], {"mode": 2, "presence": 1, "status_text": "here",
                                           "buddies": {"amy@im": "Amy"}, "messages": [["amy@im", "hi"]],
                                           "answers": []})
        self.assertEqual(accounts["7:2"]["mode"], 1)

    def test_a_gateway_status_is_one_of_the_ten(self):
        self.assertEqual(yxim.gateway_status_record(9).entries[0][1].value, 9)
        for wrong in (-1, 10, True, "1", None):
            with self.subTest(status=wrong), self.assertRaises(ValueError):
                yxim.gateway_status_record(wrong)

    def test_a_request_is_judged_by_its_record(self):
        self.assertEqual(yxim.IMGateway.problems(8, MODE_REQUEST), [])
        wrong = yxwire.IntMap([(0x107413, "online"), (0x107406, "amy")])
        self.assertEqual(len(yxim.IMGateway.problems(8, wrong)), 2)
        self.assertEqual(yxim.IMGateway.problems(9, MODE_REQUEST),
                         ["the IM gateway got command 9, no request of the engine"])


class GatewayRequests(unittest.TestCase):
    """What the gateway sends the engine: each record of its request's key types."""

    def test_a_message_script_sends_late_and_repeated_messages_as_told(self):
        sent = yxim.message_script("amy@im", ["a", "b", "c", "d"], 1000, late=[1], twice=[3])
        stamps = [dict(r.entries)[yxim.KEY_SERVER_TIME].millis for r in sent]
        self.assertEqual(stamps, [1000, 3000, 2000, 4000, 4000])
        for record in sent:
            self.assertEqual(yxim.record_violations("message", record), [])

    def test_each_kind_of_request_is_built_and_judged_by_its_record(self):
        order = [{"presence": {"user": "amy@im", "presence": 1, "resource": "phone", "millis": 5}},
                 {"roster": {"buddies": 3, "complete": True}},
                 {"roster": {"entries": [{"user": "bob@im", "to_sub": 0}]}},
                 {"personal_info": {"nickname": "Me", "avatar": "ffd8", "avatar_type": "image/jpeg"}}]
        requests = yxim.requests_of(order)
        self.assertEqual([c for c, _ in requests], [11, 15, 15, 19])
        names = {11: "presence_update", 15: "roster_update", 19: "personal_info"}
        for command, record in requests:
            self.assertEqual(yxim.record_violations(names[command], record), [], command)
        roster = dict(requests[1][1].entries)[yxim.KEY_ROSTER]
        self.assertEqual([dict(e.entries)[yxim.KEY_USER_ID] for e in roster], ["buddy000@im", "buddy001@im",
                                                                              "buddy002@im"])
        for wrong in ({"presence": {"user": "amy@im", "presence": 9}}, {"nothing": 1}):
            with self.subTest(wrong=wrong), self.assertRaises(ValueError):
                yxim.requests_of([wrong])

    def test_an_avatar_request_is_answered_with_the_picture_or_an_error(self):
        gateway = yxim.IMGateway()
        gateway.set_avatar("amy@im", {"type": "image/png", "data": "89504e47"})
        gateway.set_avatar("bob@im", "fail")
        _, picture = gateway.answer(17, yxwire.IntMap([(yxim.KEY_USER_ID, "amy@im")]))
        self.assertEqual(dict(picture.entries)[yxim.KEY_AVATAR_DATA], bytes.fromhex("89504e47"))
        self.assertEqual(yxim.record_violations("avatar_response", picture), [])
        for user in ("bob@im", "carl@im"):
            _, refused = gateway.answer(17, yxwire.IntMap([(yxim.KEY_USER_ID, user)]))
            self.assertEqual(dict(refused.entries)[yxim.KEY_ERROR].code, 404)


if __name__ == "__main__":
    unittest.main()
