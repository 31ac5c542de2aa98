"""`fresh` between the tests of a program that lends one engine: whatever a test left in the
engine (its connections, scripts, accounts, held writes and tasks, events, write pieces, task
and connection counts, random draws), the next finds it as a newly started engine is."""

import asyncio
import json
import unittest

from yxipc import engine as yx
from yxipc.values import to_xml


def request_packet(command, data):
    entries = [{"key": yx.KEY_CMD, "name": "ipc_cmd", "v": {"t": "string", "v": command}},
               {"key": yx.KEY_TYPE, "name": "ipc_type", "v": {"t": "int", "v": 0}},
               {"key": yx.KEY_ID, "name": "ipc_id", "v": {"t": "int", "v": 7}},
               {"key": yx.KEY_DATA, "name": "ipc_data", "v": data}]
    return (yx.DECLARATION + to_xml({"t": "int-map", "v": entries})).encode() + b"\0"


SET_FILTER = request_packet("Event.SetFilter", {"t": "list", "v": [{"t": "list", "v": [{"t": "string", "v": "-*"}]}]})
GET_MODE = request_packet("IM.GetOperationMode", {"t": "list", "v": [{"t": "short", "v": 1}]})
REFUSED = request_packet("IM.Nothing", {"t": "list", "v": []})


def state_of(engine):
    """What a test can see or change of the engine, comparable between two engines."""
    kept = {name: value for name, value in vars(engine).items()
            if name not in ("ipc", "controls", "lending", "changed", "random")}
    kept["random"] = engine.random.getstate()
    return kept


class FreshTest(unittest.IsolatedAsyncioTestCase):
    async def asyncSetUp(self):
        self.engine = yx.Engine(seed=5)
        self.ipc_port = await self.engine.listen()
        control = await asyncio.start_server(self.engine.serve_control, "127.0.0.1", 0)
        self.addAsyncCleanup(self.close_server, control)
        self.addAsyncCleanup(self.close_ipc)
        self.control_port = control.sockets[0].getsockname()[1]

    async def close_ipc(self):
        await self.close_server(self.engine.ipc)  # the one the last `fresh` opened

    @staticmethod
    async def close_server(server):
        server.close()
        await server.wait_closed()

    async def control(self, request, connection=None):
        reader, writer = connection or await asyncio.open_connection("127.0.0.1", self.control_port)
        writer.write(json.dumps(request).encode() + b"\n")
        await writer.drain()
        answer = json.loads(await asyncio.wait_for(reader.readline(), 5))
        if connection is None:
            writer.close()
        return answer

    async def wait_for(self, match):
        answer = await self.control({"op": "wait", "match": match, "timeout": 5000})
        self.assertIsNotNone(answer["event"], match)

    async def leave_everything_changed(self):
        """A test's leftovers: an open client with a filter, a held task and held writes,
        scripts, accounts, random pieces drawn, a refusal; and a control connection."""
        reader, writer = await asyncio.open_connection("127.0.0.1", self.ipc_port)
        self.addCleanup(writer.close)
        await self.control({"op": "answer", "cmd": "IM.GetOperationMode",
                            "answers": [{"queued": True, "hold": True}, {"code": 3}]})
        await self.control({"op": "answer", "cmd": "IM.Send", "answers": [{"code": 9}]})
        await self.control({"op": "state", "accounts": [{"id": 9, "services": [1]}]})
        await self.control({"op": "split", "random": True})
        writer.write(SET_FILTER + GET_MODE + REFUSED)
        await writer.drain()
        await self.wait_for({"kind": "violation", "cmd": "IM.Nothing"})
        await self.control({"op": "hold"})
        writer.write(GET_MODE)
        await writer.drain()
        await self.wait_for({"kind": "request", "cmd": "IM.GetOperationMode", "n": 6})
        lingering = await asyncio.open_connection("127.0.0.1", self.control_port)
        self.addCleanup(lingering[1].close)
        return (reader, writer), lingering

    async def test_a_fresh_engine_is_a_newly_started_one(self):
        started = state_of(yx.Engine(seed=5))
        (_, client), lingering = await self.leave_everything_changed()
        self.assertNotEqual(state_of(self.engine), started)
        answer = await self.control({"cmd": "fresh"})
        self.assertTrue(answer["ok"])
        self.assertNotEqual(answer["ipc"], self.ipc_port)
        # What the client of the test before still sends is never seen.
        client.write(GET_MODE)
        await asyncio.sleep(0.05)
        self.assertEqual(state_of(self.engine), started)
        self.assertEqual(await self.control({"op": "state"}), {"ok": True, "connections": 0, "events": 0})
        # A control connection of the test before is closed: a `wait` it left finds nothing new.
        self.assertEqual(await asyncio.wait_for(lingering[0].read(), 5), b"")

    async def test_the_next_test_is_served_as_by_a_new_engine(self):
        (old_reader, _), _ = await self.leave_everything_changed()
        port = (await self.control({"cmd": "fresh"}))["ipc"]
        # The old client had its three answers; the held one never comes, the connection ends.
        self.assertEqual((await asyncio.wait_for(old_reader.read(), 5)).count(b"\0"), 3)
        with self.assertRaises(ConnectionError):
            await asyncio.open_connection("127.0.0.1", self.ipc_port)
        reader, writer = await asyncio.open_connection("127.0.0.1", port)
        self.addCleanup(writer.close)
        await self.control({"op": "answer", "cmd": "IM.Send", "answers": [{"queued": True, "hold": True}]})
        # Answered at once (no write held, no script of the test before), as a whole packet.
        writer.write(GET_MODE)
        await writer.drain()
        answer = await asyncio.wait_for(reader.readuntil(b"\0"), 5)
        self.assertIn(b"<yx-err code=\"0\" result=\"0\"/>", answer)
        send = request_packet("IM.Send", {"t": "list", "v": [{"t": "short", "v": 1}, {"t": "string", "v": "amy"},
                                                              {"t": "string", "v": "hi"}]})
        writer.write(send)
        await writer.drain()
        await self.wait_for({"kind": "queued", "task": 101})
        events = (await self.control({"op": "events"}))["events"]
        self.assertEqual([(e["kind"], e.get("connection")) for e in events][:2], [("connect", 1), ("request", 1)])
        self.assertEqual((await self.control({"op": "queued"}))["tasks"], [101])
        self.assertEqual((await self.control({"op": "failures"}))["violations"], [])

    async def fill(self, slow):
        """More bytes for the connection `slow` than the sockets hold: the engine's next writes
        to it wait for its client to read."""
        _, filling = await asyncio.open_connection("127.0.0.1", self.control_port)
        self.addCleanup(filling.close)
        filling.write(json.dumps({"op": "raw", "text": "x", "repeat": 32 << 20}).encode() + b"\n")
        await filling.drain()
        await self.until(lambda: slow.writer.transport.get_write_buffer_size())

    async def until(self, condition):
        for _ in range(500):
            if condition():
                return
            await asyncio.sleep(0.01)
        self.fail("not within 5 s")

    async def test_an_answer_that_waited_for_a_slow_client_is_never_the_next_tests(self):
        """A client of the test before that stopped reading: the answer of a task waits for it
        to read; once it does, after `fresh`, the task is not the next test's, nor its event."""
        started = state_of(yx.Engine(seed=5))
        reader, writer = await asyncio.open_connection("127.0.0.1", self.ipc_port)
        self.addCleanup(writer.close)
        await self.control({"op": "answer", "cmd": "IM.GetOperationMode", "answers": [{"queued": True, "hold": True}]})
        await self.wait_for({"kind": "connect"})
        await self.fill(*self.engine.connections)
        writer.write(GET_MODE)
        await writer.drain()
        await self.wait_for({"kind": "request", "cmd": "IM.GetOperationMode"})
        self.assertTrue((await self.control({"cmd": "fresh"}))["ok"])
        while await asyncio.wait_for(reader.read(1 << 20), 5):
            pass
        await asyncio.sleep(0.05)
        self.assertEqual(state_of(self.engine), started)

    async def test_an_event_that_waited_for_a_slow_client_is_never_the_next_tests(self):
        """An event sent to every client, waiting for one that stopped reading: the clients after
        it, once it reads after `fresh`, leave nothing in the next test's events."""
        started = state_of(yx.Engine(seed=5))
        clients = {}
        for number in (1, 2):
            clients[number] = await asyncio.open_connection("127.0.0.1", self.ipc_port)
            self.addCleanup(clients[number][1].close)
            await self.wait_for({"kind": "connect", "connection": number})
        slow, blocking = list(self.engine.connections)  # the order an event goes to them
        clients[blocking.number][1].write(request_packet(
            "Event.SetFilter", {"t": "list", "v": [{"t": "list", "v": [{"t": "string", "v": "Event.Connect/0/add"}]}]}))
        await self.wait_for({"kind": "request", "cmd": "Event.SetFilter"})
        await self.fill(slow)
        waiting = slow.writer.transport.get_write_buffer_size()
        _, sending = await asyncio.open_connection("127.0.0.1", self.control_port)
        self.addCleanup(sending.close)
        sending.write(json.dumps({"op": "event", "cmd": "Event.Connect"}).encode() + b"\n")
        await sending.drain()
        await self.until(lambda: slow.writer.transport.get_write_buffer_size() != waiting)
        self.assertTrue((await self.control({"cmd": "fresh"}))["ok"])
        while await asyncio.wait_for(clients[slow.number][0].read(1 << 20), 5):
            pass
        await asyncio.sleep(0.05)
        self.assertEqual(state_of(self.engine), started)


if __name__ == "__main__":
    unittest.main()
