"""Counts a range's appointments per local calendar day, independently of the engine, with
python3-dateutil expanding the recurring ones: one JSON document in, one JSON list out.

  {"zone": IANA name, "from": UTC ms, "to": UTC ms,
   "series": [{"start": UTC ms, "minutes": n, "freq": "DAILY"|"WEEKLY"|"MONTHLY"|null,
               "interval": n, "count": n, "allDay": bool}]}

The range's days run from the local date of "from" to the local date of "to", both included.
An occurrence counts when it starts before "to" and ends after "from", on every local date it
touches within the range (an end at a midnight touches the day that midnight starts), an
all-day one on its first such date only.
"""

import json
import sys
from datetime import datetime, timedelta, timezone

from dateutil import rrule, tz

FREQUENCIES = {"DAILY": rrule.DAILY, "WEEKLY": rrule.WEEKLY, "MONTHLY": rrule.MONTHLY}


def utc(millis):
    return datetime.fromtimestamp(millis / 1000, timezone.utc)


def occurrences(series, zone):
    first = utc(series["start"]).astimezone(zone)
    if not series.get("freq"):
        return [first]
    rule = rrule.rrule(FREQUENCIES[series["freq"]], dtstart=first.replace(tzinfo=None),
                       interval=series.get("interval", 1), count=series["count"])
    return [start.replace(tzinfo=zone) for start in rule]


def main():
    question = json.load(sys.stdin)
    zone = tz.gettz(question["zone"])
    low, high = utc(question["from"]), utc(question["to"])
    first_day = low.astimezone(zone).date()
    last_day = high.astimezone(zone).date()
    counts = [0] * ((last_day - first_day).days + 1)
    for series in question["series"]:
        length = timedelta(minutes=series["minutes"])
        for start in occurrences(series, zone):
            end = (start.astimezone(timezone.utc) + length).astimezone(zone)
            if not (start < high and end > low):
                continue
            day = max(start.date(), first_day)
            while day <= min(end.date(), last_day):
                counts[(day - first_day).days] += 1
                if series.get("allDay"):
                    break
                day += timedelta(days=1)
    print(json.dumps(counts))


if __name__ == "__main__":
    main()
