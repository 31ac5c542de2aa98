"""The relay's IM gateway: the instant-messaging records of content 283 and their key types,
the gateway that answers the engine's IM requests as the test switched it, and the gateway's
own requests to the engine: buddies' presence per resource, roster change sets and complete
rosters, messages with the server's time stamps (late ones and repeats as the test asks) and
personal-information updates; the engine's answers are kept per account.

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
KEY_NICKNAME, KEY_TIMESTAMP, KEY_FROM_SUB, KEY_TO_SUB, KEY_COMPLETE = 0x107407, 0x107408, 0x10740B, 0x10740C, 0x10740F
KEY_FROM_USER, KEY_RESOURCE, KEY_AVATAR_HASH, KEY_AVATAR_TYPE, KEY_AVATAR_DATA = 0x107415, 0x10741C, 0x107429, 0x10742A, 0x10742B
KEY_SERVER_TIME, KEY_OWN_ROSTER, KEY_RESOURCES = 0x10742C, 0x10742E, 0x107428
# The gateway's requests to the engine, by what they carry.
PRESENCE, MESSAGE, ROSTER, PERSONAL_INFO = 11, 13, 15, 19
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
        self.answers = []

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

    def answered(self, command, record):
        """The engine's answer to one of the gateway's requests: its command and error code."""
        error = dict(record.entries).get(KEY_ERROR) if isinstance(record, IntMap) else None
        self.answers.append([command, error.code if isinstance(error, Error) else None])

    def report(self):
        return {"mode": self.mode, "presence": self.presence, "status_text": self.status_text,
                "buddies": self.buddies, "messages": [list(m) for m in self.messages], "answers": self.answers}


def gateway_status_record(status):
    """The gateway status notification (data packet 10) the gateway sends."""
    if not isinstance(status, int) or isinstance(status, bool) or status not in GATEWAY_STATUSES:
        raise ValueError("a gateway status is a whole number from 0 to 9")
    return IntMap([(KEY_GATEWAY_STATUS, Int(status))])


def _text(value, what):
    if not isinstance(value, str):
        raise ValueError(f"{what} is text")
    return value


def presence_record(user, presence, resource=None, status=None, millis=None, avatar_hash=None):
    """A buddy's presence (request 11), of one resource when given."""
    if not isinstance(presence, int) or isinstance(presence, bool) or not 0 <= presence <= 7:
        raise ValueError("a presence is a whole number from 0 to 7")
    entries = [(KEY_USER_ID, _text(user, "a user id")), (0x107409, Int(presence))]
    if resource is not None:
        entries.append((KEY_RESOURCE, _text(resource, "a resource")))
    if status is not None:
        entries.append((0x10740A, _text(status, "a status text")))
    if millis is not None:
        entries.append((KEY_TIMESTAMP, DateTime(int(millis))))
    if avatar_hash is not None:
        entries.append((KEY_AVATAR_HASH, _text(avatar_hash, "an avatar hash")))
    return IntMap(entries)


def roster_entry(user, nickname=None, from_sub=None, to_sub=None, delete=False, avatar_hash=None):
    entries = [(KEY_USER_ID, _text(user, "a user id"))]
    if nickname is not None:
        entries.append((KEY_NICKNAME, _text(nickname, "a nickname")))
    for key, value in ((KEY_FROM_SUB, from_sub), (KEY_TO_SUB, to_sub)):
        if value is not None:
            entries.append((key, Int(int(value))))
    if delete:
        entries.append((KEY_DELETE, True))
    if avatar_hash is not None:
        entries.append((KEY_AVATAR_HASH, _text(avatar_hash, "an avatar hash")))
    return IntMap(entries)


def buddy_roster(count, prefix="buddy"):
    """A roster of `count` buddies both sides allow, their nicknames in several scripts."""
    return [roster_entry(f"{prefix}{i:03d}@im", f"\uce5c\uad6c {i} \U0001f600", 1, 1) for i in range(int(count))]


def roster_record(entries, complete):
    """A roster update (request 15): a change set, or the whole roster when `complete`."""
    return IntMap([(KEY_COMPLETE, bool(complete)), (KEY_ROSTER, list(entries))])


def message_record(sender, body, server_millis=None, to=None):
    """A message (request 13) with the server's time stamp when given."""
    entries = [(KEY_FROM_USER, _text(sender, "a sender")), (KEY_BODY, _text(body, "a body")),
               (0x107418, "text/plain")]
    if to is not None:
        entries.append((KEY_TO_USER, _text(to, "a recipient")))
    if server_millis is not None:
        entries.append((KEY_SERVER_TIME, DateTime(int(server_millis))))
    return IntMap(entries)


def message_script(sender, bodies, start, step=1000, late=(), twice=()):
    """Messages from one sender, a server stamp `step` ms apart from `start`, in order except
    that each index of `late` goes after the next message, and each of `twice` is sent again
    right after itself."""
    records = [message_record(sender, body, start + i * step) for i, body in enumerate(bodies)]
    order = list(range(len(records)))
    for i in sorted(int(x) for x in late):
        if i + 1 < len(order):
            at = order.index(i)
            order[at], order[at + 1] = order[at + 1], order[at]
    sent = []
    for i in order:
        sent.append(records[i])
        if i in {int(x) for x in twice}:
            sent.append(records[i])
    return sent


def personal_info_record(nickname=None, status=None, avatar=None, avatar_type=None):
    """The owner's information from the gateway (request 19); `avatar` is bytes, or "" for none."""
    owner = []
    if nickname is not None:
        owner.append((KEY_NICKNAME, _text(nickname, "a nickname")))
    if status is not None:
        owner.append((0x10740A, _text(status, "a status text")))
    entries = [(KEY_OWN_ROSTER, IntMap(owner))]
    if avatar is not None:
        entries.append((KEY_AVATAR_DATA, bytes(avatar) if avatar != "" else None))
    if avatar_type is not None:
        entries.append((KEY_AVATAR_TYPE, _text(avatar_type, "a content type")))
    return IntMap(entries)


def requests_of(order):
    """The (command, record) pairs a control request's "send" list asks the gateway to send:
    each item is {"presence": {...}}, {"roster": {"entries": [...], "complete": bool} or
    {"buddies": N}}, {"messages": {...message_script's arguments}} or {"personal_info": {...}};
    roster entries are roster_entry's arguments."""
    requests = []
    for item in order:
        if "presence" in item:
            requests.append((PRESENCE, presence_record(**item["presence"])))
        elif "roster" in item:
            asked = item["roster"]
            entries = buddy_roster(asked["buddies"]) if "buddies" in asked else [roster_entry(**e) for e in asked["entries"]]
            requests.append((ROSTER, roster_record(entries, asked.get("complete", False))))
        elif "messages" in item:
            requests += [(MESSAGE, record) for record in message_script(**item["messages"])]
        elif "personal_info" in item:
            info = dict(item["personal_info"])
            if isinstance(info.get("avatar"), str) and info["avatar"]:
                info["avatar"] = bytes.fromhex(info["avatar"])
            requests.append((PERSONAL_INFO, personal_info_record(**info)))
        else:
            raise ValueError(f"nothing to send in {sorted(item)}")
    return requests


class IMGateway:
    """The gateway's switch, which decides each answer: "answer" (no error), "error" (a
    response with the error code), "nack" (the reason) or "never"; what it was asked; an
    account per IM connector, keyed by the connector's address as "host:instance"; and the
    avatar pictures it answers with (user to (content type, bytes)), or "fail" for an error."""

    def __init__(self):
        self.mode, self.error, self.reason = "answer", 6020, 0
        self.asked = []
        self.accounts = {}
        self.avatars = {}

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
        if command == 17:
            return "response", self.avatar_answer(_value(record, KEY_USER_ID))
        return "response", IntMap([])

    def set_avatar(self, user, picture):
        """The picture the gateway answers for the user: {"type", "data" (hex)} or "fail"."""
        if picture == "fail":
            self.avatars[user] = "fail"
        else:
            self.avatars[user] = (picture.get("type"), bytes.fromhex(picture["data"]))

    def avatar_answer(self, user):
        picture = self.avatars.get(user, "fail")
        if picture == "fail":
            return IntMap([(KEY_ERROR, Error(404, 0xC0010005, "no picture", None))])
        entries = [(KEY_USER_ID, user), (KEY_AVATAR_DATA, picture[1])]
        if picture[0] is not None:
            entries.append((KEY_AVATAR_TYPE, picture[0]))
        return IntMap(entries)

    def report(self):
        return {"asked": self.asked, "mode": self.mode,
                "accounts": {connector: account.report() for connector, account in self.accounts.items()}}
