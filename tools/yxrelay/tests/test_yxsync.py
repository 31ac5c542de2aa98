"""The sync packages and the relay's sync server against packages written from the protocol
text: the receiver's checks and the engine's promises on what it sends, then the server's
stores (ids from 4,097, a change count fixed until replaced, kept across restarts), its
scripted results given at once, late or never, and the packages it builds."""

import shutil
import tempfile
import unittest

from tests.test_relay import RelayCase, data_body
from yxrelay import yxlink as l, yxsync as s
from yxrelay.yxwire import Int, IntMap, Short, decode, encode


def engine_updates(changes, flags=s.WAIT_FOR_RESULTS | s.END_OF_DATA, remaining=0):
    return encode(s.package(s.UPDATES, changes, flags=flags, remaining=remaining))


def read(data):
    return decode(data)[0]


class PackageCheckTest(unittest.TestCase):
    def test_the_receiver_refuses_what_the_text_refuses(self):
        good = s.package(s.FULL_REFRESH, [s.item(1, s.ADD)])
        cases = [
            ("a whole package", good, None),
            ("not a map", [], "not an integer map"),
            ("version missing", IntMap([e for e in good.entries if e[0] != s.VERSION]), "version"),
            ("transaction id as a short",
             IntMap([(k, Short(0) if k == s.TRANSACTION_ID else v) for k, v in good.entries]), "transaction"),
            ("results without a list", s.package(s.RESULTS, with_list=False), "results without a list"),
            ("updates without a list", s.package(s.UPDATES, with_list=False), None),
            ("a list of the wrong type", IntMap([(k, Int(1) if k == s.ITEM_LIST else v) for k, v in good.entries]),
             "item list"),
            ("an element without id", s.package(s.UPDATES, [IntMap([(s.UPDATE_TYPE, Int(1))])]), "no sync id"),
            ("a count that is an integer", s.package(s.UPDATES, [IntMap([(s.SYNC_ID, Int(1)),
                                                                         (s.LOCAL_COUNT, Int(1))])]), "wrong type"),
            ("a result without its code", s.package(s.RESULTS, [s.item(1, s.RESULT)]), "no result code"),
        ]
        for name, value, why in cases:
            with self.subTest(name):
                found = s.receivable(value)
                if why is None:
                    self.assertIsNone(found)
                else:
                    self.assertIn(why, found)

    def test_an_engine_package_keeps_its_promises(self):
        big = IntMap([(0x7001, b"\0" * 3000)])
        cases = [
            ("a whole updates package", engine_updates([s.item(1, s.ADD)]), []),
            ("version 0", encode(s.package(s.UPDATES, [], flags=2, version=0)), ["version 0"]),
            ("a session id", encode(s.package(s.UPDATES, [], flags=2, session=3)), ["session id 3"]),
            ("41 items", engine_updates([s.item(i, s.ADD) for i in range(41)], flags=0, remaining=1),
             ["41 items, above 40"]),
            ("end of data with items left", engine_updates([s.item(1, s.ADD)], flags=2, remaining=3),
             ["end of data True with 3 remaining"]),
            ("a list on a header-only type", encode(s.package(s.CHECK_FOR_UPDATES, [], with_list=True)),
             ["keys are not"]),
            ("filled on past the size", engine_updates([s.item(i, s.ADD, data=big) for i in range(23)], flags=0,
                                                       remaining=1), ["filled on past 65,535 bytes"]),
            ("just past the size", engine_updates([s.item(i, s.ADD, data=big) for i in range(22)], flags=0,
                                                  remaining=1), []),
        ]
        for name, data, expected in cases:
            with self.subTest(name):
                found = s.outgoing_violations(data)
                self.assertEqual(len(found), len(expected), found)
                for want, got in zip(expected, found):
                    self.assertIn(want, got)

    def test_keys_go_in_ascending_order(self):
        keys = [k for k, _ in s.package(s.UPDATES).entries]
        self.assertEqual(keys, sorted(keys))
        self.assertIn("does not decode", s.outgoing_violations(b"\x0b\x00\x00")[0])


class SyncServerTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.servers = s.SyncServers(self.folder)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def answer(self, changes, instance=1, content=300):
        violations, reply = self.servers.on_package(instance, content, engine_updates(changes))
        self.assertEqual(violations, [])
        return reply

    def test_server_adds_number_from_4097_in_packages_of_40_with_end_of_data_last(self):
        packages = self.servers.updates(1, 300, [{"op": "add", "data": {"t": "imap", "v": []}}] * 100)
        self.assertEqual(len(packages), 3)
        heads = [s.header_of(read(p)) for p in packages]
        self.assertEqual([(h["flags"], h["remaining"], h["session"], h["transaction"], h["change_count"])
                          for h in heads], [(0, 60, 0, 0, 1), (0, 20, 0, 0, 1), (2, 0, 0, 0, 1)])
        ids = [s.number(i, s.SYNC_ID) for p in packages for i in s.get(read(p), s.ITEM_LIST)]
        self.assertEqual(ids, list(range(4097, 4197)))
        self.assertIsNone(s.receivable(read(packages[0])))

    def test_each_item_is_answered_from_the_script_and_successes_are_stored(self):
        self.servers.set_script(1, 300, [{"code": 0}, {"code": s.CONFLICT_DETECTED, "remote": 9},
                                         {"code": s.OLD_UPDATE}, {"code": s.CONFLICT_RESOLVED},
                                         {"code": s.NOT_ALL_DONE}])
        ids = [0x80000000 + i for i in range(6)]
        reply = read(self.answer([s.item(i, s.ADD, local=1) for i in ids]))
        self.assertEqual(s.number(reply, s.PACKAGE_TYPE), s.RESULTS)
        results = s.get(reply, s.ITEM_LIST)
        self.assertEqual([s.number(r, s.ITEM_RESULT) & 0xFFFFFFFF for r in results],
                         [0, s.CONFLICT_DETECTED, s.OLD_UPDATE, s.CONFLICT_RESOLVED, s.NOT_ALL_DONE, 0])
        self.assertEqual(s.number(s.get(results[1], s.REMOTE_ITEM), s.LOCAL_COUNT), 9,
                         "a conflict carries the server's count in its remote item")
        self.assertEqual(s.number(results[1], s.LOCAL_COUNT), 1, "and the answered change's own counts")
        self.assertEqual([s.number(r, s.SYNC_ID) & 0xFFFFFFFF for r in results], ids)
        stored = self.servers.report(1, 300)["items"]
        self.assertEqual(sorted(int(i) for i in stored), [ids[0], ids[3], ids[4], ids[5]])

    def test_answers_come_late_when_released_or_never(self):
        self.servers.switch("late")
        self.assertIsNone(self.answer([s.item(5, s.ADD)]))
        held = self.servers.release()
        self.assertEqual(len(held), 1)
        self.assertEqual(s.number(read(held[0][2]), s.PACKAGE_TYPE), s.RESULTS)
        self.servers.switch("never")
        self.assertIsNone(self.answer([s.item(6, s.ADD)]))
        self.assertEqual(self.servers.release(), [])
        with self.assertRaises(ValueError):
            self.servers.switch("sometimes")

    def test_a_server_change_carries_its_own_count_as_the_senders_and_may_move_or_repeat_an_add(self):
        self.answer([s.item(0x80000001, s.ADD, local=3)])
        packages = self.servers.updates(1, 300, [
            {"op": "add", "data_type": 1},
            {"op": "change", "id": 0x80000001, "parent": 4097},
            {"op": "change", "id": 4097},
            {"op": "add", "id": 4097, "parent": 5},
        ])
        sent = s.get(read(packages[0]), s.ITEM_LIST)
        self.assertEqual([(s.number(i, s.SYNC_ID) & 0xFFFFFFFF, s.number(i, s.LOCAL_COUNT),
                           s.number(i, s.REMOTE_COUNT), s.number(i, s.PARENT_FOLDER)) for i in sent],
                         [(4097, 1, 0, 0), (0x80000001, 1, 3, 4097), (4097, 2, 0, 0), (4097, 1, 0, 5)],
                         "the server's count rises with each change; the engine's comes back as it sent it")
        with self.assertRaises(ValueError):
            self.servers.updates(1, 300, [{"op": "add", "id": "4097"}])

    def test_the_change_count_moves_only_when_the_store_is_replaced_and_survives_a_restart(self):
        self.answer([s.item(7, s.ADD)])
        self.servers.updates(1, 300, [{"op": "add"}, {"op": "change", "id": 7}])
        self.assertEqual(self.servers.report(1, 300)["change_count"], 1)
        self.assertEqual(self.servers.replace_store(1, 300, [{"op": "add"}]), 2)
        again = s.SyncServers(self.folder)
        report = again.report(1, 300)
        self.assertEqual(report["change_count"], 2)
        self.assertEqual(list(report["items"]), ["4098"], "ids go on after a replacement")
        self.assertEqual(again.report(2, 300)["change_count"], 1, "each account has a store of its own")

    def test_a_full_refresh_sends_every_stored_item_as_an_add(self):
        self.servers.updates(1, 300, [{"op": "add"}] * 45)
        self.servers.updates(1, 300, [{"op": "delete", "id": 4097}])
        packages = self.servers.full_refresh(1, 300)
        items = [i for p in packages for i in s.get(read(p), s.ITEM_LIST)]
        self.assertEqual(len(items), 44)
        self.assertTrue(all(s.number(i, s.UPDATE_TYPE) == s.ADD for i in items))
        self.assertEqual(s.number(read(packages[0]), s.PACKAGE_TYPE), s.FULL_REFRESH)

    def test_requests_are_built_as_told_and_other_types_refused(self):
        for kind, listed in ((s.START_FULL_REFRESH, 0), (s.GET_ITEM_DATA, 2), (s.CHECK_FOR_UPDATES, 0),
                             (s.PURGE_FOLDER, 1)):
            with self.subTest(kind):
                value = read(self.servers.request(1, 300, kind, [4097, 4098][:listed]))
                self.assertIsNone(s.receivable(value))
                self.assertEqual(s.number(value, s.PACKAGE_TYPE), kind)
                self.assertEqual(len(s.get(value, s.ITEM_LIST) or []), listed)
        with self.assertRaises(ValueError):
            self.servers.request(1, 300, s.UPDATES)

    def test_engine_results_and_malformed_packages(self):
        results = encode(s.package(s.RESULTS, [s.result(s.item(4097, s.ADD), 0)], flags=2))
        violations, reply = self.servers.on_package(1, 300, results)
        self.assertIsNone(reply)
        self.assertEqual(self.servers.received[-1], (1, 300, s.RESULTS, [(4097, 0)]))
        violations, reply = self.servers.on_package(1, 300, encode(s.package(s.RESULTS, with_list=False)))
        self.assertIsNone(reply)
        self.assertEqual(violations, ["results without a list"])


class SyncOverTheLink(RelayCase):
    """Engine packages through the relay port, once a test named their content: judged, and
    answered by a results package of the same content as data asking for acknowledgement."""

    CONTENT = 300

    def package_of(self, unit):
        data = l.DataBody.parse(unit.body)
        content, command, payload = l.split_content(data.encoded)
        return content, command, data.flags, read(payload)

    def test_an_updates_package_is_answered_and_a_bad_one_is_a_violation(self):
        self.ask(op="endpoint", instance=1, key=bytes(16).hex(), chain=[])
        answer = self.ask(op="sync", content=self.CONTENT, script=[{"code": s.OLD_UPDATE}])
        self.assertTrue(answer["ok"], answer)
        self.assertEqual((answer["change_count"], answer["next_id"]), (1, 4097))
        payload = l.join_content(self.CONTENT, s.UPDATES, engine_updates([s.item(0x80000000, s.ADD, local=1)]))
        self.send(l.DATA, data_body(1, l.ACK_REQUESTED, payload))
        self.assertEqual(self.receive().header.opcode, l.ACK)
        content, command, flags, reply = self.package_of(self.receive())
        self.assertEqual((content, command, flags), (self.CONTENT, s.RESULTS, l.ACK_REQUESTED))
        self.assertEqual([s.number(r, s.ITEM_RESULT) & 0xFFFFFFFF for r in s.get(reply, s.ITEM_LIST)],
                         [s.OLD_UPDATE])
        event = self.wait(dir="link", kind="sync")
        self.assertEqual((event["type"], event["items"], event["violations"]), (s.UPDATES, 1, []))
        self.assertNoViolation()
        bad = l.join_content(self.CONTENT, s.UPDATES, encode(s.package(s.UPDATES, [], flags=2, session=4)))
        self.send(l.DATA, data_body(2, 0, bad))
        self.assertIn("session id 4", self.wait(dir="in", kind="violation")["what"])

    def test_the_server_sends_what_it_is_told(self):
        self.ask(op="endpoint", instance=1, key=bytes(16).hex(), chain=[])
        self.send(l.PING, l.PingBody(1, 0).to_bytes())
        self.receive()
        answer = self.ask(op="sync", content=self.CONTENT,
                          send={"kind": "updates", "changes": [{"op": "add"}] * 3, "per_package": 2})
        self.assertEqual(len(answer["packet_ids"]), 2)
        heads = [s.header_of(self.package_of(self.receive())[3]) for _ in range(2)]
        self.assertEqual([(h["type"], h["flags"], h["remaining"]) for h in heads], [(2, 0, 1), (2, 2, 0)])
        answer = self.ask(op="sync", content=self.CONTENT, send={"kind": "request", "type": s.CHECK_FOR_UPDATES})
        self.assertEqual(self.package_of(self.receive())[1], s.CHECK_FOR_UPDATES)
        refused = self.ask(op="sync", content=self.CONTENT, send={"kind": "request", "type": 2})
        self.assertFalse(refused["ok"])


if __name__ == "__main__":
    unittest.main()


class ContactsConnectorTest(unittest.TestCase):
    def test_a_contact_record_keeps_each_value_after_its_parameter_map(self):
        name = [IntMap([]), "Kim Lee"]
        cases = [
            ("a whole contact", IntMap([(0, name), (0x100C06, Int(1))]), []),
            ("two values", IntMap([(5, [IntMap([]), "a@x.test", IntMap([(1, "work")]), "b@x.test"])]), []),
            ("not a map", [], ["the contact is not an integer map"]),
            ("sync keys only", IntMap([(0x100C06, Int(1))]), ["the contact has no field"]),
            ("a bare value", IntMap([(0, "Kim Lee")]),
             ["contact field 0 is not a list of parameter maps and values"]),
            ("a value without its map", IntMap([(0, ["Kim Lee", "Kim"])]),
             ["value 0 of contact field 0 lacks its parameter map or value"]),
            ("a map without its value", IntMap([(4, [IntMap([]), None])]),
             ["value 0 of contact field 4 lacks its parameter map or value"]),
        ]
        for label, record, expected in cases:
            with self.subTest(label):
                self.assertEqual(s.contact_violations(record), expected)

    def test_the_connector_judges_the_data_and_leaves_answers_to_the_script(self):
        connector = s.ContactsConnector()
        change = s.item(4097, s.CHANGE, data=IntMap([(0, "bare")]))
        self.assertEqual(len(connector.judge(change)), 1)
        self.assertEqual(connector.judge(s.item(4097, s.DELETE)), [])
        self.assertIsNone(connector.answer(1, change))
