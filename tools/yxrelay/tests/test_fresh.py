"""A relay process asked for a fresh relay: nothing one test left reaches the next."""

import asyncio
import json
import os
import queue
import socket
import threading
import unittest

from yxrelay import serving, yxlink as l
from yxrelay.relay import Relay
from yxrelay.__main__ import parse_options, run
from tests.test_relay import ENGINE, INSTALLATION, KEY, RELAY, data_body

TCP_LISTEN = "0A"  # the state column of /proc/net/tcp
ARGV = ["--installation", INSTALLATION, "--seed", "1", "--lifetime", "60"]


class Lines:
    """One control connection."""

    def __init__(self, port):
        self.socket = socket.create_connection(("127.0.0.1", port))
        self.socket.settimeout(30)  # bounds a relay that never answers, under any load
        self.file = self.socket.makefile("rw")

    def ask(self, **request):
        self.file.write(json.dumps(request) + "\n")
        self.file.flush()
        line = self.file.readline()
        return json.loads(line) if line else None

    def close(self):
        self.file.close()
        self.socket.close()


def ended(connection):
    """Whether the peer closed `connection` with nothing written."""
    connection.settimeout(5)
    try:
        return connection.recv(1) == b""
    except ConnectionResetError:
        return True


def listening_here(port):
    """The sockets of this process listening on `port`, by the kernel's inode numbers.

    Asked of the kernel's socket table rather than by binding the port, and told apart by
    socket rather than by port: a port let go may at once belong to a relay another test
    started, or to the next relay of this process, since the kernel hands a freed port out
    again when its range is crowded."""
    ours = set()
    for fd in os.listdir("/proc/self/fd"):
        try:
            target = os.readlink(f"/proc/self/fd/{fd}")
        except OSError:
            continue  # the listing's own descriptor, closed already
        if target.startswith("socket:["):
            ours.add(target[len("socket:["):-1])
    found = set()
    with open("/proc/net/tcp") as table:
        next(table)
        for row in table:
            fields = row.split()
            if int(fields[1].rsplit(":", 1)[1], 16) == port and fields[3] == TCP_LISTEN and fields[9] in ours:
                found.add(fields[9])
    return found


class FreshCase(unittest.TestCase):
    def setUp(self):
        ready = queue.Queue()
        self.thread = threading.Thread(target=lambda: asyncio.run(run(parse_options(ARGV), None, ready.put)),
                                       daemon=True)
        self.thread.start()
        self.ports = ready.get(timeout=30)
        self.control = Lines(self.ports["control"])
        self.opened = [self.control]

    def tearDown(self):
        try:
            self.control.ask(op="stop")
        except OSError:
            pass  # the process has ended already
        self.thread.join(5)
        for each in self.opened:
            each.close()

    def fresh(self, argv=ARGV):
        """The next test's relay: its ports, with `self.control` on its control port."""
        answer = self.control.ask(op="fresh", argv=argv)
        self.assertTrue(answer["ok"], answer)
        self.assertIsNone(self.control.file.readline() or None, "the control connection before stays open")
        self.control = Lines(answer["control"])
        self.opened.append(self.control)
        return answer

    def engine(self, port):
        connection = socket.create_connection(("127.0.0.1", port))
        self.addCleanup(connection.close)
        return connection

    def udp(self):
        receiver = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        receiver.bind(("127.0.0.1", 0))
        receiver.settimeout(5)
        self.addCleanup(receiver.close)
        return receiver


class WhatATestLeaves(FreshCase):
    def ack_to_data(self, port):
        """What the relay sends back for a DATA that asks for an acknowledgement."""
        engine = self.engine(port)
        self.assertTrue(self.control.ask(op="wait", match={"kind": "connect"})["ok"])
        engine.sendall(l.packet(l.DATA, ENGINE, RELAY, data_body(5, l.ACK_REQUESTED, l.join_content(256, 1)), 0))
        engine.settimeout(5)  # only a relay that never answers waits it out
        reader = l.UnitReader()
        try:
            while not (units := list(reader.units())):
                reader.feed(engine.recv(1))
        except socket.timeout:
            return None
        return units[0].header.opcode

    def trigger(self, **request):
        receiver = self.udp()
        return self.control.ask(op="trigger", port=receiver.getsockname()[1], command=1, **request)

    def test_the_next_relay_finds_none_of_it(self):
        # (what a test leaves, how the next test would see it, what a relay never used shows)
        cases = (
            ("events", lambda ports: self.engine(ports["relay"]) and self.control.ask(op="wait", match={"kind": "connect"}),
             lambda ports: self.control.ask(op="events")["next"], 0),
            ("refusals", lambda ports: self.control.ask(op="refuse", count=3),
             lambda ports: self.engine(ports["relay"]) and self.control.ask(op="wait", match={"kind": "connect"})["ok"],
             True),
            ("ack mode", lambda ports: self.control.ask(op="switch", ack="never"),
             lambda ports: self.ack_to_data(ports["relay"]), l.ACK),
            ("held units", lambda ports: self.control.ask(op="hold", dir="in"),
             lambda ports: self.ack_to_data(ports["relay"]), l.ACK),
            ("an endpoint's key", lambda ports: self.control.ask(op="endpoint", key=KEY.hex()),
             lambda ports: self.trigger()["ok"], False),
        )
        for name, leave, probe, clean in cases:
            with self.subTest(name):
                answer = leave(self.ports)
                self.assertTrue(answer and answer.get("ok", True), answer)
                self.ports = self.fresh()
                self.assertEqual(probe(self.ports), clean)
                self.ports = self.fresh()

    def test_the_seeded_random_streams_start_again(self):
        first = self.trigger(key=KEY.hex())["text"]
        self.assertNotEqual(self.trigger(key=KEY.hex())["text"], first)
        self.fresh()
        self.assertEqual(self.trigger(key=KEY.hex())["text"], first)

    def test_the_new_arguments_are_taken_and_bad_ones_refused(self):
        answer = self.control.ask(op="fresh", argv=["--seed", "x"])
        self.assertFalse(answer["ok"])
        self.assertTrue(self.control.ask(op="events")["ok"], "a refused fresh leaves the relay serving")
        self.assertFalse(self.control.ask(op="fresh", argv="--seed 2")["ok"])
        ports = self.fresh(ARGV + ["--host", "127.0.0.2", "--challenge", "valid"])
        engine = socket.create_connection(("127.0.0.2", ports["relay"]))
        self.addCleanup(engine.close)
        engine.settimeout(5)
        self.assertNotEqual(engine.recv(1), b"", "no challenge at connect")


class TheRelayBefore(FreshCase):
    def test_its_connections_and_requests_end_before_fresh_answers(self):
        engine = self.engine(self.ports["relay"])
        self.assertTrue(self.control.ask(op="wait", match={"kind": "connect"})["ok"])
        waiting = Lines(self.ports["control"])
        self.opened.append(waiting)
        waiting.file.write(json.dumps({"op": "wait", "match": {"kind": "never"}, "timeout_ms": 30000}) + "\n")
        waiting.file.flush()
        self.control.ask(op="events")  # the wait is taken before fresh
        self.fresh()
        self.assertTrue(ended(engine))
        # Closed with the request unread, the connection may end in a reset rather than an end.
        self.assertTrue(ended(waiting.socket), "a request of the test before is answered")
        self.assertEqual(self.control.ask(op="events")["events"], [])

    def test_its_ports_stay_bound_and_answer_nothing(self):
        before = self.ports
        self.fresh()
        for name in ("relay", "control", "http"):
            with self.subTest(name):
                late = socket.create_connection(("127.0.0.1", before[name]))
                late.sendall(b'{"op": "events"}\n' if name == "control" else b"GET / HTTP/1.1\r\n\r\n")
                self.assertTrue(ended(late))
                late.close()
                taken = socket.socket()
                with self.assertRaises(OSError):
                    taken.bind(("127.0.0.1", before[name]))
                taken.close()
        self.assertEqual(self.control.ask(op="events")["events"], [])

    def test_a_fresh_relay_that_does_not_start_ends_the_process(self):
        before = {name: listening_here(self.ports[name]) for name in ("relay", "control", "http")}
        answer = self.control.ask(op="fresh", argv=ARGV + ["--host", "192.0.2.1"])  # no address of this host
        self.assertFalse(answer["ok"], answer)
        self.thread.join(5)
        self.assertFalse(self.thread.is_alive(), "a process serving no relay lingers")
        for name in ("relay", "control", "http"):
            with self.subTest(name):
                self.assertTrue(before[name])
                self.assertFalse(before[name] & listening_here(self.ports[name]))

    def test_retired_it_answers_its_door_alone_until_fresh(self):
        engine = self.engine(self.ports["relay"])
        self.assertTrue(self.control.ask(op="wait", match={"kind": "connect"})["ok"])
        door = Lines(self.ports["control"])
        self.opened.append(door)
        self.assertTrue(door.ask(op="retire")["ok"])
        self.assertTrue(ended(engine))
        self.assertTrue(ended(self.control.socket), "another control connection is answered")
        late = socket.create_connection(("127.0.0.1", self.ports["control"]))
        self.addCleanup(late.close)
        late.sendall(b'{"op": "events"}\n')
        self.assertTrue(ended(late), "a late control connection is answered")
        refused = door.ask(op="events")
        self.assertFalse(refused["ok"], refused)
        self.control = door
        self.fresh()
        self.assertEqual(self.control.ask(op="events")["events"], [])

    def test_only_the_latest_retired_ports_are_kept(self):
        def relay_sockets(ports):
            return ports["relay"], listening_here(ports["relay"])

        first = relay_sockets(self.ports)
        kept = [relay_sockets(self.fresh()) for _ in range(serving.RETIRED_KEPT + 1)][:-1]
        for port, sockets in (first, *kept):
            self.assertTrue(sockets, port)
        self.assertFalse(first[1] & listening_here(first[0]))
        for port, sockets in kept:
            self.assertEqual(listening_here(port), sockets)


class AWaitingRequest(unittest.TestCase):
    def test_cancelled_as_an_event_comes_it_ends(self):
        # The cancel of a retiring relay may come in the same turn as the event that wakes
        # the wait: the request must end then, not wait out its time.
        async def scene():
            relay = Relay(None, 1, None, "none")
            waiting = asyncio.ensure_future(relay.wait({"kind": "never"}, 0, 30000))
            await asyncio.sleep(0)
            await relay.publish()
            waiting.cancel()
            done, _ = await asyncio.wait({waiting}, timeout=2)
            return waiting in done and waiting.cancelled()

        self.assertTrue(asyncio.run(scene()))


if __name__ == "__main__":
    unittest.main()
