"""The sync records' key tables, written from their description alone, as a judge of the
records the engine builds: each record decodes with the relay's own codec to keys of its
table, each with the table's type; and each record built here reads back in the engine.

One command a line on standard input, one answer a line out:
  check KIND HEX   -> "ok KEY:TYPE,..." (the record's keys in its order) or "bad WHY"
  build KIND       -> HEX of a record of KIND holding every key of its table
KIND: item, result, data, folder, attachment, datainfo, listinfo, localdata.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tools", "yxrelay"))

from yxrelay import yxwire  # noqa: E402
from yxrelay.yxwire import Int, IntMap, Long, Short  # noqa: E402

BOOL, SHORT, INT, LONG, STR, BLOB, LIST, IMAP = "bool", "short", "int", "long", "str", "blob", "list", "imap"

ITEM_DATA = {0x100C06: INT, 0x100C16: INT, 0x100C17: BOOL, 0x100C07: SHORT, 0x100C13: LIST, 0x100C39: IMAP}
TABLES = {
    "data": ITEM_DATA,
    "folder": {**ITEM_DATA, 0x100C1A: STR},
    "item": {0x100C01: INT, 0x100C19: INT, 0x100C18: INT, 0x100C08: INT, 0x100C02: SHORT, 0x100C03: SHORT,
             0x100C1D: SHORT, 0x100C04: INT, 0x100C10: BOOL, 0x100C05: IMAP},
    "attachment": {0x100C11: STR, 0x100C3C: STR, 0x100C12: STR, 0x100C22: STR, 0x100C23: STR, 0x100C26: STR,
                   0x100C25: BOOL, 0x100C24: BOOL, 0x100C15: IMAP, 0x100C14: BLOB, 0x100C1B: LONG},
    "datainfo": {0x100C32: INT, 0x100C38: INT, 0x100C33: INT, 0x100C34: INT},
    "listinfo": {0x100C35: INT, 0x100C36: INT, 0x100C37: INT},
    "localdata": {0x100C3E: BOOL, 0x100C3D: IMAP},
}
TABLES["result"] = {**TABLES["item"], 0x100C1E: INT, 0x100C1F: IMAP}


def kind_of(value):
    if isinstance(value, bool):
        return BOOL
    for cls, name in ((Short, SHORT), (Int, INT), (Long, LONG), (str, STR), (bytes, BLOB), (list, LIST),
                      (IntMap, IMAP)):
        if isinstance(value, cls):
            return name
    return type(value).__name__


def check(kind, data):
    value, used = yxwire.decode(bytes.fromhex(data))
    if used * 2 != len(data):
        return "bad trailing bytes"
    if not isinstance(value, IntMap):
        return "bad not an integer map"
    table = TABLES[kind]
    keys = []
    for key, element in value.entries:
        if key not in table:
            return f"bad key {key:#x} not in the {kind} table"
        if kind_of(element) != table[key]:
            return f"bad key {key:#x} is {kind_of(element)}, not {table[key]}"
        keys.append(f"{key:#x}:{table[key]}")
    return "ok " + ",".join(keys)


# One sample value a type; the engine's test reads each back through its getter.
SAMPLES = {BOOL: True, SHORT: Short(7), INT: Int(0x7001), LONG: Long(0x123456789), STR: "n\u00e4me",
           BLOB: b"\x01\x02\x03", LIST: [], IMAP: IntMap()}


def build(kind):
    return yxwire.encode(IntMap([(key, SAMPLES[t]) for key, t in TABLES[kind].items()])).hex()


def main():
    for line in sys.stdin:
        words = line.split()
        try:
            if words[0] == "check":
                print(check(words[1], words[2] if len(words) > 2 else ""))
            else:
                print(build(words[1]))
        except (yxwire.WireError, KeyError, ValueError, IndexError) as failure:
            print(f"bad {failure!r}")


if __name__ == "__main__":
    main()
