#!/usr/bin/env python3
"""Judges a saved PowerPoint 97 file from the record layouts alone, with python3-olefile.

Prints one line "streams NAME|NAME..." (the compound file's streams, sorted), then one line
a fault, then "persist N slides S notes T" (the persist objects and the slides and notes
pages the lists name). A fault is anything a reader would stumble on: a stream missing, a
record passing its container, a container whose children do not fill it exactly, a user
edit or persist directory not where the current user and the user edit say, a persist
offset that is not the start of a top-level record of the type the document's lists give
it, a user-edit chain that loops.

Usage: ppt_saved_judge.py FILE
       ppt_saved_judge.py FOLDER [NAME:N...]

Given a FOLDER, each NAME.ppt in it is judged so, and by LibreOffice's NAME.pdf of it
against the source's NAME.raw-N.txt (pdftotext -raw of LibreOffice's PDF of the source, one
a slide): as many slides, and each slide's text (blanks folded) at difflib's ratio 0.98 or
more. Slides given as NAME:N are known to fail. Exit 0 when all pass.
"""
import difflib
import os
import struct
import sys

import olefile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "pptx", "tests"))

from presentation_judging import files_named, folder_judge_main  # noqa: E402

DOCUMENT = 1000
DOCUMENT_ATOM = 1001
SLIDE = 1006
NOTES = 1008
SLIDE_PERSIST_ATOM = 1011
MAIN_MASTER = 1016
HANDOUT = 4041
SLIDE_LIST_WITH_TEXT = 4080
USER_EDIT_ATOM = 4085
CURRENT_USER_ATOM = 4086
PERSIST_DIRECTORY_ATOM = 6002
# The persist object types of the slide lists by instance: slides, masters (a title master
# is a slide container), notes pages.
LIST_TYPES = {0: {SLIDE}, 1: {MAIN_MASTER, SLIDE}, 2: {NOTES}}


def header(data, at):
    """(version, instance, type, length) of the record at `at`, or None past the end."""
    if at + 8 > len(data):
        return None
    first, kind, length = struct.unpack_from("<HHI", data, at)
    return first & 0xF, first >> 4, kind, length


def walk(data, start, end, faults, depth=0):
    """The records from `start` to `end`: (offset, version, instance, type, length), the
    containers entered; a record passing its container or a container not filled exactly is
    a fault."""
    records = []
    at = start
    while at < end:
        head = header(data, at)
        if head is None or at + 8 > end:
            faults.append("record at %d: a header cut by its container's end at %d" % (at, end))
            return records
        version, instance, kind, length = head
        if at + 8 + length > end:
            faults.append("record %d at %d: its %d bytes pass its container's end at %d" % (kind, at, length, end))
            return records
        records.append((at, version, instance, kind, length, depth))
        if version == 0xF:
            records.extend(walk(data, at + 8, at + 8 + length, faults, depth + 1))
        at += 8 + length
    return records


def persist_directory(data, user_edit_offset, faults):
    """Persist id to offset over the user-edit chain, the newest entry first; the document's
    persist id of the newest edit."""
    offsets = {}
    document_id = None
    seen = set()
    at = user_edit_offset
    while at != 0:
        if at in seen:
            faults.append("the user-edit chain comes back to %d" % at)
            break
        seen.add(at)
        head = header(data, at)
        if head is None or head[2] != USER_EDIT_ATOM or head[3] < 28:
            faults.append("no user edit at %d" % at)
            break
        previous, directory_at, document = struct.unpack_from("<III", data, at + 16)
        if document_id is None:
            document_id = document
        head = header(data, directory_at)
        if head is None or head[2] != PERSIST_DIRECTORY_ATOM:
            faults.append("no persist directory at %d" % directory_at)
            break
        pos, end = directory_at + 8, directory_at + 8 + head[3]
        while pos + 4 <= end:
            word = struct.unpack_from("<I", data, pos)[0]
            first, count = word & 0xFFFFF, word >> 20
            pos += 4
            if pos + 4 * count > end:
                faults.append("a persist directory group passes its atom at %d" % directory_at)
                break
            for i in range(count):
                offsets.setdefault(first + i, struct.unpack_from("<I", data, pos + 4 * i)[0])
            pos += 4 * count
        at = previous
    return offsets, document_id


def expected_types(records, data, document_id, listed):
    """Persist id to the record types the document container's lists allow it; `listed`
    counts the atoms of each list by instance."""
    wanted = {document_id: {DOCUMENT}}
    current_list = None
    for at, version, instance, kind, length, depth in records:
        if kind == SLIDE_LIST_WITH_TEXT:
            current_list = instance
        elif kind == SLIDE_PERSIST_ATOM and current_list in LIST_TYPES and length >= 4:
            wanted[struct.unpack_from("<I", data, at + 8)[0]] = LIST_TYPES[current_list]
            listed[current_list] = listed.get(current_list, 0) + 1
        elif kind == DOCUMENT_ATOM and length >= 32:
            notes_master, handout = struct.unpack_from("<II", data, at + 8 + 24)
            if notes_master:
                wanted[notes_master] = {NOTES}
            if handout:
                wanted[handout] = {HANDOUT}
    return wanted


def judge_file(path):
    lines = []
    faults = []
    ole = olefile.OleFileIO(path)
    streams = sorted("/".join(entry) for entry in ole.listdir())
    shown = [name.encode("unicode_escape").decode("ascii") for name in streams]
    lines.append("streams " + "|".join(shown))
    if "Current User" not in streams or "PowerPoint Document" not in streams:
        return lines + ["no Current User or PowerPoint Document"]
    user = ole.openstream("Current User").read()
    data = ole.openstream("PowerPoint Document").read()
    head = header(user, 0)
    if head is None or head[2] != CURRENT_USER_ATOM or len(user) < 20:
        return lines + ["no current user atom"]
    current_edit = struct.unpack_from("<I", user, 16)[0]
    top = walk(data, 0, len(data), faults)
    starts = {at: kind for at, version, instance, kind, length, depth in top if depth == 0}
    if starts.get(current_edit) != USER_EDIT_ATOM:
        faults.append("the current edit %d is no top-level user edit" % current_edit)
    offsets, document_id = persist_directory(data, current_edit, faults)
    listed = {}
    wanted = expected_types(top, data, document_id, listed)
    for persist_id, offset in sorted(offsets.items()):
        kind = starts.get(offset)
        if kind is None:
            faults.append("persist %d at %d: no top-level record starts there" % (persist_id, offset))
        elif persist_id in wanted and kind not in wanted[persist_id]:
            faults.append("persist %d at %d: record %d, not %s" % (persist_id, offset, kind, sorted(wanted[persist_id])))
    for persist_id in sorted(set(wanted) - set(offsets)):
        faults.append("persist %d is named but not in the directory" % persist_id)
    lines.extend(faults)
    lines.append("persist %d slides %d notes %d" % (len(offsets), listed.get(0, 0), listed.get(2, 0)))
    return lines


def judge(folder, name, verdicts):
    """A saved NAME.ppt of `folder`: its records, then its slides' text in LibreOffice's PDF
    of it against the source's."""
    # The PPTX save's judge reads the texts the same way.
    from pptx_saved_judge import folded, saved_texts, source_texts

    lines = judge_file(os.path.join(folder, name + ".ppt"))
    for fault in lines[1:-1]:
        verdicts.presentation(name, fault)
    pdf = os.path.join(folder, name + ".pdf")
    if not os.path.exists(pdf):
        verdicts.presentation(name, "LibreOffice made no PDF of the saved file")
        return
    theirs, ours = source_texts(folder, name), saved_texts(pdf)
    if len(ours) != len(theirs):
        verdicts.presentation(name, "%d slides saved, the source %d" % (len(ours), len(theirs)))
    for number, (a, b) in enumerate(zip(theirs, ours), 1):
        ratio = difflib.SequenceMatcher(None, folded(a), folded(b)).ratio()
        text = [] if ratio >= 0.98 else ["ratio %.3f\n  source: %r\n  saved:  %r" % (ratio, folded(a), folded(b))]
        verdicts.slide(name, number, text)


if __name__ == "__main__":
    if len(sys.argv) == 2 and os.path.isfile(sys.argv[1]):
        print("\n".join(judge_file(sys.argv[1])))
        sys.exit(0)
    sys.exit(folder_judge_main("ppt_saved_judge.py", __doc__, judge, files_named(".ppt")))
