"""The upgrade service at (15, 7, 0), content 7, behind the relay.

"Check upgrade availability" (7, 1) is a request whose record carries key 1 the binary and 2
the brand version (maps of 0 major, 1 build high, 2 build low, 3 branch, 32-bit integers),
3 the platform id, 4 the provisioning id and 5 the locale (texts), and 6 the silent flag
(boolean). The service answers (7, 2) with the record a test scripts, a NACK with its reason,
or nothing ("silent"); with no script it answers that no update exists (an empty record).
The package a response names is served by the transfer peer under its resource id.
"""

from . import yxwire

CONTENT = 7
CHECK, CHECK_RESPONSE = 1, 2
HOST = 7
KEY_BINARY, KEY_BRAND, KEY_PLATFORM, KEY_PROVISIONING, KEY_LOCALE, KEY_SILENT = range(1, 7)
MODES = ("answer", "nack", "silent")


def field(record, key):
    if not isinstance(record, yxwire.IntMap):
        return None
    return next((v for k, v in record.entries if k == key), None)


def version_problems(value, name):
    if not isinstance(value, yxwire.IntMap):
        return [f"the {name} version is not a map"]
    keys = [k for k, _ in value.entries]
    wrong = [] if keys == [0, 1, 2, 3] else [f"the {name} version has keys {keys}, not 0 to 3"]
    return wrong + [f"the {name} version's key {k} is not an integer" for k, v in value.entries
                    if not isinstance(v, yxwire.Int)]


class UpgradeService:
    def __init__(self):
        self.mode, self.reason = "answer", 0
        self.response = yxwire.IntMap([])
        self.checks = []  # the requests seen, as records

    def switch(self, mode, reason=0, response=None):
        if mode not in MODES:
            raise ValueError(f"upgrade must be one of {', '.join(MODES)}")
        self.mode, self.reason = mode, int(reason)
        if response is not None:
            self.response = response

    @staticmethod
    def problems(record):
        wrong = version_problems(field(record, KEY_BINARY), "binary") + version_problems(
            field(record, KEY_BRAND), "brand")
        for key in (KEY_PLATFORM, KEY_PROVISIONING, KEY_LOCALE):
            if not isinstance(field(record, key), str):
                wrong.append(f"upgrade check key {key} is not a text")
        if not isinstance(field(record, KEY_SILENT), bool):
            wrong.append(f"upgrade check key {KEY_SILENT} is not a boolean")
        return wrong

    def answer(self, record):
        self.checks.append(record)
        if self.mode == "silent":
            return None
        if self.mode == "nack":
            return "nack", self.reason
        return "response", self.response
