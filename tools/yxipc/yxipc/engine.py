"""The fake engine: the XML IPC server the IM client talks to, and its control socket.

Every packet a client sends is decoded, logged as an event and judged: a request must pass
the engine's table check (a refusal is also a "violation" event, and answered as the engine
would). Answers come from scripts the test sets over the control socket; pending ones first
answer "Queued" under a task id. Outgoing bytes can be cut into pieces to exercise the
client's reassembly.
"""

import asyncio
import json
import random

from . import tables
from .filters import EventFilter, signature
from .values import BadDocument, entry, parse_document, to_xml

KEY_CMD, KEY_TYPE, KEY_ID, KEY_TOKEN, KEY_DATA, KEY_RESULT, KEY_TASK = range(1077258, 1077265)
QUEUED = 65539
DECLARATION = '<?xml version="1.0" encoding="UTF-8"?>'
MAX_PACKET = 64 << 20
# Control requests carry whole answers (a roster of hundreds of entries).
MAX_LINE = 64 << 20


def packet(command, kind, data=None, ipc_id=None, token=None, result=None, task=None):
    entries = [{"key": KEY_CMD, "name": "ipc_cmd", "v": {"t": "string", "v": command}},
               {"key": KEY_TYPE, "name": "ipc_type", "v": {"t": "int", "v": kind}}]
    if ipc_id is not None:
        entries.append({"key": KEY_ID, "name": "ipc_id", "v": {"t": "int", "v": ipc_id}})
    if token is not None:
        entries.append({"key": KEY_TOKEN, "name": "ipc_token", "v": {"t": "int", "v": token}})
    entries.append({"key": KEY_DATA, "name": "ipc_data", "v": data or {"t": "null"}})
    if result is not None:
        entries.append({"key": KEY_RESULT, "name": "ipc_result", "v": {"t": "err", "v": result}})
    if task is not None:
        entries.append({"key": KEY_TASK, "v": {"t": "int", "v": task}})
    return (DECLARATION + to_xml({"t": "int-map", "v": entries})).encode() + b"\0"


class Connection:
    def __init__(self, engine, reader, writer, number):
        self.engine, self.reader, self.writer, self.number = engine, reader, writer, number
        self.lending = engine.lending
        self.filter = EventFilter(lambda: [(a["id"], a.get("services", [])) for a in engine.accounts])

    @property
    def live(self):
        # False for a connection of a test that is over (closed by `fresh`): what it still
        # sends or is answered never reaches the next test.
        return self.lending == self.engine.lending

    def log(self, event):
        if self.live:
            self.engine.log(event)

    async def serve(self):
        pending = bytearray()
        try:
            while True:
                data = await self.reader.read(65536)
                if not data:
                    break
                pending += data
                while b"\0" in pending:
                    cut = pending.index(b"\0")
                    document, pending = bytes(pending[:cut]), pending[cut + 1:]
                    await self.received(document)
                if len(pending) > MAX_PACKET:
                    self.log({"kind": "violation", "what": "packet without NUL past %d bytes" % MAX_PACKET})
                    break
        except (ConnectionError, asyncio.IncompleteReadError):
            pass
        finally:
            if self.live:
                self.engine.connections.discard(self)
            self.log({"kind": "disconnect", "connection": self.number})
            self.writer.close()

    async def received(self, document):
        if not self.live:
            return
        try:
            value = parse_document(document)
        except BadDocument as error:
            self.log({"kind": "violation", "what": "invalid XML data", "detail": str(error)})
            return
        command = entry(value, KEY_CMD)
        kind = entry(value, KEY_TYPE)
        record = {"kind": "request", "connection": self.number,
                  "cmd": command["v"] if command and command["t"] == "string" else None,
                  "ipc_type": kind["v"] if kind else None, "data": entry(value, KEY_DATA)}
        for name, key in (("ipc_id", KEY_ID), ("ipc_token", KEY_TOKEN), ("task", KEY_TASK)):
            item = entry(value, key)
            if item is not None:
                record[name] = item["v"]
        record["keys"] = [item["key"] for item in value["v"]] if value["t"] == "int-map" else []
        if record["cmd"] is None:
            self.log(dict(record, kind="violation", what="packet without command name"))
            return
        self.log(record)
        if (record["ipc_type"] or 0) & 0xFF != 0:
            return
        refusal = tables.check(record["cmd"], record["data"])
        if refusal is not None:
            self.log({"kind": "violation", "cmd": record["cmd"], "what": refusal[2]})
            await self.answer(record, {"code": refusal[0], "result": refusal[1], "desc": refusal[2]})
            return
        if record["cmd"] == "Event.SetFilter":
            for text in record["data"]["v"][0]["v"] if record["data"]["v"] and record["data"]["v"][0]["t"] == "list" else []:
                if text["t"] == "string":
                    self.filter.update(text["v"])
        await self.engine.respond(self, record)

    async def answer(self, record, result, data=None, task=None):
        await self.send(packet(record["cmd"], 1, data, record.get("ipc_id"), record.get("ipc_token"), result, task))

    async def send(self, data):
        if not self.live:
            return
        if self.engine.held is not None:
            self.engine.held.append((self, data))
            return
        for piece in self.engine.cut(data):
            self.writer.write(piece)
            await self.writer.drain()


class Engine:
    def __init__(self, seed, port=0):
        self.seed, self.port = seed, port
        self.ipc = None  # the IPC server, once listening
        self.controls = set()  # the control connections' writers
        self.lending = 0  # how many times `fresh` brought the engine back to its first state
        self.reset()

    def reset(self):
        """Every piece of state a test can change, as it is when the engine starts."""
        self.random = random.Random(self.seed)
        self.events = []
        self.changed = asyncio.Condition()
        self.connections = set()
        self.accounts = [{"id": 1, "services": [283]}, {"id": 2, "services": [256]}]
        self.scripts = {}  # command -> list of answers (each used once, the last kept)
        self.tasks = {}  # pending task id -> (connection, record, final answer)
        self.next_task = 100
        self.pieces = None  # None: whole writes; an int: that size; "random"
        self.held = None
        self.count = 0

    async def listen(self):
        """Serves the IPC port (a new one unless the engine was given one); its number."""
        lending = self.lending

        async def accept(reader, writer):
            await self.accept(reader, writer, lending)

        self.ipc = await asyncio.start_server(accept, "127.0.0.1", self.port, limit=MAX_LINE)
        return self.ipc.sockets[0].getsockname()[1]

    async def fresh(self, asking):
        """The engine as it started, for the next test of a program that lends it: every
        connection closed (the IPC ones, the other control ones), every state reset, the IPC
        port a new one, which a client of the test before never finds."""
        # close() ends the listening socket at once. Its wait_closed() is not awaited: from
        # Python 3.12 on it waits for every connection of the server to end, and one whose
        # client stopped reading never ends while its answers wait to be written (before
        # 3.12 it returned at once after close()).
        self.ipc.close()
        for connection in list(self.connections):
            connection.writer.close()
        for writer in self.controls - {asking}:
            writer.close()
        self.lending += 1
        self.reset()
        return {"ipc": await self.listen()}

    def log(self, event):
        event["n"] = len(self.events)
        self.events.append(event)
        asyncio.get_running_loop().create_task(self._notify())

    async def _notify(self):
        async with self.changed:
            self.changed.notify_all()

    def cut(self, data):
        if self.pieces is None:
            return [data]
        out, at = [], 0
        while at < len(data):
            size = self.pieces if self.pieces != "random" else self.random.randint(1, 9000)
            out.append(data[at:at + size])
            at += size
        return out

    async def accept(self, reader, writer, lending):
        if lending != self.lending:  # accepted just before `fresh` closed its port
            writer.close()
            return
        self.count += 1
        connection = Connection(self, reader, writer, self.count)
        self.connections.add(connection)
        self.log({"kind": "connect", "connection": connection.number})
        await connection.serve()

    async def respond(self, connection, record):
        script = self.scripts.get(record["cmd"])
        answer = {}
        if script:
            answer = script.pop(0) if len(script) > 1 else script[0]
        result = {"code": answer.get("code", 0), "result": answer.get("result", 0)}
        if answer.get("desc") is not None:
            result["desc"] = answer["desc"]
        if answer.get("queued"):
            task = answer.get("task") or self._task()
            await connection.answer(record, {"code": 0, "result": QUEUED}, None, task)
            if not connection.live:  # `fresh` came while the answer waited for a slow reader
                return
            self.log({"kind": "queued", "cmd": record["cmd"], "task": task})
            final = (result, answer.get("data"), task)
            if answer.get("hold"):
                self.tasks[task] = (connection, record, final)
                return
            await connection.answer(record, *final)
            return
        await connection.answer(record, result, answer.get("data"))

    def _task(self):
        self.next_task += 1
        return self.next_task

    async def event(self, command, data):
        sent = 0
        for connection in list(self.connections):
            if signature(command, data) in connection.filter.blocked:
                connection.log({"kind": "filtered", "cmd": command, "connection": connection.number})
                continue
            await connection.send(packet(command, 2, data))
            sent += 1
        return sent

    async def control(self, request, writer):
        if request.get("cmd") == "fresh":  # the command of the programs that lend stand-ins
            return await self.fresh(writer)
        op = request.get("op")
        if op == "state":
            if "accounts" in request:
                self.accounts = request["accounts"]
            return {"connections": len(self.connections), "events": len(self.events)}
        if op == "answer":
            self.scripts[request["cmd"]] = list(request["answers"])
            return {}
        if op == "event":
            return {"sent": await self.event(request["cmd"], request.get("data"))}
        if op == "raw":
            data = bytes.fromhex(request["hex"]) if "hex" in request else request["text"].encode()
            data *= request.get("repeat", 1)
            for connection in list(self.connections):
                await connection.send(data)
            return {"bytes": len(data)}
        if op == "split":
            self.pieces = request.get("size") or ("random" if request.get("random") else None)
            return {}
        if op == "hold":
            self.held = [] if self.held is None else self.held
            return {}
        if op == "release":
            held, self.held = self.held or [], None
            together = {}
            for connection, data in held:
                together[connection] = together.get(connection, b"") + data
            for connection, data in together.items():
                await connection.send(data)
            return {"released": len(held)}
        if op == "queued":
            return {"tasks": sorted(self.tasks)}
        if op == "complete":
            connection, record, final = self.tasks.pop(request["task"])
            await connection.answer(record, *final)
            return {}
        if op == "filters":
            return {"blocked": [sorted(c.filter.blocked) for c in sorted(self.connections, key=lambda c: c.number)]}
        if op == "failures":
            return {"violations": [e for e in self.events if e["kind"] == "violation"]}
        if op == "close":
            for connection in list(self.connections):
                connection.writer.close()
            return {}
        if op == "events":
            return {"events": self.events[request.get("since", 0):]}
        if op == "wait":
            return await self.wait(request)
        raise KeyError("unknown op %r" % op)

    async def wait(self, request):
        match, since = request.get("match", {}), request.get("since", 0)
        deadline = asyncio.get_running_loop().time() + request.get("timeout", 5000) / 1000

        def found():
            return next((e for e in self.events[since:] if all(e.get(k) == v for k, v in match.items())), None)

        changed = self.changed  # `fresh` makes another for the next test
        async with changed:
            while found() is None:
                left = deadline - asyncio.get_running_loop().time()
                if left <= 0:
                    return {"event": None}
                try:
                    await asyncio.wait_for(changed.wait(), left)
                except asyncio.TimeoutError:
                    pass
        return {"event": found()}

    async def serve_control(self, reader, writer):
        self.controls.add(writer)
        try:
            while True:
                line = await reader.readline()
                if not line:
                    break
                try:
                    answer = dict(await self.control(json.loads(line), writer), ok=True)
                except Exception as error:  # a bad request is answered, never fatal
                    answer = {"ok": False, "error": "%s: %s" % (type(error).__name__, error)}
                if line.strip() and json.loads(line).get("op") == "stop":
                    writer.write(b'{"ok": true}\n')
                    await writer.drain()
                    asyncio.get_running_loop().stop()
                    return
                writer.write(json.dumps(answer).encode() + b"\n")
                await writer.drain()
        except (ConnectionError, ValueError):
            pass
        finally:
            self.controls.discard(writer)
            writer.close()
