"""The UTC instant, in milliseconds, of a wall-clock time in a zone, by zoneinfo.

Usage: local_to_utc.py ZONE YEAR MONTH DAY HOUR MINUTE
"""
import sys
from datetime import datetime
from zoneinfo import ZoneInfo

zone, *fields = sys.argv[1:]
year, month, day, hour, minute = (int(f) for f in fields)
local = datetime(year, month, day, hour, minute, tzinfo=ZoneInfo(zone))
print(int(local.timestamp() * 1000))
