"""Wake-up triggers: the text the relay sends a disconnected engine by SMS or UDP.

The payload is a typed map whose entry 0 is the command (0 wake up, 1 clear power saving),
in its binary form, encrypted as codec 64 under the relay endpoint's key, in base64. The
SMS form puts it between "//SV" and "//VS", the short form between "SV" and "VS"; "raw" is
the base64 alone, which an engine must refuse.

`python3 -m yxrelay.yxtrigger --key HEX --command N [--framing sms|short|raw] [--seed N]`
prints one trigger text.
"""

import argparse
import base64
import os
import random as _random
import sys

from . import yxcodecs, yxwire

FRAMINGS = {"sms": ("//SV", "//VS"), "short": ("SV", "VS"), "raw": ("", "")}
WAKE_UP, WIPE_DATA = 0, 1


def trigger_payload(key, command, random=os.urandom):
    """The encrypted payload of a command."""
    record = yxwire.IntMap([(0, yxwire.Int(command))])
    return yxcodecs.encode_one(yxcodecs.AES, key, yxwire.encode(record), random)


def trigger_text(key, command, framing="sms", random=os.urandom):
    """The trigger text of a command in one of the framings."""
    if framing not in FRAMINGS:
        raise ValueError(f"framing must be one of {', '.join(FRAMINGS)}")
    start, end = FRAMINGS[framing]
    return start + base64.b64encode(trigger_payload(key, command, random)).decode("ascii") + end


def main(argv=None):
    parser = argparse.ArgumentParser(description="Prints a wake-up trigger text.")
    parser.add_argument("--key", required=True, help="the relay endpoint's key, hex")
    parser.add_argument("--command", type=int, default=WAKE_UP)
    parser.add_argument("--framing", choices=sorted(FRAMINGS), default="sms")
    parser.add_argument("--seed", type=int, help="fixes the IV")
    options = parser.parse_args(argv)
    source = _random.Random(options.seed).randbytes if options.seed is not None else os.urandom
    print(trigger_text(bytes.fromhex(options.key), options.command, options.framing, source))
    return 0


if __name__ == "__main__":
    sys.exit(main())
