"""The directory of a connector behind the relay (content 261).

A search is a request (261, 0) carrying a directory search: 0x102065 the free text,
0x102064 the fields to search for (a contact), 0x102066 the wanted result fields (an int
map), 0x102067 the result count, 0x102068 the start index, 0x102069 whether to search the
user's personal contacts, and 0x101007 the account's password only when it has one. The
answer is a response (261, 0): 0x1020C8 the matching contacts, each a contact map with its
server object id under 0x1000 (a blob), 0x1020C9 their total, 0x1020CA the start index, or
0x1020CB an error. A details request (261, 1) names the object ids under 0x10212D; its
response carries the contacts under 0x102191. The test sets the directory's contacts (each
a formatted name, the text a search matches case-insensitively; an entry naming an
"account" is in that account's directory only, the instance of the connector address the
request went to) and how the directory answers: at once, with an error, with a NACK reason, never, or late (the answer is made at
once and held until the test releases it).
"""

from . import yxwire
from .yxprov import field

CONTENT = 261
SEARCH, DETAILS = 0, 1
KEY_SEARCH_FIELDS, KEY_SEARCH_STRING, KEY_RESULT_FIELDS = 0x102064, 0x102065, 0x102066
KEY_RESULT_COUNT, KEY_START_INDEX, KEY_PERSONAL, KEY_PASSWORD = 0x102067, 0x102068, 0x102069, 0x101007
KEY_RESULTS, KEY_TOTAL, KEY_START, KEY_ERROR = 0x1020C8, 0x1020C9, 0x1020CA, 0x1020CB
KEY_OBJECT_IDS, KEY_DETAILS_FIELDS = 0x10212D, 0x10212E
KEY_DETAILS, KEY_DETAILS_ERROR = 0x102191, 0x102192
KEY_CONTACT_ID = 0x1000
FORMATTED_NAME, STRUCTURED_NAME, TEL, EMAIL = 0, 1, 4, 5
MODES = ("answer", "error", "nack", "never", "late")


def contact_of(entry):
    """A directory entry ({"id", "name", "tel", "email", "given", "family"}) as a contact with its
    object id; a given or family name makes the structured name (part 1 given, part 0 family)."""
    contact = yxwire.IntMap([(KEY_CONTACT_ID, entry["id"].encode())])
    for number, key in ((FORMATTED_NAME, "name"), (TEL, "tel"), (EMAIL, "email")):
        if entry.get(key) is not None:
            contact.put(number, [yxwire.IntMap([]), entry[key]])
    parts = [(part, entry[key]) for part, key in ((0, "family"), (1, "given")) if entry.get(key) is not None]
    if parts:
        contact.put(STRUCTURED_NAME, [yxwire.IntMap([]), yxwire.IntMap(parts)])
    return contact


class GalServer:
    """The directory's contacts, the switch that decides each answer, and what was asked."""

    def __init__(self):
        self.mode, self.error, self.reason = "answer", 300, 0
        self.contacts = []
        self.asked = []
        self.held = []  # what the relay keeps of each late answer until it is released

    def switch(self, mode, error=300, reason=0, contacts=None):
        if mode not in MODES:
            raise ValueError(f"gal must be one of {', '.join(MODES)}")
        self.mode, self.error, self.reason = mode, int(error), int(reason)
        if contacts is not None:
            self.contacts = [dict(c) for c in contacts]

    @staticmethod
    def problems(command, record):
        """What a request gets wrong: its keys' types."""
        wrong = []
        if command == SEARCH:
            for key, kind, name in ((KEY_RESULT_COUNT, yxwire.Int, "result count"),
                                    (KEY_START_INDEX, yxwire.Int, "start index"),
                                    (KEY_RESULT_FIELDS, yxwire.IntMap, "result fields")):
                if not isinstance(field(record, key), kind):
                    wrong.append(f"the search's {name} is missing or of another type")
            if not isinstance(field(record, KEY_PERSONAL), bool):
                wrong.append("the search's personal contact search is not a boolean")
        elif not isinstance(field(record, KEY_OBJECT_IDS), list):
            wrong.append("the details request names no object ids")
        password = field(record, KEY_PASSWORD)
        if password is not None and (not isinstance(password, str) or not password):
            wrong.append("an empty or non-text password went out")
        return wrong

    def describe(self, command, record):
        """The request as the control socket reports it."""
        result_fields = field(record, KEY_RESULT_FIELDS)
        count, start = field(record, KEY_RESULT_COUNT), field(record, KEY_START_INDEX)
        return {"command": command, "text": field(record, KEY_SEARCH_STRING),
                "result_count": count.value if isinstance(count, yxwire.Int) else None,
                "start": start.value if isinstance(start, yxwire.Int) else None,
                "personal": field(record, KEY_PERSONAL),
                "result_fields": sorted(k for k, _ in result_fields.entries)
                if isinstance(result_fields, yxwire.IntMap) else None,
                "password": KEY_PASSWORD in [k for k, _ in record.entries] if isinstance(record, yxwire.IntMap)
                else False,
                "ids": [bytes(i).decode(errors="replace") for i in field(record, KEY_OBJECT_IDS) or []]}

    def answer(self, command, record, account=None):
        """("response", record), ("nack", reason), ("late", the response to hold) or None for
        silence; `account` is the instance the request went to."""
        self.asked.append(self.describe(command, record))
        if self.mode == "never":
            return None
        if self.mode == "late":
            return "late", self.found(command, record, account)
        if self.mode == "nack":
            return "nack", self.reason
        if self.mode == "error":
            error = yxwire.Error(self.error, 0xC0010004, "refused by the test", None)
            return "response", yxwire.IntMap([(KEY_ERROR if command == SEARCH else KEY_DETAILS_ERROR, error)])
        return "response", self.found(command, record, account)

    def found(self, command, record, account=None):
        """The directory's answer to the request."""
        entries = [c for c in self.contacts if c.get("account") is None or c["account"] == account]
        if command == DETAILS:
            wanted = [bytes(i) for i in field(record, KEY_OBJECT_IDS) or []]
            found = [contact_of(c) for c in entries if c["id"].encode() in wanted]
            return yxwire.IntMap([(KEY_DETAILS, found)])
        text = (field(record, KEY_SEARCH_STRING) or "").casefold()
        found = [contact_of(c) for c in entries if text in (c.get("name") or "").casefold()]
        return yxwire.IntMap([(KEY_RESULTS, found), (KEY_TOTAL, yxwire.Int(len(found))), (KEY_START, yxwire.Int(0))])

    def report(self):
        return {"asked": self.asked, "contacts": len(self.contacts), "held": len(self.held)}
