"""Dates as the log formats them, by Python's strftime: one count of milliseconds since
1970-01-01 (UTC, proleptic Gregorian) a line in, "MM-dd-yyyy HH:mm:ss:SSS|Www Mmm hh PM" out."""

import datetime
import sys

EPOCH = datetime.datetime(1970, 1, 1)

for line in sys.stdin:
    millis = int(line)
    moment = EPOCH + datetime.timedelta(milliseconds=millis)
    # %Y is the C library's and does not pad years below 1000: the year is put in apart.
    print("%s%04d%s:%03d|%s|%04d" % (moment.strftime("%m-%d-"), moment.year, moment.strftime(" %H:%M:%S"),
                                     moment.microsecond // 1000, moment.strftime("%a %b %I %p"), moment.year))
