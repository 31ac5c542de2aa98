"""The relay's control socket: one JSON object a line in, one JSON answer a line out.

Every answer has "ok"; a refused request has "ok": false and "error" with the reason. The
requests and their fields are listed in the folder's README.
"""

import asyncio
import json

from . import yxlink, yxwire

# A control line may carry a whole packet in hex: up to the link's largest, with room.
LINE_LIMIT = 2 * yxlink.MAX_PACKET_SIZE + (1 << 16)
# Hostile cases per request: enough for any sweep, few enough that one request ends soon.
MAX_HOSTILE_CASES = 10000
from .relay import ACK_MODES, RELAY_ADDRESS, ControlError, Endpoint, matches
from .services import ServiceError


def _inject(method, key=None):
    """An operation that hands the request to the relay's `method`, answering its result
    under `key`."""

    async def operation(self, request):
        result = await getattr(self.relay, method)(request)
        return {key: result} if key else {}

    return operation


def counted(request, name, default):
    """A field that counts something: a whole number, 0 or more."""
    value = request.get(name, default)
    if not isinstance(value, int) or isinstance(value, bool) or value < 0:
        raise ControlError(f"{name} must be a whole number, 0 or more")
    return value


def pattern(request):
    """The request's `match`: the fields an event must have, every event when absent."""
    match = request.get("match", {})
    if not isinstance(match, dict):
        raise ControlError("match must be an object")
    return match


class Control:
    def __init__(self, relay, stop, max_requests=100000, serving=None):
        self.relay = relay
        self.stop = stop
        self.serving = serving  # what gives a fresh relay and retires this one
        self.requests_left = max_requests
        self.retired = False  # the relay is retired: no request is answered but on its door
        self.door = None  # the connection that retired it, which waits for `fresh` or `stop`

    async def serve(self, reader, writer):
        try:
            while (not self.retired or self.door is asyncio.current_task()) and (line := await self.read_line(reader)):
                answer = await self.answer(line) if isinstance(line, bytes) else line
                writer.write((json.dumps(answer, sort_keys=True) + "\n").encode())
                await writer.drain()
        except (ConnectionError, asyncio.CancelledError):
            pass
        finally:
            writer.close()

    @staticmethod
    async def read_line(reader):
        """The next non-blank line; an over-long one is read past and becomes its refusal."""
        while True:
            try:
                line = await reader.readuntil(b"\n")
            except asyncio.IncompleteReadError as end:
                line = end.partial
                if not line.strip():
                    return None
            except asyncio.LimitOverrunError as overrun:
                await Control.skip_line(reader, overrun.consumed)
                return {"ok": False, "error": f"bad request: a line longer than {LINE_LIMIT} bytes"}
            if line.strip():
                return line

    @staticmethod
    async def skip_line(reader, consumed):
        while True:
            await reader.readexactly(consumed)
            try:
                await reader.readuntil(b"\n")
                return
            except asyncio.LimitOverrunError as overrun:
                consumed = overrun.consumed
            except asyncio.IncompleteReadError:
                return

    async def answer(self, line):
        self.requests_left -= 1
        if self.requests_left < 0:
            self.stop()
            return {"ok": False, "error": "the relay's request bound is reached; it stops"}
        try:
            request = json.loads(line)
            if not isinstance(request, dict):
                raise ControlError("a request is a JSON object")
            operation = self.OPERATIONS.get(request.get("op"))
            if operation is None:
                raise ControlError(f"unknown op {request.get('op')!r}")
            if self.retired and operation not in (Control.do_fresh, Control.do_stop, Control.do_retire):
                raise ControlError("this relay is retired: only fresh and stop are answered")
            answer = await operation(self, request)
            await self.relay.publish()
            return {"ok": True, **(answer or {})}
        except (ControlError, ServiceError) as failure:
            return {"ok": False, "error": str(failure)}
        except ConnectionError as failure:
            return {"ok": False, "error": f"the engine's connection failed: {failure}"}
        except Exception as failure:  # a malformed request must not end the control connection
            return {"ok": False, "error": f"bad request: {type(failure).__name__}: {failure}"}

    async def events(self, request):
        since = counted(request, "since", 0)
        match = pattern(request)
        # A client asking for a few kinds out of a long log is not sent, nor parses, the rest.
        found = [e for e in self.relay.events[since:] if matches(e, match)]
        return {"events": found, "next": len(self.relay.events)}

    async def wait(self, request):
        match = pattern(request)
        event = await self.relay.wait(match, counted(request, "since", 0), counted(request, "timeout_ms", 5000))
        if event is None:
            raise ControlError(f"no event matches {json.dumps(request.get('match', {}), sort_keys=True)}")
        return {"event": event}

    async def switch(self, request):
        relay = self.relay
        if "ack" in request:
            if request["ack"] not in ACK_MODES:
                raise ControlError(f"ack must be one of {', '.join(ACK_MODES)}")
            relay.ack_mode, relay.nack_reason = request["ack"], int(request.get("reason", 0)) & 0xFF
        if "keepalives" in request:
            if request["keepalives"] not in ("answer", "ignore"):
                raise ControlError("keepalives must be answer or ignore")
            relay.answer_keepalives = request["keepalives"] == "answer"
        if "hint" in request:
            relay.hint = int(request["hint"]) & 0xFF
        if "challenge" in request or "registration" in request:
            relay.switch_provisioning(request)
        if "split" in request:
            relay.split_max = max(int(request["split"]), 0)
        return {}

    async def direction(self, request):
        direction = request.get("dir")
        if direction not in ("in", "out"):
            raise ControlError("dir must be in or out")
        op = request["op"]
        if op == "release":
            return {"released": await self.relay.release(direction)}
        self.relay.counts[op, direction] = max(int(request.get("count", 1)), 0)
        return {}

    async def corrupt(self, request):
        self.relay.corruptions.append(int(request["offset"]))
        return {}

    async def close(self, request):
        await self.relay.close_connection()
        return {}

    async def endpoint(self, request):
        relay_address = yxlink.Address.from_json(request["peer"]) if "peer" in request else RELAY_ADDRESS
        chain = tuple(int(c) for c in request.get("chain", ()))
        self.relay.endpoints[relay_address.noc, relay_address.host, int(request.get("instance", 0))] = Endpoint(
            bytes.fromhex(request.get("key", "")), chain)
        return {}

    async def account(self, request):
        for name in ("user", "password"):
            if not isinstance(request.get(name), str):
                raise ControlError(f"account needs {name} as text")
        services = request.get("services", [])
        if not isinstance(services, list) or not all(isinstance(s, int) for s in services):
            raise ControlError("services must be a list of ids")
        parameters = request.get("parameters")
        try:
            parameters = yxwire.from_json(parameters) if parameters is not None else None
        except (ValueError, KeyError, TypeError) as e:
            raise ControlError(f"parameters: {e}") from e
        self.relay.authentication.set_account(request["user"], request["password"], services, parameters,
                                              bool(request.get("exclusive", False)))
        return {}

    async def login(self, request):
        try:
            self.relay.authentication.switch(request.get("mode", "answer"), request.get("error", 300))
        except (ValueError, TypeError) as e:
            raise ControlError(str(e)) from e
        return {}

    async def connector(self, request):
        if self.relay.connectors is None:
            raise ControlError("the relay has no installation values: it has no connectors")
        try:
            self.relay.connectors.switch(request.get("mode", "answer"), request.get("ephemeral", True))
        except ValueError as e:
            raise ControlError(str(e)) from e
        return {}

    async def directory(self, request):
        directory = self.relay.directory
        try:
            if "mode" in request:
                directory.switch(request["mode"], request.get("error", 300))
            if "connectors" in request:
                directory.connectors = [yxwire.from_json(c) for c in request["connectors"]]
            if "services" in request:
                directory.services.update({name: (int(a[0]), int(a[1])) for name, a in request["services"].items()})
            if "urls" in request:
                directory.urls.update(request["urls"])
            if "brand" in request:
                directory.brand = yxwire.from_json(request["brand"])
            if "details" in request:
                directory.details.update({int(k): int(v) for k, v in request["details"].items()})
        except (ValueError, KeyError, TypeError, IndexError, AttributeError) as e:
            raise ControlError(f"directory: {e}") from e
        return {}

    async def http(self, request):
        """The HTTP port's scripted replies (`replies`: {route: [reply]}), its validation
        prefix (`validation`) and the release of held replies (`release`)."""
        service = self.relay.http
        try:
            for route, replies in request.get("replies", {}).items():
                service.script(route, replies)
            if "validation" in request:
                prefix = request["validation"]
                if not isinstance(prefix, str) or not prefix.startswith("/"):
                    raise ValueError("validation must be a path starting with /")
                service.validation_prefix = prefix
        except (ValueError, TypeError, AttributeError) as e:
            raise ControlError(f"http: {e}") from e
        return {"released": service.release() if request.get("release") else 0}

    async def transfer(self, request):
        """The transfer peer: objects to serve, switches, and the report of what is in flight
        and what was uploaded."""
        peer = self.relay.transfer
        try:
            for entry in request.get("objects", []):
                peer.set_object(yxwire.from_json(entry["id"]), yxwire.from_json(entry.get("info")),
                                bytes.fromhex(entry["data"]))
            if "errors" in request:
                peer.errors = {int(c): yxwire.Error(int(e[0]), int(e[1])) for c, e in request["errors"].items()}
            peer.nack65_above = int(request.get("nack65_above", peer.nack65_above))
            peer.nack21 = int(request.get("nack21", peer.nack21))
            peer.silent = bool(request.get("silent", peer.silent))
        except (ValueError, KeyError, TypeError) as e:
            raise ControlError(f"transfer: {e}") from e
        released = await self.relay.release_transfers() if request.get("release") else 0
        return {**peer.report(data=bool(request.get("data", True))), "released": released}

    async def ping_server(self, request):
        """The ping server's switch; answers its registrations."""
        server = self.relay.ping_server
        try:
            if "mode" in request:
                server.switch(request["mode"], request.get("error", 300), request.get("reason", 0),
                              request.get("instance", 0))
        except (ValueError, TypeError) as e:
            raise ControlError(f"ping-server: {e}") from e
        return server.report()

    async def gal(self, request):
        """The directory's contacts and switch; answers what it was asked."""
        server = self.relay.gal_server
        try:
            if "mode" in request or "contacts" in request:
                server.switch(request.get("mode", server.mode), request.get("error", 300), request.get("reason", 0),
                              request.get("contacts"))
        except (ValueError, TypeError, KeyError) as e:
            raise ControlError(f"gal: {e}") from e
        release = request.get("release")
        if release is True:
            await self.relay.release_gal()
        elif isinstance(release, int) and not isinstance(release, bool) and release > 0:
            await self.relay.release_gal(release)
        return server.report()

    async def resource(self, request):
        """The resource service's resources and switch (yxresource.py); what it was asked."""
        server = self.relay.resource_server
        try:
            server.switch(request.get("mode"), request.get("resources"))
        except (ValueError, TypeError, KeyError) as e:
            raise ControlError(f"resource: {e}") from e
        return server.report()

    async def im(self, request):
        """The IM gateway's switch, its avatar pictures (`avatars`: user to {"type", "data"} or
        "fail"), a gateway status (`status`, 0 to 9) and the requests of `send` (yxim.requests_of)
        sent from every IM connector to its engine; answers the commands it was asked, its
        accounts and `sent`."""
        gateway = self.relay.im_gateway
        try:
            if "mode" in request:
                gateway.switch(request["mode"], request.get("error", 6020), request.get("reason", 0))
            for user, picture in request.get("avatars", {}).items():
                gateway.set_avatar(user, picture)
            sent = await self.relay.send_im_status(request["status"]) if "status" in request else 0
            if "send" in request:
                sent += await self.relay.send_im_requests(request["send"])
        except (ValueError, TypeError, KeyError) as e:
            raise ControlError(f"im: {e}") from e
        return {**gateway.report(), "sent": sent}

    async def upgrade(self, request):
        """The upgrade service's switch and scripted answer; answers the checks it saw."""
        service = self.relay.upgrades
        try:
            if "mode" in request or "response" in request:
                response = yxwire.from_json(request["response"]) if "response" in request else None
                service.switch(request.get("mode", service.mode), request.get("reason", 0), response)
        except (ValueError, KeyError, TypeError) as e:
            raise ControlError(f"upgrade: {e}") from e
        return {"checks": [yxwire.to_json(c) for c in service.checks]}

    async def device(self, request):
        """The virtual device's switch (yxdevice.py)."""
        if self.relay.device is None:
            raise ControlError("the relay has no installation values: it has no device")
        try:
            self.relay.device.switch(request.get("mode", "answer"))
        except ValueError as e:
            raise ControlError(str(e)) from e
        return {}

    async def sync(self, request):
        """The sync server of an account and content (yxsync.py)."""
        try:
            return await self.relay.sync_control(request)
        except ServiceError as e:
            raise ControlError(str(e)) from e

    async def mail(self, request):
        """The mail connector of content 256 (yxmail.py)."""
        try:
            return await self.relay.mail_control(request)
        except ServiceError as e:
            raise ControlError(str(e)) from e

    async def refuse(self, request):
        self.relay.refusals = counted(request, "count", 1)
        return {}

    async def do_fresh(self, request):
        if self.serving is None:
            raise ControlError("this relay has no fresh one to give")
        answer = await self.serving.fresh(request)
        self.door = None
        return answer

    async def do_retire(self, request):
        if self.serving is None:
            raise ControlError("this relay cannot be retired")
        await self.serving.retire()
        self.door = asyncio.current_task()
        return {}

    async def do_stop(self, request):
        self.stop()
        return {}

    async def hostile(self, request):
        if counted(request, "count", 1) > MAX_HOSTILE_CASES:
            raise ControlError(f"count must be at most {MAX_HOSTILE_CASES}")
        return {"cases": await self.relay.inject_hostile(request)}

    OPERATIONS = {
        "events": events, "wait": wait, "switch": switch, "hold": direction, "drop": direction,
        "release": direction, "corrupt": corrupt, "close": close, "endpoint": endpoint,
        "data": _inject("inject_data", "packet_id"), "ping": _inject("inject_ping", "packet_id"),
        "status": _inject("inject_status", "packet_id"), "ack": _inject("inject_answer"),
        "pack": _inject("inject_answer"), "nack": _inject("inject_answer"), "unit": _inject("inject_unit"),
        "raw": _inject("inject_bytes"), "hostile": hostile, "stop": do_stop, "fresh": do_fresh,
        "retire": do_retire, "refuse": refuse, "connector": connector, "directory": directory, "transfer": transfer, "http": http,
        "connector-register": _inject("connector_register", "packet_id"), "renew": _inject("renew", "packet_id"),
        "validate": _inject("validate"), "update-profile": _inject("update_profile", "packet_id"),
        "notify": _inject("notify", "packet_id"), "trigger": _inject("send_trigger", "text"), "account": account, "login": login,
        "ping-server": ping_server, "gal": gal, "resource": resource, "im": im, "upgrade": upgrade, "device": device, "sync": sync, "mail": mail,
    }
