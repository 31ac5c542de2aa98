"""Contact records encoded by the relay's yxwire.py, as the relay sends them.

Reads one seed per line on stdin and prints, per line, the hexadecimal binary form of the
contact that seed names, a space, and its text values field by field ("field:words=value"
joined by ";", words sorted and joined by ",", nested maps by their sub-keys). The contact holds every field with a value type: texts (some beyond ASCII), structured
names, organisations and addresses, lists, dates, nested agent, spouse and manager contacts
and a photo with its bytes (printed "#" and hexadecimal), the words and texts drawn from
the seed so that each line differs.

Given "--platform-numbers", it prints instead of the text values the phone numbers the
platform's book keeps of the contact, in order, each as "type:hexadecimal UTF-8" joined by
",": the platform's type is the rule of the number-type table below, a number of no platform
type is not kept.
"""

import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tools", "yxrelay"))

from yxrelay import yxwire  # noqa: E402

TYPE_WORDS = ["HOME", "WORK", "VOICE", "FAX", "CELL", "PAGER", "CAR", "OTHER"]


def typed(words):
    """A value's parameter map: the type words under key 0, or no key at all."""
    return yxwire.IntMap([(0, list(words))] if words else [])


def contact(seed):
    rng = random.Random(seed)
    name = "Name %d" % rng.randrange(10**6)
    tels = []
    for _ in range(rng.randrange(1, 4)):
        tels += [typed(rng.sample(TYPE_WORDS, rng.randrange(0, 3))), "+49 %d" % rng.randrange(10**9)]
    structured = yxwire.IntMap([(0, "Family%d" % seed), (1, "Given"), (2, ""), (3, None), (4, "Jr.")])
    agent = yxwire.IntMap([(0, [typed([]), "Agent %d" % seed])])
    spouse = yxwire.IntMap([(0, [typed([]), "Spouse %d" % seed]), (4, [typed(["CELL"]), "+1 %d" % seed])])
    manager = yxwire.IntMap([(0, [typed([]), "Boss \u00e9\u4e2d %d" % seed])])
    org = yxwire.IntMap([(0, "Org %d" % seed), (1, "Unit")])
    address = yxwire.IntMap([(k, "part%d-%d" % (k, seed)) for k in range(7)])
    photo = yxwire.IntMap([(0, "image/png"), (1, bytes(rng.randrange(256) for _ in range(rng.randrange(1, 40))))])
    return yxwire.IntMap([
        (0, [typed([]), name]),
        (1, [typed([]), structured]),
        (3, [typed([]), "Nick %d" % seed]),
        (4, tels),
        (5, [typed([]), "p%d@example.org" % seed]),
        (6, [typed(["WORK"]), "Title"]),
        (7, [typed(["WORK"]), org]),
        (8, [typed(["HOME", "POSTAL"]), address]),
        (9, [typed([]), "https://example.org/%d" % seed]),
        (10, [typed([]), agent]),
        (11, [typed([]), spouse]),
        (12, [typed([]), ["Kid A", "Kid B"]]),
        (13, [typed([]), "Note \u00fc\u20ac\U0001f600 %d\tnext" % seed]),
        (14, [typed([]), yxwire.DateTime(rng.randrange(-10**12, 10**12))]),
        (15, [typed([]), yxwire.DateTime(rng.randrange(-10**12, 10**12))]),
        (17, [typed([]), ["Friends", "Work"]]),
        (18, [typed([]), "PRIVATE"]),
        (20, [typed([]), manager]),
        (21, [typed(["WORK"]), "+1 555 %d" % seed]),
        (22, [typed(["GTALK"]), "im%d@example.org" % seed]),
        (23, [typed([]), photo]),
    ])


def platform_number_type(words):
    """The platform's type of a number with these type words, or None for one not kept."""
    words = set(words)
    if "FAX" in words:
        return 3 if "HOME" in words else 4
    if "PAGER" in words:
        return 5
    if "CELL" in words:
        return None if words & {"HOME", "WORK"} else 2
    if "HOME" in words:
        return 0
    if "WORK" in words:
        return 1
    if "VOICE" in words:
        return 6
    return None


def platform_numbers(record):
    """What the platform keeps of the numbers: at most five non-empty ones are examined."""
    values = dict(record.entries).get(4, [])
    kept, examined = [], 0
    for i in range(0, len(values), 2):
        number = values[i + 1][:50]
        if not number or examined == 5:
            continue
        examined += 1
        kind = platform_number_type(dict(values[i].entries).get(0, []))
        if kind is not None:
            kept.append("%d:%s" % (kind, number.encode("utf-8").hex().upper()))
    return ",".join(kept)


def described(value):
    if isinstance(value, yxwire.IntMap):
        return "{" + ",".join("%d:%s" % (k, described(v)) for k, v in value.entries) + "}"
    if isinstance(value, list):
        return "[" + ",".join(described(v) for v in value) + "]"
    if isinstance(value, yxwire.DateTime):
        return "@%d" % value.millis
    if isinstance(value, (bytes, bytearray)):
        return "#" + bytes(value).hex().upper()
    return "-" if value is None else value


def fields(record):
    parts = []
    for field, values in record.entries:
        for i in range(0, len(values), 2):
            words = ",".join(sorted(dict(values[i].entries).get(0, [])))
            parts.append("%d:%s=%s" % (field, words, described(values[i + 1])))
    return ";".join(parts)


sys.stdout.reconfigure(encoding="utf-8")
numbers = sys.argv[1:] == ["--platform-numbers"]
for line in sys.stdin:
    record = contact(int(line))
    print(yxwire.encode(record).hex().upper(), platform_numbers(record) if numbers else fields(record))
