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
"""

import argparse
import json
import sys

from .yxwire import Int, IntMap, Short, WireError, decode, encode, to_json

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


def get(record, key):
    if not isinstance(record, IntMap):
        return None
    for k, v in record.entries:
        if k == key:
            return v
    return None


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
