"""The connection profiles' mode, period and next transition, written from the profile rules
alone, for one always-ready account on a disconnected engine with coverage, a good battery
and no wake-up triggers. One case per input line:

  utc_ms zone mask wd_start wd_stop we_start we_stop modes(4) freqs(4) override global wait

times "HH:MM:SS.mmm" or "-"; modes and frequencies in the order weekday in window, weekday
off-peak, weekend in window, weekend off-peak; override 0/1; global "-" or four modes joined
by ","; wait the reconnect wait in ms. Answers "mode start end offpeak kind next", instants as
milliseconds of the device's wall clock, "-" where the engine leaves a value unset."""
import sys
from datetime import datetime, timedelta, timezone
from zoneinfo import ZoneInfo

EPOCH = datetime(1970, 1, 1)


def wall_ms(dt):
    return (dt - EPOCH) // timedelta(milliseconds=1)


def parse_tod(text):
    if text == "-":
        return None
    hms, ms = text.split(".")
    h, m, s = (int(x) for x in hms.split(":"))
    return (h, m, s, int(ms))


def tod(dt):
    return (dt.hour, dt.minute, dt.second, dt.microsecond // 1000)


def on_date(now, t):
    return now.replace(hour=t[0], minute=t[1], second=t[2], microsecond=t[3] * 1000)


class Profile:
    def __init__(self, times, modes, freqs, allow):
        # index [weekday][offpeak]; weekday True -> 0
        self.start = {True: times[0], False: times[2]}
        self.stop = {True: times[1], False: times[3]}
        self.modes = {(True, False): modes[0], (True, True): modes[1], (False, False): modes[2], (False, True): modes[3]}
        self.freqs = {(True, False): freqs[0], (True, True): freqs[1], (False, False): freqs[2], (False, True): freqs[3]}
        self.allow = allow


def mode_and_period(p, now, weekday, glob):
    start, stop = p.start[weekday], p.stop[weekday]
    if start is None or stop is None:
        return 0, None, None, None, None
    midnight = (0, 0, 0, 0)
    end_of_day = (23, 59, 59, 999)
    inverted = False
    if stop < start:
        start, stop = stop, start
        inverted = True
    elif stop == start:
        start, stop = midnight, end_of_day
    t = tod(now)
    if t < start:
        off, ps, pe = True, on_date(now, midnight), on_date(now, start)
    elif t > stop:
        off, ps, pe = True, on_date(now, stop), on_date(now, end_of_day)
    else:
        off, ps, pe = False, on_date(now, start), on_date(now, stop)
    if inverted:
        off = not off
    entry = (weekday or p.modes[(False, False)] == 3, off and p.modes[(True, True)] != 3)
    if p.allow and glob is not None and glob[entry] == 1:
        return 1, ps, pe, off, entry
    return p.modes[entry], ps, pe, off, entry


def judge(line):
    f = line.split()
    utc_ms, zone, mask = int(f[0]), f[1], int(f[2])
    times = [parse_tod(x) for x in f[3:7]]
    modes = [int(x) for x in f[7:11]]
    freqs = [int(x) for x in f[11:15]]
    allow = f[15] == "1"
    glob = None
    if f[16] != "-":
        g = [int(x) for x in f[16].split(",")]
        glob = {(True, False): g[0], (True, True): g[1], (False, False): g[2], (False, True): g[3]}
    wait = int(f[17])

    now = datetime.fromtimestamp(utc_ms / 1000, timezone.utc).astimezone(ZoneInfo(zone)).replace(tzinfo=None)
    now = now.replace(microsecond=(utc_ms % 1000) * 1000)
    day_of_week = (now.weekday() + 1) % 7  # 0 Sunday
    weekday = bool((mask >> day_of_week) & 1)
    profile = Profile(times, modes, freqs, allow)
    mode, ps, pe, off, entry = mode_and_period(profile, now, weekday, glob)

    current = 1
    earliest_transition = None
    earliest_connect = None
    end_of_day = on_date(now, (23, 59, 59, 999))
    if mode > 0:  # the account's profile is kept
        current = mode
        if pe != end_of_day:
            earliest_transition = pe.replace(microsecond=0) + timedelta(seconds=1)
        if current == 2:
            freq = profile.freqs[entry]
            if freq > 0:
                elapsed = (now.hour - ps.hour) * 3600 + (now.minute - ps.minute) * 60 + (now.second - ps.second)
                periods = (elapsed + freq - 1) // freq
                earliest_connect = ps + timedelta(seconds=freq * periods)
        elif current >= 3:
            earliest_connect = now
    cap = on_date(now, (0, 0, 1, 0)) + timedelta(days=1)
    if earliest_transition is None or earliest_transition > cap:
        earliest_transition = cap
    if earliest_connect is not None:
        kind, nxt = 1, max(earliest_connect, now + timedelta(milliseconds=wait))
    else:
        kind, nxt = 0, earliest_transition

    def show(dt):
        return "-" if dt is None else str(wall_ms(dt))

    return " ".join([str(mode), show(ps), show(pe), "-" if off is None else str(int(off)), str(kind), show(nxt)])


def main():
    for line in sys.stdin:
        if line.strip():
            print(judge(line))


if __name__ == "__main__":
    main()
