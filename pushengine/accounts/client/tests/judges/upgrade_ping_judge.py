"""The upgrade information and the ping registrations, judged from the configuration file alone.

`upgrade_ping_judge.py CFG upgrades` reads the configuration file (an object file: header
"<4sIIII", then one map of entry names to values in the binary form) and prints one
"field=value" line per field of the "available_upgrades" map (null when a field is absent):
  format            key 0x103400
  available.type    the available response's update type (key 3), "none" without key 3
  available.ids     the available response's resource ids (key 4), comma-separated
  downloading.id    key 0x103005 of the downloading map
  downloading.bytes key 0x103006 of the downloading map
  downloaded.path   key 0x103003 of the downloaded map, as UTF-8
  checked           whether key 0x103004 (the last check time) is a date-time

`upgrade_ping_judge.py CFG pings` prints the registrations of key 51 of account 252, one
"description/key/status" line each (status 0 when absent).
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tools", "yxrelay"))
sys.path.insert(0, os.path.join(TOP, "pushengine", "transport", "client", "tests", "judges"))

from secrets_judge import entries  # noqa: E402
from yxrelay import yxwire  # noqa: E402


def plain(value):
    return getattr(value, "value", value)


def as_map(value):
    return {plain(k): v for k, v in value.entries} if isinstance(value, yxwire.IntMap) else None


def shown(value):
    return "null" if value is None else str(plain(value))


def upgrades(config):
    info = as_map(config.get("available_upgrades")) or {}
    print(f"format={shown(info.get(0x103400))}")
    available = as_map(info.get(0x103000))
    if available is None:
        print("available.type=null")
        print("available.ids=null")
    else:
        print(f"available.type={shown(available.get(3)) if 3 in available else 'none'}")
        ids = available.get(4)
        print("available.ids=" + (",".join(str(plain(i)) for i in ids) if isinstance(ids, list) else "null"))
    downloading = as_map(info.get(0x103002)) or {}
    print(f"downloading.id={shown(downloading.get(0x103005))}")
    print(f"downloading.bytes={shown(downloading.get(0x103006))}")
    downloaded = as_map(info.get(0x103001)) or {}
    print(f"downloaded.path={shown(downloaded.get(0x103003))}")
    print(f"checked={'true' if isinstance(info.get(0x103004), yxwire.DateTime) else 'false'}")


def pings(config):
    accounts = config.get("accounts")
    for k, v in (accounts.entries if accounts is not None else []):
        if plain(k) != 252:
            continue
        registrations = {plain(key): value for key, value in v.entries}.get(51)
        for entry in registrations if isinstance(registrations, list) else []:
            fields = as_map(entry) or {}
            print(f"{fields.get(2)}/{fields.get(3)}/{plain(fields.get(1, 0))}")


def main(argv):
    config = entries(argv[1])
    {"upgrades": upgrades, "pings": pings}[argv[2]](config)


if __name__ == "__main__":
    main(sys.argv)
