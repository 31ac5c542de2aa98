#!/usr/bin/env python3
"""Loopback peers for the engine's socket tests, written from the socket contract alone.

Prints the port it listens on as its first line, then serves one connection at a time:
  echo          sends back every byte it receives
  greet-close   sends --count pattern bytes, then closes (FIN)
  greet-reset   sends --count pattern bytes, then resets the connection (RST)
  stall         reads nothing (4 KiB receive buffer) until the file --go exists, then reads
                until --count bytes came and answers "ok TOTAL" when they are the pattern
                bytes, each once and in order, and nothing more arrived; else "bad TOTAL"
"""
import argparse
import asyncio
import os
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "common", "python"))
import loopback_service  # noqa: E402


def pattern(count):
    """Byte i is i mod 251: a length that shifts or drops a byte shows."""
    return (bytes(range(251)) * (count // 251 + 1))[:count]


async def echo(reader, writer):
    while data := await reader.read(1 << 16):
        writer.write(data)
        await writer.drain()
    writer.close()


def serve_blocking(listener, handle):
    while True:
        conn, _ = listener.accept()
        with conn:
            handle(conn)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("mode", choices=["echo", "greet-close", "greet-reset", "stall"])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--count", type=int, default=0)
    parser.add_argument("--go", default="")
    args = parser.parse_args()

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    if args.mode == "stall":
        # Accepted sockets inherit the small buffer, so the sender fills it at once.
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    listener.bind((args.host, 0))
    listener.listen(8)
    print(listener.getsockname()[1], flush=True)
    loopback_service.exit_when_parent_goes()

    if args.mode == "echo":
        async def run():
            server = await asyncio.start_server(echo, sock=listener)
            async with server:
                await server.serve_forever()
        asyncio.run(run())
    elif args.mode in ("greet-close", "greet-reset"):
        def greet(conn):
            conn.sendall(pattern(args.count))
            if args.mode == "greet-reset":
                time.sleep(0.2)  # let the bytes reach the peer before the reset
                conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        serve_blocking(listener, greet)
    else:
        def stall(conn):
            while not os.path.exists(args.go):
                time.sleep(0.01)
            received = bytearray()
            while len(received) < args.count:
                data = conn.recv(1 << 16)
                if not data:
                    break
                received += data
            conn.settimeout(0.3)  # anything beyond the count would be a repeat
            try:
                while extra := conn.recv(1 << 16):
                    received += extra
            except socket.timeout:
                pass
            verdict = "ok" if received == pattern(args.count) else "bad"
            conn.sendall(f"{verdict} {len(received)}".encode())
        serve_blocking(listener, stall)
    return 0


if __name__ == "__main__":
    sys.exit(main())
