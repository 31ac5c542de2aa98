"""A model of the stores' query conditions, written from their rules alone.

Reads lines of hexadecimal text on stdin, each the binary form of one case (decoded by the
relay's yxwire.py), and prints one line per case: the ids (key 0x100C01 of each record) the
case keeps, in order, separated by spaces ("-" for none).

A case is a list [kind, records, condition, sort key, ascending, start, limit]:
  kind 0  a chain: condition is a list of elements [path, operator, value, logical]
          (path a list of Ints); the records pass the chain, are ordered by the sort key's
          top-level value with the ordered insert of the engine's lists, then paged.
  kind 1  a tree: condition is a node, a leaf [0, path, operator, value] or a group
          [1, logical, [children]]; the records the tree accepts, in record order.
  kind 2  a chain turned into a tree by left-to-right grouping; the records that tree
          accepts, in record order.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tools", "yxrelay"))

from yxrelay import yxwire  # noqa: E402

SYNC_ID = 0x100C01
AND, OR, NOT = 1, 2, 3
PREFIX = 6


def value_type(v):
    """The engine's type of a decoded value, as its comparison sees types."""
    if v is None:
        return "null"
    if isinstance(v, bool):
        return "bool"
    if isinstance(v, str):
        return "text"
    if isinstance(v, (bytes, bytearray)):
        return "bytes"
    return type(v).__name__


def sign(x):
    return (x > 0) - (x < 0)


def units(text):
    data = text.encode("utf-16-le", "surrogatepass")
    return [data[i] | data[i + 1] << 8 for i in range(0, len(data), 2)]


def fold(unit):
    return unit + 32 if 0x41 <= unit <= 0x5A else unit


def engine_compare(a, b):
    """a.compare(b) of the engine's values: a null is equal only to a null and above the
    rest from its own side; values of other types are unequal (1); scalars by value,
    texts by their UTF-16 units; lists and maps are equal or not (0 or 1)."""
    if a is None:
        return 0 if b is None else 1
    if value_type(a) != value_type(b):
        return 1
    if isinstance(a, bool):
        return 0 if a == b else (1 if a else -1)
    if isinstance(a, (yxwire.Short, yxwire.Int, yxwire.Long)):
        return sign(a.value - b.value)
    if isinstance(a, str):
        ua, ub = units(a), units(b)
        for x, y in zip(ua, ub):
            if x != y:
                return -1 if x < y else 1
        return sign(len(ua) - len(ub))
    return 0 if yxwire.same_value(a, b) else 1


def compare_ignoring_case(a, b):
    """Up to the first unequal folded unit or the end of both (as a terminated text)."""
    ua, ub = units(a) + [0], units(b) + [0]
    for x, y in zip(ua, ub):
        fx, fy = fold(x), fold(y)
        if fx != fy or fx == 0:
            return fx - fy
    return 0


def satisfies(op, item, given):
    if op > PREFIX:
        return False
    if isinstance(item, str) and isinstance(given, str):
        ui, ug = units(item), units(given)
        if op == PREFIX and ug and len(ug) <= len(ui) and [fold(u) for u in ui[:len(ug)]] == [fold(u) for u in ug]:
            c = 0
        else:
            c = compare_ignoring_case(item, given)
    else:
        c = engine_compare(item, given)
    return {0: c <= 0, 1: c < 0, 2: c == 0, 3: c != 0, 4: c > 0, 5: c >= 0, 6: c == 0}[op]


def extract(value, path):
    for key in path:
        if isinstance(value, list):
            value = value[key] if key < len(value) else None
        elif isinstance(value, yxwire.IntMap):
            value = lookup(value, key)
        else:
            return None
    return value


def lookup(mapping, key):
    for k, v in mapping.entries:
        if k == key:
            return v
    return None


def ints(path):
    return [p.value & 0xFFFFFFFF for p in path]


def chain_accepts(chain, item):
    previous = 0
    for path, op, given, logical in chain:
        r = satisfies(op.value, extract(item, ints(path)), given)
        own = logical.value
        if (previous == AND or own == AND) and not r:
            return False
        if (previous == OR or own == OR) and r:
            return True
        if own == 0:
            return r
        previous = own
    raise ValueError("chain without an end")


def tree_accepts(node, item):
    if node[0].value == 0:
        _, path, op, given = node
        return satisfies(op.value, extract(item, ints(path)), given)
    _, logical, children = node
    results = (tree_accepts(child, item) for child in children)
    kind = logical.value
    if kind in (0, AND):
        return all(results)
    if kind == OR:
        return any(results) or not children
    if kind == NOT:
        return not any(results)
    return True


def tree_of_chain(chain):
    """Left-to-right grouping: a new group whenever an element's operator changes."""
    group = [yxwire.Int(1), chain[0][3], []]
    for path, op, given, logical in chain:
        group[2].append([yxwire.Int(0), path, op, given])
        if logical.value == 0:
            return group
        if logical.value != group[1].value:
            group = [yxwire.Int(1), logical, [group]]
    raise ValueError("chain without an end")


def sorted_index(values, obj, ascending):
    """The engine's ordered insert: ends first, then a binary search that stops at an equal."""
    def order(element):
        c = engine_compare(obj, element)
        return c if ascending else -sign(c)
    if not values:
        return 0
    if order(values[-1]) > 0:
        return len(values)
    if order(values[0]) <= 0:
        return 0
    lo, hi = 0, len(values) - 1
    while lo < hi:
        mid = (lo + hi) // 2
        c = order(values[mid])
        if c == 0:
            return mid
        if c < 0:
            hi = mid
        else:
            lo = mid + 1
    return lo


def query(records, chain, sort_key, ascending, start, limit):
    ids = [lookup(r, SYNC_ID).value for r in records]
    if chain or sort_key:
        values, kept = [], []
        for record, ident in zip(records, ids):
            if chain and not chain_accepts(chain, record):
                continue
            value = lookup(record, sort_key) if sort_key else None
            at = sorted_index(values, value, ascending)
            values.insert(at, value)
            kept.insert(at, ident)
        ids = kept
    ids = ids[start:] if start > 0 else ids
    return ids[:limit] if limit > 0 else ids


def answer(case):
    kind, records, condition, sort_key, ascending, start, limit = case
    if kind.value == 0:
        return query(records, condition, sort_key.value, ascending, start.value, limit.value)
    tree = condition if kind.value == 1 else tree_of_chain(condition)
    return [lookup(r, SYNC_ID).value for r in records if tree_accepts(tree, r)]


def main():
    for line in sys.stdin:
        case, _ = yxwire.decode(bytes.fromhex(line.strip()))
        kept = answer(case)
        print(" ".join(str(i) for i in kept) if kept else "-")


if __name__ == "__main__":
    main()
