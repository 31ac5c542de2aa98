"""python3 -m yxipc [--seed N] [--port P] [--lifetime S] [FOLDER]: the fake engine on 127.0.0.1.

The first stdout line is JSON: {"ipc": PORT, "control": PORT}. It stops on the control
request "stop", when its parent goes, or after --lifetime seconds. The control command
{"cmd": "fresh"} brings it back to its first state on a new IPC port, for the next test of a
program that lends it (FOLDER: the one such a program gives each stand-in; the engine keeps
nothing on disk).
"""

import argparse
import asyncio
import ctypes
import json
import os
import signal
import sys

from .engine import MAX_LINE, Engine


def die_with_parent():
    try:
        ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


async def main(arguments):
    engine = Engine(arguments.seed, arguments.port)
    ipc = await engine.listen()
    control = await asyncio.start_server(engine.serve_control, "127.0.0.1", 0, limit=MAX_LINE)
    ports = {"ipc": ipc, "control": control.sockets[0].getsockname()[1]}
    print(json.dumps(ports), flush=True)
    parent = os.getppid()
    loop = asyncio.get_running_loop()
    end = loop.time() + arguments.lifetime
    while loop.time() < end and os.getppid() == parent:
        await asyncio.sleep(0.2)


async def client_main(arguments):
    from .client import Client, run_stdin

    if not arguments.control:
        return await run_stdin(arguments.port, arguments.framing)
    client = Client(arguments.seed)
    control = await asyncio.start_server(client.serve_control, "127.0.0.1", 0, limit=MAX_LINE)
    print(json.dumps({"control": control.sockets[0].getsockname()[1]}), flush=True)
    parent = os.getppid()
    loop = asyncio.get_running_loop()
    end = loop.time() + arguments.lifetime
    while loop.time() < end and os.getppid() == parent:
        await asyncio.sleep(0.2)
    return 0


def client_command(argv):
    parser = argparse.ArgumentParser(prog="python3 -m yxipc client", epilog="More in tools/yxipc/README.md.",
                                     description="A client of the engine's IPC that judges every packet it reads.")
    parser.add_argument("--port", type=int, default=0, help="the engine's IPC port (without --control)")
    parser.add_argument("--framing", choices=("binary", "xml"), default="xml", help="the port's framing")
    parser.add_argument("--control", action="store_true", help="serve a control port (its JSON on stdout)")
    parser.add_argument("--seed", type=int, default=0, help="fixes the random write pieces")
    parser.add_argument("--lifetime", type=float, default=600, help="seconds before --control stops by itself")
    arguments = parser.parse_args(argv)
    if not arguments.control and not arguments.port:
        parser.error("--port is needed without --control")
    die_with_parent()
    try:
        code = asyncio.run(client_main(arguments))
    except (KeyboardInterrupt, RuntimeError):
        code = 0
    except OSError as error:
        print("yxipc client: %s" % error, file=sys.stderr)
        code = 2
    sys.exit(code)


if __name__ == "__main__":
    if sys.argv[1:2] == ["client"]:
        client_command(sys.argv[2:])
    parser = argparse.ArgumentParser(epilog="More in tools/yxipc/README.md.",
                                     prog="python3 -m yxipc", description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, default=0, help="fixes task ids and random write pieces")
    parser.add_argument("--port", type=int, default=0, help="the IPC port (default: any free one)")
    parser.add_argument("--lifetime", type=float, default=600, help="seconds before it stops by itself")
    parser.add_argument("folder", nargs="?", help="a folder its lender gives it (unused)")
    die_with_parent()
    try:
        asyncio.run(main(parser.parse_args()))
    except (KeyboardInterrupt, RuntimeError):
        pass
    sys.exit(0)
