#!/usr/bin/env python3
"""Reads a sync map file (map.bin) from its description alone. Header, 13 bytes big-endian:
version (u8, 0 to 2), valid record count, file size, wasted bytes (u32 each). Records from
offset 13: size (u32, 27 to 10240), status (u8: 1 valid, 0 freed), sync id, item type (u32),
local and remote change counts, status flags (u16), folder sync id, native id length,
change key length (u32), the two byte strings, padding. A valid record holds at least
31 + both lengths, and a change key of one byte or more.

Usage: map_judge.py PATH [--journal JOURNAL MARKER], or map_judge.py --batch with lines of
"PATH JOURNAL MARKER" on standard input (each answer ends with a line "end"). With a journal, a journal left beside
the map (present, its marker gone, its batch whole) is first applied to the map's bytes, as
the next start would replay it; the map is file 1 of the journal. Prints "header V COUNT SIZE WASTED", then a line per record
("valid POS SIZE SYNCID TYPE LCC RCC FLAGS FOLDER NATIVEHEX KEYHEX", "-" for an empty native
id; "freed POS SIZE"), then "ok", or "fault: ..." at the first fault.
"""
import os
import struct
import sys

import journal_judge

MAP_FILE_ID = 1


def judge(data):
    out = []
    if len(data) < 13:
        return out + ["fault: %d bytes, no header" % len(data)]
    version, count, size, wasted = struct.unpack(">BIII", data[:13])
    out.append("header %d %d %d %d" % (version, count, size, wasted))
    if version > 2:
        return out + ["fault: version %d" % version]
    pos, valid, freed = 13, 0, 0
    while pos < len(data):
        if pos + 4 > len(data):
            return out + ["fault: record size cut at %d" % pos]
        (rsize,) = struct.unpack(">I", data[pos:pos + 4])
        if not 27 <= rsize <= 10240:
            return out + ["fault: record size %d at %d" % (rsize, pos)]
        if pos + rsize > len(data):
            return out + ["fault: record at %d runs past the end" % pos]
        record = data[pos:pos + rsize]
        status = record[4]
        if status == 0:
            out.append("freed %d %d" % (pos, rsize))
            freed += rsize
        elif status == 1:
            if rsize < 31:
                return out + ["fault: valid record of %d bytes" % rsize]
            sid, typ, lcc, rcc, flags, folder, n, m = struct.unpack(">IIHHHIII", record[5:31])
            if m == 0 or 31 + n + m > rsize:
                return out + ["fault: lengths %d, %d in a record of %d" % (n, m, rsize)]
            native = record[31:31 + n].hex().upper() or "-"
            key = record[31 + n:31 + n + m].hex().upper()
            out.append("valid %d %d %d %d %d %d %d %d %s %s" % (pos, rsize, sid, typ, lcc, rcc, flags, folder,
                                                             native, key))
            valid += 1
        else:
            return out + ["fault: status %d at %d" % (status, pos)]
        pos += rsize
    if (len(data), valid, freed) != (size, count, wasted):
        return out + ["fault: header says %d/%d/%d, file holds %d/%d/%d" % (size, count, wasted, len(data), valid,
                                                                           freed)]
    return out + ["ok"]


def replayed(data, journal, marker):
    """The map's bytes after the replay of a journal left complete, else as they are."""
    if not os.path.exists(journal) or os.path.exists(marker):
        return data
    ops = journal_judge.parse(journal)
    if ops == "corrupt":
        return data
    files = journal_judge.apply({"files": {str(MAP_FILE_ID): data.hex()},
                                 "ops": [op for op in ops if op[0] == MAP_FILE_ID]})
    return bytes.fromhex(files[str(MAP_FILE_ID)])


def main():
    if sys.argv[1:] == ["--batch"]:
        for line in sys.stdin:
            path, journal, marker = line.split()
            with open(path, "rb") as f:
                print("\n".join(judge(replayed(f.read(), journal, marker)) + ["end"]))
        return
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    if len(sys.argv) == 5 and sys.argv[2] == "--journal":
        data = replayed(data, sys.argv[3], sys.argv[4])
    print("\n".join(judge(data)))


if __name__ == "__main__":
    main()
