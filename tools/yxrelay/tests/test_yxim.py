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

    def test_a_request_is_judged_by_its_record(self):
        self.assertEqual(yxim.IMGateway.problems(8, MODE_REQUEST), [])
        wrong = yxwire.IntMap([(0x107413, "online"), (0x107406, "amy")])
        self.assertEqual(len(yxim.IMGateway.problems(8, wrong)), 2)
        self.assertEqual(yxim.IMGateway.problems(9, MODE_REQUEST),
                         ["the IM gateway got command 9, no request of the engine"])


if __name__ == "__main__":
    unittest.main()
