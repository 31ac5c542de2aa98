"""Values of the engine's store files ("cfg.bin", "settings.bin"), judged from the file alone.

`store_judge.py FILE PATH...` reads the store (an object file: header "<4sIIII", then one map
of entry names to values in the binary form) and prints one line per PATH. A path is a list
of steps separated by "/": a step of digits (decimal, or hex after 0x) picks the entry of that
number in an integer-keyed map or of that integral key in a map; any other step picks the
entry whose key is that text. The line is:
  null          nothing at the path (a missing step, or a null value)
  true, false   a boolean
  N             an integral value
  "TEXT"        a text
  HH:MM         a date-time, its time of day
  HEX           a blob's bytes
  map(N)        a map of N entries; list(N) a list
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tools", "yxrelay"))
sys.path.insert(0, os.path.join(TOP, "pushengine", "transport", "client", "tests", "judges"))

from secrets_judge import entries  # noqa: E402
from yxrelay import yxwire  # noqa: E402

MILLIS_PER_DAY = 86400000


def plain(value):
    return getattr(value, "value", value)


def number_of(step):
    try:
        return int(step, 0)
    except ValueError:
        return None


def child(value, step):
    if not isinstance(value, (yxwire.ArrayMap, yxwire.IntMap)):
        return None
    wanted = number_of(step)
    for key, entry in value.entries:
        key = plain(key)
        if wanted is not None and isinstance(key, int) and not isinstance(key, bool) and key == wanted:
            return entry
        if wanted is None and key == step:
            return entry
    return None


def shown(value):
    if value is None:
        return "null"
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, (yxwire.Short, yxwire.Int, yxwire.Long)):
        return str(value.value)
    if isinstance(value, str):
        return '"' + value + '"'
    if isinstance(value, yxwire.DateTime):
        minutes = (value.millis % MILLIS_PER_DAY) // 60000
        return f"{minutes // 60:02d}:{minutes % 60:02d}"
    if isinstance(value, (bytes, bytearray)):
        return bytes(value).hex()
    if isinstance(value, (yxwire.ArrayMap, yxwire.IntMap)):
        return f"map({len(value.entries)})"
    if isinstance(value, list):
        return f"list({len(value)})"
    return type(value).__name__


def main(argv):
    if len(argv) < 2 or argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if len(argv) >= 2 else 2
    if not os.path.exists(argv[1]):
        for _ in argv[2:]:
            print("null")
        return 0
    root = entries(argv[1])
    for path in argv[2:]:
        steps = path.split("/")
        value = root.get(steps[0])
        for step in steps[1:]:
            value = child(value, step)
        print(shown(value))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
