"""A connection's event filter: filter texts expanded into blocked event signatures."""

CLIENT_NOTIFICATION_GAPS = {21, 28, 29, 30, 32, 34}


class EventFilter:
    def __init__(self, accounts):
        # accounts: callable giving [(account id, [content ids of its active services])]
        self.accounts = accounts
        self.blocked = set()

    def update(self, text):
        """False when the text is refused (no "/" after its first character)."""
        cut = text.rfind("/")
        if cut <= 0:
            return False
        adding = text.endswith("/add")
        for signature in self.expand(text[:cut]):
            if adding:
                self.blocked.add(signature)
            else:
                self.blocked.discard(signature)
        return True

    def expand(self, text):
        parts = text.split("/", 4)
        if not any(part.startswith("*") for part in parts):
            return [text]
        name = parts[0]
        part = lambda i: parts[i] if i < len(parts) else ""
        if name.endswith("Connect"):
            return ["Event.Connect/%d" % n for n in range(7)]
        if name.endswith("ClientNotification"):
            return ["Event.ClientNotification/%d" % n for n in range(43) if n not in CLIENT_NOTIFICATION_GAPS]
        if name.endswith("DataChange"):
            kinds = [1, 2, 3, 6] if part(1).startswith("*") else [t for t in [_number(part(1))] if t not in (0, 4, 5)]
            return ["Event.DataChange/%d/%d/%d" % (t, a, c) for t in kinds
                    for a in self._accounts(part(2)) for c in self._contents(part(3), a)]
        if name.endswith("DownloadProgress"):
            return ["Event.DownloadProgress/%d/%d/%d" % (n, a, c) for n in range(7)
                    for a in self._accounts(part(2)) for c in self._contents(part(3), a)]
        if name.startswith("Event.IM"):
            return ["%s/%d" % (name, a) for a in self._accounts(part(1))]
        return []

    def _accounts(self, text):
        if text.startswith("*"):
            return [a for a, _ in self.accounts()][:40]
        return [_number(text) & 0xFF]

    def _contents(self, text, account):
        if text.startswith("*"):
            return next((services for a, services in self.accounts() if a == account), [])
        return [_number(text)]


def _number(text):
    digits = text.strip()
    try:
        return int(digits)
    except ValueError:
        return 0


def signature(command, data):
    """The signature of an event packet (its command and its int-map data), or ""."""
    from .values import entry

    def num(key):
        value = entry(data, key)
        return int(value["v"]) if value and value["t"] in ("short", "int", "long") else 0

    if command.endswith("ClientNotification"):
        return "Event.ClientNotification/%d" % num(0x107016)
    if command.endswith("DataChange"):
        return "Event.DataChange/%d/%d/%d" % (num(0x10701D), num(0x107018), num(0x107019))
    if command.endswith("Connect"):
        return "Event.Connect/%d" % num(0x107014)
    if command.endswith("DownloadProgress"):
        return "Event.DownloadProgress/%d/%d/%d" % (num(0x107023), num(0x10701F) & 0xFF, num(0x107020) & 0xFFFF)
    if command.startswith("Event.IM"):
        return "%s/%d" % (command, num(0x107018))
    return ""
