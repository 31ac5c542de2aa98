"""The resource service: the held resource by base id, each answer of the switch, and the
requests' keys judged."""

import unittest

from yxrelay import yxresource, yxwire


def request(base_id="42", types=("image/png",), limit=65536):
    resource = yxwire.IntMap([(yxresource.KEY_BASE_ID, base_id), (yxresource.KEY_PROVISIONING_ID, "prov"),
                              (yxresource.KEY_LOCALE_ID, "en"), (yxresource.KEY_CONTENT_TYPE, list(types))])
    return yxwire.IntMap([(yxresource.KEY_VERSION, yxwire.Int(1)), (yxresource.KEY_MAX_SIZE, yxwire.Int(limit)),
                          (yxresource.KEY_RESOURCES, [resource])])


def first(answer):
    kind, response = answer
    return kind, yxresource.field(response, yxresource.KEY_RESOURCES)[0]


class ResourceServer(unittest.TestCase):
    def setUp(self):
        self.server = yxresource.ResourceServer()
        self.server.switch(resources=[{"base_id": "42", "type": "image/png", "data": "89504e47"}])

    def test_the_held_resource_is_answered_with_its_type_and_bytes(self):
        kind, resource = first(self.server.answer(request()))
        self.assertEqual(kind, "response")
        self.assertEqual(yxresource.field(resource, yxresource.KEY_CONTENT_TYPE), "image/png")
        self.assertEqual(yxresource.field(resource, yxresource.KEY_DATA), bytes.fromhex("89504e47"))
        self.assertEqual(yxresource.field(resource, yxresource.KEY_DATA_SIZE), yxwire.Int(4))
        self.assertEqual(self.server.report()["asked"], [{"base_id": "42", "types": ["image/png"], "max_size": 65536}])

    def test_each_mode_answers_as_it_says(self):
        cases = {
            "error": lambda r: self.assertIsInstance(yxresource.field(r, yxresource.KEY_ERROR), yxwire.Error),
            "empty": lambda r: self.assertEqual(yxresource.field(r, yxresource.KEY_DATA), b""),
            "no-type": lambda r: self.assertIsNone(yxresource.field(r, yxresource.KEY_CONTENT_TYPE)),
        }
        for mode, check in cases.items():
            with self.subTest(mode=mode):
                self.server.switch(mode)
                check(first(self.server.answer(request()))[1])
        self.server.switch("nack")
        self.assertEqual(self.server.answer(request()), ("nack", yxresource.NACK_REASON))
        self.server.switch("never")
        self.assertIsNone(self.server.answer(request()))
        self.server.switch("undecodable")
        kind, payload = self.server.answer(request())
        self.assertEqual(kind, "bytes")
        with self.assertRaises(yxwire.WireError):
            yxwire.decode(payload)
        self.server.switch("found")
        resource = first(self.server.answer(request("7")))[1]
        self.assertIsInstance(yxresource.field(resource, yxresource.KEY_ERROR), yxwire.Error, "a resource not held")
        with self.assertRaises(ValueError):
            self.server.switch("sometimes")

    def test_a_request_of_the_wrong_shape_is_a_violation(self):
        self.assertEqual(self.server.problems(yxresource.GET_INFO, request()), [])
        self.assertEqual(self.server.problems(3, request()), ["the resource service got (6, 3)"])
        no_limit = request()
        no_limit.entries = [(k, v) for k, v in no_limit.entries if k != yxresource.KEY_MAX_SIZE]
        self.assertIn("the request's maximum response data size is missing or of another type",
                      self.server.problems(yxresource.GET_INFO, no_limit))
        self.assertIn("resource 0's content types are not a list of strings",
                      self.server.problems(yxresource.GET_INFO, request(types=(1,))))
        self.assertEqual(self.server.problems(yxresource.GET_INFO, yxwire.IntMap([])),
                         ["the request's protocol version is missing or of another type",
                          "the request's maximum response data size is missing or of another type",
                          "the request asks about no resource"])


if __name__ == "__main__":
    unittest.main()
