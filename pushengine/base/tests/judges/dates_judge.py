"""Python's datetime and zoneinfo as judges of the engine's calendar and zones.

  dates_judge.py days    one line a year from 1 to 9999: the year and the 64-bit FNV-1a
                         hash (hex) of (year i16, month u8, day u8, weekday u8 with Sunday 0)
                         of each of its days, little-endian
  dates_judge.py zones Z1 Z2 ...   for each zone name, the instants (seconds, UTC) from
                         2011 to 2030 at which its offset changes, found every 30 minutes,
                         with the new offset in minutes east of UTC: "zone seconds minutes"
"""

import datetime
import struct
import sys
import zoneinfo

FNV_OFFSET, FNV_PRIME, MASK = 0xCBF29CE484222325, 0x100000001B3, (1 << 64) - 1


def days():
    day = datetime.date(1, 1, 1)
    one = datetime.timedelta(days=1)
    for year in range(1, 10000):
        h = FNV_OFFSET
        while day.year == year:
            for b in struct.pack("<hBBB", year, day.month, day.day, (day.weekday() + 1) % 7):
                h = ((h ^ b) * FNV_PRIME) & MASK
            if day == datetime.date.max:
                break
            day += one
        print(year, format(h, "016x"))


def offset_minutes(zone, t):
    return int(datetime.datetime.fromtimestamp(t, zone).utcoffset().total_seconds()) // 60


def zones(names):
    half_hour = 1800
    # Offsets change months apart: a change is seen from one sample to the next, six hours
    # on, and then narrowed down to its half hour.
    step = 12 * half_hour
    start = int(datetime.datetime(2011, 1, 1, tzinfo=datetime.timezone.utc).timestamp())
    end = int(datetime.datetime(2031, 1, 1, tzinfo=datetime.timezone.utc).timestamp())
    for name in names:
        zone = zoneinfo.ZoneInfo(name)
        previous = offset_minutes(zone, start)
        print(name, start, previous)
        samples = list(range(start + step, end, step)) + [end - half_hour]
        before = start
        for t in samples:
            if offset_minutes(zone, t) != previous:
                low, high = before, t
                while high - low > half_hour:
                    middle = low + (high - low) // 2 // half_hour * half_hour
                    if offset_minutes(zone, middle) == previous:
                        low = middle
                    else:
                        high = middle
                previous = offset_minutes(zone, high)
                print(name, high, previous)
            before = t

if sys.argv[1] == "days":
    days()
else:
    zones(sys.argv[2:])
