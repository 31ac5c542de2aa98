#!/usr/bin/env python3
"""Judges the General number texts. Each input line holds a double in hexadecimal and the
text the engine wrote for it. The text must be the double's exact value rounded to 15
significant digits half away from zero, as a decimal (so 1E+21 and 1e+21 agree); it may
differ from Python's '%.15g', which rounds exact halves to even, only at such halves.
Prints one line per disagreement, then the counts."""
import sys
from decimal import ROUND_HALF_EVEN, ROUND_HALF_UP, Decimal


def rounded(exact, rounding):
    if exact == 0:
        return exact
    return exact.quantize(Decimal(1).scaleb(exact.adjusted() - 14), rounding=rounding)


def main():
    wrong = 0
    halves = 0
    total = 0
    for line in sys.stdin:
        hex_value, text = line.split()
        total += 1
        exact = Decimal(float.fromhex(hex_value))
        printed = Decimal("%.15g" % float.fromhex(hex_value))
        half_up = rounded(exact, ROUND_HALF_UP)
        if Decimal(text) != half_up:
            wrong += 1
            if wrong <= 20:
                print("%s: engine %s, half up %s" % (hex_value, text, half_up))
        elif Decimal(text) != printed:
            if half_up == rounded(exact, ROUND_HALF_EVEN):
                wrong += 1
                print("%s: engine %s, python %s" % (hex_value, text, printed))
            else:
                halves += 1
    print("judged %d, %d differ, %d halves rounded away from zero" % (total, wrong, halves))
    return 0


if __name__ == "__main__":
    sys.exit(main())
