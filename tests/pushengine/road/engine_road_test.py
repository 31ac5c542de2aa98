"""The engine's road as a phone runs it: kwd-apphost loads pushengine/libYxEngine.so over a
device folder whose language file points the relay at the test relay and whose profile maps
the XML IPC port to the test's. The engine registers; a client (tools/yxipc) adds an account
over Provision; the relay's mail connector pushes three mails that Python's email package
built; the client hears their changes, lists them newest first, reads subject, sender and
body back as the email package reads the mails, and answers the first with SendMessage,
which reaches the connector answering its original. SIGTERM ends the run with status 0 and
no sanitizer report. A second run over the same folder reconnects with the stored keys,
registers nothing and lists the same mails; the relay finds no violation in either run; no
log of either run and no file of the device folder but the installation file holds the
password, a relay or connector key, or the installation's keys.

  engine_road_test.py --apphost KWD_APPHOST --engine LIBYXENGINE [unittest options]
"""
import argparse
import base64
import email.policy
import email.utils
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
from email.message import EmailMessage
from email.parser import BytesParser

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "../../.."))
RELAY_DIR = os.path.join(TOP, "tools/yxrelay")
IPC_DIR = os.path.join(TOP, "tools/yxipc")
INSTALLATION = os.path.join(TOP, "tests/pushengine/installation.ini")
SETTINGS_JUDGE = os.path.join(TOP, "pushengine/accounts/tests/judges/settings_message_judge.py")
TOOLS = {}

PASSWORD = "s3cret-pw"
RELAY_NOC = 0x1A2B3C
CONNECTOR_HOST = 0x40000010
MAIL = 256
INBOX, SENT = "00000001", "00000005"
KEY_SUBJECT, KEY_BODY, KEY_DATE, KEY_SENDER = 0x101801, 0x101802, 0x101803, 0x101805
KEY_RECIPIENTS, KEY_ORIGINAL, KEY_REPLY_KIND = 0x101806, 0x10180D, 0x101812
KEY_ADDRESS, KEY_NAME, KEY_MESSAGE_ID = 0x101814, 0x101815, 0x10182F
WAIT_S = 60


# ---- typed values as the relay and the client write them ----

def text(value):
    return {"t": "string", "v": value}


def short(value):
    return {"t": "short", "v": value}


def number(kind, value):
    return {"t": kind, "v": value}


def int_map(entries):
    return {"t": "int-map", "v": [{"key": key, "v": value} for key, value in entries]}


def listed(items):
    return {"t": "list", "v": items}


NULL = {"t": "null"}


def relay_text(value):
    return {"t": "str", "v": value.encode("utf-16-le").hex()}


def field(value, key):
    for entry in value.get("v", []):
        if entry.get("key") == key:
            return entry.get("v")
    return None


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class JsonLines:
    """One JSON request a line and one answer each, over a control port."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=WAIT_S + 30)
        self.stream = self.sock.makefile("rw")

    def __call__(self, request):
        self.stream.write(json.dumps(request) + "\n")
        self.stream.flush()
        line = self.stream.readline()
        if not line:
            raise AssertionError(f"no answer to {request}")
        answer = json.loads(line)
        if "error" in answer or not answer.get("ok", True):
            raise AssertionError(f"{request} -> {answer}")
        return answer

    def close(self):
        self.stream.close()
        self.sock.close()


class Child:
    """A process of the test's, whose first stdout line is its JSON ports."""

    def __init__(self, arguments, env=None):
        self.process = subprocess.Popen(arguments, stdout=subprocess.PIPE, text=True, env=env)
        self.ports = json.loads(self.process.stdout.readline())

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def python_env():
    return dict(os.environ, PYTHONPATH=os.pathsep.join([RELAY_DIR, IPC_DIR]))


def mails_from_email_package():
    """Three mails as the email package builds them, and the bytes it writes."""
    built = []
    for index, (name, subject, body) in enumerate([
            ("Ann Example", "Quarterly figures", "The figures are attached below.\n"),
            ("Björn Beispiel", "Lunch on Friday?", "Shall we meet at noon?\n"),
            ("Chidi Okafor", "Re: the trip", "Tickets are booked.\n")]):
        message = EmailMessage()
        message["From"] = email.utils.formataddr((name, f"sender{index}@relay.test"))
        message["To"] = "amy@acme.test"
        message["Subject"] = subject
        message["Date"] = email.utils.formatdate(1767225600 + index * 60, usegmt=True)
        message["Message-ID"] = f"<m{index}@relay.test>"
        message.set_content(body)
        built.append(message.as_bytes(policy=email.policy.SMTP))
    return built


def relay_record(raw):
    """The mail connector's record of a mail, every field as the email package reads it."""
    mail = BytesParser(policy=email.policy.default).parsebytes(raw)
    name, address = email.utils.parseaddr(str(mail["From"]))
    delivered = int(email.utils.parsedate_to_datetime(str(mail["Date"])).timestamp() * 1000)
    sender = {"t": "imap", "v": [[KEY_ADDRESS, relay_text(address)], [KEY_NAME, relay_text(name)]]}
    return {"t": "imap", "v": [[0x100C06, {"t": "int", "v": 1}],
                               [KEY_SUBJECT, relay_text(str(mail["Subject"]))],
                               [KEY_DATE, {"t": "date", "v": delivered}],
                               [0x101804, {"t": "bool", "v": True}],
                               [KEY_SENDER, sender],
                               [KEY_BODY, relay_text(mail.get_content())],
                               [KEY_MESSAGE_ID, relay_text(str(mail["Message-ID"]))]]}


class EngineRoad(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="yx-road-")
        if not os.environ.get("YX_ROAD_KEEP"):
            self.addCleanup(shutil.rmtree, self.folder, True)
        self.relay_process = Child([sys.executable, "-m", "yxrelay", "--installation", INSTALLATION,
                                    "--state", os.path.join(self.folder, "relay"), "--seed", "11",
                                    "--challenge", "valid", "--lifetime", "600"], python_env())
        self.addCleanup(self.relay_process.stop)
        self.relay = JsonLines(self.relay_process.ports["control"])
        self.addCleanup(self.relay.close)
        self.client_process = Child([sys.executable, "-m", "yxipc", "client", "--control", "--lifetime", "600"],
                                    python_env())
        self.addCleanup(self.client_process.stop)
        self.client = JsonLines(self.client_process.ports["control"])
        self.addCleanup(self.client.close)
        self.ipc_port = free_port()
        self.device = os.path.join(self.folder, "device")
        self.home = os.path.join(self.device, "apps", "YxEngine", "Home")
        self.write_device()
        self.next_id = 100
        self.engine = None
        self.addCleanup(self.stop_engine)

    def write_device(self):
        os.makedirs(self.home)
        with open(os.path.join(self.device, "device.ini"), "w") as profile:
            profile.write("[device]\nlocale=en_US\n[storage]\nHome=50000000\n"
                          "[accounts]\nSNS=1:1\nEMail=2:1\n[network]\naddress=10.0.0.7\n"
                          "[dns]\nlocalhost=127.0.0.1\n"
                          f"[loopback]\n4005=0\n4006={self.ipc_port}\n4050=0\n"
                          "[telephony]\nimei=356938035643809\n[sim]\nmcc=262\nmnc=1\nimsi=262011234567\n"
                          "[system]\nModelName=QR-M2300\nPlatformVersion=2.1\n")
        with open(os.path.join(self.home, "strings-en_US.lan"), "w") as strings:
            strings.write("[common_strings]\ngeneral.relay_host=localhost\n"
                          f"general.relay_port={self.relay_process.ports['relay']}\n"
                          "general.binary_version=1.0.0.1\n")
        with open(INSTALLATION) as given, open(os.path.join(self.home, "installation.ini"), "w") as installed:
            installed.write("".join(line.replace(" = ", "=") for line in given))

    # ---- the engine's process ----

    def start_engine(self, run):
        self.engine_log = os.path.join(self.folder, f"apphost-{run}.log")
        with open(self.engine_log, "w") as output:
            self.engine = subprocess.Popen([TOOLS["apphost"], "--device", self.device, TOOLS["engine"]],
                                           stdout=output, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + WAIT_S
        while time.monotonic() < deadline:
            self.assertIsNone(self.engine.poll(), self.engine_output())
            try:
                answer = self.client({"op": "connect", "port": self.ipc_port, "framing": "xml"})
                return answer["conn"]
            except AssertionError:
                time.sleep(0.2)
        self.fail("the engine's XML port never opened\n" + self.engine_output())

    def engine_output(self):
        with open(self.engine_log, errors="replace") as output:
            return output.read()[-4000:]

    def stop_engine(self):
        if self.engine is None or self.engine.poll() is not None:
            return self.engine.returncode if self.engine else None
        self.engine.send_signal(signal.SIGTERM)
        try:
            return self.engine.wait(WAIT_S)
        except subprocess.TimeoutExpired:
            self.engine.kill()
            self.engine.wait()
            self.fail("SIGTERM did not end the engine")

    def end_run(self):
        status = self.stop_engine()
        output = self.engine_output()
        self.assertEqual(status, 0, output)
        for report in ("AddressSanitizer", "LeakSanitizer", "runtime error:"):
            self.assertNotIn(report, output)
        violations = [e["what"] for e in self.relay_events() if e.get("kind") == "violation"]
        self.assertEqual(violations, [], "the relay judged every unit of the engine's sound")

    # ---- the client and the relay ----

    def ask(self, conn, command, arguments):
        self.next_id += 1
        sent = self.client({"op": "send", "conn": conn, "cmd": command, "data": listed(arguments),
                            "id": self.next_id, "token": 7})
        answer = self.client({"op": "wait", "conn": conn, "match": {"id": self.next_id},
                              "since": sent.get("sent", 0), "timeout": WAIT_S * 1000})
        packet = answer.get("packet")
        self.assertIsNotNone(packet, f"{command} was not answered")
        self.assertEqual(packet["result"]["code"], 0, json.dumps(packet)[:800])
        return packet

    def relay_wait(self, match, since):
        answer = self.relay({"op": "wait", "match": match, "since": since, "timeout_ms": WAIT_S * 1000})
        self.assertIn("event", answer, f"the relay never saw {match}")
        return answer["event"]

    def relay_mark(self):
        return self.relay({"op": "events"})["next"]

    def relay_events(self, since=0):
        return self.relay({"op": "events", "since": since})["events"]

    def mail_op(self, request):
        request.update({"op": "mail", "instance": self.account, "from": self.connector, "to": self.device_address})
        return self.relay(request)

    def until(self, done, why):
        """Polls `done` until it answers something; `why` (a text, or a function giving one) fails."""
        deadline = time.monotonic() + WAIT_S
        while time.monotonic() < deadline:
            value = done()
            if value:
                return value
            time.sleep(0.2)
        self.fail(why() if callable(why) else why)

    def inbox(self, conn):
        answer = self.ask(conn, "Mail.GetMessageList", [short(self.account), text(INBOX), NULL, NULL])
        return [item["v"] for item in answer["data"]["v"]]

    # ---- the road ----

    def provision(self, conn):
        self.relay({"op": "connector", "mode": "answer"})
        self.relay({"op": "account", "user": "amy", "password": PASSWORD, "services": [MAIL]})
        self.relay({"op": "login", "mode": "answer", "error": 0})
        servers = int_map([(0x101005, text("imap.acme.test")), (0x101006, text("smtp.acme.test")),
                           (0x10100E, short(993)), (0x10100F, short(587))])
        connector = int_map([(0x10080A, short(2)), (0x100826, text("imap-conn")), (0x100831, text("imap")),
                             (0x100814, text("amy")), (0x10080F, text(PASSWORD)),
                             (0x10080C, text("amy@acme.test")), (0x100810, number("int", RELAY_NOC)),
                             (0x100811, number("int", CONNECTOR_HOST)), (0x101015, servers)])
        added = self.ask(conn, "Provision.AddAccount", [connector, number("bool", True)])
        self.account = added["data"]["v"]
        registered = self.relay_wait({"kind": "registered"}, 0)
        joined = self.relay_wait({"kind": "connector-registered", "by": "device"}, 0)
        self.relay_wait({"kind": "login", "user": "amy"}, 0)
        self.keys = [registered["key"], joined["key"]]
        self.connector = {"noc": RELAY_NOC, "host": joined["host"], "instance": joined["instance"]}
        self.device_address = {"noc": RELAY_NOC, "host": registered["host"], "instance": self.account}

    def turn_mail_on(self):
        features = self.mail_op({})
        message = {"states": [[MAIL, 1]],
                   "values": [[MAIL, 0, 13, listed([number("int", 3), number("int", 5)]), 0],
                              [MAIL, 0, 4, number("int", 2), 0],
                              [MAIL, 0, features["features_setting"],
                               {"t": "list", "v": [relay_text(f) for f in features["features"]]}, 0]]}
        written = subprocess.run([sys.executable, SETTINGS_JUDGE, "write", json.dumps(message)],
                                 capture_output=True, text=True, check=True).stdout.strip()
        mark = self.relay_mark()
        self.relay({"op": "data", "content": 255, "command": 0, "flags": 0x10, "object": written,
                    "from": self.connector, "to": self.device_address})
        self.relay_wait({"dir": "in", "kind": "data", "content": 255}, mark)

    def push_mails(self, conn, raw_mails):
        mark = self.client({"op": "packets", "conn": conn})["packets"]
        relay_mark = self.relay_mark()
        # The service starts once the connector turned it on: a fill before then finds no store.
        self.until(lambda: self.mail_ready(conn),
                   lambda: f"the mail service never started: {json.dumps(self.last_answer)[:600]}")
        self.mail_op({"fill": {"messages": [{"folder": "inbox", "data": relay_record(raw)} for raw in raw_mails]}})
        self.relay_wait({"kind": "sync", "content": MAIL, "type": 5}, relay_mark)

        def changes():
            packets = self.client({"op": "packets", "conn": conn, "since": len(mark)})["packets"]
            heard = [p for p in packets if p.get("cmd") == "Event.DataChange"]
            return heard if len(heard) >= len(raw_mails) else None
        return self.until(changes, "the client never heard the three changes")

    def mail_ready(self, conn):
        self.next_id += 1
        self.client({"op": "send", "conn": conn, "cmd": "Mail.GetMessageList",
                     "data": listed([short(self.account), text(INBOX), NULL, NULL]), "id": self.next_id, "token": 7})
        answer = self.client({"op": "wait", "conn": conn, "match": {"id": self.next_id}, "timeout": WAIT_S * 1000})
        self.last_answer = answer
        return (answer.get("packet") or {}).get("result", {}).get("code") == 0

    def expect_read_as_sent(self, conn, ids, raw_mails):
        # Newest first: the last built is the newest.
        expected = [BytesParser(policy=email.policy.default).parsebytes(raw) for raw in reversed(raw_mails)]
        for message_id, mail in zip(ids, expected):
            whole = self.ask(conn, "Mail.GetMessage", [short(self.account), text(INBOX), text(message_id), NULL, NULL])
            data = whole["data"]
            name, address = email.utils.parseaddr(str(mail["From"]))
            self.assertEqual(field(data, KEY_SUBJECT)["v"], str(mail["Subject"]))
            sender = field(data, KEY_SENDER)
            self.assertEqual(field(sender, KEY_ADDRESS)["v"], address)
            self.assertEqual(field(sender, KEY_NAME)["v"], name)
            self.assertEqual(field(data, KEY_BODY)["v"], mail.get_content())

    def reply_to(self, conn, original_id, raw_original):
        original = BytesParser(policy=email.policy.default).parsebytes(raw_original)
        name, address = email.utils.parseaddr(str(original["From"]))
        to = listed([int_map([(KEY_ADDRESS, text(address)), (KEY_NAME, text(name))])])
        self.ask(conn, "Mail.SendMessage", [short(self.account),
                                            int_map([(KEY_SUBJECT, text("Re: " + str(original["Subject"]))),
                                                     (KEY_BODY, text("Thanks, noted.\n")),
                                                     (KEY_RECIPIENTS, to),
                                                     (KEY_ORIGINAL, text(original_id)),
                                                     (KEY_REPLY_KIND, number("int", 1))]),
                                            NULL])
        adds = self.until(lambda: self.mail_op({})["outbox_adds"], "the reply never reached the connector")
        threading = adds[0]["threading"]
        self.assertEqual(threading["in_reply_to"], str(original["Message-ID"]), adds[0])
        self.assertEqual(threading["references"], [str(original["Message-ID"])], adds[0])

    def expect_no_secret_in_the_device(self, secrets):
        """No log of the runs and no file of the device folder (but the installation file that
        brings the keys) holds a secret as text (narrow or UTF-16), raw bytes, hex or Base64."""
        forms = []
        for secret in secrets:
            raw = bytes.fromhex(secret) if all(c in "0123456789abcdefABCDEF" for c in secret) else secret.encode()
            forms += [secret.encode().lower(), secret.encode("utf-16-le").lower(), raw, raw.hex().encode(),
                      base64.b64encode(raw).rstrip(b"=")]
        paths = [os.path.join(self.folder, name) for name in os.listdir(self.folder) if name.startswith("apphost-")]
        for root, _, files in os.walk(self.device):
            paths += [os.path.join(root, name) for name in files if name != "installation.ini"]
        self.assertTrue(any(path.endswith("yx.log") for path in paths), paths)
        for path in paths:
            with open(path, "rb") as file:
                written = file.read()
            for form in forms:
                self.assertNotIn(form, written, f"{path} holds a secret")
                self.assertNotIn(form, written.lower(), f"{path} holds a secret")

    def installation_secrets(self):
        secrets = []
        with open(INSTALLATION) as given:
            for line in given:
                key, _, value = line.partition("=")
                if key.strip() in ("engine_key", "im_store_key"):
                    secrets.append(value.strip())
        return secrets

    def test_mail_arrives_is_read_and_answered_then_a_second_run_lists_it_again(self):
        raw_mails = mails_from_email_package()
        conn = self.start_engine(1)
        self.provision(conn)
        self.turn_mail_on()
        changes = self.push_mails(conn, raw_mails)
        self.assertEqual(len(changes), 3, changes)
        ids = self.inbox(conn)
        self.assertEqual(len(ids), 3, ids)
        self.expect_read_as_sent(conn, ids, raw_mails)
        self.reply_to(conn, ids[-1], raw_mails[0])
        self.end_run()

        mark = self.relay_mark()
        conn = self.start_engine(2)
        self.relay_wait({"dir": "link", "kind": "connect"}, mark)
        self.until(lambda: self.mail_ready(conn),
                   lambda: f"the second run never served the mail service: {json.dumps(self.last_answer)[:600]}")
        self.assertEqual(self.inbox(conn), ids, "the same mails, newest first, and no other")
        self.expect_read_as_sent(conn, ids, raw_mails)
        later = self.relay_events(mark)
        self.assertEqual([e for e in later if e.get("kind") in ("registered", "connector-registered")], [],
                         "the second run registers nothing new")
        self.end_run()

        self.expect_no_secret_in_the_device([PASSWORD] + self.keys + self.installation_secrets())


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--apphost", required=True, help="the kwd-apphost program")
    parser.add_argument("--engine", required=True, help="pushengine/libYxEngine.so")
    known, rest = parser.parse_known_args()
    TOOLS["apphost"], TOOLS["engine"] = known.apphost, known.engine
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
