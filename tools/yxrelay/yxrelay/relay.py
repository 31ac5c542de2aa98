"""The relay's side of the link: it answers the engine as the relay description says, sends
what the test injects, checks every unit the engine sends, and logs everything as events.

The relay keeps no protocol timers: it answers at once or when told, never retransmits,
and whatever must wait waits on the engine's clock.

Events are dicts with "seq" (their index), "dir" ("in" from the engine, "out" to it, or
"link") and "kind"; a unit the engine should not have sent adds a "violation" event that
says why and points at the unit's event.
"""

import asyncio
import collections
import random as _random
import socket
import struct
from dataclasses import dataclass

from . import (yxsync, yxgal, yxresource, yxim, yxmail, yxauth, yxcodecs, yxconnector, yxdevice, yxdirectory, yxhostile, yxhttp, yxlink, yxnames, yxping, yxprov, yxtransfer,
               yxtrigger, yxupgrade, yxwire)
from .services import Services
from .yxlink import Address

RELAY_NOC = 0x1A2B3C
RELAY_ADDRESS = Address.of(RELAY_NOC, 1, 0)
# Where the challenge goes while the relay does not know the device yet.
UNKNOWN_DEVICE = Address.of(15, 0, 0)
DEFAULT_HINT = 7
KEYED_CODECS = (yxcodecs.AES, yxcodecs.HMAC_MD5, yxcodecs.HMAC_SHA1)
STATUS_CONTENT = 0xFFFF
# A STATUS of the engine's own asks for both or neither (it has a delivery observer or not).
ASKING = yxlink.STATUS_ACK_REQUESTED | yxlink.STATUS_RESPONSE_REQUESTED

ACK_MODES = ("ack", "pack", "never", "nack")
PROVISIONING_SEED = 0x5EED0071


class ControlError(Exception):
    """A control request that cannot be carried out; its text goes back to the test."""


def routes_to_relay(host):
    """The engine reaches the relay's own services (hosts up to 14 but 4, 9 and 14), the
    upgrade service's among them, with the relay's key and chain, whatever their NOC."""
    return host <= 14 and host not in (4, 9, 14)


@dataclass
class Endpoint:
    key: bytes = b""
    chain: tuple = ()


@dataclass
class Sent:
    """A packet the relay sent, kept while the engine may still answer it."""

    opcode: int
    flags: int
    source: Address
    destination: Address
    content: int = 0
    hint: int = 0


@dataclass
class Owed:
    """A packet from the engine that the relay has not answered yet."""

    packet_id: int
    engine: Address
    relay: Address
    is_request: bool


def matches(event, pattern):
    """Whether every key of the pattern is in the event with an equal value; nested dicts
    match as patterns of their own."""
    for key, wanted in pattern.items():
        if key not in event:
            return False
        have = event[key]
        if isinstance(wanted, dict) and isinstance(have, dict):
            if not matches(have, wanted):
                return False
        elif have != wanted:
            return False
    return True


class Relay(Services):
    RELAY_NOC = RELAY_NOC
    Endpoint = Endpoint
    KEYED_CODECS = KEYED_CODECS

    def __init__(self, installation=None, seed=0, state_dir=None, challenge="none"):
        self.installation = installation
        self.seed = seed
        self.random = _random.Random(seed)
        self.hostile = collections.deque()  # hostile cases whose follow-up ping is not answered yet
        self.events = []
        self.changed = asyncio.Condition()
        self.ack_mode, self.nack_reason = "ack", 0
        self.answer_keepalives = True
        self.hint = DEFAULT_HINT
        self.split_max = 0
        self.endpoints = {}  # (relay NOC, relay host, engine instance) -> Endpoint
        self.next_packet_id = 1
        self.hints_sent = {}  # relay host id -> (hint last sent from it, the one before)
        self.sent = {}  # packet id -> Sent: DATA, PING and STATUS the engine may answer
        self.responses = {}  # packet id -> Sent: DATA responses, whose ids are the engine's
        self.owed = {}  # (engine word 1, engine host, packet id) -> Owed
        # Sequence counters are per engine instance and content id, whatever relay endpoint
        # the packet comes from or goes to: (instance, content) -> next sequence number.
        self.send_sequences = {}
        self.receive_sequences = {}
        self.engine = None  # the engine's address, from its last packet
        self.writer = None
        # One unit at a time on the wire: a unit split into pieces yields between them, and an
        # answer written then would land inside it.
        self.writing = asyncio.Lock()
        self.held = {"in": [], "out": []}
        self.counts = {(what, d): 0 for what in ("hold", "drop") for d in ("in", "out")}
        self.corruptions = []  # byte offsets of the next unit sent, one unit per entry
        self.refusals = 0  # connections still to be closed at accept
        # The provisioning draws from a stream of its own: the link's draws (IVs, splits, hostile
        # units) stay what the seed gave them before it.
        provisioning_random = _random.Random(seed ^ PROVISIONING_SEED).randbytes
        self.provisioning = yxprov.Provisioning(installation, state_dir, provisioning_random) if installation else None
        self.authentication = yxauth.Authentication()
        self.directory = yxdirectory.Directory()
        self.http = yxhttp.HttpService(self.log_and_publish, (installation or {}).get("directory_key"))
        self.transfer = yxtransfer.TransferPeer()
        self.sync = yxsync.SyncServers(state_dir)
        self.mail = self.sync.connectors[yxmail.CONTENT] = yxmail.MailConnector()
        self.sync.connectors[yxsync.CONTACTS] = yxsync.ContactsConnector()
        self.ping_server = yxping.PingServer()
        self.gal_server = yxgal.GalServer()
        self.resource_server = yxresource.ResourceServer()
        self.im_gateway = yxim.IMGateway()
        self.im_peers = {}  # connector "host:instance" to (connector address, engine address)
        self.upgrades = yxupgrade.UpgradeService()
        self.connectors = yxconnector.Connectors(installation, state_dir, provisioning_random) if installation else None
        self.device = yxdevice.VirtualDevice(installation, provisioning_random) if installation else None
        self.awaiting = {}  # packet id of a request of the relay's services -> what its answer goes to
        if self.provisioning:
            self.provisioning.challenge_mode = challenge

    # ---- events ----

    def log(self, event):
        event["seq"] = len(self.events)
        self.events.append(event)
        return event

    def log_and_publish(self, event):
        self.log(event)
        asyncio.ensure_future(self.publish())

    async def publish(self):
        async with self.changed:
            self.changed.notify_all()

    def violation(self, what, unit_event=None):
        event = {"dir": "in", "kind": "violation", "what": what}
        if unit_event is not None:
            event["unit"] = unit_event["seq"]
        self.log(event)

    async def wait(self, pattern, since=0, timeout_ms=5000):
        """The first event from `since` on that matches, or None when the time passes."""
        deadline = asyncio.get_running_loop().time() + timeout_ms / 1000

        def found():
            return next((e for e in self.events[since:] if matches(e, pattern)), None)

        async with self.changed:
            while (event := found()) is None:
                left = deadline - asyncio.get_running_loop().time()
                if left <= 0:
                    return None
                # Not wait_for: it can swallow a cancel that comes as the condition is
                # notified, and a retired relay's request would then wait out its time.
                try:
                    async with asyncio.timeout(left):
                        await self.changed.wait()
                except TimeoutError:
                    return found()
        return event

    # ---- connections ----

    async def serve(self, reader, writer):
        if self.refusals:
            self.refusals -= 1
            self.log({"dir": "link", "kind": "refused"})
            await self.publish()
            writer.close()
            return
        if self.writer is not None:
            self.writer.close()
        self.writer = writer
        # Split units must leave as the pieces they were cut into.
        writer.get_extra_info("socket").setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.log({"dir": "link", "kind": "connect"})
        await self.publish()
        await self.send_challenge()
        units = yxlink.UnitReader()
        try:
            while data := await reader.read(65536):
                units.feed(data)
                for unit in units.units():
                    await self.receive(unit)
                await self.publish()
        except (ConnectionError, asyncio.CancelledError):
            pass
        finally:
            # A connection replaced by a newer one ends too, and says so.
            replaced = self.writer is not writer
            if not replaced:
                self.writer = None
            self.log({"dir": "link", "kind": "disconnect", "unread": units.pending(), "replaced": replaced})
            await self.publish()
            writer.close()

    async def send_trigger(self, request):
        """Sends a wake-up trigger datagram to the engine's trigger port on 127.0.0.1."""
        port = request.get("port")
        if not isinstance(port, int) or isinstance(port, bool) or not 0 < port < 65536:
            raise ControlError("port must be a UDP port, 1 to 65535")
        command = request.get("command", yxtrigger.WAKE_UP)
        if command not in (yxtrigger.WAKE_UP, yxtrigger.WIPE_DATA):
            raise ControlError("command must be 0 or 1")
        framing = request.get("framing", "sms")
        if framing not in yxtrigger.FRAMINGS:
            raise ControlError(f"framing must be one of {', '.join(yxtrigger.FRAMINGS)}")
        if "key" in request:
            key = bytes.fromhex(request["key"])
        else:
            endpoint = self.endpoints.get((RELAY_ADDRESS.noc, RELAY_ADDRESS.host, 0))
            if endpoint is None or not endpoint.key:
                raise ControlError("no key: give one or set the relay endpoint's")
            key = endpoint.key
        text = yxtrigger.trigger_text(key, command, framing, self.random.randbytes)
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sender:
            sender.sendto(text.encode("ascii"), ("127.0.0.1", port))
        self.log({"dir": "out", "kind": "trigger", "port": port, "command": command, "framing": framing,
                  "text": text})
        return text

    async def close_connection(self):
        if self.writer is None:
            raise ControlError("no engine is connected")
        self.writer.close()

    async def write(self, raw, event):
        """Sends one unit, through the switches of the outgoing direction."""
        self.log(event)
        if self.counts["drop", "out"]:
            self.counts["drop", "out"] -= 1
            event["dropped"] = True
            return
        if self.counts["hold", "out"]:
            self.counts["hold", "out"] -= 1
            event["held"] = True
            self.held["out"].append(raw)
            return
        if self.corruptions:
            offset = self.corruptions.pop(0)
            if offset < len(raw):
                raw = raw[:offset] + bytes([raw[offset] ^ 0xFF]) + raw[offset + 1:]
                event["corrupted"] = offset
        await self.put(raw)

    async def put(self, raw):
        async with self.writing:
            # A unit cut short by a new connection ends with the old one; none of it spills over.
            writer = self.writer
            if writer is None:
                raise ControlError("no engine is connected")
            if not self.split_max:
                writer.write(raw)
                await writer.drain()
                return
            at = 0
            while at < len(raw) and not writer.is_closing():
                piece = self.random.randint(1, self.split_max)
                writer.write(raw[at:at + piece])
                await writer.drain()
                await asyncio.sleep(0.001)
                at += piece

    async def release(self, direction):
        units, self.held[direction] = self.held[direction], []
        for held in units:
            if direction == "out":
                await self.put(held)
            else:
                await self.process(held)
        return len(units)

    # ---- what the engine sends ----

    async def receive(self, unit):
        if unit.header is not None and self.counts["drop", "in"]:
            self.counts["drop", "in"] -= 1
            self.log({"dir": "in", "kind": yxlink.OPCODE_NAMES[unit.header.opcode]
                      if unit.header.opcode <= yxlink.STATUS else "unknown", "dropped": True,
                      "hex": unit.raw.hex()})
            return
        if unit.header is not None and self.counts["hold", "in"]:
            self.counts["hold", "in"] -= 1
            self.held["in"].append(unit)
            self.log({"dir": "in", "kind": "held", "size": len(unit.raw)})
            return
        await self.process(unit)

    async def process(self, unit):
        if unit.bad_magic:
            self.violation(f"bytes {unit.raw.hex()} are neither a keep-alive nor a packet's magic")
            return
        if unit.keepalive:
            self.log({"dir": "in", "kind": "keepalive"})
            if self.answer_keepalives:
                await self.write(yxlink.KEEPALIVE, {"dir": "out", "kind": "keepalive"})
            return
        header = unit.header
        event = self.log({"dir": "in", "kind": yxlink.OPCODE_NAMES[header.opcode]
                          if header.opcode <= yxlink.STATUS else "unknown", "size": header.size,
                          "from": header.source.to_json(), "to": header.destination.to_json(),
                          "hint": header.hint})
        self.engine = header.source
        # The engine may have sent before it read the relay's last change of hint.
        hints = self.hints_sent.get(header.destination.host) or self.stored_hints(header)
        if header.hint not in hints:
            self.violation(f"relay id hint {header.hint}, the relay last sent {hints[0]} from host "
                           f"{header.destination.host:x}", event)
        reason = header.validation_reason()
        if reason is not None:
            event["invalid"] = reason
            self.violation(f"invalid header (version {header.version}, opcode {header.opcode}, "
                           f"size {header.size}): NACK reason {reason}", event)
            await self.send_nack([yxlink.NackEntry(0, header.destination, reason)], header.destination,
                                 header.source)
            return
        self.note_hostile_answer(header, unit.body)
        try:
            await self.HANDLERS[header.opcode](self, header, unit.body, event)
        except yxlink.LinkError as failure:
            self.violation(str(failure), event)

    def note_hostile_answer(self, header, body):
        """Gives the engine's units to the oldest hostile case until its follow-up ping's
        reply arrives, and judges the case then."""
        if not self.hostile:
            return
        case = self.hostile[0]
        if header.opcode == yxlink.PING and len(body) >= 4:
            packet_id, flags = struct.unpack_from(">HH", body, 0)
            if flags & yxlink.PING_RESPONSE and packet_id == case["ping"]:
                self.hostile.popleft()
                ok = bool(yxhostile.answer_matches(case["expect"], case["seen"]))
                event = self.log({"dir": "in", "kind": "hostile-verdict", "name": case["name"], "ping": case["ping"],
                                  "expect": case["expect"], "ok": ok,
                                  "seen": [{"opcode": o, "body": b.hex()} for o, b in case["seen"]]})
                if not ok:
                    self.violation(f"hostile case {case['name']} expects {case['expect']}", event)
                return
        case["seen"].append((header.opcode, bytes(body)))

    def endpoint(self, relay, instance):
        found = self.endpoints.get((relay.noc, relay.host, instance))
        if found is None and routes_to_relay(relay.host):
            found = self.endpoints.get((RELAY_ADDRESS.noc, RELAY_ADDRESS.host, 0))
        return found if found is not None else Endpoint()

    async def on_data(self, header, body, event):
        data = yxlink.DataBody.parse(body)
        flags = data.flags
        event.update(packet_id=data.packet_id, priority=data.priority, flags=flags,
                     descriptor=data.descriptor, encrypted=yxcodecs.AES in data.descriptor)
        if data.sequence is not None:
            event["sequence"] = data.sequence
        if flags & ~yxlink.DATA_FLAGS_KNOWN:
            self.violation(f"unknown DATA flags 0x{flags:x}", event)
        if flags & yxlink.FRAGMENT:
            self.violation("the engine does not fragment", event)
        self.check_data_flags(flags, event)
        self.recall_device(header)
        self.recall_link(header)
        endpoint = self.endpoint(header.destination, header.source.instance)
        chain = list(reversed(endpoint.chain))
        clear = [c for c in chain if c not in KEYED_CODECS]
        if data.descriptor not in (chain, clear):
            self.violation(f"codec chain {data.descriptor}, the endpoint's is {chain}", event)
        try:
            if any(c not in yxcodecs.ALL_CODECS for c in data.descriptor):
                raise yxlink.LinkError(f"unknown codec in {data.descriptor}")
            content = yxcodecs.decode_chain(data.descriptor, endpoint.key, data.encoded)
            content_id, command_id, payload = yxlink.split_content(content)
        except (yxcodecs.CodecError, yxlink.LinkError) as failure:
            self.violation(f"content does not decode: {failure}", event)
            return
        event.update(content=content_id, command=command_id, object=payload.hex(), record=decode_record(payload),
                     content_name=yxnames.content_name(content_id),
                     command_name=yxnames.command_name(command_id, content_id))
        self.check_sequence(header, data, content_id, event)
        if flags & yxlink.RESPONSE:
            self.match_response(header, data, content_id, event)
        if flags & yxlink.REQUEST:
            self.owe(header, data.packet_id, True)
        elif flags & yxlink.ACK_REQUESTED:
            await self.answer(header, data.packet_id)
        if content_id == yxprov.UNAUTHENTICATED and self.provisioning:
            await self.on_unauthenticated(header, data, command_id, payload, event)
        elif (content_id == yxauth.AUTHENTICATE and command_id == yxauth.LOGIN and flags & yxlink.REQUEST
              and header.source.instance != yxping.PING_ACCOUNT):
            await self.on_login(header, data, payload, event)
        else:
            record = event["record"]
            await self.on_service(header, data, content_id, command_id,
                                  yxwire.from_json(record) if record is not None else None, event)

    async def on_login(self, header, data, payload, event):
        """Answers a login from the address it went to, unless the switch holds it; only a
        login the service answers is judged."""
        record = decode_record(payload)
        value = yxwire.from_json(record) if record is not None else None
        answer = self.authentication.login(value)
        self.log({"dir": "link", "kind": "login", "user": yxauth.field_of(value, yxauth.KEY_USER),
                  "held": answer is None})
        if answer is None:
            return
        for problem in self.authentication.problems(value):
            self.violation(problem, event)
        await self.inject_data({"content": yxauth.AUTHENTICATE, "command": yxauth.LOGIN_STATUS,
                                "flags": yxlink.RESPONSE, "packet_id": data.packet_id,
                                "record": yxwire.to_json(answer), "from": header.destination.to_json(),
                                "to": header.source.to_json()})

    # ---- provisioning ----

    def recall_device(self, header):
        """A restarted relay knows a registered device by its host: its key and chain are
        in the state folder."""
        key = (RELAY_ADDRESS.noc, RELAY_ADDRESS.host, 0)
        if not self.provisioning or key in self.endpoints or header.destination.host != RELAY_ADDRESS.host:
            return
        device = self.provisioning.devices.get(header.source.host)
        if device is not None:
            self.endpoints[key] = Endpoint(device[0], tuple(device[1]))

    def switch_provisioning(self, request):
        prov = self.provisioning
        if prov is None:
            raise ControlError("the relay has no installation values: it provisions nothing")
        if "challenge" in request:
            if request["challenge"] not in yxprov.CHALLENGE_MODES:
                raise ControlError(f"challenge must be one of {', '.join(yxprov.CHALLENGE_MODES)}")
            prov.challenge_mode = request["challenge"]
            prov.challenge_error = int(request.get("error", 0))
        if "registration" in request:
            if request["registration"] not in yxprov.REGISTRATION_MODES:
                raise ControlError(f"registration must be one of {', '.join(yxprov.REGISTRATION_MODES)}")
            tamper = request.get("tamper", {})
            if not isinstance(tamper, dict):
                raise ControlError("tamper must map record keys to values or null")
            try:
                tampered = {int(k): None if v is None else yxwire.from_json(v) for k, v in tamper.items()}
            except (ValueError, KeyError, TypeError) as e:
                raise ControlError(f"tamper: {e}") from e
            prov.registration_mode = request["registration"]
            prov.registration_error = int(request.get("error", 0))
            prov.registration_tamper = tampered

    async def send_challenge(self):
        record = self.provisioning.new_challenge() if self.provisioning else None
        if record is None:
            return
        await self.inject_data({"content": yxprov.UNAUTHENTICATED, "command": yxprov.CHALLENGE, "chain": [],
                                "record": yxwire.to_json(record), "to": UNKNOWN_DEVICE.to_json()})

    async def send_record(self, destination, command, record, flags=0, packet_id=None, chain=()):
        request = {"content": yxprov.UNAUTHENTICATED, "command": command, "chain": list(chain), "flags": flags,
                   "record": yxwire.to_json(record), "to": destination.to_json()}
        if packet_id is not None:
            request["packet_id"] = packet_id
        await self.inject_data(request)

    async def on_unauthenticated(self, header, data, command_id, payload, event):
        record = decode_record(payload)
        value = yxwire.from_json(record) if record is not None else None
        prov = self.provisioning
        if command_id == yxprov.CHALLENGE_RESPONSE:
            ok, why = prov.check_answer(header.source.host, value)
            self.log({"dir": "link", "kind": "challenge-answer", "ok": ok, "why": why, "host": header.source.host})
            if ok:
                key, chain = prov.devices[header.source.host]
                self.endpoints[RELAY_ADDRESS.noc, RELAY_ADDRESS.host, 0] = Endpoint(key, tuple(chain))
                return
            if why != "switched to invalid":
                self.violation(why, event)
            error = yxwire.Error(prov.challenge_error, 0xC0010004, "challenge invalid", None)
            await self.send_record(header.source, yxprov.CHALLENGE_INVALID, yxwire.IntMap([(yxprov.KEY_ERROR, error)]))
        elif command_id in (yxprov.REGISTER_DH, yxprov.REGISTER_PREDEFINED) and data.flags & yxlink.REQUEST:
            register = prov.register if command_id == yxprov.REGISTER_DH else prov.register_predefined
            command, answer, host, agreed = register(value)
            if command == yxprov.REGISTRATION_INVALID:
                self.log({"dir": "link", "kind": "registration-invalid"})
                await self.send_record(header.source, command, answer)
                return
            destination = header.source if host is None else Address.of(RELAY_NOC, host, header.source.instance)
            await self.send_record(destination, command, answer, yxlink.RESPONSE, data.packet_id)
            if agreed is not None:
                key, chain = agreed
                self.endpoints[RELAY_ADDRESS.noc, RELAY_ADDRESS.host, 0] = Endpoint(key, tuple(chain))
                self.log({"dir": "link", "kind": "registered", "host": host, "key": key.hex(), "chain": chain})
        else:
            self.violation(f"unauthenticated command {command_id} the relay does not take", event)

    # The flags each kind of the engine's DATA may carry besides its own: plain data may be
    # acknowledged, ordered and triggered; a request or a response only triggered.
    DATA_KINDS = ((yxlink.REQUEST, yxlink.TRIGGER), (yxlink.RESPONSE, yxlink.TRIGGER),
                  (0, yxlink.ACK_REQUESTED | yxlink.ORDERED | yxlink.TRIGGER | yxlink.URGENT_TRIGGER))

    def check_data_flags(self, flags, event):
        kind = flags & (yxlink.REQUEST | yxlink.RESPONSE)
        allowed = next((a for k, a in self.DATA_KINDS if k == kind), None)
        if allowed is None:
            self.violation(f"DATA flags 0x{flags:x}: a request and a response at once", event)
        elif flags & ~(kind | allowed) & ~yxlink.FRAGMENT:  # fragments have a verdict of their own
            what = {yxlink.REQUEST: "a request", yxlink.RESPONSE: "a response"}.get(kind, "data")
            self.violation(f"{what} with flags 0x{flags:x}", event)

    def check_sequence(self, header, data, content_id, event):
        if data.sequence is None:
            return
        key = (header.source.instance, content_id)
        expected = self.receive_sequences.get(key)
        if data.sequence & yxlink.SEQUENCE_RESET or expected is None:
            self.receive_sequences[key] = (data.sequence + 1) & 0x7FFF
            return
        if data.sequence & 0x7FFF != expected:
            self.violation(f"sequence number {data.sequence}, expected {expected}", event)
        self.receive_sequences[key] = (data.sequence + 1) & 0x7FFF

    def match_response(self, header, data, content_id, event):
        request = self.sent.get(data.packet_id)
        if request is None or request.opcode != yxlink.DATA or not request.flags & yxlink.REQUEST:
            self.violation(f"response {data.packet_id} answers no request of the relay", event)
            return
        if header.destination != request.source or header.source.instance != request.destination.instance:
            self.violation(f"response {data.packet_id} goes to {header.destination} from {header.source}, "
                           f"the request came from {request.source} to {request.destination}", event)
        del self.sent[data.packet_id]

    def owe(self, header, packet_id, is_request):
        self.owed[(header.source.word1, header.source.host, packet_id)] = Owed(
            packet_id, header.source, header.destination, is_request)

    async def answer(self, header, packet_id):
        """Answers DATA that asked for acknowledgement as the switch says."""
        mode = self.ack_mode
        if mode != "ack":
            self.owe(header, packet_id, False)
        if mode == "ack":
            await self.send_ids(yxlink.ACK, [packet_id], header.destination, header.source)
        elif mode == "pack":
            await self.send_ids(yxlink.PACK, [packet_id], header.destination, header.source)
        elif mode == "nack":
            await self.send_nack([yxlink.NackEntry(packet_id, header.destination, self.nack_reason)],
                                 header.destination, header.source)

    async def on_ids(self, header, body, event):
        kind = event["kind"]
        ids = yxlink.parse_ids(body)
        event["ids"] = ids
        if header.size != yxlink.ACK_SIZE:
            self.violation(f"{kind} of size {header.size}; the engine sends one id (27)", event)
        for packet_id in ids:
            sent = self.sent.get(packet_id)
            if sent is None or not self.answerable(header.opcode, sent):
                self.violation(f"{kind} for packet {packet_id}, which asked for none", event)
                continue
            self.check_answer_addresses(header, sent, packet_id, event)
            if header.opcode == yxlink.ACK and not sent.flags & yxlink.REQUEST:
                del self.sent[packet_id]  # a request stays for its response

    @staticmethod
    def answerable(answer, sent):
        """Whether the engine may ACK or PACK a relay packet: DATA that asked for
        acknowledgement; a request too for PACKs, which the engine sends for every packet
        whose answer it still owes; with an ACK only, a STATUS that asked for acknowledgement
        and not for a response (that one is answered by a STATUS response)."""
        if sent.opcode == yxlink.DATA:
            return bool(sent.flags & (yxlink.ACK_REQUESTED | (yxlink.REQUEST if answer == yxlink.PACK else 0)))
        if sent.opcode == yxlink.STATUS and answer == yxlink.ACK:
            return sent.flags & (yxlink.STATUS_ACK_REQUESTED | yxlink.STATUS_RESPONSE_REQUESTED) == \
                yxlink.STATUS_ACK_REQUESTED
        return False

    def check_answer_addresses(self, header, sent, packet_id, event):
        if header.destination != sent.source or header.source.instance != sent.destination.instance:
            self.violation(f"answer to packet {packet_id} goes to {header.destination} from {header.source}, "
                           f"the packet came from {sent.source} to {sent.destination}", event)
        # An answer comes after the packet it answers: its hint is that packet's or a later one.
        if header.hint not in (sent.hint, self.hints_sent.get(sent.source.host, (0, 0))[0]):
            self.violation(f"answer to packet {packet_id} has relay id hint {header.hint}; the packet had "
                           f"{sent.hint}", event)

    def remember_hint(self, host, hint):
        current = self.hints_sent.get(host, (0, 0))[0]
        if hint != current:
            self.hints_sent[host] = (hint, current)

    async def on_nack(self, header, body, event):
        entries = yxlink.parse_nack(body)
        event["entries"] = [{"packet_id": e.packet_id, "address": e.address.to_json(), "reason": e.reason,
                             "reason_name": yxnames.nack_reason_name(e.reason)} for e in entries]
        if header.size != yxlink.NACK_SIZE:
            self.violation(f"NACK of size {header.size}; the engine sends one entry (36)", event)
        for entry in entries:
            if entry.address != header.source:
                self.violation(f"NACK failure address {entry.address}, the sender is {header.source}", event)
            if entry.packet_id == 0:
                continue
            table = self.sent if getattr(self.sent.get(entry.packet_id), "opcode", None) == yxlink.DATA \
                else self.responses
            sent = table.pop(entry.packet_id, None)
            if sent is None:
                self.violation(f"NACK for packet {entry.packet_id}, which the relay did not send as DATA", event)
            else:
                self.check_answer_addresses(header, sent, entry.packet_id, event)
                if entry.reason == 64:
                    self.send_sequences.pop((sent.destination.instance, sent.content), None)

    async def on_ping(self, header, body, event):
        ping = yxlink.PingBody.parse(body)
        event.update(packet_id=ping.packet_id, flags=ping.flags, routes=[a.to_json() for a in ping.routes])
        if ping.flags & ~yxlink.PING_FLAGS_KNOWN:
            self.violation(f"unknown PING flags 0x{ping.flags:x}", event)
        if header.size != yxlink.PING_SIZE:
            self.violation(f"PING of size {header.size}; the engine's pings and replies carry 29", event)
        if ping.flags & yxlink.PING_RESPONSE:
            sent = self.sent.pop(ping.packet_id, None)
            if sent is None or sent.opcode != yxlink.PING:
                self.violation(f"ping reply {ping.packet_id} to no ping of the relay", event)
            elif ping.flags != sent.flags | yxlink.PING_RESPONSE:
                self.violation(f"ping reply flags 0x{ping.flags:x} to a ping with 0x{sent.flags:x}", event)
            else:
                self.check_answer_addresses(header, sent, ping.packet_id, event)
            return
        reply = yxlink.PingBody(ping.packet_id, ping.flags | yxlink.PING_RESPONSE)
        await self.send_unit(yxlink.PING, header.destination, header.source, reply.to_bytes(),
                             {"kind": "ping", "packet_id": ping.packet_id, "flags": reply.flags})

    async def on_status(self, header, body, event):
        status = yxlink.StatusBody.parse(body)
        event.update(packet_id=status.packet_id, flags=status.flags, ids=status.ids)
        listed = status.flags & yxlink.STATUS_PACKET_LIST
        if status.flags & ~yxlink.STATUS_FLAGS_KNOWN:
            self.violation(f"unknown STATUS flags 0x{status.flags:x}", event)
        if header.size != yxlink.STATUS_SIZE + (2 * len(status.ids) if listed else 0) or len(body) % 2:
            self.violation(f"STATUS of size {header.size} for {len(status.ids)} listed ids", event)
        for packet_id in status.ids:
            owed = self.sent.get(packet_id)
            if (owed is None or owed.opcode != yxlink.DATA or not owed.flags & (yxlink.ACK_REQUESTED | yxlink.REQUEST)
                    or owed.source != header.destination or owed.destination.instance != header.source.instance):
                self.violation(f"STATUS lists packet {packet_id}, which the engine owes nothing for", event)
        if status.flags & yxlink.STATUS_RESPONSE:
            self.check_status_response(header, status, event)
            return
        if status.flags & ASKING not in (0, ASKING):
            self.violation(f"STATUS flags 0x{status.flags:x}: acknowledgement and response are asked together",
                           event)
        if status.flags & yxlink.STATUS_RESPONSE_REQUESTED:
            ids = [o.packet_id for o in self.owed.values()
                   if (o.engine, o.relay) == (header.source, header.destination)] if listed else []
            flags = yxlink.STATUS_RESPONSE | (yxlink.STATUS_PACKET_LIST if listed else 0)
            await self.send_unit(yxlink.STATUS, header.destination, header.source,
                                 yxlink.StatusBody(status.packet_id, flags, ids).to_bytes(),
                                 {"kind": "status", "packet_id": status.packet_id, "flags": flags, "ids": ids})
        elif status.flags & yxlink.STATUS_ACK_REQUESTED:
            await self.send_ids(yxlink.ACK, [status.packet_id], header.destination, header.source)

    def check_status_response(self, header, status, event):
        sent = self.sent.pop(status.packet_id, None)
        if sent is None or sent.opcode != yxlink.STATUS or not sent.flags & yxlink.STATUS_RESPONSE_REQUESTED:
            self.violation(f"STATUS response {status.packet_id} to no STATUS request of the relay", event)
            return
        self.check_answer_addresses(header, sent, status.packet_id, event)
        if bool(sent.flags & yxlink.STATUS_PACKET_LIST) != bool(status.flags & yxlink.STATUS_PACKET_LIST):
            self.violation("STATUS response and request differ in their packet list flag", event)
        if status.flags & ASKING:
            self.violation(f"STATUS response with flags 0x{status.flags:x} asks for an answer", event)

    HANDLERS = {yxlink.DATA: on_data, yxlink.ACK: on_ids, yxlink.PACK: on_ids, yxlink.NACK: on_nack,
                yxlink.PING: on_ping, yxlink.STATUS: on_status}

    # ---- what the relay sends ----

    def take_packet_id(self, wanted=None):
        if wanted is not None:
            return wanted & 0xFFFF
        packet_id = self.next_packet_id
        self.next_packet_id = self.next_packet_id % 0xFFFF + 1
        return packet_id

    async def send_unit(self, opcode, source, destination, body, event, size=None, version=yxlink.VERSION,
                        hint=None):
        hint = self.hint if hint is None else hint
        raw = yxlink.packet(opcode, source, destination, body, hint, size, version)
        event.update(dir="out", size=len(raw) if size is None else size, hint=hint,
                     **{"from": source.to_json(), "to": destination.to_json()})
        self.remember_sent(raw, event.get("content", 0))
        await self.write(raw, event)

    def remember_sent(self, raw, content=0):
        """Keeps what the engine may answer of a packet the relay sends, so that its answers
        are judged: DATA, PING and STATUS with a header the engine accepts, except answers
        of the relay's own (DATA responses are kept apart: their ids are the engine's)."""
        header = yxlink.Header.parse(raw[:yxlink.HEADER_SIZE])
        self.remember_hint(header.source.host, header.hint)
        body = raw[yxlink.HEADER_SIZE:]
        if header.validation_reason() is not None or header.size != len(raw) or len(body) < 4:
            return
        packet_id, word = struct.unpack_from(">HH", body, 0)
        flags = word >> 2 if header.opcode == yxlink.DATA else word
        sent = Sent(header.opcode, flags, header.source, header.destination, content, header.hint)
        if header.opcode == yxlink.DATA:
            (self.responses if flags & yxlink.RESPONSE else self.sent)[packet_id] = sent
        elif (header.opcode, flags & yxlink.PING_RESPONSE) == (yxlink.PING, 0) or (
                header.opcode, flags & yxlink.STATUS_RESPONSE) == (yxlink.STATUS, 0):
            self.sent[packet_id] = sent

    async def send_ids(self, opcode, ids, source, destination):
        for packet_id in ids:
            self.owed.pop((destination.word1, destination.host, packet_id), None)
        await self.send_unit(opcode, source, destination, yxlink.ids_body(ids),
                             {"kind": yxlink.OPCODE_NAMES[opcode], "ids": list(ids)})

    async def send_nack(self, entries, source, destination):
        for entry in entries:
            self.owed.pop((destination.word1, destination.host, entry.packet_id), None)
            if entry.reason == 64:
                # The engine restarts its counter from its clock: learn it anew.
                self.receive_sequences.clear()
        await self.send_unit(yxlink.NACK, source, destination, yxlink.nack_body(entries),
                             {"kind": "nack", "entries": [{"packet_id": e.packet_id, "address": e.address.to_json(),
                                                           "reason": e.reason} for e in entries]})

    def addresses(self, request):
        source = Address.from_json(request["from"]) if "from" in request else RELAY_ADDRESS
        if "to" in request:
            return source, Address.from_json(request["to"])
        if self.engine is None:
            raise ControlError("the engine's address is not known yet: give \"to\"")
        return source, self.engine

    async def inject_data(self, request):
        """DATA towards the engine. The content is the typed value of "record" (a JSON
        description) or the bytes of "object"; the chain is the endpoint's unless given."""
        source, destination = self.addresses(request)
        endpoint = self.endpoint(source, destination.instance)
        flags = request.get("flags", 0)
        chain = list(request.get("chain", endpoint.chain))
        key = bytes.fromhex(request["key"]) if "key" in request else endpoint.key
        if "record" in request:
            payload = yxwire.encode(yxwire.from_json(request["record"]))
        else:
            payload = bytes.fromhex(request.get("object", ""))
        content_id, command_id = request.get("content", 0), request.get("command", 0)
        content = yxlink.join_content(content_id, command_id, payload)
        if any(c not in yxcodecs.ALL_CODECS for c in chain):
            raise ControlError(f"the relay cannot encode chain {chain}")
        if any(c in KEYED_CODECS for c in chain) and not key:
            raise ControlError(f"chain {chain} needs a key")
        encoded = bytes.fromhex(request["encoded"]) if "encoded" in request else yxcodecs.encode_chain(
            chain, key, content, self.random.randbytes)
        packet_id = self.take_packet_id(request.get("packet_id"))
        sequence = request.get("sequence")
        if flags & yxlink.ORDERED and sequence is None:
            sequence = self.next_send_sequence(destination.instance, content_id)
        descriptor = list(reversed(chain))
        data = yxlink.DataBody(packet_id, request.get("priority", 1), flags, sequence, descriptor, encoded)
        descriptor_bytes = bytes.fromhex(request["descriptor"]) if "descriptor" in request else None
        if flags & yxlink.RESPONSE:
            self.owed.pop((destination.word1, destination.host, packet_id), None)
        await self.send_unit(yxlink.DATA, source, destination, data.to_bytes(descriptor_bytes),
                             {"kind": "data", "packet_id": packet_id, "flags": flags, "content": content_id,
                              "command": command_id, "descriptor": descriptor, "record": request.get("record"),
                              **({"sequence": sequence} if sequence is not None else {})})
        return packet_id

    def next_send_sequence(self, instance, content_id):
        key = (instance, content_id)
        sequence = self.send_sequences.get(key)
        if sequence is None:
            sequence = yxlink.SEQUENCE_RESET
        self.send_sequences[key] = (sequence + 1) & 0x7FFF
        return sequence

    async def inject_ping(self, request):
        source, destination = self.addresses(request)
        packet_id = self.take_packet_id(request.get("packet_id"))
        routes = [Address.from_json(a) for a in request.get("routes", [])]
        body = yxlink.PingBody(packet_id, request.get("flags", 0), routes)
        await self.send_unit(yxlink.PING, source, destination, body.to_bytes(),
                             {"kind": "ping", "packet_id": packet_id, "flags": body.flags}, size=request.get("size"))
        return packet_id

    async def inject_status(self, request):
        source, destination = self.addresses(request)
        packet_id = self.take_packet_id(request.get("packet_id"))
        body = yxlink.StatusBody(packet_id, request.get("flags", 0), list(request.get("ids", [])))
        await self.send_unit(yxlink.STATUS, source, destination, body.to_bytes(),
                             {"kind": "status", "packet_id": packet_id, "flags": body.flags, "ids": body.ids},
                             size=request.get("size"))
        return packet_id

    async def inject_answer(self, request):
        """An ACK, PACK or NACK of the relay's own choosing (to a request or to any id)."""
        source, destination = self.addresses(request)
        kind = request["op"]
        if kind == "nack":
            entries = [yxlink.NackEntry(e["packet_id"], Address.from_json(e["address"]) if "address" in e
                                        else source, e.get("reason", 0)) for e in request["entries"]]
            await self.send_nack(entries, source, destination)
        else:
            await self.send_ids(yxlink.ACK if kind == "ack" else yxlink.PACK, request["ids"], source, destination)

    async def inject_unit(self, request):
        """A packet with any header field and any body bytes, checked for nothing; the
        engine's answers to it are judged as answers to what it is."""
        source, destination = self.addresses(request)
        opcode = request.get("opcode", yxlink.DATA)
        body = bytes.fromhex(request.get("body", ""))
        name = yxlink.OPCODE_NAMES[opcode] if opcode <= yxlink.STATUS else "unknown"
        await self.send_unit(opcode, source, destination, body, {"kind": name, "raw": True, "body": body.hex()},
                             size=request.get("size"), version=request.get("version", yxlink.VERSION),
                             hint=request.get("hint"))

    async def inject_hostile(self, request):
        """Seeded hostile units, each followed by a ping; the engine's answers are judged as
        each ping's reply arrives ("hostile-verdict" events)."""
        source, destination = self.addresses(request)
        rng = _random.Random(request.get("seed", self.seed))
        cases = []
        for name, build in yxhostile.generate(rng, int(request.get("count", 1)), request.get("kinds")):
            raw, expect = build(lambda opcode, body, size=None, version=yxlink.VERSION: yxlink.packet(
                opcode, source, destination, body, self.hint, size, version))
            self.remember_sent(raw)
            # The engine may answer while the units are still going out: the case is judged
            # from before its first byte leaves.
            case = {"name": name, "ping": self.take_packet_id(), "expect": expect, "seen": []}
            self.hostile.append(case)
            try:
                await self.write(raw, {"dir": "out", "kind": "hostile", "name": name, "expect": expect,
                                       "hex": raw.hex()})
                await self.inject_ping({"from": source.to_json(), "to": destination.to_json(),
                                        "packet_id": case["ping"]})
            except BaseException:
                self.hostile.remove(case)
                raise
            cases.append({"name": name, "ping": case["ping"], "expect": expect})
        return cases

    async def inject_bytes(self, request):
        raw = bytes.fromhex(request["hex"])
        await self.write(raw, {"dir": "out", "kind": "bytes", "hex": raw.hex()})


def decode_record(payload):
    """The JSON description of a typed value that fills the payload exactly, else None."""
    if not payload:
        return None
    try:
        value, used = yxwire.decode(payload)
    except yxwire.WireError:
        return None
    return yxwire.to_json(value) if used == len(payload) else None
