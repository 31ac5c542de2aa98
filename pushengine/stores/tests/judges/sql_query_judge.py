"""Judges the object database's queries two ways: Python's sqlite3 runs the same SQL over the
same file, and a model evaluates the condition over the records themselves with SQL's rules
(NULL is unknown, NOT of unknown is unknown, only true rows are selected, AND binds tighter
than OR in a chain, LIKE folds ASCII letters only and the prefix operator matches anywhere).

Input, one JSON object a line:
  first  {"db": path, "table": name, "records": {rowid: record}}: a record maps decimal key
         ids to an int, a bool, a text, null or a nested record. Answers "ready".
  then   {"sql": where text or "", "params": [...], "tree": node} or the same with
         "chain": [[path, operator, value, logical], ...]. A node is
         {"path": [ids], "op": operator, "value": v} or {"logic": n, "children": [nodes]}.
         Answers "<rowids sqlite3 selects>|<rowids the model selects>", each ascending and
         space-separated, "-" for none.
"""

import json
import sqlite3
import sys

AND, OR, NOT = 1, 2, 3
LE, LT, EQ, NE, GT, GE, PREFIX = range(7)


def ascii_folded(text):
    return "".join(chr(ord(c) + 32) if "A" <= c <= "Z" else c for c in text)


def sql_text(value):
    if isinstance(value, bool):
        return "1" if value else "0"
    return str(value)


def value_at(record, path):
    value = record
    for key in path:
        if not isinstance(value, dict):
            return None
        value = value.get(str(key))
    return None if isinstance(value, dict) else value


def comparison(column, op, given):
    """True, False or None (unknown) for `column <op> given` in SQL."""
    if given is None:
        if op in (EQ, PREFIX):
            return column is None
        if op == NE:
            return column is not None
        return None
    if column is None:
        return None
    if op == PREFIX:
        if isinstance(given, str):
            return ascii_folded(given) in ascii_folded(sql_text(column))
        return ascii_folded(sql_text(column)) == ascii_folded(sql_text(given))
    a, b = column, given
    return {LE: a <= b, LT: a < b, EQ: a == b, NE: a != b, GT: a > b, GE: a >= b}[op]


def all_of(values):
    if False in values:
        return False
    return None if None in values else True


def any_of(values):
    if True in values:
        return True
    return None if None in values else False


def negated(value):
    return None if value is None else not value


def tree_value(node, record):
    """(whether the node gives any SQL text, its value)."""
    if "path" in node:
        return True, comparison(value_at(record, node["path"]), node["op"], node["value"])
    logic = node["logic"]
    if logic > NOT:
        return False, None
    parts = [value for has, value in (tree_value(child, record) for child in node["children"]) if has]
    if not parts:
        return False, None
    if logic == OR:
        return True, any_of(parts)
    if logic == NOT:
        return True, negated(any_of(parts))
    return True, all_of(parts)


def chain_value(chain, record):
    groups, current = [], []
    for path, op, given, logical in chain:
        current.append(comparison(value_at(record, path), op, given))
        if logical != AND:
            groups.append(all_of(current))
            current = []
        if logical == 0:
            break
    return any_of(groups)


def selected(records, case):
    chosen = []
    for rowid, record in records.items():
        if "tree" in case:
            has, value = tree_value(case["tree"], record)
            if not has or value is True:
                chosen.append(rowid)
        elif chain_value(case["chain"], record) is True:
            chosen.append(rowid)
    return sorted(chosen)


def listed(ids):
    return " ".join(str(i) for i in ids) if ids else "-"


def main():
    setup = json.loads(sys.stdin.readline())
    records = {int(rowid): record for rowid, record in setup["records"].items()}
    db = sqlite3.connect("file:" + setup["db"] + "?mode=ro", uri=True)
    print("ready", flush=True)
    for line in sys.stdin:
        case = json.loads(line)
        sql = "SELECT rowid FROM " + setup["table"]
        if case["sql"]:
            sql += " WHERE " + case["sql"]
        from_sqlite = sorted(row[0] for row in db.execute(sql, case["params"]))
        print(listed(from_sqlite) + "|" + listed(selected(records, case)), flush=True)


if __name__ == "__main__":
    main()
