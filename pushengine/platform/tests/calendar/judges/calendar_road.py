#!/usr/bin/env python3
"""The calendar road's two judges.

calendar_road.py encode SEED N   N appointments as the relay sends them (yxwire's binary form),
                                 one hex line each; every third one recurs, with attendees.
calendar_road.py expand DB K     the first K occurrences (YYYYMMDD) of each recurring event of
                                 social.db DB, as dateutil's rrule expands its stored rule: a
                                 line "event date date ...", by event id.
"""
import datetime
import itertools
import os
import random
import sqlite3
import sys

from dateutil import rrule

# The relay's own codec, written from the protocol text alone.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../../../tools/yxrelay"))
from yxrelay.yxwire import DateTime, Int, IntMap, Short, encode  # noqa: E402

EPOCH = datetime.datetime(1970, 1, 1)
# The platform counts its instants from 0001-01-01.
PLATFORM_EPOCH = datetime.datetime(1, 1, 1)
MAX_YEAR = 9999
# The platform's frequencies, 0 daily to 3 yearly, as dateutil names them.
FREQUENCIES = [rrule.DAILY, rrule.WEEKLY, rrule.MONTHLY, rrule.YEARLY]


def millis(when):
    return int((when - EPOCH).total_seconds() * 1000)


def participant(rng, index):
    who = IntMap()
    who.put(0x101CC8, f"Person {index}")
    who.put(0x101CC9, f"person{index}@example.org")
    who.put(0x101CCA, Int(rng.choice([1, 2])))
    who.put(0x101CCB, Int(0))
    who.put(0x101CCC, Int(rng.choice([0, 1, 2, 3])))
    who.put(0x101CCD, Int(0))
    return who


def rule(rng):
    r = IntMap()
    freq = rng.randrange(4)
    r.put(0x101C64, Int(freq))
    r.put(0x101C69, Int(rng.randint(1, 4)))
    r.put(0x101C6A, Short(rng.randrange(7)))
    if freq == 1:
        r.put(0x101C65, Short(rng.randint(1, 127)))
    elif freq >= 2:
        if rng.randrange(2):
            r.put(0x101C66, Short(rng.randint(1, 28)))
        else:
            r.put(0x101C65, Short(1 << rng.randrange(7)))
            r.put(0x101C68, Short(rng.choice([1, 2, 3, 4, -1])))
        if freq == 3:
            r.put(0x101C67, Short(rng.randint(1, 12)))
    r.put(0x101C6B, Int(rng.randint(6, 20)))
    return r


def appointment(rng, index):
    a = IntMap()
    start = datetime.datetime(rng.randint(1995, 2035), rng.randint(1, 12), rng.randint(1, 28), rng.randrange(24),
                              rng.choice([0, 15, 30, 45]))
    a.put(0x101C01, f"Meeting {index}")
    a.put(0x101C04, f"Room {index % 17}")
    a.put(0x101C05, DateTime(millis(start)))
    a.put(0x101C1D, DateTime(millis(start + datetime.timedelta(minutes=rng.choice([30, 60, 90])))))
    a.put(0x101C0B, True)
    a.put(0x101C0C, Int(rng.choice([0, 5, 15, 60])))
    recurring = index % 3 == 0
    a.put(0x101C1C, recurring)
    if recurring:
        a.put(0x101C19, rule(rng))
        a.put(0x101C11, [participant(rng, index * 10 + k) for k in range(rng.randint(1, 3))])
    return a


def weekdays(bits):
    return [(d + 6) % 7 for d in range(7) if bits >> d & 1]


def expand_row(row, count):
    (event, start_ms, freq, interval, counts, until_ms, dow, dom, moy, wom, week_start) = row
    start = PLATFORM_EPOCH + datetime.timedelta(milliseconds=start_ms)
    args = dict(dtstart=start, interval=interval, wkst=weekdays(week_start or 1)[0])
    if counts:
        args["count"] = counts
    elif until_ms is not None:
        until = PLATFORM_EPOCH + datetime.timedelta(milliseconds=until_ms)
        if until.year < MAX_YEAR:
            args["until"] = until.replace(hour=23, minute=59, second=59)
    if dow and freq != 0:
        args["byweekday"] = weekdays(dow)
        if freq >= 2:
            args["bysetpos"] = -1 if wom == 5 else (wom or 1)
    if dom and freq >= 2:
        args["bymonthday"] = dom
    if freq == 3:
        args["bymonth"] = moy or start.month
    dates = itertools.islice(rrule.rrule(FREQUENCIES[freq], **args), count)
    return f"{event} " + " ".join(d.strftime("%Y%m%d") for d in dates)


def main(argv):
    if len(argv) == 4 and argv[1] == "encode":
        rng = random.Random(int(argv[2]))
        for index in range(int(argv[3])):
            print(encode(appointment(rng, index)).hex())
        return 0
    if len(argv) == 4 and argv[1] == "expand":
        db = sqlite3.connect(f"file:{argv[2]}?mode=ro", uri=True)
        rows = db.execute("SELECT events.id, start_ms, frequency, interval, counts, until_ms, day_of_week, "
                          "day_of_month, month_of_year, week_of_month, week_start FROM events "
                          "JOIN event_recurrences ON event = events.id ORDER BY events.id")
        for row in rows:
            print(expand_row(row, int(argv[3])))
        return 0
    print(__doc__.strip(), file=sys.stderr if len(argv) > 1 and argv[1] not in ("-h", "--help") else sys.stdout)
    return 0 if len(argv) > 1 and argv[1] in ("-h", "--help") else 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
