"""An object database's file read with Python's sqlite3 alone: the integrity check, then each
row of TABLE as "ROWID JSON", its object column decoded by the relay's own codec (yxwire)
into the neutral JSON the tests compare with.

usage: store_rows.py DATABASE TABLE
"""

import json
import os
import sqlite3
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tools", "yxrelay"))

from yxrelay import yxwire  # noqa: E402


def main(path, table):
    if not table.replace("_", "").isalnum():
        sys.exit("store_rows.py: not a table name: " + table)
    connection = sqlite3.connect("file:" + path + "?mode=ro", uri=True)
    print("integrity " + connection.execute("PRAGMA integrity_check").fetchone()[0])
    for rowid, blob in connection.execute("SELECT rowid, object FROM %s ORDER BY rowid" % table):
        value, used = yxwire.decode(bytes(blob))
        if used != len(blob):
            print("%d trailing bytes" % rowid)
            continue
        print("%d %s" % (rowid, json.dumps(yxwire.to_json(value), sort_keys=True)))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
