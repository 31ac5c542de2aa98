"""Expands a recurring appointment into the occurrences that meet a window, independently of
the engine, with python3-dateutil: one line in, one line out.

  START ZONE FREQ INTERVAL COUNT UNTIL MINUTES FROM TO EXDATES INSTANCE

START is the series' first local start (YYYYmmddTHHMMSS) on ZONE's wall clock (an IANA name);
FREQ is DAILY, WEEKLY, MONTHLY or YEARLY; COUNT and UNTIL (UTC, YYYYmmddTHHMMSS) are "-" when
the rule has none; MINUTES is the length; FROM and TO bound the window in UTC milliseconds;
EXDATES are left-out local starts joined by "," (or "-"); INSTANCE, for a monthly or yearly
rule, puts it on START's weekday, the n-th of the month (-1 the last), or is "-" for START's day
of the month. The answer is the UTC milliseconds
of each occurrence that starts before TO and ends after FROM, in order ("-" for none).
"""

import sys
from datetime import datetime, timedelta, timezone

from dateutil import rrule, tz

FREQUENCIES = {"DAILY": rrule.DAILY, "WEEKLY": rrule.WEEKLY, "MONTHLY": rrule.MONTHLY, "YEARLY": rrule.YEARLY}


def local(text):
    return datetime.strptime(text, "%Y%m%dT%H%M%S")


def answer(start, zone, freq, interval, count, until, minutes, window_from, window_to, exdates, instance):
    zone = tz.gettz(zone)
    options = {"dtstart": local(start), "interval": int(interval)}
    if instance != "-":
        options.update(byweekday=local(start).weekday(), bysetpos=int(instance))
        if freq == "YEARLY":
            options["bymonth"] = local(start).month
    if count != "-":
        options["count"] = int(count)
    if until != "-":
        options["until"] = local(until).replace(tzinfo=timezone.utc).astimezone(zone).replace(tzinfo=None)
    left_out = set() if exdates == "-" else {local(d) for d in exdates.split(",")}
    length = timedelta(minutes=int(minutes))
    low = datetime.fromtimestamp(int(window_from) / 1000, timezone.utc)
    high = datetime.fromtimestamp(int(window_to) / 1000, timezone.utc)
    found = []
    # Local starts from a day before the window on: the wall clock never runs a day off UTC.
    after = (low - length).astimezone(zone).replace(tzinfo=None) - timedelta(days=1)
    for occurrence in rrule.rrule(FREQUENCIES[freq], **options).xafter(after, inc=True):
        utc = occurrence.replace(tzinfo=zone).astimezone(timezone.utc)
        if utc >= high:
            break
        if occurrence in left_out or utc + length <= low:
            continue
        found.append(str(int(utc.timestamp() * 1000)))
    return " ".join(found) or "-"


for line in sys.stdin:
    print(answer(*line.split()))
