"""`python3 -m yxrelay`: one test relay on loopback.

Its first stdout line is JSON with the ports it serves ({"relay": N, "control": M, "http": H}); it
stops when told on the control socket, when its parent process goes, or when its bound of
wall time or control requests is reached.
"""

import argparse
import asyncio
import ctypes
import json
import os
import signal
import sys

from .serving import Serving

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


def announce(ports):
    print(json.dumps(ports), flush=True)


async def run(options, parent=None, on_ports=announce):
    """Serves until stopped; `parent` None watches no parent (a relay in a test's thread)."""
    stopped = asyncio.Event()
    serving = Serving(parse_options, stopped.set)
    ports = await serving.start(options)
    watcher = None
    if parent is not None:
        # Before the ports are announced: a SIGTERM from then on is a clean stop.
        loop = asyncio.get_running_loop()
        for sig in (signal.SIGTERM, signal.SIGINT):
            loop.add_signal_handler(sig, stopped.set)
        watcher = asyncio.create_task(watch_parent(parent, stopped))
    on_ports(ports)
    if not await serving.wait(stopped):
        print(f"yxrelay: stopping after {serving.current.options.lifetime} s", file=sys.stderr)
    if watcher is not None:
        watcher.cancel()
    serving.close()


def parse_options(argv=None):
    parser = argparse.ArgumentParser(epilog="More in tools/yxrelay/README.md.", prog="python3 -m yxrelay",
                                     description="The push engine's test relay on loopback.")
    parser.add_argument("--installation", metavar="INI", help="the installation's test values")
    parser.add_argument("--state", metavar="DIR", help="folder for the relay's state (created when missing)")
    parser.add_argument("--challenge", choices=("valid", "invalid", "none"), default="none",
                        help="whether the relay challenges each connection, and how it judges the answer (none)")
    parser.add_argument("--seed", type=int, default=0, help="fixes keys, ids and random splits")
    parser.add_argument("--port", type=int, default=0, help="the relay port (default: any free port)")
    parser.add_argument("--host", default="127.0.0.1", help="the loopback address of the relay port (127.0.0.1)")
    parser.add_argument("--lifetime", type=float, default=600, help="seconds before the relay stops by itself")
    parser.add_argument("--max-requests", type=int, default=100000, help="control requests before the relay stops")
    return parser.parse_args(argv)


def main(argv=None):
    parent = os.getppid()
    die_with_parent()
    options = parse_options(argv)
    try:
        asyncio.run(run(options, parent))
    except (OSError, ValueError) as failure:
        print(f"yxrelay: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
