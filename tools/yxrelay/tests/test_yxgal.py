"""The connector's directory: searches answered with the contacts whose name holds the text,
details by object id, the switch's error, NACK and silence, and the requests' keys judged."""

import unittest

from yxrelay import yxgal, yxwire

CONTACTS = [{"id": "id-1", "name": "Kim Lee", "email": "kim@acme.test"},
            {"id": "id-2", "name": "Ann LEE", "tel": "+1555"},
            {"id": "id-3", "name": "Bo Other"}]


def search(text="lee", password=None):
    entries = [(yxgal.KEY_SEARCH_STRING, text), (yxgal.KEY_RESULT_FIELDS, yxwire.IntMap([(0x102001, yxwire.Int(0))])),
               (yxgal.KEY_RESULT_COUNT, yxwire.Int(20)), (yxgal.KEY_START_INDEX, yxwire.Int(0)),
               (yxgal.KEY_PERSONAL, True)]
    if password is not None:
        entries.append((yxgal.KEY_PASSWORD, password))
    return yxwire.IntMap(entries)


class GalServer(unittest.TestCase):
    def setUp(self):
        self.server = yxgal.GalServer()
        self.server.switch("answer", contacts=CONTACTS)

    def test_a_search_finds_the_names_holding_the_text_whatever_their_case(self):
        kind, response = self.server.answer(yxgal.SEARCH, search())
        self.assertEqual(kind, "response")
        results = yxgal.field(response, yxgal.KEY_RESULTS)
        self.assertEqual([bytes(yxgal.field(c, yxgal.KEY_CONTACT_ID)) for c in results], [b"id-1", b"id-2"])
        self.assertEqual(yxgal.field(response, yxgal.KEY_TOTAL), yxwire.Int(2))
        self.assertEqual(yxgal.field(results[0], yxgal.EMAIL), [yxwire.IntMap([]), "kim@acme.test"])
        # The wire form decodes to what was built.
        wire = yxwire.encode(response)
        decoded, taken = yxwire.decode(wire)
        self.assertEqual((yxwire.encode(decoded), taken), (wire, len(wire)))
        asked = self.server.report()["asked"][0]
        self.assertEqual((asked["text"], asked["result_count"], asked["personal"], asked["password"]),
                         ("lee", 20, True, False))

    def test_details_answer_the_named_contacts(self):
        request = yxwire.IntMap([(yxgal.KEY_OBJECT_IDS, [b"id-3"])])
        kind, response = self.server.answer(yxgal.DETAILS, request)
        found = yxgal.field(response, yxgal.KEY_DETAILS)
        self.assertEqual(len(found), 1)
        self.assertEqual(yxgal.field(found[0], yxgal.FORMATTED_NAME), [yxwire.IntMap([]), "Bo Other"])

    def test_the_switch_decides_each_answer(self):
        rows = ((dict(mode="error", error=321), "response"), (dict(mode="nack", reason=5), ("nack", 5)),
                (dict(mode="never"), None), (dict(mode="late"), "late"))
        for switch, expected in rows:
            self.server.switch(**switch)
            answer = self.server.answer(yxgal.SEARCH, search())
            if expected == "response":
                error = yxgal.field(answer[1], yxgal.KEY_ERROR)
                self.assertEqual(error.code, 321)
            elif expected == "late":
                # The answer the directory would give at once, to be held.
                self.assertEqual(answer[0], "late")
                self.assertEqual(len(yxgal.field(answer[1], yxgal.KEY_RESULTS)), 2)
            else:
                self.assertEqual(answer, expected)
        with self.assertRaises(ValueError):
            self.server.switch("later")

    def test_an_entry_naming_an_account_is_in_that_accounts_directory_only(self):
        self.server.switch("answer", contacts=CONTACTS + [{"id": "id-4", "name": "Al Lee", "account": 2},
                                                          {"id": "id-5", "name": "Cy Lee", "account": 3}])
        rows = ((None, [b"id-1", b"id-2"]), (2, [b"id-1", b"id-2", b"id-4"]), (3, [b"id-1", b"id-2", b"id-5"]))
        for account, ids in rows:
            with self.subTest(account=account):
                _, response = self.server.answer(yxgal.SEARCH, search(), account)
                results = yxgal.field(response, yxgal.KEY_RESULTS)
                self.assertEqual([bytes(yxgal.field(c, yxgal.KEY_CONTACT_ID)) for c in results], ids)
        named = yxgal.contact_of({"id": "id-6", "given": "Al", "family": "Lee"})
        self.assertEqual(yxgal.field(named, 1), [yxwire.IntMap([]), yxwire.IntMap([(0, "Lee"), (1, "Al")])])
        self.assertIsNone(yxgal.field(yxgal.contact_of({"id": "id-7", "name": "Bo"}), 1))
        details = yxwire.IntMap([(yxgal.KEY_OBJECT_IDS, [b"id-4"])])
        self.assertEqual(yxgal.field(self.server.answer(yxgal.DETAILS, details, 3)[1], yxgal.KEY_DETAILS), [])
        self.assertEqual(len(yxgal.field(self.server.answer(yxgal.DETAILS, details, 2)[1], yxgal.KEY_DETAILS)), 1)

    def test_problems_name_the_keys_a_request_gets_wrong(self):
        self.assertEqual(yxgal.GalServer.problems(yxgal.SEARCH, search()), [])
        self.assertEqual(yxgal.GalServer.problems(yxgal.SEARCH, search(password="")),
                         ["an empty or non-text password went out"])
        self.assertEqual(len(yxgal.GalServer.problems(yxgal.SEARCH, yxwire.IntMap([]))), 4)
        self.assertEqual(yxgal.GalServer.problems(yxgal.DETAILS, yxwire.IntMap([])),
                         ["the details request names no object ids"])


if __name__ == "__main__":
    unittest.main()
