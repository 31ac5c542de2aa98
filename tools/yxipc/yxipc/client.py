"""The client side: connections to the engine's IPC servers in either framing, and the judge
of every packet the engine writes. A deviation from the packet and its framing is a
"violation", kept with the connection's number.

`python3 -m yxipc client --port P --framing binary|xml` sends one request a JSON line from
stdin ({"cmd": ..., "data": VALUE, "id": N, "token": N}) and prints each packet it receives
and each violation as a JSON line. With --control it serves a control port instead (README).
"""

import asyncio
import json
import random

from . import binary
from .values import BadDocument, entry, from_element, parse_tree, text_between_elements, to_xml

KEY_CMD, KEY_TYPE, KEY_ID, KEY_TOKEN, KEY_DATA, KEY_RESULT, KEY_ECHO, KEY_CONNECTION = range(1077258, 1077266)
NAMES = {KEY_CMD: "ipc_cmd", KEY_TYPE: "ipc_type", KEY_ID: "ipc_id", KEY_TOKEN: "ipc_token",
         KEY_DATA: "ipc_data", KEY_RESULT: "ipc_result"}
DECLARATION = b'<?xml version="1.0" encoding="UTF-8"?>'
MAX_PACKET = 16 << 20
QUEUED = 65539


def request(command, data=None, ipc_id=None, token=None, kind=None, extra=()):
    entries = [{"key": KEY_CMD, "name": "ipc_cmd", "v": {"t": "string", "v": command}}]
    if kind is not None:
        entries.append({"key": KEY_TYPE, "name": "ipc_type", "v": {"t": "int", "v": kind}})
    if ipc_id is not None:
        entries.append({"key": KEY_ID, "name": "ipc_id", "v": {"t": "int", "v": ipc_id}})
    if token is not None:
        entries.append({"key": KEY_TOKEN, "name": "ipc_token", "v": {"t": "int", "v": token}})
    entries.append({"key": KEY_DATA, "name": "ipc_data", "v": data if data is not None else {"t": "list", "v": []}})
    entries.extend({"key": e["key"], "v": e["v"]} for e in extra)
    return {"t": "int-map", "v": entries}


def encode(value, framing):
    if framing == "binary":
        return binary.frame(value)
    return DECLARATION + to_xml(value).encode() + b"\0"


def unnamed(value):
    """The value without the key names of its int maps (the judge checks them apart)."""
    if value is None:
        return None
    if value["t"] == "int-map":
        return {"t": "int-map", "v": [{"key": e["key"], "v": unnamed(e["v"])} for e in value["v"]]}
    if value["t"] == "list":
        return {"t": "list", "v": [unnamed(i) for i in value["v"]]}
    return value


def summary(value):
    """What a test reads of a packet: its command, type, id, token, data, result, echo, keys."""
    def scalar(key):
        item = entry(value, key)
        return item.get("v") if item else None
    out = {"cmd": scalar(KEY_CMD), "type": scalar(KEY_TYPE), "keys": [e["key"] for e in value["v"]],
           "data": unnamed(entry(value, KEY_DATA))}
    for name, key in (("id", KEY_ID), ("token", KEY_TOKEN), ("echo", KEY_ECHO)):
        if entry(value, key) is not None:
            out[name] = scalar(key)
    result = entry(value, KEY_RESULT)
    if result is not None:
        out["result"] = dict(result["v"], result=result["v"]["result"] & 0xFFFFFFFF) if result["t"] == "err" else result
    return out


# The widths of the typed numbers, and of an error's code and result (signed decimal in XML).
BITS = {"short": 16, "int": 32, "long": 64, "date-time": 64}


def out_of_range(value):
    """The first number of the value that its type cannot hold, as text, else None."""
    def fits(number, bits):
        return isinstance(number, int) and -(1 << (bits - 1)) <= number < 1 << (bits - 1)
    t, v = value.get("t"), value.get("v")
    if t in BITS and not fits(v, BITS[t]):
        return "%s %r" % (t, v)
    if t == "err":
        for field in ("code", "result"):
            if not fits(v.get(field, 0), 32):
                return "error %s %r" % (field, v.get(field))
        return None
    if t == "list":
        items = v
    elif t == "int-map":
        items = [e["v"] for e in v]
    else:
        return None
    for item in items:
        found = out_of_range(item)
        if found:
            return found
    return None


class Connection:
    def __init__(self, client, number, framing, reader, writer):
        self.client, self.number, self.framing = client, number, framing
        self.reader, self.writer = reader, writer
        self.packets = []
        self.asked = {}  # (id, token) -> command of requests not yet answered
        self.closed = False
        self.changed = asyncio.Event()
        self.task = asyncio.ensure_future(self.read()) if reader else None

    def violation(self, what, **detail):
        self.client.violation(dict(detail, conn=self.number, what=what))

    async def read(self):
        buffer = bytearray()
        try:
            while True:
                data = await self.reader.read(1 << 16)
                if not data:
                    break
                buffer += data
                while self.take(buffer):
                    pass
                if len(buffer) > MAX_PACKET + 16:
                    self.violation("a frame past %d bytes" % MAX_PACKET)
                    break
        except (ConnectionError, OSError):
            pass
        finally:
            if buffer:
                self.violation("the engine ended the connection inside a frame", left=len(buffer))
            self.closed = True
            self.changed.set()

    def take(self, buffer):
        if self.framing == "binary":
            try:
                found = binary.split_frame(buffer, MAX_PACKET)
            except binary.BadFrame as error:
                self.violation("binary frame: %s" % error)
                del buffer[:]
                return False
            if found is None:
                return False
            value, used = found
            del buffer[:used]
            self.judge(value)
            return True
        cut = buffer.find(b"\0")
        if cut < 0:
            return False
        document = bytes(buffer[:cut])
        del buffer[:cut + 1]
        self.judge_document(document)
        return True

    def judge_document(self, document):
        if not document.startswith(DECLARATION):
            self.violation("the document does not start with the declaration")
        body = document[len(DECLARATION):]
        try:
            root = parse_tree(document)
        except BadDocument as error:
            self.violation("document: %s" % error)
            return
        # The engine escapes line breaks inside texts, so a raw one is layout wherever it is.
        if b"\n" in body or b"\r" in body or body[:1].isspace() or text_between_elements(root):
            self.violation("whitespace or line breaks between elements")
        value = from_element(root)
        self.judge_names(value)
        wide = out_of_range(value)
        if wide:
            self.violation("a number its type cannot hold: %s" % wide)
        self.judge(value)

    def judge_names(self, value):
        for item in value["v"] if value["t"] == "int-map" else []:
            expected = NAMES.get(item["key"])
            if item.get("name") != expected:
                self.violation("key %d written with key-name %r" % (item["key"], item.get("name")))

    def judge(self, value):
        self.packets.append(value)
        self.changed.set()
        if value["t"] != "int-map":
            self.violation("a packet that is not an int map", t=value["t"])
            return
        packet = summary(value)
        if not isinstance(packet["cmd"], str):
            self.violation("a packet without a command")
        if packet["type"] not in (1, 2):
            self.violation("a packet of type %r from the engine" % packet["type"])
        if KEY_CONNECTION in packet["keys"]:
            self.violation("the receiving connection's key sent back")
        if len(set(packet["keys"])) != len(packet["keys"]):
            self.violation("a key written twice")
        result = entry(value, KEY_RESULT)
        if packet["type"] == 2 and result is not None:
            self.violation("an event with a result")
        if packet["type"] != 1:
            return
        if result is None or result["t"] != "err":
            self.violation("a response without an error object")
        elif result["v"].get("code", 0) == 0 and result["v"].get("result", 0) == 0 and "desc" in result["v"]:
            self.violation("a success with a description")
        key = (packet.get("id"), packet.get("token"))
        command = self.asked.pop(key, None)
        if command is None:
            self.violation("a response to no request", id=key[0], token=key[1], cmd=packet["cmd"])
        elif command != packet["cmd"]:
            self.violation("a response under another command", asked=command, cmd=packet["cmd"])

    async def send(self, data, pieces):
        if pieces == "whole" and len(data) > 1 << 20:
            pieces = 1 << 20  # a flood goes in large writes, and stops when the engine hangs up
        for piece in cut(data, pieces, self.client.random):
            if self.closed:
                raise ConnectionResetError("closed by the engine")
            self.writer.write(piece)
            await self.writer.drain()
            if pieces != "whole" and len(piece) < 1 << 10:
                await asyncio.sleep(0.001)

    def ask(self, value):
        packet = summary(value)
        if packet["type"] in (None, 0):
            self.asked[(packet.get("id"), packet.get("token"))] = packet["cmd"]


def faulty(frame, fault):
    """A binary frame broken on purpose: its magic swapped, or its payload length said shorter
    or longer than the object it holds (the longer one followed by that many more bytes)."""
    if not fault:
        return frame
    if fault == "swapped-magic":
        return frame[1:2] + frame[0:1] + frame[2:]
    length = len(frame) - binary.HEADER.size
    if fault == "short":
        return frame[:4] + (length - 1).to_bytes(4, "little") + frame[8:]
    if fault == "long":
        return frame[:4] + (length + 3).to_bytes(4, "little") + frame[8:] + b"\0\0\0"
    raise ValueError("unknown fault %r" % fault)


def cut(data, pieces, rng):
    if pieces == "whole":
        return [data]
    out, at = [], 0
    while at < len(data):
        size = rng.randint(1, 64) if pieces == "random" else int(pieces)
        out.append(data[at:at + size])
        at += size
    return out


class Client:
    def __init__(self, seed=0):
        self.random = random.Random(seed)
        self.connections = {}
        self.violations = []
        self.next = 1

    def violation(self, event):
        self.violations.append(event)

    async def connect(self, port, framing, host="127.0.0.1", source=None):
        reader, writer = await asyncio.open_connection(host, port, limit=MAX_PACKET * 2,
                                                       local_addr=(source, 0) if source else None)
        number = self.next
        self.next += 1
        self.connections[number] = Connection(self, number, framing, reader, writer)
        return number

    async def wait(self, connection, match, since, timeout):
        loop = asyncio.get_running_loop()
        end = loop.time() + timeout
        while True:
            for index in range(since, len(connection.packets)):
                packet = summary(connection.packets[index]) if connection.packets[index]["t"] == "int-map" else {}
                if all(packet.get(k) == v for k, v in match.items()):
                    return index, packet
            if connection.closed or loop.time() >= end:
                return None, None
            connection.changed.clear()
            try:
                await asyncio.wait_for(connection.changed.wait(), max(0.0, end - loop.time()))
            except asyncio.TimeoutError:
                pass

    async def control(self, order):
        op = order["op"]
        if op == "connect":
            return {"conn": await self.connect(order["port"], order.get("framing", "xml"), order.get("host", "127.0.0.1"),
                                               order.get("source"))}
        if op == "violations":
            return {"violations": self.violations}
        connection = self.connections[order["conn"]]
        if op == "send":
            value = request(order["cmd"], order.get("data"), order.get("id"), order.get("token"),
                            order.get("kind"), order.get("extra", ()))
            data = faulty(encode(value, connection.framing), order.get("fault"))
            if not order.get("fault"):
                connection.ask(value)
            sent = len(connection.packets)
            try:
                await connection.send(data, order.get("pieces", "whole"))
            except (ConnectionError, OSError):
                return {"sent": sent, "broken": True}
            return {"sent": sent, "broken": False}
        if op == "raw":
            for asked in order.get("asks", ()):  # requests in the raw bytes, to be answered
                connection.asked[(asked.get("id"), asked.get("token"))] = asked["cmd"]
            data = bytes.fromhex(order["hex"]) if "hex" in order else order["text"].encode() * order.get("repeat", 1)
            try:
                await connection.send(data, order.get("pieces", "whole"))
            except (ConnectionError, OSError):
                return {"broken": True}
            return {"broken": False}
        if op == "wait":
            index, packet = await self.wait(connection, order.get("match", {}), order.get("since", 0),
                                            order.get("timeout", 5000) / 1000)
            return {"index": index, "packet": packet, "count": len(connection.packets)}
        if op == "packets":
            return {"packets": [summary(p) for p in connection.packets[order.get("since", 0):]]}
        if op == "closed":
            end = asyncio.get_running_loop().time() + order.get("timeout", 5000) / 1000
            while not connection.closed and asyncio.get_running_loop().time() < end:
                await asyncio.sleep(0.01)
            return {"closed": connection.closed}
        if op == "close":
            connection.writer.close()
            if connection.task:
                await connection.task
            return {}
        raise ValueError("unknown op %r" % op)

    async def serve_control(self, reader, writer):
        try:
            while True:
                line = await reader.readline()
                if not line:
                    break
                try:
                    answer = dict(await self.control(json.loads(line)), ok=True)
                except Exception as error:  # one bad order must not end the client
                    answer = {"ok": False, "error": "%s: %s" % (type(error).__name__, error)}
                writer.write((json.dumps(answer) + "\n").encode())
                await writer.drain()
        except ConnectionError:
            pass
        finally:
            writer.close()


async def run_stdin(port, framing):
    """The command line: requests from stdin, packets and violations to stdout."""
    client = Client()
    number = await client.connect(port, framing)
    connection = client.connections[number]
    loop = asyncio.get_running_loop()
    reader = asyncio.StreamReader()
    await loop.connect_read_pipe(lambda: asyncio.StreamReaderProtocol(reader), __import__("sys").stdin)
    shown = reported = 0
    next_id = 1
    while True:
        line = await reader.readline()
        if line.strip():
            order = json.loads(line)
            value = request(order["cmd"], order.get("data"), order.get("id", next_id), order.get("token", 0))
            next_id += 1
            connection.ask(value)
            await connection.send(encode(value, framing), "whole")
        await asyncio.sleep(0.2 if line else 1.0)
        for packet in connection.packets[shown:]:
            print(json.dumps(summary(packet)), flush=True)
        for event in client.violations[reported:]:
            print(json.dumps(dict(event, kind="violation")), flush=True)
        shown, reported = len(connection.packets), len(client.violations)
        if not line:
            return 1 if client.violations else 0
