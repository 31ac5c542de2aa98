"""An object database's file read with Python's sqlite3 alone: the integrity check, then each
row of TABLE as "ROWID JSON", its object column (or COLUMN) decoded by the relay's own codec
(yxwire) into the neutral JSON the tests compare with; a NULL column reads "ROWID null".

usage: store_rows.py DATABASE TABLE [COLUMN]
"""

import json
import os
import sqlite3
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tools", "yxrelay"))

from yxrelay import yxwire  # noqa: E402


def main(path, table, column="object"):
    for name in (table, column):
        if not name.replace("_", "").isalnum():
            sys.exit("store_rows.py: not a table or column name: " + name)
    connection = sqlite3.connect("file:" + path + "?mode=ro", uri=True)
    print("integrity " + connection.execute("PRAGMA integrity_check").fetchone()[0])
    for rowid, blob in connection.execute("SELECT rowid, %s FROM %s ORDER BY rowid" % (column, table)):
        if blob is None:
            print("%d null" % rowid)
            continue
        value, used = yxwire.decode(bytes(blob))
        if used != len(blob):
            print("%d trailing bytes" % rowid)
            continue
        print("%d %s" % (rowid, json.dumps(yxwire.to_json(value), sort_keys=True)))


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    main(*sys.argv[1:])
