#!/usr/bin/env python3
"""Seeds of the contact_search harness: the directory's records as the relay's directory
writes them (tools/yxrelay/yxrelay/yxgal.py): searches with and without a password, a
details request, a search's answer with results, a details answer, an error answer.
Usage: contact_search_seeds.py CORPUS_DIR"""
import os
import sys

top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(top, "tools", "yxrelay"))
from yxrelay import yxgal as g  # noqa: E402
from yxrelay import yxwire as w  # noqa: E402


def people(count):
    return [g.contact_of({"id": "id-%d" % i, "name": "Lee \u00e9 %d" % i, "tel": "+49 %d" % i,
                          "email": "p%d@acme.test" % i}) for i in range(count)]


def search(password):
    fields = w.IntMap([(k, w.Int(0)) for k in (0x102001, 0x102004, 0x102005)])
    entries = [(g.KEY_SEARCH_STRING, "lee"), (g.KEY_SEARCH_FIELDS, w.IntMap([(5, [w.IntMap([]), "lee@"])])),
               (g.KEY_RESULT_FIELDS, fields), (g.KEY_RESULT_COUNT, w.Int(20)), (g.KEY_START_INDEX, w.Int(0)),
               (g.KEY_PERSONAL, True)]
    if password:
        entries.append((g.KEY_PASSWORD, password))
    return w.IntMap(entries)


SEEDS = {
    "search.bin": search(None),
    "search_password.bin": search("S3cret-pw"),
    "details_request.bin": w.IntMap([(g.KEY_OBJECT_IDS, [b"id-1", b"id-2"]), (g.KEY_PASSWORD, "pw")]),
    "found.bin": w.IntMap([(g.KEY_RESULTS, people(5)), (g.KEY_TOTAL, w.Int(5)), (g.KEY_START, w.Int(0))]),
    "details.bin": w.IntMap([(g.KEY_DETAILS, people(2))]),
    "refused.bin": w.IntMap([(g.KEY_ERROR, w.Error(300, 0xC0010004, "refused", None))]),
}


def main():
    folder = os.path.join(sys.argv[1], "contact_search")
    os.makedirs(folder, exist_ok=True)
    for name, record in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(w.encode(record))


if __name__ == "__main__":
    main()
