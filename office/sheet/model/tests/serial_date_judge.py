#!/usr/bin/env python3
"""Judges serial dates of the 1900 date system with Python's datetime. Each input line
holds a serial and the fields the engine gave it: year, month, day and weekday (1 Sunday to
7 Saturday). Serial 0 is day 0 of January 1900 and serial 60 the 29 February 1900 that the
system keeps; below 60 the days count from 31 December 1899, beyond it from 30 December
1899, and from serial 61 on the weekday is the real one. Prints each disagreement, then the
count."""
import datetime
import sys


def expected(serial):
    if serial == 0:
        return (1900, 1, 0), None
    if serial == 60:
        return (1900, 2, 29), None
    epoch = datetime.date(1899, 12, 31) if serial < 60 else datetime.date(1899, 12, 30)
    day = epoch + datetime.timedelta(days=serial)
    weekday = day.isoweekday() % 7 + 1 if serial > 60 else None
    return (day.year, day.month, day.day), weekday


def main():
    wrong = 0
    total = 0
    for line in sys.stdin:
        serial, year, month, day, weekday = (int(word) for word in line.split())
        total += 1
        fields, real_weekday = expected(serial)
        if (year, month, day) != fields or (real_weekday is not None and weekday != real_weekday):
            wrong += 1
            if wrong <= 20:
                print("serial %d: engine %d-%d-%d day %d, python %s day %s"
                      % (serial, year, month, day, weekday, fields, real_weekday))
    print("judged %d, %d differ" % (total, wrong))
    return 0


if __name__ == "__main__":
    sys.exit(main())
