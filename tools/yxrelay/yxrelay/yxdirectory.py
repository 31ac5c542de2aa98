"""The relay's directory service (content 2) at its own address.

Each request is judged for its keys and their types, then answered by the response command
(the request's plus one) from what the test set: connector lists, services by name, URL
validations, brand settings and NACK code details. While switched to "error" every request
gets key 1, an error of the code the test picks; while "hold", no answer; while "nack", a
NACK of the request with the code as its reason (28 refuses a brand settings fetch).

| request | keys | answer |
|---|---|---|
| 1 Get available connectors | 81 boolean, 21 and 87 lists when given | 36 the connector list, 87 the second one |
| 3 Look up service | 10 short scope, 11 name | 16 NOC id, 17 host id, 10 the scope; unknown: error 404 |
| 15 Send marketing mail | 12 e-mail | empty |
| 17 Add ISP Server | the ISP settings | empty |
| 23 Validate URL | 24 URL, 0x10280B short scope | 24 the validated URL (the test's, by default the URL itself) |
| 29 Get nack code details | 16, 17 integers, 30, 79 shorts | 80 the details (the test's, by default the reason) |
| 33 Get instance brand settings | 5 text | the test's record |

A connector's requests (the engine as a connector):

| request | keys | answer |
|---|---|---|
| 5 Register connector | 10 short, 11, 85, 12, 26, 84, 83 texts, 15 and 32 texts when given | 18 the connector number (1, 2, ...), 24 a URL text |
| 7 / 21 Add / update staged account | 20, 26 texts (21: 61 boolean) | 37 a text; the staged account kept (by MSISDN) |
| 19 Delete staged account | 26 text | empty; the staged account dropped |
| 9 Update account | 16, 17 integers, 30 short; 20, 29, 12 texts, 77, 86 any, when given | empty |
| 11 Delete account | 16, 17 integers, 30 short | empty |
| 13 Unregister connector | none | empty |
| 27 Recover client list | 71 list, 27 object-keyed map | 71 the staged MSISDNs, 27 MSISDN -> user name |
| 31 Connector information update | 11, 85, 12, 26, 84, 83 texts | none |
"""

from . import yxwire

DIRECTORY = 2
GET_CONNECTORS, LOOKUP, MARKETING_MAIL, ADD_ISP, VALIDATE_URL, NACK_DETAILS, BRAND = 1, 3, 15, 17, 23, 29, 33
KEY_ERROR, KEY_BRAND_TEXT, KEY_SCOPE, KEY_NAME, KEY_EMAIL, KEY_NOC, KEY_HOST = 1, 5, 10, 11, 12, 16, 17
KEY_CONNECTORS, KEY_URL, KEY_INSTANCE, KEY_REASON, KEY_DETAILS, KEY_FLAG, KEY_SECOND = 21, 24, 30, 79, 80, 81, 87
KEY_ACCOUNT_SCOPE = 0x10280B
# The answer's connector list (prov_connectors), which the engine and its clients read.
KEY_CONNECTOR_LIST = 36
REGISTER_CONNECTOR, ADD_STAGED, UPDATE_ACCOUNT, DELETE_ACCOUNT, UNREGISTER_CONNECTOR = 5, 7, 9, 11, 13
DELETE_STAGED, UPDATE_STAGED, RECOVER_CLIENTS, CONNECTOR_INFO = 19, 21, 27, 31
KEY_USER, KEY_MSISDN, KEY_STAGED, KEY_NUMBER, KEY_STAGED_TEXT, KEY_RECOVERY = 20, 26, 27, 18, 37, 71
CONNECTOR_URL = "https://connector.test/"
UNKNOWN_SERVICE = 404
MODES = ("answer", "error", "hold", "nack")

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
    REGISTER_CONNECTOR: ((KEY_SCOPE, yxwire.Short, True),) + tuple((k, str, True) for k in (11, 85, 12, 26, 84, 83))
    + ((15, str, False), (32, str, False)),
    CONNECTOR_INFO: tuple((k, str, True) for k in (11, 85, 12, 26, 84, 83)),
    ADD_STAGED: ((KEY_USER, str, True), (KEY_MSISDN, str, True)),
    UPDATE_STAGED: ((KEY_USER, str, True), (KEY_MSISDN, str, True), (61, bool, True)),
    DELETE_STAGED: ((KEY_MSISDN, str, True),),
    UPDATE_ACCOUNT: ((KEY_NOC, yxwire.Int, True), (KEY_HOST, yxwire.Int, True), (KEY_INSTANCE, yxwire.Short, True),
                     (KEY_USER, str, False), (29, str, False), (KEY_EMAIL, str, False)),
    DELETE_ACCOUNT: ((KEY_NOC, yxwire.Int, True), (KEY_HOST, yxwire.Int, True), (KEY_INSTANCE, yxwire.Short, True)),
    UNREGISTER_CONNECTOR: (),
    RECOVER_CLIENTS: ((KEY_RECOVERY, list, True), (KEY_STAGED, yxwire.ArrayMap, True)),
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
        self.connectors = []  # typed values of the answer's key 36
        self.services = {}  # name -> (noc, host)
        self.urls = {}  # URL -> the validated URL (a string, "" or None to leave key 24 out)
        self.brand = yxwire.IntMap([])
        self.details = {}  # NACK reason -> details
        self.connector_numbers = 0
        self.staged = {}  # MSISDN -> user name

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
        if self.mode == "hold" or command not in REQUEST_KEYS or command == CONNECTOR_INFO:
            return None
        if self.mode == "error":
            return error_record(self.error)
        if command in CONNECTOR_ANSWERS:
            return CONNECTOR_ANSWERS[command](self, record)
        if command == GET_CONNECTORS:
            return yxwire.IntMap([(KEY_CONNECTOR_LIST, list(self.connectors)), (KEY_SECOND, [])])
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


def _register_connector(directory, record):
    directory.connector_numbers += 1
    return yxwire.IntMap([(KEY_NUMBER, yxwire.Int(directory.connector_numbers)), (KEY_URL, CONNECTOR_URL)])


def _stage(directory, record, text):
    directory.staged[field(record, KEY_MSISDN)] = field(record, KEY_USER)
    return yxwire.IntMap([(KEY_STAGED_TEXT, text)])


def _unstage(directory, record):
    directory.staged.pop(field(record, KEY_MSISDN), None)
    return yxwire.IntMap([])


def _recover(directory, record):
    return yxwire.IntMap([(KEY_RECOVERY, list(directory.staged)),
                          (KEY_STAGED, yxwire.ArrayMap([(m, u) for m, u in directory.staged.items()]))])


CONNECTOR_ANSWERS = {
    REGISTER_CONNECTOR: _register_connector,
    ADD_STAGED: lambda d, r: _stage(d, r, "staged"),
    UPDATE_STAGED: lambda d, r: _stage(d, r, "updated"),
    DELETE_STAGED: _unstage,
    UPDATE_ACCOUNT: lambda d, r: yxwire.IntMap([]),
    DELETE_ACCOUNT: lambda d, r: yxwire.IntMap([]),
    UNREGISTER_CONNECTOR: lambda d, r: yxwire.IntMap([]),
    RECOVER_CLIENTS: _recover,
}
