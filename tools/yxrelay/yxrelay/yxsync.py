"""The sync protocol's packages and the relay's sync server.

A sync package is one integer map: version, type, flags and session id as shorts,
transaction id, data store change count and remaining item count as integers, and, for the
types that carry items (2, 4, 5, 6, 7, 9, 10, 11), the list of items (or of item results in
a results package, type 5) under 0x100C0D; keys in ascending order. Flag bit 0 asks the
receiver for a results package before the sender counts the package delivered; bit 1 is end
of data. A package holds at most 40 items, and its sender stops filling it once it passes
65,535 bytes; one item is never above 131,072 bytes.

`receivable` is the receiver's check of a package (header present and typed, a results
package with its list, every element a well-formed item or result); `outgoing_violations`
adds what this system's engine promises of what it sends (version 1, session and transaction
0, the limits, end of data exactly when nothing remains). Run as a program,
`python3 -m yxrelay.yxsync --judge FILE` reads one hex package a line and prints a JSON
verdict a line.

`SyncServers` is the relay's sync server: one store per account instance and content, kept in
`sync.json` in the state folder (written whole through a temporary file). The server numbers
its own items from 4,097, writes session and transaction id 0, and keeps its data store change
count fixed until the test replaces the store. It answers each engine package that carries
changes with one results package, item by item from the test's script (success by default;
0xC0060004 carries the server's counters), at once, when released ("late") or never; and it
builds the packages a test tells it to send: updates in packages of at most 40, end of data on
the last, a full refresh of every stored item as adds, and the header-only or request types.
"""

import argparse
import json
import os
import sys

from .yxprov import field as get, save_state
from .yxwire import Int, IntMap, Short, WireError, decode, encode, from_json, to_json

VERSION, PACKAGE_TYPE, FLAGS, SESSION_ID = 0x100C1C, 0x100C09, 0x100C0A, 0x100C0B
TRANSACTION_ID, DATA_STORE_CHANGE_COUNT, REMAINING_ITEM_COUNT = 0x100C0C, 0x100C21, 0x100C20
ITEM_LIST = 0x100C0D
HEADER = ((VERSION, Short, "version"), (PACKAGE_TYPE, Short, "type"), (FLAGS, Short, "flags"),
          (SESSION_ID, Short, "session"), (TRANSACTION_ID, Int, "transaction"),
          (DATA_STORE_CHANGE_COUNT, Int, "change_count"), (REMAINING_ITEM_COUNT, Int, "remaining"))

GET_UPDATES, UPDATES, START_FULL_REFRESH, FULL_REFRESH, RESULTS = 1, 2, 3, 4, 5
GET_ITEM_DATA, ITEM_DATA, CHECK_FOR_UPDATES, GET_INCONSISTENT, INCONSISTENT, PURGE_FOLDER = 6, 7, 8, 9, 10, 11
CARRIES_ITEMS = frozenset((2, 4, 5, 6, 7, 9, 10, 11))
WAIT_FOR_RESULTS, END_OF_DATA = 1, 2
MAX_ITEMS, MAX_BYTES, MAX_ITEM_BYTES = 40, 0xFFFF, 0x20000

# The item's keys: id (required), parent folder, data type, update flags, local and remote
# change counts, the first local count a merged change covers, update type, updated after
# errors, item data; a result adds its result code (required) and the remote item.
SYNC_ID, LOCAL_COUNT, REMOTE_COUNT, UPDATE_TYPE, ITEM_DATA_KEY = 0x100C01, 0x100C02, 0x100C03, 0x100C04, 0x100C05
UPDATE_FLAGS, DATA_TYPE, PARENT_FOLDER = 0x100C08, 0x100C18, 0x100C19
LOCAL_COUNT_START, UPDATED_AFTER_ERRORS, ITEM_RESULT, REMOTE_ITEM = 0x100C1D, 0x100C10, 0x100C1E, 0x100C1F
ITEM_KEYS = {PARENT_FOLDER: Int, SYNC_ID: Int, DATA_TYPE: Int, UPDATE_FLAGS: Int, LOCAL_COUNT: Short,
             REMOTE_COUNT: Short, LOCAL_COUNT_START: Short, UPDATE_TYPE: Int, UPDATED_AFTER_ERRORS: bool,
             ITEM_DATA_KEY: IntMap}
ADD, CHANGE, DELETE, REQUEST, RESPONSE, PRUNE, STATUS, RESULT = range(1, 9)


def number(record, key, default=0):
    value = get(record, key)
    return value.value if isinstance(value, (Short, Int)) else default


def _short(value):
    return Short(((value + 0x8000) & 0xFFFF) - 0x8000)


def _int(value):
    return Int(((value + 0x80000000) & 0xFFFFFFFF) - 0x80000000)


def package(kind, items=(), flags=0, change_count=0, remaining=0, session=0, transaction=0, version=1,
            with_list=None):
    """A package map with its keys in ascending order; the list only for the types that carry one
    unless with_list says otherwise."""
    entries = [(PACKAGE_TYPE, _short(kind)), (FLAGS, _short(flags)), (SESSION_ID, _short(session)),
               (TRANSACTION_ID, _int(transaction))]
    if with_list if with_list is not None else kind in CARRIES_ITEMS:
        entries.append((ITEM_LIST, list(items)))
    entries += [(VERSION, _short(version)), (REMAINING_ITEM_COUNT, _int(remaining)),
                (DATA_STORE_CHANGE_COUNT, _int(change_count))]
    return IntMap(entries)


def item(sync_id, update, parent=0, data_type=101, local=0, remote=0, data=None, flags=None):
    entries = [(SYNC_ID, _int(sync_id)), (PARENT_FOLDER, _int(parent)), (DATA_TYPE, _int(data_type)),
               (LOCAL_COUNT, _short(local)), (REMOTE_COUNT, _short(remote)), (UPDATE_TYPE, _int(update))]
    if flags is not None:
        entries.append((UPDATE_FLAGS, _int(flags)))
    if data is not None:
        entries.append((ITEM_DATA_KEY, data))
    return IntMap(entries)


def result(answered, code):
    """The result of one received item: its ids and counts, update type 8 and the code."""
    entries = [(k, v) for k, v in answered.entries
               if k in (SYNC_ID, PARENT_FOLDER, LOCAL_COUNT_START, LOCAL_COUNT, REMOTE_COUNT)]
    entries += [(UPDATE_TYPE, Int(RESULT)), (ITEM_RESULT, _int(code))]
    return IntMap(entries)


def _typed(value, kind):
    return isinstance(value, bool) if kind is bool else isinstance(value, kind) and not isinstance(value, bool)


def item_fault(element, is_result):
    """Why an element is not a well-formed item (or result), or None."""
    if not isinstance(element, IntMap):
        return "not an integer map"
    for key, kind in ITEM_KEYS.items():
        value = get(element, key)
        if value is None:
            if key == SYNC_ID:
                return "no sync id"
            continue
        if not _typed(value, kind):
            return f"key {key:#x} of the wrong type"
    if is_result and not isinstance(get(element, ITEM_RESULT), Int):
        return "no result code"
    return None


def receivable(value):
    """The receiver's check: None when the package is valid, else why not."""
    if not isinstance(value, IntMap):
        return "not an integer map"
    for key, kind, name in HEADER:
        if not isinstance(get(value, key), kind):
            return f"{name} missing or of the wrong type"
    is_result = number(value, PACKAGE_TYPE) == RESULTS
    items = get(value, ITEM_LIST)
    if is_result and not isinstance(items, list):
        return "results without a list"
    if items is None:
        return None
    if not isinstance(items, list):
        return "item list of the wrong type"
    for i, element in enumerate(items):
        fault = item_fault(element, is_result)
        if fault:
            return f"element {i}: {fault}"
    return None


def outgoing_violations(data):
    """What an engine package breaks of the protocol and of this engine's promises."""
    try:
        value, used = decode(data)
    except WireError as failure:
        return [f"does not decode: {failure}"]
    if used != len(data):
        return ["bytes after the package"]
    why = receivable(value)
    if why:
        return [why]
    found = []
    keys = [k for k, _ in value.entries]
    kind = number(value, PACKAGE_TYPE)
    expected = sorted([k for k, _, _ in HEADER] + ([ITEM_LIST] if kind in CARRIES_ITEMS else []))
    if keys != expected:
        found.append("keys are not the header (and list) in ascending order")
    if not 1 <= kind <= 11:
        found.append(f"type {kind} outside 1..11")
    for key, want, name in ((VERSION, 1, "version"), (SESSION_ID, 0, "session id"), (TRANSACTION_ID, 0,
                                                                                     "transaction id")):
        if number(value, key) != want:
            found.append(f"{name} {number(value, key)}, not {want}")
    flags = number(value, FLAGS) & 0xFFFF
    if flags & ~(WAIT_FOR_RESULTS | END_OF_DATA):
        found.append(f"unknown flags {flags:#x}")
    items = get(value, ITEM_LIST) or []
    if len(items) > MAX_ITEMS:
        found.append(f"{len(items)} items, above {MAX_ITEMS}")
    sizes = [len(encode(element)) for element in items]
    if any(size > MAX_ITEM_BYTES for size in sizes):
        found.append("an item above 131,072 bytes")
    if sizes and len(data) - sizes[-1] > MAX_BYTES:
        found.append("filled on past 65,535 bytes")
    remaining = number(value, REMAINING_ITEM_COUNT)
    if kind == UPDATES and bool(flags & END_OF_DATA) != (remaining == 0):
        found.append(f"end of data {bool(flags & END_OF_DATA)} with {remaining} remaining")
    return found


FIRST_SERVER_ID = 4097
SUCCESS, CONFLICT_DETECTED, OLD_UPDATE, CONFLICT_RESOLVED, NOT_ALL_DONE = (0, 0xC0060004, 0xC0060002, 0xC0060005,
                                                                           0x00010004)
STATE_FILE = "sync.json"
# A content is synchronised with the relay's server once a test names it in a `sync` request;
# until then its packets are the link's alone, as the link layers' tests expect.
SYNC_CONTENTS = ()
ANSWER_MODES = ("answer", "late", "never")


class SyncStore:
    """What the server holds for one account and content: its items by sync id, each with the
    parent, data type, both change counts and its data (a typed value, or None)."""

    def __init__(self, change_count=1, next_id=FIRST_SERVER_ID, items=None):
        self.change_count = change_count
        self.next_id = next_id
        self.items = items or {}

    def to_json(self):
        return {"change_count": self.change_count, "next_id": self.next_id,
                "items": {str(i): {**v, "data": None if v["data"] is None else to_json(v["data"])}
                          for i, v in sorted(self.items.items())}}

    @classmethod
    def from_json(cls, state):
        items = {int(i): {**v, "data": None if v["data"] is None else from_json(v["data"])}
                 for i, v in state["items"].items()}
        return cls(state["change_count"], state["next_id"], items)

    def apply(self, change):
        """An engine change taken into the store (the engine's counts kept as they came)."""
        sync_id, update = number(change, SYNC_ID) & 0xFFFFFFFF, number(change, UPDATE_TYPE)
        if update in (ADD, CHANGE):
            entry = self.items.setdefault(sync_id, {"parent": 0, "data_type": 0, "rc": 0, "lc": 0, "data": None})
            entry.update(parent=number(change, PARENT_FOLDER), data_type=number(change, DATA_TYPE),
                         lc=number(change, LOCAL_COUNT) & 0xFFFF)
            data = get(change, ITEM_DATA_KEY)
            if data is not None:
                entry["data"] = data
        elif update == DELETE:
            self.items.pop(sync_id, None)


# The contacts content: each field of a contact record (keys below 0x1000; the sync keys sit
# above) is a list of values, each after its parameter map.
CONTACTS = 258
FIRST_RECORD_KEY = 0x1000


def contact_violations(record):
    """What a contact record the engine sent breaks of the contact's layout."""
    if not isinstance(record, IntMap):
        return ["the contact is not an integer map"]
    fields = [(key, value) for key, value in record.entries if key < FIRST_RECORD_KEY]
    found = [] if fields else ["the contact has no field"]
    for key, value in fields:
        if not isinstance(value, list) or len(value) % 2:
            found.append(f"contact field {key} is not a list of parameter maps and values")
            continue
        for i in range(0, len(value), 2):
            if not isinstance(value[i], IntMap) or value[i + 1] is None:
                found.append(f"value {i // 2} of contact field {key} lacks its parameter map or value")
    return found


class ContactsConnector:
    """The contacts connector judges the contact records of the engine's adds and changes
    and leaves every answer to the sync server's script."""

    def judge(self, change):
        data = get(change, ITEM_DATA_KEY)
        return [] if data is None else contact_violations(data)

    def answer(self, instance, change):
        return None


class SyncServers:
    """The relay's sync servers, by (account instance, content)."""

    def __init__(self, state_dir=None):
        self.state_dir = state_dir
        self.stores = {}
        self.script = {}  # (instance, content) -> [result entries], one per answered item
        self.mode = "answer"
        self.held = []  # answers kept while late: (instance, content, package bytes)
        self.received = []  # what the engine answered: (instance, content, type, [(id, code)])
        self.contents = set(SYNC_CONTENTS)
        self.addresses = {}  # (instance, content) -> (server address, engine address) last seen
        # A content's connector judges the records of its changes and answers some of them
        # itself (yxmail.py's Outbox adds): judge(change) -> violations, answer(instance, change)
        # -> a code or None.
        self.connectors = {}
        self.load()

    # ---- state ----

    def load(self):
        path = os.path.join(self.state_dir, STATE_FILE) if self.state_dir else None
        if path and os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                self.stores = {tuple(int(n) for n in k.split(":")): SyncStore.from_json(v)
                               for k, v in json.load(f).items()}

    def save(self):
        if self.state_dir:
            save_state(os.path.join(self.state_dir, STATE_FILE),
                       {f"{i}:{c}": store.to_json() for (i, c), store in self.stores.items()})

    def store(self, instance, content):
        return self.stores.setdefault((instance, content), SyncStore())

    # ---- what a test sets ----

    def set_script(self, instance, content, entries):
        """Results for the next items answered, in order: {"code": C, "remote": rc, "local": lc}."""
        for entry in entries:
            if not isinstance(entry.get("code", 0), int):
                raise ValueError("a scripted code must be a number")
        self.script[(instance, content)] = list(entries)

    def switch(self, mode):
        if mode not in ANSWER_MODES:
            raise ValueError(f"mode must be one of {', '.join(ANSWER_MODES)}")
        self.mode = mode

    def release(self):
        held, self.held = self.held, []
        return held

    def replace_store(self, instance, content, items=()):
        """A new server data store: the change count moves on and the items start afresh."""
        store = self.store(instance, content)
        store.change_count += 1
        store.items = {}
        for change in items:
            self._server_add(store, change)
        self.save()
        return store.change_count

    # ---- what the engine sends ----

    def on_package(self, instance, content, data):
        """One engine package: (violations, the answer's bytes or None). The answer is held
        while late and dropped while never."""
        violations = outgoing_violations(data)
        try:
            value, _ = decode(data)
        except WireError:
            return violations, None
        if receivable(value):
            return violations, None
        kind = number(value, PACKAGE_TYPE)
        items = get(value, ITEM_LIST) or []
        if kind == RESULTS:
            self.received.append((instance, content, kind, [(number(r, SYNC_ID), number(r, ITEM_RESULT) & 0xFFFFFFFF)
                                                            for r in items]))
            return violations, None
        if kind in (ITEM_DATA, PURGE_FOLDER, INCONSISTENT):
            self.received.append((instance, content, kind, [(number(i, SYNC_ID), None) for i in items]))
            return violations, None
        if kind not in (UPDATES, FULL_REFRESH):
            return violations, None
        store = self.store(instance, content)
        script = self.script.get((instance, content), [])
        results = []
        connector = self.connectors.get(content)
        for change in items:
            scripted = connector.answer(instance, change) if connector else None
            if connector:
                violations += connector.judge(change)
            entry = script.pop(0) if script and scripted is None else {}
            code = entry.get("code", SUCCESS) if scripted is None else scripted
            # A connector's own answers keep only what it accepted whole.
            if code == SUCCESS if scripted is not None else code in (SUCCESS, CONFLICT_RESOLVED, NOT_ALL_DONE):
                store.apply(change)
            answer = result(change, code)
            if code == CONFLICT_DETECTED:
                # The server's counts travel in the remote item, seen from the server: its own
                # changes are its local count. The result keeps the answered change's counts,
                # by which the engine finds the change it answers.
                held = store.items.get(number(change, SYNC_ID) & 0xFFFFFFFF, {})
                answer.put(REMOTE_ITEM, IntMap([
                    (SYNC_ID, _int(number(change, SYNC_ID))), (PARENT_FOLDER, _int(number(change, PARENT_FOLDER))),
                    (LOCAL_COUNT, _short(entry.get("remote", held.get("rc", 0) + 1))),
                    (REMOTE_COUNT, _short(entry.get("local", number(change, LOCAL_COUNT))))]))
            results.append(answer)
        self.save()
        reply = encode(package(RESULTS, results, change_count=store.change_count))
        if self.mode == "never":
            return violations, None
        if self.mode == "late":
            self.held.append((instance, content, reply))
            return violations, None
        return violations, reply

    # ---- what the server sends ----

    def _server_add(self, store, change):
        sync_id = change.get("id")
        if sync_id is None:
            sync_id = store.next_id
            store.next_id += 1
        elif not isinstance(sync_id, int):
            raise ValueError(f"an add's id must be an integer, not {sync_id!r}")
        store.items[sync_id] = {"parent": change.get("parent", 0), "data_type": change.get("data_type", 101),
                                "rc": 1, "lc": 0, "data": from_json(change["data"]) if change.get("data") else None}
        return sync_id

    def _item_of(self, sync_id, entry, update):
        # The server's own count goes as the sender's (local) one, the engine's as the remote one.
        return item(sync_id, update, parent=entry["parent"], data_type=entry["data_type"], local=entry["rc"],
                    remote=entry["lc"], data=entry["data"] if update in (ADD, CHANGE) else None)

    def updates(self, instance, content, changes, per_package=MAX_ITEMS, kind=UPDATES):
        """Packages of the server's changes. Each change: {"op": "add", "data", "parent",
        "data_type", "flags"} (a new id from 4,097, or "id": an id already given, as a server
        that repeats itself does), {"op": "change", "id", "data", "parent"}, {"op":
        "delete", "id"} or {"op": "prune", "id"}; counts rise by one per change."""
        if not 1 <= per_package <= MAX_ITEMS:
            raise ValueError(f"per_package must be 1 to {MAX_ITEMS}")
        store = self.store(instance, content)
        built = []
        for change in changes:
            op = change.get("op")
            if op == "add":
                sync_id = self._server_add(store, change)
                entry = store.items[sync_id]
                built.append(self._flagged(self._item_of(sync_id, entry, ADD), change))
                continue
            sync_id = change.get("id")
            if op not in ("change", "delete", "prune") or not isinstance(sync_id, int):
                raise ValueError(f"unknown change {change!r}")
            entry = store.items.get(sync_id, {"parent": 0, "data_type": 101, "rc": 0, "lc": 0, "data": None})
            entry["rc"] = (entry["rc"] + 1) & 0xFFFF
            if "remote" in change:
                entry["rc"] = change["remote"]
            if op == "change":
                if "parent" in change:
                    entry["parent"] = change["parent"]  # a move
                if change.get("data"):
                    entry["data"] = from_json(change["data"])
                store.items[sync_id] = entry
                built.append(self._flagged(self._item_of(sync_id, entry, CHANGE), change))
            else:
                store.items.pop(sync_id, None)
                built.append(self._item_of(sync_id, entry, DELETE if op == "delete" else PRUNE))
        self.save()
        return self._split(built, per_package, kind, store.change_count)

    @staticmethod
    def _flagged(change_item, change):
        if "flags" in change:
            change_item.put(UPDATE_FLAGS, _int(change["flags"]))
        return change_item

    @staticmethod
    def _split(items, per_package, kind, change_count):
        packages = []
        chunks = [items[i:i + per_package] for i in range(0, len(items), per_package)] or [[]]
        left = len(items)
        for chunk in chunks:
            left -= len(chunk)
            packages.append(encode(package(kind, chunk, flags=0 if left else END_OF_DATA, change_count=change_count,
                                           remaining=left)))
        return packages

    def full_refresh(self, instance, content, per_package=MAX_ITEMS):
        """Every stored item as an add, in full-refresh packages (type 4)."""
        store = self.store(instance, content)
        items = [self._item_of(i, e, ADD) for i, e in sorted(store.items.items())]
        return self._split(items, per_package, FULL_REFRESH, store.change_count)

    def request(self, instance, content, kind, items=()):
        """A header-only or request package: 3 start of full refresh, 6 get item data (items:
        ids), 8 check for updates, 11 purge folder (items: folder ids)."""
        if kind not in (START_FULL_REFRESH, GET_ITEM_DATA, CHECK_FOR_UPDATES, PURGE_FOLDER):
            raise ValueError("the server sends types 3, 6, 8 and 11 on request")
        store = self.store(instance, content)
        update = REQUEST if kind == GET_ITEM_DATA else DELETE
        listed = [item(i, update, data_type=1 if kind == PURGE_FOLDER else 101) for i in items]
        flags = WAIT_FOR_RESULTS if kind == PURGE_FOLDER else 0
        return encode(package(kind, listed, flags=flags | END_OF_DATA, change_count=store.change_count))

    def report(self, instance, content):
        return {**self.store(instance, content).to_json(), "held": len(self.held), "mode": self.mode}


def header_of(value):
    return {name: number(value, key) for key, _, name in HEADER}


def judge(data):
    """The verdict on one package: receivable or why not, the outgoing violations, the header
    and the items' descriptions."""
    try:
        value, used = decode(data)
    except WireError as failure:
        return {"decoded": False, "result": failure.result}
    why = receivable(value) if used == len(data) else "bytes after the package"
    verdict = {"decoded": True, "valid": why is None, "why": why, "violations": outgoing_violations(data)}
    if why is None:
        verdict["header"] = header_of(value)
        verdict["items"] = [to_json(element) for element in get(value, ITEM_LIST) or []]
    return verdict


def main(argv=None):
    parser = argparse.ArgumentParser(description="Judge the push engine's sync packages.")
    parser.add_argument("--judge", metavar="FILE", required=True,
                        help="read one hex package a line of FILE and print its verdict as a JSON line")
    args = parser.parse_args(argv)
    try:
        with open(args.judge, encoding="ascii") as lines:
            for line in lines:
                print(json.dumps(judge(bytes.fromhex(line.strip())), sort_keys=True))
    except (OSError, ValueError) as failure:
        print(f"yxsync: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
