"""Seeded hostile units for the engine's input: sizes that lie, inner lengths past the
packet, bad versions and opcodes, unknown contents. Each case says what the engine must
answer where its description is plain about it:

    {"nack": [packet id, reason]}   exactly this one NACK entry
    {"silence": True}               no packet at all
    {"reply": packet id}            a ping reply with that id
    {}                              anything (only the follow-up ping must be answered)

Every case is sent with a ping after it; the engine's units before that ping's reply are
the case's answer.
"""

import struct

from . import yxlink as l

# Codec ids the engine knows, so that a descriptor fails only by its length.
KNOWN_CODECS = (32, 64, 96, 97)
# Packet ids of the cases: above those the relay counts from 1, so that no case takes the
# id of a relay packet still waiting for its answer.
CASE_IDS = (0x8000, 0xFFFF)
# Content ids with named commands, and command ids none of them names.
NAMED_CONTENTS = (1, 2, 3, 4, 7, 254, 256, 283, 284)
UNNAMED_COMMANDS = (99, 0x7FFF, 0xFFFF)


def _data(rng, flags, rest):
    """A DATA body with a random packet id, the given flags and whatever follows them."""
    packet_id = rng.randint(*CASE_IDS)
    return packet_id, struct.pack(">HH", packet_id, l.flags_word(1, flags)) + rest


def size_below_header(rng, unit):
    size = rng.randint(0, l.HEADER_SIZE - 1)
    return unit(rng.randint(0, 5), b"", size=size), {"nack": [0, l.NACK_PACKET_MAX_SIZE_REACHED]}


def bad_version(rng, unit):
    version = rng.choice([0, 2, rng.randint(3, 255)])
    return unit(l.PING, struct.pack(">HH", 1, 0), version=version), {"nack": [0, l.NACK_UNSUPPORTED_PROTOCOL]}


def bad_opcode(rng, unit):
    opcode = rng.randint(6, 255)
    return unit(opcode, rng.randbytes(rng.randint(0, 8))), {"nack": [0, l.NACK_INVALID_OPERATION]}


def descriptor_past_packet(rng, unit):
    present = rng.randint(0, 3)
    length = present + rng.randint(1, 200)
    packet_id, body = _data(rng, l.ACK_REQUESTED,
                            bytes([length]) + bytes(rng.choice(KNOWN_CODECS) for _ in range(present)))
    return unit(l.DATA, body), {"nack": [packet_id, 50]}


def descriptor_ends_in_two_byte_id(rng, unit):
    ids = bytes(rng.choice(KNOWN_CODECS) for _ in range(rng.randint(0, 2))) + bytes([rng.randint(0xE0, 0xFF)])
    packet_id, body = _data(rng, l.ACK_REQUESTED, bytes([len(ids)]) + ids + rng.randbytes(rng.randint(0, 12)))
    return unit(l.DATA, body), {"nack": [packet_id, 50]}


def unknown_codec(rng, unit):
    codec = rng.choice([rng.randint(1, 31), 48, rng.randint(98, 0xDF), 0xE001])
    packet_id, body = _data(rng, l.ACK_REQUESTED, l.encode_descriptor([codec]) + rng.randbytes(rng.randint(4, 12)))
    return unit(l.DATA, body), {"nack": [packet_id, 48]}


def fragment(rng, unit):
    packet_id, body = _data(rng, l.FRAGMENT | rng.choice([0, l.ACK_REQUESTED]), b"\0" + struct.pack(">HH", 256, 1))
    return unit(l.DATA, body), {"nack": [packet_id, 32]}


def data_before_its_flags(rng, unit):
    return unit(l.DATA, rng.randbytes(rng.randint(0, 3))), {"silence": True}


def content_ids_cut(rng, unit):
    _, body = _data(rng, l.ACK_REQUESTED, b"\0" + rng.randbytes(rng.randint(0, 3)))
    return unit(l.DATA, body), {"silence": True}


def answers_cut(rng, unit):
    opcode = rng.choice([l.ACK, l.PACK, l.NACK])
    width = 1 if opcode != l.NACK else rng.randint(1, l.NACK_ENTRY_SIZE - 1)
    return unit(opcode, rng.randbytes(width)), {"silence": True}


def answers_for_unknown_ids(rng, unit):
    opcode = rng.choice([l.ACK, l.PACK])
    # Ids the relay's hostile cases never send: no record matches them.
    return unit(opcode, l.ids_body([0] * rng.randint(1, 4)) + rng.randbytes(rng.randint(0, 1))), {"silence": True}


def status_or_ping_cut(rng, unit):
    return unit(rng.choice([l.STATUS, l.PING]), rng.randbytes(rng.randint(0, 3))), {"silence": True}


def ping_routes_cut(rng, unit):
    packet_id = rng.randint(*CASE_IDS)
    routes = rng.randbytes(8 * rng.randint(0, 2) + rng.randint(1, 7))
    return unit(l.PING, struct.pack(">HH", packet_id, l.PING_RECORD_ROUTE) + routes), {"reply": packet_id}


def status_list_overrun(rng, unit):
    # The size claims one id more than the body holds: reading it fails and ends the
    # processing, so even a STATUS that asks for an answer gets none.
    ids = l.ids_body([rng.randint(1, 0xFFFF) for _ in range(rng.randint(0, 3))]) + rng.randbytes(1)
    flags = l.STATUS_PACKET_LIST | rng.choice([0, l.STATUS_ACK_REQUESTED, l.STATUS_ACK_REQUESTED | l.STATUS_RESPONSE_REQUESTED])
    return unit(l.STATUS, struct.pack(">HH", rng.randint(*CASE_IDS), flags) + ids), {"silence": True}


def unknown_content(rng, unit):
    content = rng.choice([0, 0xFFFF, rng.randint(5000, 0xFFFE)])
    _, body = _data(rng, rng.choice([0, l.ACK_REQUESTED]),
                    b"\0" + struct.pack(">HH", content, rng.randint(0, 0xFFFF)) + rng.randbytes(rng.randint(0, 8)))
    return unit(l.DATA, body), {}


def unknown_command(rng, unit):
    _, body = _data(rng, rng.choice([0, l.ACK_REQUESTED, l.REQUEST]),
                    b"\0" + struct.pack(">HH", rng.choice(NAMED_CONTENTS), rng.choice(UNNAMED_COMMANDS))
                    + rng.randbytes(rng.randint(0, 8)))
    return unit(l.DATA, body), {}


def object_overruns_body(rng, unit):
    # A typed string or blob whose length field claims more than the body holds.
    kind = rng.choice([6, 8, 9, 11])
    claimed = struct.pack(">I", rng.randint(16, 0xFFFFFFFF))
    value = bytes([kind]) + (b"\x01" if kind == 6 else b"") + claimed + rng.randbytes(rng.randint(0, 8))
    _, body = _data(rng, rng.choice([0, l.ACK_REQUESTED]),
                    b"\0" + struct.pack(">HH", rng.choice([256, 258, 4, 254]), rng.randint(0, 20)) + value)
    return unit(l.DATA, body), {}


CASES = {f.__name__.replace("_", "-"): f for f in (
    size_below_header, bad_version, bad_opcode, descriptor_past_packet, descriptor_ends_in_two_byte_id,
    unknown_codec, fragment, data_before_its_flags, content_ids_cut, answers_cut, answers_for_unknown_ids,
    status_or_ping_cut, ping_routes_cut, status_list_overrun, unknown_content, unknown_command,
    object_overruns_body)}


def generate(rng, count, kinds=None):
    """`count` cases as (kind, builder), the builder taking a function that makes the unit
    (opcode, body, size=None, version=1) -> bytes."""
    names = sorted(kinds or CASES)
    unknown = [n for n in names if n not in CASES]
    if unknown:
        raise ValueError(f"unknown hostile kinds: {', '.join(unknown)}")
    for _ in range(count):
        name = rng.choice(names)
        yield name, lambda unit, name=name: CASES[name](rng, unit)


def answer_matches(expect, seen):
    """Whether the engine's units seen between a case and its follow-up ping answer it.
    `seen` holds (opcode, body) pairs."""
    if "silence" in expect:
        return not seen
    if "nack" in expect:
        if len(seen) != 1 or seen[0][0] != l.NACK:
            return False
        entries = l.parse_nack(seen[0][1])
        return [(e.packet_id, e.reason) for e in entries] == [tuple(expect["nack"])]
    if "reply" in expect:
        if len(seen) != 1 or seen[0][0] != l.PING:
            return False
        reply = l.PingBody.parse(seen[0][1])
        return reply.packet_id == expect["reply"] and reply.flags & l.PING_RESPONSE
    return True
