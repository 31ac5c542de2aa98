"""The relay's directory service (content 2) at its own address.

Each request is judged for its keys and their types, then answered by the response command
(the request's plus one) from what the test set: connector lists, services by name, URL
validations, brand settings and NACK code details. While switched to "error" every request
gets key 1, an error of the code the test picks; while "hold", no answer.

| request | keys | answer |
|---|---|---|
| 1 Get available connectors | 81 boolean, 21 and 87 lists when given | 21 the connector list, 87 the second one |
| 3 Look up service | 10 short scope, 11 name | 16 NOC id, 17 host id, 10 the scope; unknown: error 404 |
| 15 Send marketing mail | 12 e-mail | empty |
| 17 Add ISP Server | the ISP settings | empty |
| 23 Validate URL | 24 URL, 0x10280B short scope | 24 the validated URL (the test's, by default the URL itself) |
| 29 Get nack code details | 16, 17 integers, 30, 79 shorts | 80 the details (the test's, by default the reason) |
| 33 Get instance brand settings | 5 text | the test's record |
"""

from . import yxwire

DIRECTORY = 2
GET_CONNECTORS, LOOKUP, MARKETING_MAIL, ADD_ISP, VALIDATE_URL, NACK_DETAILS, BRAND = 1, 3, 15, 17, 23, 29, 33
KEY_ERROR, KEY_BRAND_TEXT, KEY_SCOPE, KEY_NAME, KEY_EMAIL, KEY_NOC, KEY_HOST = 1, 5, 10, 11, 12, 16, 17
KEY_CONNECTORS, KEY_URL, KEY_INSTANCE, KEY_REASON, KEY_DETAILS, KEY_FLAG, KEY_SECOND = 21, 24, 30, 79, 80, 81, 87
KEY_ACCOUNT_SCOPE = 0x10280B
UNKNOWN_SERVICE = 404
MODES = ("answer", "error", "hold")

# The keys each request must carry, with their types; None: a key that may be absent.
REQUEST_KEYS = {
    GET_CONNECTORS: ((KEY_FLAG, bool, True), (KEY_CONNECTORS, list, False), (KEY_SECOND, list, False)),
    LOOKUP: ((KEY_SCOPE, yxwire.Short, True), (KEY_NAME, str, True)),
    MARKETING_MAIL: ((KEY_EMAIL, str, True),),
    # The ISP settings, each of its type when present (an empty record without settings).
    ADD_ISP: tuple((key, kind, False) for kind, keys in ((yxwire.Short, (0x101003, 0x10100E, 0x10100F)),
                                                         (bool, (0x101010, 0x10100A, 0x10100B, 0x10100C)),
                                                         (str, (0x101005, 0x101006, 0x101004, 0x10100D, 0x101007,
                                                                0x101009, 0x101008)))
                   for key in keys),
    VALIDATE_URL: ((KEY_URL, str, True), (KEY_ACCOUNT_SCOPE, yxwire.Short, True)),
    NACK_DETAILS: ((KEY_NOC, yxwire.Int, True), (KEY_HOST, yxwire.Int, True), (KEY_INSTANCE, yxwire.Short, True),
                   (KEY_REASON, yxwire.Short, True)),
    BRAND: ((KEY_BRAND_TEXT, str, True),),
}


def field(record, key):
    if not isinstance(record, yxwire.IntMap):
        return None
    return next((v for k, v in record.entries if k == key), None)


def error_record(code):
    return yxwire.IntMap([(KEY_ERROR, yxwire.Error(code, 0xC0010004, "refused by the test", None))])


class Directory:
    """What the directory answers; one per relay."""

    def __init__(self):
        self.mode, self.error = "answer", 300
        self.connectors = []  # typed values of key 21
        self.services = {}  # name -> (noc, host)
        self.urls = {}  # URL -> the validated URL (a string, "" or None to leave key 24 out)
        self.brand = yxwire.IntMap([])
        self.details = {}  # NACK reason -> details

    def switch(self, mode, error=300):
        if mode not in MODES:
            raise ValueError(f"directory must be one of {', '.join(MODES)}")
        self.mode, self.error = mode, int(error)

    @staticmethod
    def problems(command, record):
        if command not in REQUEST_KEYS:
            return [f"directory command {command} is no request the directory takes"]
        if not isinstance(record, yxwire.IntMap):
            return [f"directory request {command} is not a typed map"]
        wrong = []
        for key, kind, required in REQUEST_KEYS[command]:
            value = field(record, key)
            if value is None and not required:
                continue
            if not isinstance(value, kind) or (kind is yxwire.Int and isinstance(value, bool)):
                wrong.append(f"directory request {command} key {key} is not a {kind.__name__}")
        return wrong

    def answer(self, command, record):
        """The response record, or None when held or not a request the directory takes."""
        if self.mode == "hold" or command not in REQUEST_KEYS:
            return None
        if self.mode == "error":
            return error_record(self.error)
        if command == GET_CONNECTORS:
            return yxwire.IntMap([(KEY_CONNECTORS, list(self.connectors)), (KEY_SECOND, [])])
        if command == LOOKUP:
            found = self.services.get(field(record, KEY_NAME))
            if found is None:
                return error_record(UNKNOWN_SERVICE)
            return yxwire.IntMap([(KEY_NOC, yxwire.Int(found[0])), (KEY_HOST, yxwire.Int(found[1])),
                                  (KEY_SCOPE, field(record, KEY_SCOPE))])
        if command == VALIDATE_URL:
            url = field(record, KEY_URL)
            validated = self.urls.get(url, url)
            return yxwire.IntMap([(KEY_URL, validated)] if validated is not None else [])
        if command == NACK_DETAILS:
            reason = field(record, KEY_REASON)
            reason = reason.value if isinstance(reason, yxwire.Short) else -1
            return yxwire.IntMap([(KEY_DETAILS, yxwire.Int(self.details.get(reason, reason)))])
        if command == BRAND:
            return self.brand
        return yxwire.IntMap([])
