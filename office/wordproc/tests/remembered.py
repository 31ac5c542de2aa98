"""Results of the judges' pure coverage functions kept for the arguments they were asked for:
one outline's coverage is asked for again by the verdicts of its filled and outlined twins and
by the tiles of strokes that share sides. A kept result is handed out as a copy, so a caller
that writes into it never changes what the next caller gets."""
import collections
import functools
import pickle
import threading

import numpy


def remembered(limit):
    """Decorates a pure function of numbers, strings, sequences of them and arrays: the results
    of the last `limit` distinct calls are kept and given out again as copies. Two calls are the
    same when their arguments pickle alike, which holds only for the same values of the same
    types (a float's every bit, an array's type, shape and bytes)."""
    def decorate(function):
        kept = collections.OrderedDict()
        lock = threading.Lock()

        @functools.wraps(function)
        def call(*args, **kwargs):
            key = pickle.dumps((args, sorted(kwargs.items())), protocol=pickle.HIGHEST_PROTOCOL)
            with lock:
                if key in kept:
                    kept.move_to_end(key)
                    return numpy.copy(kept[key])
            result = function(*args, **kwargs)
            with lock:
                kept[key] = result
                while len(kept) > limit:
                    kept.popitem(last=False)
            return numpy.copy(result)
        return call
    return decorate
