"""The relay link's units in their bytes: keep-alives, packet headers, transport addresses
and the bodies of DATA, ACK, NACK, PACK, PING and STATUS.

Everything on the link is big-endian. A unit is either the keep-alive 0xDA 0xDA or a
packet: a 25-byte header (magic "yx", version, opcode, u32 size of the whole packet,
source and destination addresses, relay id hint) and a body of size - 25 bytes.

Parsing trusts nothing: a body that is shorter than its fixed part, or whose inner counts
run past its end, raises `LinkError` with what is wrong; the caller decides what that means
(a "violation" when the engine sent it).
"""

import struct
from dataclasses import dataclass, field

KEEPALIVE = b"\xDA\xDA"
MAGIC = 0x7978
HEADER_SIZE = 25
VERSION = 1
MAX_PACKET_SIZE = 0x500000

DATA, ACK, NACK, PING, PACK, STATUS = range(6)
OPCODE_NAMES = ("data", "ack", "nack", "ping", "pack", "status")

# DATA flags (above the two priority bits of the flags word).
ACK_REQUESTED, FRAGMENT, DO_NOT_FRAGMENT, ORDERED = 0x001, 0x002, 0x004, 0x008
REQUEST, RESPONSE, TRIGGER, MORE_DATA, URGENT_TRIGGER = 0x010, 0x020, 0x040, 0x080, 0x100
DATA_FLAGS_KNOWN = 0x1FF
SEQUENCE_RESET = 0x8000

# PING flags.
PING_RESPONSE, PING_RECORD_ROUTE, PING_TRIGGER, PING_URGENT, PING_BY_RELAY = 0x01, 0x02, 0x04, 0x08, 0x10
PING_FLAGS_KNOWN = 0x1F

# STATUS flags.
STATUS_ACK_REQUESTED, STATUS_PACKET_LIST, STATUS_RESPONSE_REQUESTED = 0x01, 0x02, 0x04
STATUS_RESPONSE, STATUS_DATA_AVAILABLE, STATUS_PAUSED = 0x08, 0x10, 0x20
STATUS_FLAGS_KNOWN = 0x3F

# NACK reasons the link itself uses.
NACK_UNSUPPORTED_PROTOCOL = 0
NACK_INVALID_OPERATION = 1
NACK_PACKET_TOO_LARGE = 22
NACK_PACKET_MAX_SIZE_REACHED = 65

NACK_ENTRY_SIZE = 11
ACK_SIZE = HEADER_SIZE + 2
NACK_SIZE = HEADER_SIZE + NACK_ENTRY_SIZE
PING_SIZE = HEADER_SIZE + 4
STATUS_SIZE = HEADER_SIZE + 4


class LinkError(Exception):
    """Bytes that are not a well-formed unit."""


@dataclass(frozen=True)
class Address:
    """A transport address: word 1 = NOC id << 8 | instance id, word 2 = host id."""

    word1: int = 0
    word2: int = 0

    @classmethod
    def of(cls, noc, host, instance=0):
        return cls(((noc & 0xFFFFFF) << 8 | (instance & 0xFF)) & 0xFFFFFFFF, host & 0xFFFFFFFF)

    @classmethod
    def parse(cls, data, offset=0):
        if len(data) - offset < 8:
            raise LinkError("address past the end")
        return cls(*struct.unpack_from(">II", data, offset))

    def to_bytes(self):
        return struct.pack(">II", self.word1, self.word2)

    @property
    def noc(self):
        return self.word1 >> 8

    @property
    def noc_type(self):
        return self.word1 >> 30

    @property
    def host(self):
        return self.word2

    @property
    def host_type(self):
        return self.word2 >> 30

    @property
    def instance(self):
        return self.word1 & 0xFF

    def with_instance(self, instance):
        return Address((self.word1 & 0xFFFFFF00) | (instance & 0xFF), self.word2)

    def equals_base(self, other):
        return other is not None and self.noc == other.noc and self.host == other.host

    def is_local(self, other):
        return other is not None and self.noc == other.noc

    def hash_code(self):
        a = ~((self.host + (self.word1 // 256)) * 511) & 0xFFFFFFFF
        a ^= a >> 14
        a = (a * 17) & 0xFFFFFFFF
        return a ^ (a >> 10)

    def compare(self, other):
        """The engine's ordering: signed 32-bit difference of words 1 when both instance ids
        are set, else of the NOC ids, then of the host ids."""
        if self.instance and other.instance:
            difference = (self.word1 - other.word1) & 0xFFFFFFFF
        else:
            difference = (self.noc - other.noc) & 0xFFFFFFFF
        if difference == 0:
            difference = (self.host - other.host) & 0xFFFFFFFF
        return difference - (1 << 32) if difference & 0x80000000 else difference

    def to_json(self):
        return {"noc": self.noc, "host": self.host, "instance": self.instance}

    @classmethod
    def from_json(cls, description):
        return cls.of(description.get("noc", 0), description.get("host", 0), description.get("instance", 0))

    def __str__(self):
        return f"{self.noc:x}-{self.host:x}-{self.instance:x}"


@dataclass
class Header:
    opcode: int
    size: int
    source: Address
    destination: Address
    hint: int = 0
    version: int = VERSION

    def to_bytes(self):
        return (struct.pack(">HBBI", MAGIC, self.version & 0xFF, self.opcode & 0xFF, self.size & 0xFFFFFFFF)
                + self.source.to_bytes() + self.destination.to_bytes() + bytes([self.hint & 0xFF]))

    @classmethod
    def parse(cls, data):
        """A header from its 25 bytes, magic included."""
        if len(data) < HEADER_SIZE:
            raise LinkError("header past the end")
        magic, version, opcode, size = struct.unpack_from(">HBBI", data, 0)
        if magic != MAGIC:
            raise LinkError(f"magic 0x{magic:04X}")
        return cls(opcode, size, Address.parse(data, 8), Address.parse(data, 16), data[24], version)

    def validation_reason(self):
        """None for a valid header, else the NACK reason its receiver sends. Like the engine,
        the last failing check gives the reason; a size below the header's own 25 bytes is
        refused with the size check's reason 65 (the engine's text leaves it open)."""
        reason = None
        if self.version != VERSION:
            reason = NACK_UNSUPPORTED_PROTOCOL
        if self.opcode > STATUS:
            reason = NACK_INVALID_OPERATION
        if self.size > MAX_PACKET_SIZE or self.size < HEADER_SIZE:
            reason = NACK_PACKET_MAX_SIZE_REACHED
        return reason

    @property
    def body_size(self):
        return max(self.size - HEADER_SIZE, 0)


def packet(opcode, source, destination, body, hint=0, size=None, version=VERSION):
    """A whole packet; `size` overrides the header's size field (for hostile units)."""
    real = HEADER_SIZE + len(body)
    return Header(opcode, real if size is None else size, source, destination, hint, version).to_bytes() + body


# ---- codec descriptors ----

def encode_descriptor(codec_ids):
    """The length byte and the ids: below 0xE0 as one byte, any id with bits 15..13 set
    as two bytes, high byte first."""
    out = bytearray()
    for codec in codec_ids:
        if codec & 0xE000:
            out += struct.pack(">H", codec)
        elif codec < 0xE0:
            out.append(codec)
        else:
            raise ValueError(f"codec id {codec} has no wire form")
    if len(out) > 255:
        raise ValueError("codec descriptor longer than 255 bytes")
    return bytes([len(out)]) + bytes(out)


def decode_descriptor(data):
    """The ids of a descriptor's bytes (without its length byte)."""
    ids, i = [], 0
    while i < len(data):
        if data[i] >= 0xE0:
            if i + 1 >= len(data):
                raise LinkError("codec descriptor ends inside a two-byte id")
            ids.append(data[i] << 8 | data[i + 1])
            i += 2
        else:
            ids.append(data[i])
            i += 1
    return ids


# ---- bodies ----

def flags_word(priority, flags):
    return (priority & 3) | (flags << 2 & 0xFFFC)


@dataclass
class DataBody:
    packet_id: int
    priority: int
    flags: int
    sequence: object  # int or None
    descriptor: list
    encoded: bytes

    def to_bytes(self, descriptor_bytes=None):
        out = struct.pack(">HH", self.packet_id, flags_word(self.priority, self.flags))
        if self.flags & ORDERED:
            out += struct.pack(">H", self.sequence or 0)
        return out + (encode_descriptor(self.descriptor) if descriptor_bytes is None else descriptor_bytes) + self.encoded

    @classmethod
    def parse(cls, body):
        if len(body) < 5:
            raise LinkError("DATA body shorter than its fixed part")
        packet_id, word = struct.unpack_from(">HH", body, 0)
        flags, at, sequence = word >> 2, 4, None
        if flags & ORDERED:
            if len(body) < 7:
                raise LinkError("DATA body ends before its sequence number")
            sequence = struct.unpack_from(">H", body, 4)[0]
            at = 6
        length = body[at]
        if at + 1 + length > len(body):
            raise LinkError("codec descriptor runs past the packet")
        descriptor = decode_descriptor(body[at + 1:at + 1 + length])
        return cls(packet_id, word & 3, flags, sequence, descriptor, bytes(body[at + 1 + length:]))


def split_content(content):
    """Content id, command id and the object's bytes of a decoded DATA content."""
    if len(content) < 4:
        raise LinkError("content shorter than its content and command ids")
    content_id, command_id = struct.unpack_from(">HH", content, 0)
    return content_id, command_id, bytes(content[4:])


def join_content(content_id, command_id, payload=b""):
    return struct.pack(">HH", content_id, command_id) + payload


def ids_body(packet_ids):
    return b"".join(struct.pack(">H", i & 0xFFFF) for i in packet_ids)


def parse_ids(body):
    """The packet ids of an ACK or PACK: (size - 25) / 2 of them."""
    return [struct.unpack_from(">H", body, i)[0] for i in range(0, len(body) - 1, 2)]


@dataclass
class NackEntry:
    packet_id: int
    address: Address
    reason: int

    def to_bytes(self):
        return struct.pack(">H", self.packet_id) + self.address.to_bytes() + bytes([self.reason & 0xFF])


def nack_body(entries):
    return b"".join(entry.to_bytes() for entry in entries)


def parse_nack(body):
    """The entries of a NACK: (size - 25) / 11 of them."""
    return [NackEntry(struct.unpack_from(">H", body, i)[0], Address.parse(body, i + 2), body[i + 10])
            for i in range(0, len(body) - NACK_ENTRY_SIZE + 1, NACK_ENTRY_SIZE)]


@dataclass
class PingBody:
    packet_id: int
    flags: int
    routes: list = field(default_factory=list)

    def to_bytes(self):
        return struct.pack(">HH", self.packet_id, self.flags) + b"".join(a.to_bytes() for a in self.routes)

    @classmethod
    def parse(cls, body):
        if len(body) < 4:
            raise LinkError("PING body shorter than its fixed part")
        packet_id, flags = struct.unpack_from(">HH", body, 0)
        routes = []
        if flags & PING_RECORD_ROUTE:
            routes = [Address.parse(body, i) for i in range(4, len(body) - 7, 8)]
        return cls(packet_id, flags, routes)


@dataclass
class StatusBody:
    packet_id: int
    flags: int
    ids: list = field(default_factory=list)

    def to_bytes(self):
        return struct.pack(">HH", self.packet_id, self.flags) + ids_body(self.ids)

    @classmethod
    def parse(cls, body):
        if len(body) < 4:
            raise LinkError("STATUS body shorter than its fixed part")
        packet_id, flags = struct.unpack_from(">HH", body, 0)
        if not flags & STATUS_PACKET_LIST:
            return cls(packet_id, flags)
        # (size - 28) / 2 ids: a body of odd length claims one more than it holds.
        count = (len(body) + HEADER_SIZE - 28) // 2
        if 4 + 2 * count > len(body):
            raise LinkError("STATUS packet list runs past the packet")
        return cls(packet_id, flags, parse_ids(body[4:]))


# ---- splitting a byte stream into units ----

@dataclass
class Unit:
    """One unit read off the link: a keep-alive (header None), a packet, or bytes that
    start with neither magic (`bad_magic`)."""

    raw: bytes
    header: object = None
    body: bytes = b""
    bad_magic: bool = False

    @property
    def keepalive(self):
        return self.header is None and not self.bad_magic


class UnitReader:
    """Cuts the bytes of one direction into units, whatever pieces they arrive in. A header
    whose size is below 25 is a unit of its 25 bytes alone, so reading goes on with the
    bytes after it; a header claiming more than 0x500000 is read past with the whole packet
    it claims, as its receiver must before refusing it, and becomes a unit of its header
    alone without its body ever being held; two bytes that are no magic are a unit of
    their own."""

    def __init__(self):
        self._buffer = bytearray()
        self._skipping = None  # [header bytes, body bytes still to read past]

    def feed(self, data):
        self._buffer += data

    def pending(self):
        return len(self._buffer)

    def units(self):
        while True:
            unit = self._next()
            if unit is None:
                return
            yield unit

    def _next(self):
        buffer = self._buffer
        if self._skipping is not None:
            return self._skip()
        if len(buffer) < 2:
            return None
        if buffer[:2] == KEEPALIVE:
            del buffer[:2]
            return Unit(KEEPALIVE)
        if struct.unpack_from(">H", buffer, 0)[0] != MAGIC:
            raw = bytes(buffer[:2])
            del buffer[:2]
            return Unit(raw, bad_magic=True)
        if len(buffer) < HEADER_SIZE:
            return None
        header = Header.parse(bytes(buffer[:HEADER_SIZE]))
        if header.size > MAX_PACKET_SIZE:
            self._skipping = [bytes(buffer[:HEADER_SIZE]), header.size - HEADER_SIZE]
            del buffer[:HEADER_SIZE]
            return self._skip()
        # A size below the header's own would have the reader wait for bytes that never
        # come: such a header is a unit of its own 25 bytes.
        whole = HEADER_SIZE + header.body_size
        if len(buffer) < whole:
            return None
        raw = bytes(buffer[:whole])
        del buffer[:whole]
        return Unit(raw, header, raw[HEADER_SIZE:])

    def _skip(self):
        raw, left = self._skipping
        taken = min(left, len(self._buffer))
        del self._buffer[:taken]
        self._skipping[1] = left - taken
        if self._skipping[1]:
            return None
        self._skipping = None
        return Unit(raw, Header.parse(raw))
