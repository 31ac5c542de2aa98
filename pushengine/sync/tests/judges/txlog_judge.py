"""The transaction log as its store file holds it, read from the layout alone: the store's
object file (read by the port's judge) holds a map whose "tx_logs" value maps each log number
(a short) to a list of entries; an entry is an integer map with the state (key 0x102402, an
integer 1 pending, 2 sent, 3 failed), the change (0x102401, the sync item's map) and, only on
a failed entry, the server's error (0x102403).

One command a line on standard input, one answer a line out:
  read PATH -> "ok LOG=ENTRY,...;..." (logs by number; an entry as
               STATE:ID:LOCAL:EARLIEST:REMOTE:UPDATETYPE, then ":data" when the change carries
               item data and ":eRESULT" on a failed entry, RESULT in hex) or "bad WHY"
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(TOP, "pushengine", "port", "tests", "judges"))

import objfile_judge  # noqa: E402
from objfile_judge import yxwire  # noqa: E402

CHANGE, STATE, ERROR = 0x102401, 0x102402, 0x102403
SYNC_ID, LOCAL, REMOTE, UPDATE_TYPE, ITEM_DATA, LOCAL_START = 0x100C01, 0x100C02, 0x100C03, 0x100C04, 0x100C05, 0x100C1D


class Bad(Exception):
    pass


def entries_of(mapping):
    return dict(mapping.entries)


def number(value, kind, what):
    if not isinstance(value, kind):
        raise Bad(f"{what} is {type(value).__name__}")
    return value.value


def entry_text(entry):
    if not isinstance(entry, yxwire.IntMap):
        raise Bad("an entry is not an integer map")
    keys = entries_of(entry)
    if set(keys) - {CHANGE, STATE, ERROR}:
        raise Bad(f"an entry has keys {sorted(set(keys) - {CHANGE, STATE, ERROR})}")
    state = number(keys.get(STATE), yxwire.Int, "a state")
    if state not in (1, 2, 3):
        raise Bad(f"state {state}")
    change = keys.get(CHANGE)
    if not isinstance(change, yxwire.IntMap):
        raise Bad("a change is not an integer map")
    item = entries_of(change)
    local = number(item.get(LOCAL, yxwire.Short(0)), yxwire.Short, "a local change count") & 0xFFFF
    earliest = number(item.get(LOCAL_START), yxwire.Short, "a start count") & 0xFFFF if LOCAL_START in item else local
    text = "%d:%d:%d:%d:%d:%d" % (state, number(item.get(SYNC_ID), yxwire.Int, "a sync id"), local, earliest,
                                  number(item.get(REMOTE, yxwire.Short(0)), yxwire.Short, "a remote count") & 0xFFFF,
                                  number(item.get(UPDATE_TYPE), yxwire.Int, "an update type"))
    if item.get(ITEM_DATA) is not None:
        if not isinstance(item[ITEM_DATA], yxwire.IntMap):
            raise Bad("item data is not an integer map")
        text += ":data"
    if ERROR in keys:
        if state != 3 or not isinstance(keys[ERROR], yxwire.Error):
            raise Bad("an error on an entry that is not failed, or not an error")
        text += ":e%x" % keys[ERROR].result
    elif state == 3:
        raise Bad("a failed entry without its error")
    return text


def read(path):
    answer = objfile_judge.read(path)
    if not answer.startswith("ok "):
        raise Bad(answer)
    store = yxwire.from_json(json.loads(answer[3:]))
    logs = [v for k, v in store.entries if k == "tx_logs"]
    if len(logs) != 1 or not isinstance(logs[0], yxwire.ArrayMap):
        raise Bad("no tx_logs map")
    described = []
    for log, entries in logs[0].entries:
        number(log, yxwire.Short, "a log number")
        if not isinstance(entries, list):
            raise Bad("a log is not a list")
        described.append((log.value, "%d=%s" % (log.value, ",".join(entry_text(e) for e in entries))))
    return "ok " + ";".join(text for _, text in sorted(described))


def main():
    for line in sys.stdin:
        command, _, path = line.rstrip("\n").partition(" ")
        try:
            print(read(path) if command == "read" else "bad command")
        except (Bad, KeyError, ValueError) as failure:
            print(f"bad {failure}")


if __name__ == "__main__":
    main()
