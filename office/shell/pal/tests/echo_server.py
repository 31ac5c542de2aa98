#!/usr/bin/env python3
"""An asyncio echo server on 127.0.0.1 for the network manager's tests.

Prints the port it listens on as its first line, then sends back every byte each connection
sends; a connection whose bytes so far end in b"quit" is closed once they are echoed.
"""
import asyncio
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "common", "python"))
import loopback_service  # noqa: E402


async def echo(reader, writer):
    tail = b""
    while data := await reader.read(1 << 16):
        writer.write(data)
        await writer.drain()
        tail = (tail + data)[-4:]
        if tail == b"quit":
            break
    writer.close()


async def main():
    server = await asyncio.start_server(echo, "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    loopback_service.exit_when_parent_goes()
    async with server:
        await server.serve_forever()


asyncio.run(main())
