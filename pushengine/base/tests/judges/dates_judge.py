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


def zones(names):
    start = int(datetime.datetime(2011, 1, 1, tzinfo=datetime.timezone.utc).timestamp())
    end = int(datetime.datetime(2031, 1, 1, tzinfo=datetime.timezone.utc).timestamp())
    for name in names:
        zone = zoneinfo.ZoneInfo(name)
        previous = None
        for t in range(start, end, 1800):
            offset = int(datetime.datetime.fromtimestamp(t, zone).utcoffset().total_seconds()) // 60
            if offset != previous:
                print(name, t, offset)
                previous = offset


if sys.argv[1] == "days":
    days()
else:
    zones(sys.argv[2:])
