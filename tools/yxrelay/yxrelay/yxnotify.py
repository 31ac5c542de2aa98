"""The notifications the servers push to a device: wipe (3, 4), set MSISDN (3, 8, key 26
the number), full data recovery (3, 13), logout (4, 3), relogin required (4, 4, key 51
silent) and the password fetch (4, 5, a request answered by (4, 6) with key 15). Key 1 is
an error when the test gives one."""

from . import yxwire

KEY_ERROR = 1

WIPE, SET_MSISDN, FULL_RECOVERY = 4, 8, 13
LOGOUT, RELOGIN, FETCH_PASSWORD, FETCH_PASSWORD_RESPONSE = 3, 4, 5, 6
KEY_MSISDN, KEY_SILENT, KEY_PASSWORD = 26, 51, 15
# kind -> (content, command, is a request)
NOTIFICATIONS = {"wipe": (3, WIPE, False), "msisdn": (3, SET_MSISDN, False), "recovery": (3, FULL_RECOVERY, False),
                 "logout": (4, LOGOUT, False), "relogin": (4, RELOGIN, False),
                 "fetch-password": (4, FETCH_PASSWORD, True)}


def notification(kind, number=None, error=None, silent=False, extra=None):
    """(content, command, is a request, record) of a notification the servers push."""
    if kind not in NOTIFICATIONS:
        raise ValueError(f"kind must be one of {', '.join(NOTIFICATIONS)}")
    content, command, request = NOTIFICATIONS[kind]
    entries = []
    if error is not None:
        entries.append((KEY_ERROR, yxwire.Error(int(error), 0xC0010004, "from the test", None)))
    if kind == "msisdn" and number is not None:
        entries.append((KEY_MSISDN, number))
    if kind == "relogin":
        entries.append((KEY_SILENT, bool(silent)))
    entries += list(extra.entries) if isinstance(extra, yxwire.IntMap) else []
    return content, command, request, yxwire.IntMap(entries)
