#!/usr/bin/env python3
"""Expands recurrence rules with dateutil's rrule, one rule a line on stdin.

A line: freq interval mask monthday bymonth instance wkst count until start n, where freq is
0 daily to 3 yearly, mask and wkst use weekdays 0 Sunday to 6 Saturday, monthday, bymonth,
instance and count are 0 when absent, until is YYYYMMDD or '-', start is YYYYMMDDhhmm. The
answer line holds the first n occurrences' dates (YYYYMMDD), fewer when the rule ends.
"""
import datetime
import itertools
import sys

from dateutil import rrule

FREQUENCIES = [rrule.DAILY, rrule.WEEKLY, rrule.MONTHLY, rrule.YEARLY]


def monday_first(day):
    return (day + 6) % 7


def expand(fields):
    freq, interval, mask, monthday, bymonth, instance, wkst, count = map(int, fields[:8])
    until, start, n = fields[8], fields[9], int(fields[10])
    args = dict(dtstart=datetime.datetime.strptime(start, "%Y%m%d%H%M"), interval=interval,
                wkst=monday_first(wkst))
    if mask:
        args["byweekday"] = [monday_first(d) for d in range(7) if mask >> d & 1]
        if freq >= 2:
            args["bysetpos"] = instance
    if monthday:
        args["bymonthday"] = monthday
    # A yearly rule without a month keeps to the start's month; dateutil would take the whole
    # year for a weekday rule.
    if bymonth or freq == 3:
        args["bymonth"] = bymonth or args["dtstart"].month
    if count:
        args["count"] = count
    if until != "-":
        args["until"] = datetime.datetime.strptime(until, "%Y%m%d").replace(hour=23, minute=59, second=59)
    rule = rrule.rrule(FREQUENCIES[freq], **args)
    return " ".join(d.strftime("%Y%m%d") for d in itertools.islice(rule, n))


def main():
    if len(sys.argv) > 1:
        print(__doc__.strip())
        return 0 if sys.argv[1] in ("-h", "--help") else 2
    for line in sys.stdin:
        print(expand(line.split()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
