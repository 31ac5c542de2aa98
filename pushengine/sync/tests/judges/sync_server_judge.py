"""The relay's sync server (tools/yxrelay, yxsync.py) building what it sends, for the engine's
tests of received packages.

  sync_server_judge.py adds COUNT PER_PACKAGE
      COUNT server adds (item data: key 0x7001 the add's index) in packages of PER_PACKAGE:
      one hex package a line, then "store ID=INDEX,..." of what the server holds.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tools", "yxrelay"))

from yxrelay import yxsync  # noqa: E402


def main(argv):
    if len(argv) != 3 or argv[0] != "adds":
        print(__doc__, file=sys.stderr)
        return 2
    count, per_package = int(argv[1]), int(argv[2])
    servers = yxsync.SyncServers()
    changes = [{"op": "add", "data": {"t": "imap", "v": [[0x100C06, {"t": "int", "v": 1}],
                                                       [0x7001, {"t": "int", "v": i}]]}} for i in range(count)]
    for package in servers.updates(1, 300, changes, per_package):
        print(package.hex())
    items = servers.report(1, 300)["items"]
    print("store " + ",".join(f"{i}={yxsync.number(yxsync.from_json(v['data']), 0x7001)}" for i, v in items.items()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
