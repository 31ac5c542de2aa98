"""The binary file journal, from its description alone: a big-endian u32 count, then per
operation a u32 file identifier, a u32 position, a u32 length and that many bytes, applied
in order to the data files (a position past a file's end leaves zero bytes before it).

One command a line on standard input, one JSON answer a line out:
  apply {"files": {"ID": HEX, ...}, "ops": [[ID, POSITION, HEX], ...]}
      -> {"ID": HEX, ...}, the files after the batch
  write PATH {"ops": [...]}   -> "written", the journal of the batch at PATH
  parse PATH                  -> [[ID, POSITION, HEX], ...] or "corrupt"
"""

import json
import struct
import sys


def apply(request):
    files = {key: bytearray.fromhex(value) for key, value in request["files"].items()}
    for file_id, position, data in request["ops"]:
        target = files[str(file_id)]
        data = bytes.fromhex(data)
        if len(target) < position:
            target.extend(bytes(position - len(target)))
        target[position:position + len(data)] = data
    return {key: value.hex() for key, value in files.items()}


def journal_bytes(ops):
    out = struct.pack(">I", len(ops))
    for file_id, position, data in ops:
        data = bytes.fromhex(data)
        out += struct.pack(">III", file_id, position, len(data)) + data
    return out


def parse(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 4:
        return "corrupt"
    (count,), at, ops = struct.unpack_from(">I", data), 4, []
    for _ in range(count):
        if at + 12 > len(data):
            return "corrupt"
        file_id, position, length = struct.unpack_from(">III", data, at)
        at += 12
        if at + length > len(data):
            return "corrupt"
        ops.append([file_id, position, data[at:at + length].hex()])
        at += length
    return ops if at == len(data) else "corrupt"


def main():
    for line in sys.stdin:
        command, _, rest = line.rstrip("\n").partition(" ")
        if command == "apply":
            answer = apply(json.loads(rest))
        elif command == "write":
            path, _, description = rest.partition(" ")
            with open(path, "wb") as f:
                f.write(journal_bytes(json.loads(description)["ops"]))
            answer = "written"
        elif command == "parse":
            answer = parse(rest)
        else:
            answer = "unknown " + command
        print(json.dumps(answer, sort_keys=True))


if __name__ == "__main__":
    main()
