"""The mail connector against records written from the mail record's key table: the key types
of a mail, its addresses and attachments judged, the mailbox fill (folders first, each message
under its folder's id), the Outbox answers as scripted, bodies and attachments served under the
engine's identifiers, and the control op over the link."""

import unittest

from tests.test_relay import RelayCase, data_body
from tests.test_yxsync import engine_updates, read
from yxrelay import yxlink as l, yxmail as m, yxsync as s
from yxrelay.yxtransfer import TransferPeer
from yxrelay.yxwire import DateTime, Int, IntMap, Long, Short, encode, same_value, to_json

SUBJECT, BODY, DELIVERY, UNREAD, SENDER, TO = 0x101801, 0x101802, 0x101803, 0x101804, 0x101805, 0x101806
IMPORTANCE, CONTENT_TYPES = 0x10180C, 0x10181C


def address(text, name="Ann", id_=0):
    return IntMap([(0x101814, text), (0x101815, name), (0x101816, Int(0)), (0x101817, Int(id_))])


def mail(subject="Hi", **extra):
    entries = [(SUBJECT, subject), (DELIVERY, DateTime(1767225600000)), (UNREAD, True),
               (SENDER, address("ann@x.org")), (TO, [address("bob@y.org", "Bob")])]
    entries += list(extra.items())
    return IntMap(entries)


def with_key(record, key, value):
    return IntMap([*[(k, v) for k, v in record.entries if k != key], (key, value)])


class MailRecordTest(unittest.TestCase):
    def test_key_types_of_a_mail_its_addresses_and_attachments(self):
        good = mail()
        attachment = IntMap([(m.FILE_NAME, "a.pdf"), (0x100C12, "application/pdf"), (0x100C25, False)])
        cases = [
            ("a whole mail", good, []),
            ("every typed key right", with_key(with_key(with_key(good, IMPORTANCE, Short(5)), CONTENT_TYPES,
                                                                 ["text/plain", "TEXT/HTML"]),
                                                        m.ATTACHMENT_LIST, [attachment]), []),
            ("a null value removes a key", with_key(good, SUBJECT, None), []),
            ("keys the table does not name pass", with_key(good, 0x100C06, Int(1)), []),
            ("subject as an integer", with_key(good, SUBJECT, Int(1)), ["mail key 0x101801 is not a str"]),
            ("importance as an integer, not a short", with_key(good, IMPORTANCE, Int(5)),
             ["mail key 0x10180c is not a Short"]),
            ("unread as a short", with_key(good, UNREAD, Short(1)), ["mail key 0x101804 is not a bool"]),
            ("delivery time as a long", with_key(good, DELIVERY, Long(5)), ["mail key 0x101803 is not a DateTime"]),
            ("a recipient list with a text", with_key(good, TO, ["bob@y.org"]),
             ["mail key 0x101806 is not a list of IntMap"]),
            ("a recipient list with a null", with_key(good, TO, [None]), ["mail key 0x101806 is not a list of IntMap"]),
            ("content types with a number", with_key(good, CONTENT_TYPES, [Int(1)]),
             ["mail key 0x10181c is not a list of str"]),
            ("the sender's address as a blob", with_key(good, SENDER, IntMap([(0x101814, b"x")])),
             ["address 0x101805 key 0x101814 is not a str"]),
            ("a recipient's id as a short", with_key(good, TO, [address("b@y.org"), IntMap([(0x101817, Short(1))])]),
             ["address 1 of 0x101806 key 0x101817 is not a Int"]),
            ("an attachment whose name is a number", with_key(good, m.ATTACHMENT_LIST, [IntMap([(m.FILE_NAME, Int(1))])]),
             ["attachment 0 key 0x100c11 is not a str"]),
            ("the body stream's address went out", with_key(good, 0x101813, Long(0x7F0012345678)),
             ["mail key 0x101813 is the engine's own and went out"]),
            ("not a map", [], ["the mail is not an integer map"]),
        ]
        for name, record, expected in cases:
            with self.subTest(name):
                self.assertEqual(m.mail_violations(record), expected)


class MailboxTest(unittest.TestCase):
    def setUp(self):
        self.servers = s.SyncServers()
        self.mail = self.servers.connectors[m.CONTENT] = m.MailConnector()

    def items_of(self, packages):
        return [item for p in packages for item in s.get(read(p), s.ITEM_LIST)]

    def test_a_fill_sends_folders_first_and_each_message_under_its_folders_id(self):
        messages = [{"folder": folder, "data": to_json(mail(f"m{i}"))}
                    for i, folder in enumerate(["inbox", "Work", 5, "Sent", "Work"])]
        packages = self.mail.fill(self.servers, 1, folders=[{"name": "Work"}, {"name": "Old", "parent": "Work"}],
                                  messages=messages)
        self.assertEqual([s.header_of(read(p))["flags"] for p in packages], [s.END_OF_DATA], "one run")
        items = self.items_of(packages)
        kinds = [(s.number(i, s.SYNC_ID), s.number(i, s.DATA_TYPE), s.number(i, s.PARENT_FOLDER)) for i in items]
        self.assertEqual(kinds, [(4097, 1, 0), (4098, 1, 4097), (4099, 101, 1), (4100, 101, 4097), (4101, 101, 5),
                                 (4102, 101, 5), (4103, 101, 4097)])
        self.assertEqual(s.get(s.get(items[0], s.ITEM_DATA_KEY), m.FOLDER_NAME), "Work")
        self.assertTrue(same_value(s.get(items[2], s.ITEM_DATA_KEY), mail("m0")))
        self.assertEqual(self.mail.report(1)["folders"], {"Work": 4097, "Old": 4098})
        self.assertEqual(len(self.servers.store(1, m.CONTENT).items), 7, "the server holds what it sent")

    def test_a_fill_refuses_what_the_connector_would_refuse_and_unknown_folders(self):
        bad = [{"data": to_json(with_key(mail(), SUBJECT, Int(3)))}]
        with self.assertRaisesRegex(ValueError, "message 0: mail key 0x101801"):
            self.mail.fill(self.servers, 1, messages=bad)
        with self.assertRaisesRegex(ValueError, "no folder 'Nowhere'"):
            self.mail.fill(self.servers, 1, messages=[{"folder": "Nowhere", "data": to_json(mail())}])
        self.assertEqual(self.servers.store(1, m.CONTENT).items, {}, "nothing sent")

    def test_a_voicemail_goes_in_as_a_message_judged_by_the_voicemails_key_types(self):
        caller = IntMap([(0x101814, "+15551234567"), (0x101815, "Kim")])
        voicemail = IntMap([(0x106400, caller), (0x106402, DateTime(1767225600000)), (0x106403, "Call me"),
                            (0x106408, True)])
        packages = self.mail.fill(self.servers, 1, messages=[{"folder": "inbox", "voicemail": to_json(voicemail)}])
        items = self.items_of(packages)
        self.assertEqual([s.number(i, s.PARENT_FOLDER) for i in items], [m.INBOX])
        self.assertTrue(same_value(s.get(items[0], s.ITEM_DATA_KEY), voicemail))
        cases = [
            ("text not a string", with_key(voicemail, 0x106403, Int(1)), "voicemail key 0x106403 is not a str"),
            ("seen not a boolean", with_key(voicemail, 0x106408, Int(1)), "voicemail key 0x106408 is not a bool"),
            ("the caller's address", with_key(voicemail, 0x106400, IntMap([(0x101814, Int(5))])),
             "the caller's address key 0x101814 is not a str"),
        ]
        for name, record, expected in cases:
            with self.subTest(name):
                self.assertEqual(m.voicemail_violations(record), [expected])
                with self.assertRaisesRegex(ValueError, "message 0: " + expected):
                    self.mail.fill(self.servers, 1, messages=[{"voicemail": to_json(record)}])

    def test_three_hundred_messages_go_in_packages_of_forty(self):
        messages = [{"data": to_json(mail(f"m{i}"))} for i in range(300)]
        packages = self.mail.fill(self.servers, 1, messages=messages)
        heads = [s.header_of(read(p)) for p in packages]
        self.assertEqual([h["remaining"] for h in heads], [260 - 40 * i for i in range(7)] + [0])
        self.assertEqual([h["flags"] for h in heads], [0] * 7 + [s.END_OF_DATA])
        self.assertEqual(heads[-1]["flags"], s.END_OF_DATA)

    def engine_sends(self, changes, instance=1):
        return self.servers.on_package(instance, m.CONTENT, engine_updates(changes))

    def test_outbox_adds_are_answered_as_scripted_and_other_changes_by_the_server(self):
        self.mail.script_outbox(1, ["queued", "consumed", "failed"])
        self.servers.set_script(1, m.CONTENT, [{"code": s.OLD_UPDATE}])
        changes = [s.item(0x80000000 + i, s.ADD, parent=m.OUTBOX, local=1, data=mail(f"out{i}")) for i in range(4)]
        changes.append(s.item(0x80000010, s.CHANGE, parent=m.OUTBOX, local=2, data=mail("edit")))
        changes.append(s.item(0x80000011, s.ADD, parent=m.DRAFTS, local=1, data=mail("draft")))
        violations, reply = self.engine_sends(changes)
        self.assertEqual(violations, [])
        codes = [s.number(r, s.ITEM_RESULT) & 0xFFFFFFFF for r in s.get(read(reply), s.ITEM_LIST)]
        self.assertEqual(codes, [0x00010003, 0x00010004, 0xC0010004, 0, s.OLD_UPDATE, 0],
                         "the script, then success; the server's own script for the rest")
        self.assertEqual([a["id"] for a in self.mail.report(1)["outbox_adds"]],
                         [0x80000000 - (1 << 32) + i for i in range(4)])
        stored = self.servers.store(1, m.CONTENT).items
        self.assertEqual(sorted(stored), [0x80000003, 0x80000011], "only the successes are kept")

    def test_a_mail_record_of_the_wrong_types_is_a_violation_and_folders_are_not_mail(self):
        folder = s.item(0x80000001, s.ADD, data_type=1, local=1, data=IntMap([(m.FOLDER_NAME, "New")]))
        bad = s.item(0x80000002, s.ADD, parent=m.INBOX, local=1, data=with_key(mail(), UNREAD, Int(1)))
        violations, _ = self.engine_sends([folder, bad])
        self.assertEqual(violations, ["mail key 0x101804 is not a bool"])

    def test_a_replys_threading_fields_are_reported_as_the_engine_sent_them(self):
        reply = with_key(with_key(mail("Re: Hi"), m.IN_REPLY_TO, "<m@x.org>"), m.REFERENCES, ["<r@x.org>", "<m@x.org>"])
        cases = [
            ("a reply", reply, {"message_id": None, "in_reply_to": "<m@x.org>", "references": ["<r@x.org>", "<m@x.org>"]}),
            ("a new mail", with_key(mail(), m.MESSAGE_ID, "<n@x.org>"),
             {"message_id": "<n@x.org>", "in_reply_to": None, "references": None}),
        ]
        for i, (what, record, expected) in enumerate(cases):
            with self.subTest(what):
                violations, _ = self.engine_sends([s.item(0x80000020 + i, s.ADD, parent=m.OUTBOX, local=1, data=record)])
                self.assertEqual(violations, [])
                self.assertEqual(self.mail.report(1)["outbox_adds"][-1]["threading"], expected)
        self.assertIn("id-fields", self.mail.report(1)["features"])
        self.assertEqual(m.threading(None), {"message_id": None, "in_reply_to": None, "references": None})
        bad = self.mail.judge(s.item(0x80000030, s.ADD, parent=m.OUTBOX, local=1,
                                     data=with_key(mail(), m.REFERENCES, "<m@x.org>")))
        self.assertEqual(bad, ["mail key 0x101831 is not a list of str"])

    def test_bad_outbox_answers_are_refused(self):
        with self.assertRaisesRegex(ValueError, "Outbox answer"):
            self.mail.script_outbox(1, ["delivered"])

    def test_bodies_and_attachments_are_served_under_the_engines_identifiers(self):
        peer = TransferPeer()
        self.mail.serve_body(peer, 4099, "TEXT/HTML", b"<p>hi</p>", encoding=2)
        self.mail.serve_attachment(peer, 4099, "a.pdf", "application/pdf", b"%PDF" * 10, uri="cid:1")
        # The engine builds its identifiers in its own key order.
        asked_body = IntMap([(m.MIME_TYPE, "TEXT/HTML"), (m.SYNC_ID, Int(4099))])
        asked_attachment = IntMap([(m.MIME_TYPE, "application/pdf"), (m.ESTIMATED_SIZE, Int(40)),
                                   (m.FULL_SIZE, Int(40)), (m.CONTENT_URI, "cid:1"), (m.FILE_NAME, "a.pdf"),
                                   (m.SYNC_ID, Int(4099))])
        found = {name: [o for o in peer.objects if same_value(o[0], asked)]
                 for name, asked in (("body", asked_body), ("attachment", asked_attachment))}
        self.assertEqual([(o[1].value, o[2]) for o in found["body"]], [(2, b"<p>hi</p>")])
        self.assertEqual([(o[1], o[2]) for o in found["attachment"]], [("application/pdf", b"%PDF" * 10)])


class MailOverTheLink(RelayCase):
    def test_the_control_op_fills_the_mailbox_and_reports_outbox_adds(self):
        self.ask(op="endpoint", instance=1, key=bytes(16).hex(), chain=[])
        self.send(l.PING, l.PingBody(1, 0).to_bytes())
        self.receive()
        answer = self.ask(op="mail", instance=1, outbox=["failed"],
                          fill={"folders": [{"name": "Work"}], "messages": [{"folder": "Work", "data": to_json(mail())}]})
        self.assertTrue(answer["ok"], answer)
        self.assertEqual((answer["folders"], len(answer["packet_ids"])), ({"Work": 4097}, 1))
        data = l.DataBody.parse(self.receive().body)
        self.assertEqual(l.split_content(data.encoded)[:2], (m.CONTENT, s.UPDATES))
        payload = l.join_content(m.CONTENT, s.UPDATES, engine_updates(
            [s.item(0x80000000, s.ADD, parent=m.OUTBOX, local=1, data=mail("out"))]))
        self.send(l.DATA, data_body(1, l.ACK_REQUESTED, payload))
        self.wait(dir="link", kind="sync")
        answer = self.ask(op="mail", instance=1)
        self.assertEqual([a["id"] for a in answer["outbox_adds"]], [0x80000000 - (1 << 32)])
        self.assertEqual(answer["outbox_script"], [])
        self.assertFalse(self.ask(op="mail", instance=1, outbox=["late"])["ok"])
        self.assertNoViolation()


if __name__ == "__main__":
    unittest.main()
