"""python3 -m yxipc [--seed N] [--port P] [--lifetime S]: the fake engine on 127.0.0.1.

The first stdout line is JSON: {"ipc": PORT, "control": PORT}. It stops on the control
request "stop", when its parent goes, or after --lifetime seconds.
"""

import argparse
import asyncio
import ctypes
import json
import os
import signal
import sys

from .engine import Engine

# Control requests carry whole answers (a roster of hundreds of entries).
MAX_LINE = 64 << 20


def die_with_parent():
    try:
        ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


async def main(arguments):
    engine = Engine(arguments.seed)
    ipc = await asyncio.start_server(engine.accept, "127.0.0.1", arguments.port, limit=MAX_LINE)
    control = await asyncio.start_server(engine.serve_control, "127.0.0.1", 0, limit=MAX_LINE)
    ports = {"ipc": ipc.sockets[0].getsockname()[1], "control": control.sockets[0].getsockname()[1]}
    print(json.dumps(ports), flush=True)
    parent = os.getppid()
    loop = asyncio.get_running_loop()
    end = loop.time() + arguments.lifetime
    while loop.time() < end and os.getppid() == parent:
        await asyncio.sleep(0.2)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(epilog="More in tools/yxipc/README.md.",
                                     prog="python3 -m yxipc", description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, default=0, help="fixes task ids and random write pieces")
    parser.add_argument("--port", type=int, default=0, help="the IPC port (default: any free one)")
    parser.add_argument("--lifetime", type=float, default=600, help="seconds before it stops by itself")
    die_with_parent()
    try:
        asyncio.run(main(parser.parse_args()))
    except (KeyboardInterrupt, RuntimeError):
        pass
    sys.exit(0)
