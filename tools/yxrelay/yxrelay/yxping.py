"""The ping server behind the relay: the other end of the ping account (instance 252).

A registration is a request (4, 1) from the ping account carrying key 20 the service
description, 15 the service key, and 88, 91 and 92 further texts; an unregistration is DATA
(4, 3) with keys 20, 15, 88 and 92 (no 91). The server answers a registration with (4, 2),
"Login status": no key 1 when it accepts (the registration is kept), key 1 an error of the
code the test picks while it refuses (308 also carries key 30, the instance to register
towards), a NACK with the test's reason, or nothing ("silent"). Pings go to the account when
a test sends them: DATA (4, 3) holding key 0x119000, the package list, each package a map of
0x11900C the description and 0x11900D the key.
"""

from . import yxwire

PING_ACCOUNT = 252
CONTENT = 4
REGISTER, REGISTER_RESPONSE, UNREGISTER, PING = 1, 2, 3, 3
KEY_ERROR, KEY_INSTANCE = 1, 30
KEY_DESCRIPTION, KEY_KEY, KEY_THIRD, KEY_FOURTH, KEY_FIFTH = 20, 15, 88, 91, 92
PACKAGE_LIST, PACKAGE_DESCRIPTION, PACKAGE_KEY = 0x119000, 0x11900C, 0x11900D
MODES = ("answer", "error", "nack", "silent")


def field(record, key):
    if not isinstance(record, yxwire.IntMap):
        return None
    return next((v for k, v in record.entries if k == key), None)


def ping_message(packages):
    """A ping for (description, key) pairs; a pair of None stands for a package that is not a map."""
    entries = []
    for pair in packages:
        if pair is None:
            entries.append("not a package")
        else:
            entries.append(yxwire.IntMap([(PACKAGE_DESCRIPTION, pair[0]), (PACKAGE_KEY, pair[1])]))
    return yxwire.IntMap([(PACKAGE_LIST, entries)])


class PingServer:
    """The registrations the server keeps and the switch that decides each answer."""

    def __init__(self):
        self.mode, self.error, self.reason, self.instance = "answer", 300, 0, 0
        self.registrations = []  # (description, key)

    def switch(self, mode, error=300, reason=0, instance=0):
        if mode not in MODES:
            raise ValueError(f"ping must be one of {', '.join(MODES)}")
        self.mode, self.error, self.reason, self.instance = mode, int(error), int(reason), int(instance)

    @staticmethod
    def problems(command, record):
        """What a registration or unregistration gets wrong: its keys and their types."""
        wanted = (KEY_DESCRIPTION, KEY_KEY, KEY_THIRD) + ((KEY_FOURTH, KEY_FIFTH) if command == REGISTER
                                                         else (KEY_FIFTH,))
        wrong = [f"ping key {key} is not a text" for key in wanted if not isinstance(field(record, key), str)]
        if command == UNREGISTER and field(record, KEY_FOURTH) is not None:
            wrong.append(f"an unregistration carries key {KEY_FOURTH}")
        return wrong

    def answer(self, record):
        """("response", record), ("nack", reason) or None for silence."""
        if self.mode == "silent":
            return None
        if self.mode == "nack":
            return "nack", self.reason
        if self.mode == "error":
            error = yxwire.Error(self.error, 0xC0010004, "refused by the test", None)
            extra = [(KEY_INSTANCE, yxwire.Short(self.instance))] if self.error == 308 else []
            return "response", yxwire.IntMap([(KEY_ERROR, error), *extra])
        pair = (field(record, KEY_DESCRIPTION), field(record, KEY_KEY))
        if pair not in self.registrations:
            self.registrations.append(pair)
        return "response", yxwire.IntMap([])

    def unregister(self, record):
        pair = (field(record, KEY_DESCRIPTION), field(record, KEY_KEY))
        if pair in self.registrations:
            self.registrations.remove(pair)

    def report(self):
        return {"registrations": [[d, k] for d, k in self.registrations]}
