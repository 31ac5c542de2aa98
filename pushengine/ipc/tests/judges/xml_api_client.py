"""A small asyncio client of the engine's XML API server, independent of the engine: it opens
connections, sends documents (each followed by a zero byte) and reads what the server writes,
each document checked to start with the server's declaration and parsed with
python3-defusedxml (which refuses any DTD or entity). One JSON document in, one out.

  {"port": P, "connections": N,
   "sends": [[conn, text] | [conn, {"repeat": text, "count": n}], ...],
   "expect": [documents per connection], "linger": seconds, "timeout": seconds}

Sends go in order, a tenth of a second apart. Each connection then reads until it has its
expected documents (or the timeout), then for `linger` more seconds to catch any extra one.
The answer: {"received": [[{"tag", "attrs"}...] per connection], "closed": [bool...],
"bad": [texts that are not well-formed documents]}.
"""

import asyncio
import json
import sys

from defusedxml import ElementTree

DECLARATION = b'<?xml version="1.0" encoding="ISO-8859-1"?>'


class Connection:
    def __init__(self, reader, writer):
        self.reader, self.writer = reader, writer
        self.buffer = b""
        self.documents, self.bad = [], []
        self.closed = False

    def take(self):
        while b"\0" in self.buffer:
            document, self.buffer = self.buffer.split(b"\0", 1)
            if not document.startswith(DECLARATION):
                self.bad.append(document[:80].decode("latin-1"))
                continue
            try:
                root = ElementTree.fromstring(document)
            except Exception as error:  # a refusal is the finding
                self.bad.append(f"{error}: {document[:80].decode('latin-1')}")
                continue
            self.documents.append({"tag": root.tag, "attrs": dict(root.attrib)})

    async def read_until(self, count, deadline):
        loop = asyncio.get_running_loop()
        while not self.closed and len(self.documents) < count:
            left = deadline - loop.time()
            if left <= 0:
                return
            try:
                chunk = await asyncio.wait_for(self.reader.read(65536), left)
            except asyncio.TimeoutError:
                return
            except ConnectionError:
                chunk = b""
            if not chunk:
                self.closed = True
                return
            self.buffer += chunk
            self.take()


async def run(question):
    connections = []
    for _ in range(question.get("connections", 1)):
        reader, writer = await asyncio.open_connection("127.0.0.1", question["port"])
        connections.append(Connection(reader, writer))
        await asyncio.sleep(0.1)
    for conn, text in question.get("sends", []):
        if isinstance(text, dict):
            data = text["repeat"].encode() * text["count"]
        else:
            data = text.encode()
        try:
            connections[conn].writer.write(data + b"\0")
            await connections[conn].writer.drain()
        except ConnectionError:
            connections[conn].closed = True
        await asyncio.sleep(0.1)
    loop = asyncio.get_running_loop()
    deadline = loop.time() + question.get("timeout", 5)
    expect = question.get("expect", [0] * len(connections))
    await asyncio.gather(*(c.read_until(n, deadline) for c, n in zip(connections, expect)))
    linger = loop.time() + question.get("linger", 0.3)
    await asyncio.gather(*(c.read_until(n + 1, linger) for c, n in zip(connections, expect)))
    for c in connections:
        c.writer.close()
    return {"received": [c.documents for c in connections], "closed": [c.closed for c in connections],
            "bad": [b for c in connections for b in c.bad]}


def main():
    print(json.dumps(asyncio.run(run(json.load(sys.stdin)))))


if __name__ == "__main__":
    main()
