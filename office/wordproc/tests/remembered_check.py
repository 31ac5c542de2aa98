#!/usr/bin/env python3
"""Checks that a remembered function computes again whenever its arguments differ in any way
its result could see (a zero's sign, an integer for a float, an array's type or shape over the
same bytes, an array written in place, a keyword argument), that a caller writing into a result it was given never changes what the next
caller gets, that only the last `limit` calls are kept, and that a function (whose captured
values no key sees) is refused as an argument. Prints one line a fault, then `bad N`."""
import os
import pickle
import sys

import numpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from remembered import remembered  # noqa: E402

calls = []


@remembered(100)
def scaled(values, factor):
    calls.append((values, factor))
    return numpy.asarray(values, dtype=numpy.float64) * factor


@remembered(2)
def doubled(values):
    calls.append(values)
    return numpy.asarray(values) * 2


bad = []


def computes(args, expected, function=scaled, kwargs=None):
    """Whether calling function(*args, **kwargs) computed (rather than handed out a kept result)."""
    before = len(calls)
    function(*args, **(kwargs or {}))
    if (len(calls) > before) != expected:
        bad.append(f"{args!r} {kwargs or ''} was {'kept' if expected else 'computed again'}")


computes(([1.0, 2.0], 0.5), True)
computes(([1.0, 2.0], 0.5), False)
# Arguments the result can tell apart are other calls.
for other in [([1.0, 2.0], -0.5), ([1, 2.0], 0.5), ([1.0, 2.0], numpy.float32(0.5)), ((1.0, 2.0), 0.5)]:
    computes(other, True)
# A single-precision tenth prints as a tenth but is another number.
if scaled([1.0], numpy.float32(0.1))[0] == scaled([1.0], 0.1)[0]:
    bad.append("a single-precision tenth was taken for a double one")
same_bytes = numpy.zeros(4, dtype=numpy.int16)
computes((same_bytes, 1.0), True)
computes((numpy.zeros(4, dtype=numpy.int16), 1.0), False)
computes((same_bytes.view(numpy.uint16), 1.0), True)
computes((same_bytes.reshape(2, 2), 1.0), True)
# The same array written in place between calls is another argument.
written = numpy.zeros(4)
computes((written, 3.0), True)
written[2] = 1.0
computes((written, 3.0), True)
# Large arrays apart only in the middle, which their printed form leaves out.
wide = numpy.zeros(5000)
computes((wide, 3.0), True)
wide[2500] = 1.0
computes((wide.copy(), 3.0), True)
# A keyword argument is a part of the call: the fills ask for their rule by keyword.
computes(([5.0],), True, kwargs={"factor": 2.0})
computes(([5.0],), True, kwargs={"factor": -2.0})
computes(([5.0],), False, kwargs={"factor": 2.0})
zero = scaled([1.0, 0.0], 0.0)
negative_zero = scaled([1.0, 0.0], -0.0)
if numpy.signbit(zero).tolist() == numpy.signbit(negative_zero).tolist():
    bad.append("a zero's sign was taken for the other's")

# A caller that writes into its result leaves the kept one as it was.
first = scaled([3.0], 2.0)
first[0] = 99
if scaled([3.0], 2.0).tolist() != [6.0]:
    bad.append("a caller's write reached the kept result")

# Only the last two calls are kept.
for values in ([3.0], [7.0], [8.0]):
    doubled(values)
computes(([3.0],), True, doubled)
computes(([8.0],), False, doubled)

@remembered(100)
def applied(values, function):
    return numpy.asarray([function(v) for v in values])


try:
    applied([1.0], lambda v: v + 1)
    bad.append("a function was taken for an argument")
except (pickle.PicklingError, AttributeError):
    pass

for line in bad:
    print(line)
print(f"bad {len(bad)}")
