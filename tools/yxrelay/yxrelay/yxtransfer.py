"""The transfer peer of content 254 ("Data transfer"): the other end of the engine's chunked
downloads and uploads, behind the relay.

Each request of the engine is one integer map (key 1 the content id of the service, key 2 the
object identifier) and draws one answer: the response command (request + 1), the error
response (request + 2, key 4 an error), a NACK with a reason, or nothing. The peer serves the
objects a test sets (identifier, information, bytes), keeps what the engine uploads, and by
switch answers a command with an error response, refuses chunks above a size with NACK 65,
refuses the next chunk requests with NACK 21, or stays silent; the requests it has not
answered are the ones in flight, which a test reads and releases.
"""

import hashlib

from .yxwire import Error, Int, IntMap, Short, same_value, to_json

CONTENT = 254
DOWNLOAD_INFO, DOWNLOAD_CHUNK, DOWNLOAD_CANCEL = 1, 4, 7
UPLOAD_INFO, UPLOAD_CHUNK, UPLOAD_CANCEL = 10, 13, 16
REQUESTS = (DOWNLOAD_INFO, DOWNLOAD_CHUNK, DOWNLOAD_CANCEL, UPLOAD_INFO, UPLOAD_CHUNK, UPLOAD_CANCEL)
KEY_CONTENT, KEY_ID, KEY_INFO, KEY_ERROR, KEY_TOTAL, KEY_OFFSET, KEY_LENGTH, KEY_LAST, KEY_DATA, KEY_COMPLETE = range(
    1, 11)
NACK_MAX_SIZE, NACK_CONGESTION = 65, 21
NOTHING_TO_DO = 0x00010001
INVALID_PARAMETER = 0xC0010002
# The largest upload the peer keeps: a device's total sizes a buffer, so it is bounded.
MAX_UPLOAD = 64 << 20


def field(record, key):
    if not isinstance(record, IntMap):
        return None
    for k, v in record.entries:
        if k == key:
            return v
    return None


def number(record, key, default=-1):
    value = field(record, key)
    return value.value if isinstance(value, (Int, Short)) else default


class TransferPeer:
    def __init__(self):
        self.objects = []  # (identifier, information, bytes)
        self.uploads = []  # [identifier, information, total, bytearray, received ranges]
        self.errors = {}  # request command -> Error for its error response
        self.nack65_above = 0
        self.nack21 = 0
        self.silent = False
        self.in_flight = []  # (packet id, command, record) not answered

    # ---- what a test sets and reads ----

    def set_object(self, identifier, information, data):
        self.objects = [o for o in self.objects if not same_value(o[0], identifier)]
        self.objects.append((identifier, information, bytes(data)))

    def upload_of(self, identifier):
        for upload in self.uploads:
            if same_value(upload[0], identifier):
                return upload
        return None

    def report(self, data=True):
        """The requests in flight and what the engine uploaded, JSON-ready. Without `data` an
        upload carries its SHA-256 instead of its bytes, for uploads too large to poll as hex."""
        return {"in_flight": [{"packet_id": p, "command": c, "offset": number(r, KEY_OFFSET),
                               "length": number(r, KEY_LENGTH) if c != UPLOAD_CHUNK else len(
                                   field(r, KEY_DATA) or b"")} for p, c, r in self.in_flight],
                "uploads": [{"id": to_json(u[0]), "total": u[2], "complete": self.complete(u),
                             **({"data": bytes(u[3]).hex()} if data else
                                {"sha256": hashlib.sha256(u[3]).hexdigest()})} for u in self.uploads]}

    @staticmethod
    def complete(upload):
        covered = sorted(upload[4])
        position = 0
        for start, end in covered:
            if start > position:
                return False
            position = max(position, end)
        return upload[2] >= 0 and position >= upload[2]

    # ---- the engine's requests ----

    def answer(self, packet_id, command, record):
        """("respond", command, record), ("nack", reason) or None for silence."""
        if command not in REQUESTS:
            return "respond", command + 2, self.error_map(record, Error(100, INVALID_PARAMETER))
        chunk = command in (DOWNLOAD_CHUNK, UPLOAD_CHUNK)
        if chunk:
            size = number(record, KEY_LENGTH) if command == DOWNLOAD_CHUNK else len(field(record, KEY_DATA) or b"")
            if self.nack65_above and size > self.nack65_above:
                return "nack", NACK_MAX_SIZE
            if self.nack21 > 0:
                self.nack21 -= 1
                return "nack", NACK_CONGESTION
        if self.silent:
            self.in_flight.append((packet_id, command, record))
            return None
        return self.settle(command, record)

    def release(self):
        """The answers of every request held in flight, in the order they came."""
        held, self.in_flight = self.in_flight, []
        return [(packet_id, self.settle(command, record)) for packet_id, command, record in held]

    def settle(self, command, record):
        if command in self.errors:
            return "respond", command + 2, self.error_map(record, self.errors[command])
        identifier = field(record, KEY_ID)
        answer = self.base(record)
        if command == DOWNLOAD_INFO:
            found = self.find(identifier)
            if found is None:
                return "respond", command + 2, self.error_map(record, Error(100, NOTHING_TO_DO))
            answer.put(KEY_TOTAL, Int(len(found[2])))
            answer.put(KEY_INFO, found[1])
        elif command == DOWNLOAD_CHUNK:
            found = self.find(identifier)
            offset, length = number(record, KEY_OFFSET), number(record, KEY_LENGTH)
            if found is None or offset < 0 or length < 0 or offset > len(found[2]):
                return "respond", command + 2, self.error_map(record, Error(100, INVALID_PARAMETER))
            piece = found[2][offset:offset + length]
            answer.put(KEY_TOTAL, Int(len(found[2])))
            answer.put(KEY_DATA, piece)
            answer.put(KEY_LAST, offset + len(piece) >= len(found[2]))
        elif command == UPLOAD_INFO:
            total = number(record, KEY_TOTAL)
            if total > MAX_UPLOAD:
                return "respond", command + 2, self.error_map(record, Error(100, INVALID_PARAMETER))
            self.uploads = [u for u in self.uploads if not same_value(u[0], identifier)]
            self.uploads.append([identifier, field(record, KEY_INFO), total, bytearray(max(total, 0)), []])
            answer.put(KEY_COMPLETE, False)
        elif command == UPLOAD_CHUNK:
            upload = self.upload_of(identifier)
            offset, data = number(record, KEY_OFFSET), field(record, KEY_DATA)
            if upload is None or offset < 0 or not isinstance(data, bytes) or offset + len(data) > len(upload[3]):
                return "respond", command + 2, self.error_map(record, Error(100, INVALID_PARAMETER))
            upload[3][offset:offset + len(data)] = data
            upload[4].append((offset, offset + len(data)))
            answer.put(KEY_COMPLETE, False)
        return "respond", command + 1, answer

    def find(self, identifier):
        for entry in self.objects:
            if same_value(entry[0], identifier):
                return entry
        return None

    @staticmethod
    def base(record):
        content = field(record, KEY_CONTENT)
        return IntMap([(KEY_CONTENT, content if content is not None else Short(0))])

    def error_map(self, record, error):
        answer = self.base(record)
        answer.put(KEY_ERROR, error)
        return answer
