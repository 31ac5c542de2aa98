"""The relays one process serves, one after another: a test program keeps one process and
asks it for a fresh relay for each test (control request `fresh`), which costs a few objects
where a process start costs the interpreter and its imports.

A fresh relay is a new `Relay` on new ports, so nothing the one before held (its endpoints,
events, scripts, switches, held units, connections, the seeded random streams) can reach the
next test. The ports of the relays before stay bound for a while and close every connection
unread: a late connection of an earlier test's engine then finds nobody, as it did when the
relay process had ended, and never a later test's relay that the kernel gave the port to.
"""

import asyncio
import collections
import os

from . import yxcodecs, yxhttp
from .control import LINE_LIMIT, Control
from .relay import ControlError, Relay

# Relays before the current one whose ports stay bound; a test's late connection comes
# within a test or two.
RETIRED_KEPT = 16
# Seconds the requests of the relay before have to end once cancelled.
RETIRE_WAIT = 20


class Served:
    """One relay with its relay, control and HTTP servers and the connections they hold."""

    def __init__(self, options, stop, serving):
        if options.state:
            os.makedirs(options.state, exist_ok=True)
        installation = yxcodecs.load_installation(options.installation) if options.installation else None
        self.options = options
        self.relay = Relay(installation, options.seed, options.state, options.challenge)
        self.control = Control(self.relay, stop, options.max_requests, serving)
        self.connections = {}  # handler task -> its writer
        self.servers = []

    async def start(self):
        options = self.options
        # One by one, so that close() also lets go of those started before one that fails.
        for handler, host, port, limit in ((self.relay.serve, options.host, options.port, None),
                                           (self.control.serve, "127.0.0.1", 0, LINE_LIMIT),
                                           (self.relay.http.serve, "127.0.0.1", 0, yxhttp.REQUEST_LIMIT)):
            extra = {} if limit is None else {"limit": limit}
            self.servers.append(await asyncio.start_server(self.held(handler), host, port, **extra))

    def ports(self):
        relay, control, http = (server.sockets[0].getsockname()[1] for server in self.servers)
        return {"relay": relay, "control": control, "http": http}

    @property
    def retired(self):
        return self.control.retired

    def held(self, handler):
        async def serve(reader, writer):
            if self.retired:
                writer.close()
                return
            task = asyncio.current_task()
            self.connections[task] = writer
            try:
                await handler(reader, writer)
            finally:
                self.connections.pop(task, None)

        return serve

    async def retire(self):
        """Ends every connection and request of this relay but the caller's; False when one
        is still running after `RETIRE_WAIT` seconds."""
        self.control.retired = True
        caller = asyncio.current_task()
        others = [task for task in self.connections if task is not caller]
        for task in others:
            self.connections[task].close()
            task.cancel()
        if self.relay.writer is not None:
            self.relay.writer.close()
        if not others:
            return True
        _, running = await asyncio.wait(others, timeout=RETIRE_WAIT)
        return not running

    def close(self):
        for server in self.servers:
            server.close()
        for writer in self.connections.values():
            writer.close()


class Serving:
    """The process's current relay, the ones before it whose ports are kept, `fresh` and
    `retire`."""

    def __init__(self, parse_options, stop):
        self.parse_options = parse_options
        self.stop = stop
        self.renewed = asyncio.Event()
        self.current = None
        self.retired = collections.deque()

    async def start(self, options):
        self.current = Served(options, self.stop, self)
        await self.current.start()
        return self.current.ports()

    async def fresh(self, request):
        """The control request `fresh`: the relay's command-line arguments in `argv`."""
        argv = request.get("argv", [])
        if not isinstance(argv, list) or not all(isinstance(argument, str) for argument in argv):
            raise ControlError("argv must be a list of strings")
        try:
            options = self.parse_options(argv)
        except SystemExit as refused:
            raise ControlError(f"argv is refused: {' '.join(argv)}") from refused
        await self.retire()
        try:
            ports = await self.start(options)
        except (OSError, ValueError) as failure:
            # The relay before is gone and none serves in its place: the process ends, so that
            # its client starts another instead of waiting on a process that answers nothing.
            self.current.close()
            self.stop()
            raise ControlError(f"the fresh relay does not start: {failure}") from failure
        self.renewed.set()
        return ports

    async def retire(self):
        """The control request `retire` (and the first step of `fresh`): every connection and
        request of the current relay but the caller's ends, so that nothing of it runs or
        writes to its state folder any more; its ports stay bound. The caller's connection is
        then the only one the process answers, until `fresh`."""
        current = self.current
        if not await current.retire():
            raise ControlError(f"a request of the relay before still runs after {RETIRE_WAIT} s")
        if current not in self.retired:
            self.retired.append(current)
        while len(self.retired) > RETIRED_KEPT:
            self.retired.popleft().close()

    async def wait(self, stopped):
        """Until `stopped`, or until the current relay has lived its `--lifetime` with no
        fresh one; True when stopped."""
        while not stopped.is_set():
            self.renewed.clear()
            waits = [asyncio.ensure_future(stopped.wait()), asyncio.ensure_future(self.renewed.wait())]
            done, pending = await asyncio.wait(waits, timeout=self.current.options.lifetime,
                                               return_when=asyncio.FIRST_COMPLETED)
            for waiting in pending:
                waiting.cancel()
            if not done:
                return False
        return True

    def close(self):
        for served in (*self.retired, self.current):
            if served is not None:
                served.close()
                if served.relay.writer is not None:
                    served.relay.writer.close()
