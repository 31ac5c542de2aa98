"""The relay's IM gateway: the instant-messaging records of content 283 and their key types,
and the gateway that answers the engine's IM requests as the test switched it.

Every IM record the engine sends is checked against its record's key types (nested roster
entries and invitations too); a key the record does not have, or a value of another type, is
a "violation".
"""

from .yxmail import _list_of, _map_violations
from .yxwire import DateTime, Error, Int, IntMap

CONTENT = 283
KEY_ERROR = 0x107411

# The engine's requests (command id to the record it carries); each is answered with id + 1.
REQUESTS = {8: "operation_mode", 11: "presence_update", 13: "message", 15: "roster_update",
            17: "avatar_request", 19: "personal_info", 21: "network_change"}
MODES = ("answer", "error", "nack", "never")

_ERROR_ONLY = {0x107411: Error}

INVITE_KEYS = {0x107431: _list_of(str), 0x107432: _list_of(str)}
ROSTER_ENTRY_KEYS = {
    0x107406: str, 0x107407: str, 0x107408: DateTime, 0x107409: Int, 0x10740A: str, 0x10740B: Int, 0x10740C: Int,
    0x10740D: _list_of(str), 0x107405: bool, 0x107429: str, 0x107430: IntMap,
}
MESSAGE_KEYS = {
    0x107414: Int, 0x107415: str, 0x107416: str, 0x10741D: str, 0x10741E: str, 0x107408: DateTime,
    0x10742C: DateTime, 0x107417: str, 0x107418: str, 0x107419: str, 0x10741A: str,
}

# The key types of each record, by the record's name.
RECORD_KEYS = {
    "roster_entry": ROSTER_ENTRY_KEYS,
    "external_invite": INVITE_KEYS,
    "message": MESSAGE_KEYS,
    "presence_update": {0x107406: str, 0x10741C: str, 0x107408: DateTime, 0x107409: Int, 0x10740A: str,
                        0x107429: str},
    "operation_mode": {0x107413: Int, 0x10742D: bool, 0x10742F: str},
    "personal_info": {0x10742E: IntMap, 0x10742B: bytes, 0x10742A: str},
    "roster_update": {0x10740F: bool, 0x10741B: _list_of(IntMap)},
    "avatar_request": {0x107406: str},
    "avatar_response": {0x107411: Error, 0x107406: str, 0x107429: str, 0x10742A: str, 0x10742B: bytes},
    "gateway_status": {0x107412: Int, 0x107411: Error},
    "network_change": {0x107435: _list_of(str), 0x107406: str},
    "response": _ERROR_ONLY,
}

# Where a record holds other records: key to the nested record's name.
_NESTED = {0x107430: "external_invite", 0x10742E: "roster_entry", 0x10741B: "roster_entry"}


def record_violations(name, record, what=None):
    """What an IM record breaks of its key types: a key of another record or a value of another
    type, in the record and in the records it holds."""
    what = what or name
    if not isinstance(record, IntMap):
        return [f"the {what} is not an integer map"]
    table = RECORD_KEYS[name]
    found = [f"{what} has key {key:#x}, none of its own" for key, _ in record.entries if key not in table]
    found += _map_violations(record, table, what)
    for key, value in record.entries:
        nested = _NESTED.get(key) if key in table else None
        if nested is None or value is None:
            continue
        for i, inner in enumerate(value if isinstance(value, list) else [value]):
            if isinstance(inner, IntMap):
                found += record_violations(nested, inner, f"{nested} {i} of {what} {key:#x}")
    return found


KEY_GATEWAY_STATUS, KEY_OPERATION_MODE, KEY_PRESENCE, KEY_STATUS_TEXT = 0x107412, 0x107413, 0x107409, 0x10740A
KEY_USER_ID, KEY_DELETE, KEY_ROSTER, KEY_TO_USER, KEY_BODY = 0x107406, 0x107405, 0x10741B, 0x107416, 0x10741A
GATEWAY_STATUSES = range(10)


def _value(record, key):
    """The plain value under the key (an Int's number), None when absent."""
    value = dict(record.entries).get(key) if isinstance(record, IntMap) else None
    return value.value if isinstance(value, Int) else value


class IMAccount:
    """What the gateway holds of the account behind one IM connector: the operation mode and
    presence the engine last asked for, its buddies (user id to nickname) as its roster changes
    left them, and the messages it sent (to, body), oldest first."""

    def __init__(self):
        self.mode = self.presence = self.status_text = None
        self.buddies = {}
        self.messages = []

    def take(self, command, record):
        if command == 8:
            self.mode = _value(record, KEY_OPERATION_MODE)
        elif command == 11:
            self.presence, self.status_text = _value(record, KEY_PRESENCE), _value(record, KEY_STATUS_TEXT)
        elif command == 13:
            self.messages.append((_value(record, KEY_TO_USER), _value(record, KEY_BODY)))
        elif command == 15:
            roster = _value(record, KEY_ROSTER)
            # A roster of another type is the judge's violation, not the gateway's crash.
            for entry in roster if isinstance(roster, list) else []:
                user = _value(entry, KEY_USER_ID)
                if user is None:
                    continue
                if _value(entry, KEY_DELETE):
                    self.buddies.pop(user, None)
                else:
                    self.buddies[user] = _value(entry, 0x107407)

    def report(self):
        return {"mode": self.mode, "presence": self.presence, "status_text": self.status_text,
                "buddies": self.buddies, "messages": [list(m) for m in self.messages]}


def gateway_status_record(status):
    """The gateway status notification (data packet 10) the gateway sends."""
    if not isinstance(status, int) or isinstance(status, bool) or status not in GATEWAY_STATUSES:
        raise ValueError("a gateway status is a whole number from 0 to 9")
    return IntMap([(KEY_GATEWAY_STATUS, Int(status))])


class IMGateway:
    """The gateway's switch, which decides each answer: "answer" (no error), "error" (a
    response with the error code), "nack" (the reason) or "never"; what it was asked; and an
    account per IM connector, keyed by the connector's address as "host:instance"."""

    def __init__(self):
        self.mode, self.error, self.reason = "answer", 6020, 0
        self.asked = []
        self.accounts = {}

    def account(self, connector):
        return self.accounts.setdefault(connector, IMAccount())

    def switch(self, mode, error=6020, reason=0):
        if mode not in MODES:
            raise ValueError(f"im must be one of {', '.join(MODES)}")
        self.mode, self.error, self.reason = mode, int(error), int(reason)

    @staticmethod
    def problems(command, record):
        name = REQUESTS.get(command)
        if name is None:
            return [f"the IM gateway got command {command}, no request of the engine"]
        return record_violations(name, record)

    def answer(self, command, record, connector="-"):
        """("response", record), ("nack", reason) or None for silence; the connector's account
        takes what the request asks."""
        self.asked.append(command)
        self.account(connector).take(command, record)
        if self.mode == "never":
            return None
        if self.mode == "nack":
            return "nack", self.reason
        if self.mode == "error":
            return "response", IntMap([(KEY_ERROR, Error(self.error, 0xC0010004, "refused by the test", None))])
        return "response", IntMap([])

    def report(self):
        return {"asked": self.asked, "mode": self.mode,
                "accounts": {connector: account.report() for connector, account in self.accounts.items()}}
