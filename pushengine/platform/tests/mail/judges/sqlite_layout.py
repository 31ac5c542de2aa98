"""Prints what an SQLite file holds, as Python's sqlite3 reads it, one line each:

    integrity ok
    table NAME: COLUMN TYPE[ pk][ autoincrement], ...
    index NAME on TABLE (COLUMN ASC|DESC, ...)

tables and indexes in name order, SQLite's own left out; or, with --rows TABLE ORDER, the
table's rows ordered by ORDER, fields joined by "|"; or, with --state FILE..., every row of
every table of each file, a file without tables (or none at all) printing nothing but a
failed integrity check. A file whose journal tells of a write cut short is rolled back first,
as SQLite does on opening.
"""
import os
import sqlite3
import sys


def layout(db):
    lines = ["integrity " + db.execute("PRAGMA integrity_check").fetchone()[0]]
    master = db.execute(
        "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY type DESC, name"
    ).fetchall()
    for kind, name, table, sql in master:
        if kind == "table":
            columns = []
            for _, column, ctype, _, _, pk in db.execute(f'PRAGMA table_info("{name}")'):
                text = f"{column} {ctype}"
                if pk:
                    text += " pk"
                    if "AUTOINCREMENT" in sql.upper():
                        text += " autoincrement"
                columns.append(text)
            lines.append(f"table {name}: " + ", ".join(columns))
        elif kind == "index":
            keys = [
                f"{column} {'DESC' if desc else 'ASC'}"
                for _, _, column, desc, _, key in db.execute(f'PRAGMA index_xinfo("{name}")')
                if key
            ]
            lines.append(f"index {name} on {table} (" + ", ".join(keys) + ")")
    return lines


def rows(db, table, order):
    return ["|".join("" if v is None else str(v) for v in row)
            for row in db.execute(f'SELECT * FROM "{table}" ORDER BY {order}')]


def state(paths):
    lines = []
    for path in paths:
        if not os.path.exists(path):
            continue
        db = sqlite3.connect(path)
        integrity = db.execute("PRAGMA integrity_check").fetchone()[0]
        if integrity != "ok":
            lines.append(f"{os.path.basename(path)}: integrity {integrity}")
        tables = [name for (name,) in db.execute(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name")]
        for table in tables:
            lines.append(f"{table}:")
            lines += ["  " + row for row in rows(db, table, "rowid")]
        db.close()
    return lines


def main():
    if sys.argv[1] == "--state":
        print("\n".join(state(sys.argv[2:])))
        return
    path = sys.argv[1]
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    lines = rows(db, sys.argv[3], sys.argv[4]) if sys.argv[2:3] == ["--rows"] else layout(db)
    print("\n".join(lines))


if __name__ == "__main__":
    main()
