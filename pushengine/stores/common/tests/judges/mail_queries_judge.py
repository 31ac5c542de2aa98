"""The mailbox queries of the mail sync database, written by hand over its file.

usage: mail_queries_judge.py MAILDB QUERY...

Each QUERY prints one line, the answer of the same question asked of the engine:
  list:FOLDER:ACCOUNT        ids of the folder's messages of the account, oldest first
  search:ACCOUNT:TEXT        ids of the account's messages whose subject, sender address or
                             name, To or Cc text holds TEXT (any case), newest first
  senders:ACCOUNTS:FOLDERS   distinct "address|name" of the senders, by name ("," lists)
  count:ACCOUNTS:FOLDERS:ADDRESS   "total unread" of the messages from that address
  page:FOLDER:ACCOUNT:START:COUNT  ids START to START + COUNT of the list, newest first
The record ids are the row ids plus the store's base 0x100000.
"""

import sqlite3
import sys

BASE = 0x100000
SUBJECT, DELIVERY, UNREAD, SENDER = 0x101801, 0x101803, 0x101804, 0x101805
ADDRESS, NAME = 0x101814, 0x101815
PARENT, ACCOUNT, TO_TEXT, CC_TEXT = 0x1078C8, 0x1078C9, 0x1078CB, 0x1078CC


def column(*ids):
    return "key_" + "_".join(str(i) for i in ids)


def numbers(text):
    return [int(part) for part in text.split(",") if part]


def scope(accounts, folders):
    where, parameters = [], []
    if accounts:
        where.append("(" + " OR ".join(f"{column(ACCOUNT)} = ?" for _ in accounts) + ")")
        parameters += accounts
    if folders:
        where.append("(" + " OR ".join(f"{column(PARENT)} = ?" for _ in folders) + ")")
        parameters += folders
    return (" WHERE " + " AND ".join(where)) if where else "", parameters


def ids(rows):
    return " ".join(str(row[0] + BASE) for row in rows)


def answer(db, query):
    kind, *args = query.split(":")
    if kind == "list":
        rows = db.execute(f"SELECT rowid FROM maildb_table0 WHERE {column(PARENT)} = ? AND {column(ACCOUNT)} = ? "
                          f"ORDER BY {column(DELIVERY)} ASC", (int(args[0]), int(args[1]))).fetchall()
        return ids(rows)
    if kind == "page":
        folder, account, start, count = (int(a) for a in args)
        rows = db.execute(f"SELECT rowid FROM maildb_table0 WHERE {column(PARENT)} = ? AND {column(ACCOUNT)} = ? "
                          f"ORDER BY {column(DELIVERY)} DESC LIMIT ? OFFSET ?",
                          (folder, account, count, start)).fetchall()
        return ids(rows)
    if kind == "search":
        account, text = int(args[0]), args[1].lower()
        rows = db.execute(f"SELECT rowid, {column(SUBJECT)}, {column(SENDER, ADDRESS)}, {column(SENDER, NAME)}, "
                          f"{column(TO_TEXT)}, {column(CC_TEXT)} FROM maildb_table0 WHERE {column(ACCOUNT)} = ? "
                          f"ORDER BY {column(DELIVERY)} DESC", (account,)).fetchall()
        return ids(row for row in rows if any(text in (field or "").lower() for field in row[1:]))
    if kind == "senders":
        where, parameters = scope(numbers(args[0]), numbers(args[1]))
        rows = db.execute(f"SELECT DISTINCT {column(SENDER, ADDRESS)}, {column(SENDER, NAME)} FROM maildb_table0"
                          f"{where} ORDER BY {column(SENDER, NAME)} ASC", parameters).fetchall()
        return ";".join(f"{a}|{n}" for a, n in rows)
    if kind == "count":
        where, parameters = scope(numbers(args[0]), numbers(args[1]))
        where += (" AND " if where else " WHERE ") + f"{column(SENDER, ADDRESS)} = ?"
        rows = db.execute(f"SELECT {column(UNREAD)} FROM maildb_table0{where}", parameters + [args[2]]).fetchall()
        return f"{len(rows)} {sum(1 for (unread,) in rows if unread)}"
    raise SystemExit(f"mail_queries_judge.py: unknown query {query!r}")


def main():
    if len(sys.argv) < 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip(), file=sys.stderr if len(sys.argv) < 3 else sys.stdout)
        return 0 if len(sys.argv) >= 2 else 2
    db = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True)
    for query in sys.argv[2:]:
        print(answer(db, query))
    return 0


if __name__ == "__main__":
    sys.exit(main())
