"""The relay's reading of sync packages (tools/yxrelay, yxsync.py), as a judge of the packages
the engine writes and of its verdicts on the packages it receives.

One hex package a line on standard input, one answer a line out:
  "undecodable"                     not one typed value
  "invalid WHY"                     the receiver must refuse it whole
  "ok V T F S X C R N[ | VIOLATION; ...]"
        version, type, flags, session id, transaction id, data store change count,
        remaining item count, item count, and what an engine's own package must not do
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tools", "yxrelay"))

from yxrelay import yxsync  # noqa: E402


def answer(hex_text):
    verdict = yxsync.judge(bytes.fromhex(hex_text))
    if not verdict["decoded"]:
        return "undecodable"
    if not verdict["valid"]:
        return "invalid " + verdict["why"]
    h = verdict["header"]
    line = "ok " + " ".join(str(h[name]) for name in ("version", "type", "flags", "session", "transaction",
                                                      "change_count", "remaining"))
    line += f" {len(verdict['items'])}"
    if verdict["violations"]:
        line += " | " + "; ".join(verdict["violations"])
    return line


def main():
    for line in sys.stdin:
        print(answer(line.strip()))


if __name__ == "__main__":
    main()
