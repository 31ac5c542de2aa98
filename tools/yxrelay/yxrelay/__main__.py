"""`python3 -m yxrelay`: one test relay on loopback.

Its first stdout line is JSON with the ports it serves ({"relay": N, "control": M}); it
stops when told on the control socket, when its parent process goes, or when its wall-time
bound passes.
"""

import argparse
import asyncio
import ctypes
import json
import os
import signal
import sys

from . import yxcodecs
from .control import Control
from .relay import Relay

PR_SET_PDEATHSIG = 1


def die_with_parent():
    """Has the kernel end this process when its parent goes (Linux); polling backs it up."""
    try:
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)
    except (OSError, AttributeError):
        pass


async def watch_parent(parent, stopped):
    while not stopped.is_set():
        if os.getppid() != parent:
            stopped.set()
            return
        try:
            await asyncio.wait_for(stopped.wait(), 0.2)
        except asyncio.TimeoutError:
            pass


async def run(options, parent):
    installation = yxcodecs.load_installation(options.installation) if options.installation else None
    if options.state:
        os.makedirs(options.state, exist_ok=True)
    relay = Relay(installation, options.seed)
    stopped = asyncio.Event()
    control = Control(relay, stopped.set)
    relay_server = await asyncio.start_server(relay.serve, "127.0.0.1", options.port)
    control_server = await asyncio.start_server(control.serve, "127.0.0.1", 0)
    ports = {"relay": relay_server.sockets[0].getsockname()[1], "control": control_server.sockets[0].getsockname()[1]}
    print(json.dumps(ports), flush=True)
    loop = asyncio.get_running_loop()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, stopped.set)
    watcher = asyncio.create_task(watch_parent(parent, stopped))
    try:
        await asyncio.wait_for(stopped.wait(), options.lifetime)
    except asyncio.TimeoutError:
        print(f"yxrelay: stopping after {options.lifetime} s", file=sys.stderr)
    watcher.cancel()
    for server in (relay_server, control_server):
        server.close()
    if relay.writer is not None:
        relay.writer.close()


def main(argv=None):
    parent = os.getppid()
    die_with_parent()
    parser = argparse.ArgumentParser(prog="python3 -m yxrelay",
                                     description="The push engine's test relay on loopback.")
    parser.add_argument("--installation", metavar="INI", help="the installation's test values")
    parser.add_argument("--state", metavar="DIR", help="folder for the relay's state (created when missing)")
    parser.add_argument("--seed", type=int, default=0, help="fixes keys, ids and random splits")
    parser.add_argument("--port", type=int, default=0, help="the relay port (default: any free port)")
    parser.add_argument("--lifetime", type=float, default=600, help="seconds before the relay stops by itself")
    options = parser.parse_args(argv)
    try:
        asyncio.run(run(options, parent))
    except (OSError, ValueError) as failure:
        print(f"yxrelay: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
