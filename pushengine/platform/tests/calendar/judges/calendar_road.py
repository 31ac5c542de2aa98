#!/usr/bin/env python3
"""The calendar roads' judges.

calendar_road.py encode SEED N   N appointments as the relay sends them (yxwire's binary form),
                                 one hex line each; every third one recurs, with attendees.
calendar_road.py expand DB K     the first K occurrences (YYYYMMDD) of each recurring event of
                                 social.db DB, as dateutil's rrule expands its stored rule: a
                                 line "event date date ...", by event id.
calendar_road.py relay SEED N    the relay sync server's changes as one JSON line: the folders
                                 "Calendar" (the default) and "Team", then N appointments in
                                 turn in each; every other one a series with its second
                                 occurrence left out and its third moved.
calendar_road.py compare DB REPORT K
                                 each appointment the relay's server holds (REPORT: its sync
                                 report, JSON) against social.db DB: the calendar named after its
                                 folder, subject, start and end, the moved and left-out
                                 occurrences, and the first K occurrences of each series as
                                 dateutil expands the relay's rule and the stored one. A line
                                 for each difference, then "compared N appointments (S series)
                                 in C calendars".
"""
import datetime
import itertools
import json
import os
import random
import sqlite3
import sys

from dateutil import rrule

# The relay's own codec, written from the protocol text alone.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../../../tools/yxrelay"))
from yxrelay.yxprov import field  # noqa: E402
from yxrelay.yxwire import DateTime, Int, IntMap, Short, encode, from_json, to_json  # noqa: E402

EPOCH = datetime.datetime(1970, 1, 1)
# The platform counts its instants from 0001-01-01.
PLATFORM_EPOCH = datetime.datetime(1, 1, 1)
MAX_YEAR = 9999
# The platform's frequencies, 0 daily to 3 yearly, as dateutil names them.
FREQUENCIES = [rrule.DAILY, rrule.WEEKLY, rrule.MONTHLY, rrule.YEARLY]
HOUR_MS = 3600000
# The appointment's keys (the rule's within its own map).
SUMMARY, START, END, RECURRENCE_ID, DELETED, RULE, EXCEPTIONS = (0x101C01, 0x101C05, 0x101C1D, 0x101C16, 0x101C18,
                                                                  0x101C19, 0x101C1A)
FREQUENCY, DOW_MASK, MONTH_DAY, MONTH, DAY_INSTANCE, INTERVAL, FIRST_DAY, COUNT, UNTIL = range(0x101C64, 0x101C6D)
FOLDER_NAME, FOLDER_IS_DEFAULT, FOLDER_DATA_TYPE = 0x100C1A, 0x101C27, 1
FOLDERS = (("Calendar", 300, True), ("Team", 301, False))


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


def appointment(rng, index, series_every=3):
    a = IntMap()
    start = datetime.datetime(rng.randint(1995, 2035), rng.randint(1, 12), rng.randint(1, 28), rng.randrange(24),
                              rng.choice([0, 15, 30, 45]))
    a.put(0x101C01, f"Meeting {index}")
    a.put(0x101C04, f"Room {index % 17}")
    a.put(0x101C05, DateTime(millis(start)))
    a.put(0x101C1D, DateTime(millis(start + datetime.timedelta(minutes=rng.choice([30, 60, 90])))))
    a.put(0x101C0B, True)
    a.put(0x101C0C, Int(rng.choice([0, 5, 15, 60])))
    recurring = index % series_every == 0
    a.put(0x101C1C, recurring)
    if recurring:
        a.put(0x101C19, rule(rng))
        a.put(0x101C11, [participant(rng, index * 10 + k) for k in range(rng.randint(1, 3))])
    return a


def weekdays(bits):
    return [(d + 6) % 7 for d in range(7) if bits >> d & 1]


def occurrences(start, freq, interval, count, until, days, month_day, month, set_position, week_start, k):
    """The first k occurrences of a rule as dateutil's rrule expands it."""
    args = dict(dtstart=start, interval=interval or 1, wkst=week_start)
    if count:
        args["count"] = count
    elif until is not None and until.year < MAX_YEAR:
        args["until"] = until.replace(hour=23, minute=59, second=59)
    if days and freq != 0:
        args["byweekday"] = days
        if freq >= 2:
            args["bysetpos"] = set_position
    if month_day and freq >= 2:
        args["bymonthday"] = month_day
    if freq == 3:
        args["bymonth"] = month or start.month
    return list(itertools.islice(rrule.rrule(FREQUENCIES[freq], **args), k))


def platform_time(ms):
    return PLATFORM_EPOCH + datetime.timedelta(milliseconds=ms)


def stored_occurrences(row, k):
    """A social.db recurrence row's occurrences: week_of_month 5 is the last, 0 the first."""
    (_, start_ms, freq, interval, counts, until_ms, dow, dom, moy, wom, week_start) = row
    return occurrences(platform_time(start_ms), freq, interval, counts,
                       None if until_ms is None else platform_time(until_ms), weekdays(dow), dom, moy,
                       -1 if wom == 5 else (wom or 1), weekdays(week_start or 1)[0], k)


def expand_row(row, count):
    dates = stored_occurrences(row, count)
    return f"{row[0]} " + " ".join(d.strftime("%Y%m%d") for d in dates)


def number(record, key, default=0):
    value = field(record, key)
    return value.value if isinstance(value, (Short, Int)) else default


def relay_time(value):
    return EPOCH + datetime.timedelta(milliseconds=value.millis)


def relay_occurrences(appointment, k):
    """A relay record's occurrences: mask bit 0 is Sunday, a day instance of 0 or below the last,
    the first day of the week 0 Sunday."""
    r = field(appointment, RULE)
    until = field(r, UNTIL)
    instance = number(r, DAY_INSTANCE, 1)
    return occurrences(relay_time(field(appointment, START)), number(r, FREQUENCY), number(r, INTERVAL, 1),
                       number(r, COUNT), relay_time(until) if until else None, weekdays(number(r, DOW_MASK)),
                       number(r, MONTH_DAY), number(r, MONTH), instance if instance >= 1 else -1,
                       (number(r, FIRST_DAY) + 6) % 7, k)


def with_left_out_and_moved(a):
    """A series' second occurrence left out, its third an hour later as "Moved"."""
    dates = relay_occurrences(a, 3)
    if len(dates) >= 2:
        a.put(DELETED, [DateTime(millis(dates[1]))])
    if len(dates) >= 3:
        third = millis(dates[2])
        a.put(EXCEPTIONS, [IntMap([(SUMMARY, "Moved"), (START, DateTime(third + HOUR_MS)),
                                   (RECURRENCE_ID, DateTime(third)), (END, DateTime(third + 2 * HOUR_MS))])])
    return a


def relay_changes(seed, count):
    rng = random.Random(seed)
    changes = []
    for name, sync_id, default in FOLDERS:
        folder = IntMap([(FOLDER_NAME, name)] + ([(FOLDER_IS_DEFAULT, True)] if default else []))
        changes.append({"op": "add", "id": sync_id, "data_type": FOLDER_DATA_TYPE, "data": to_json(folder)})
    for index in range(count):
        a = appointment(rng, index, series_every=2)
        if field(a, RULE) is not None:
            with_left_out_and_moved(a)
        changes.append({"op": "add", "parent": FOLDERS[index % 2][1], "data": to_json(a)})
    return changes


def platform_ms(value):
    return int((relay_time(value) - PLATFORM_EPOCH).total_seconds() * 1000)


def compare(db, report, k):
    """The differences between the relay's appointments and the platform's events, and the
    summary line."""
    items = {int(i): v for i, v in report["items"].items()}
    folders = {i: from_json(v["data"]) for i, v in items.items() if v["data_type"] == FOLDER_DATA_TYPE}
    calendars = {}
    for name, calendar in db.execute("SELECT name, id FROM calendars"):
        calendars.setdefault(name, []).append(calendar)
    found, series, held = [], 0, {}
    for sync_id, item in sorted(items.items()):
        if item["data_type"] == FOLDER_DATA_TYPE:
            continue
        a = from_json(item["data"])
        summary = field(a, SUMMARY)
        name = field(folders.get(item["parent"]), FOLDER_NAME)
        if len(calendars.get(name, [])) != 1:
            found.append(f"{summary}: folder {name!r} has {len(calendars.get(name, []))} calendars")
            continue
        calendar = calendars[name][0]
        held[calendar] = held.get(calendar, 0) + 1
        rows = db.execute("SELECT id, start_ms, end_ms FROM events WHERE calendar = ? AND subject = ?",
                          (calendar, summary)).fetchall()
        if len(rows) != 1:
            found.append(f"{summary}: {len(rows)} events in calendar {name!r}")
            continue
        event, start_ms, end_ms = rows[0]
        if (start_ms, end_ms) != (platform_ms(field(a, START)), platform_ms(field(a, END))):
            found.append(f"{summary}: times {start_ms}..{end_ms}, the relay's "
                         f"{platform_ms(field(a, START))}..{platform_ms(field(a, END))}")
        found += compare_series(db, event, a, k)
        series += field(a, RULE) is not None
    for calendar, count in held.items():
        (stored,) = db.execute("SELECT COUNT(*) FROM events WHERE calendar = ?", (calendar,)).fetchone()
        if stored != count:
            found.append(f"calendar {calendar} holds {stored} events, the relay {count}")
    total = sum(held.values())
    return found, f"compared {total} appointments ({series} series) in {len(held)} calendars"


def compare_series(db, event, a, k):
    summary, r = field(a, SUMMARY), field(a, RULE)
    row = db.execute("SELECT events.id, start_ms, frequency, interval, counts, until_ms, day_of_week, day_of_month, "
                     "month_of_year, week_of_month, week_start FROM events JOIN event_recurrences ON event = events.id "
                     "WHERE events.id = ?", (event,)).fetchone()
    if (row is None) != (r is None):
        return [f"{summary}: stored {'without' if row is None else 'with'} a rule"]
    if r is None:
        return []
    found = []
    if (row[2], row[3], row[4]) != (number(r, FREQUENCY), number(r, INTERVAL, 1), number(r, COUNT)):
        found.append(f"{summary}: frequency, interval, count {row[2:5]}, the relay's "
                     f"{(number(r, FREQUENCY), number(r, INTERVAL, 1), number(r, COUNT))}")
    left_out = {platform_time(ms) for (ms,) in db.execute("SELECT start_ms FROM event_left_out WHERE event = ?",
                                                          (event,))}
    deleted = {relay_time(d) for d in field(a, DELETED) or []}
    if left_out != deleted:
        found.append(f"{summary}: left out {sorted(left_out)}, the relay's {sorted(deleted)}")
    stored = [d for d in stored_occurrences(row, k) if d not in left_out]
    relayed = [d for d in relay_occurrences(a, k) if d not in deleted]
    if stored != relayed:
        found.append(f"{summary}: occurrences {[str(d) for d in stored]}, the relay's {[str(d) for d in relayed]}")
    moved = set(db.execute("SELECT event_changed.start_ms, events.start_ms, events.subject FROM event_changed "
                           "JOIN events ON events.id = instance WHERE event = ?", (event,)))
    expected = {(platform_ms(field(e, RECURRENCE_ID)), platform_ms(field(e, START)), field(e, SUMMARY))
                for e in field(a, EXCEPTIONS) or []}
    if moved != expected:
        found.append(f"{summary}: moved {sorted(moved)}, the relay's {sorted(expected)}")
    return found


def main(argv):
    if len(argv) == 4 and argv[1] == "encode":
        rng = random.Random(int(argv[2]))
        for index in range(int(argv[3])):
            print(encode(appointment(rng, index)).hex())
        return 0
    if len(argv) == 4 and argv[1] == "relay":
        print(json.dumps(relay_changes(int(argv[2]), int(argv[3]))))
        return 0
    if len(argv) == 5 and argv[1] == "compare":
        with open(argv[3], encoding="utf-8") as f:
            report = json.load(f)
        db = sqlite3.connect(f"file:{argv[2]}?mode=ro", uri=True)
        found, summary = compare(db, report, int(argv[4]))
        for line in found + [summary]:
            print(line)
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
