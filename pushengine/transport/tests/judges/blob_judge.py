"""Reads and writes the blob builder's file format on its own, from the format alone.

read FILE: a line "header builder=N custom=N total=N end=N computed=N", then per section
"section id=HEX flags=N total=N declared=N name=NAME fragments=S:Z,S:Z bytes=HEX" (fragments
in writing order; the bytes in start order, inline or in the external file beside FILE, as
hex up to 4096 bytes and as "sha256:HEX" beyond, "-" for a section that only tracks offsets); or "error WHAT" when the file
breaks the format.
sha FILE: the sha256 of a plain file.
write FILE LAYOUT_JSON: writes a file holding the sections the layout describes
({"builder": n, "custom": n, "sections": [{"id": hex, "total": n, "offsets_only": bool,
"pieces": [[start, hex], ...]}]}), pieces in writing order, bytes inline.
"""
import hashlib
import json
import os
import struct
import sys

MAGIC = bytes.fromhex("8118018bbfd840b286804da70e8a352f")
HEADER = struct.Struct("<16sIIIIQIIII")  # 56 bytes
SECTION = struct.Struct("<IIIIIII")  # 28 bytes
FRAGMENT = struct.Struct("<IIII")  # 16 bytes


def read(path):
    data = open(path, "rb").read()
    if len(data) < HEADER.size:
        return {"error": "short"}
    magic, version, flags, builder, custom, written, total, end, first, _ = HEADER.unpack_from(data)
    if magic != MAGIC or version != 1:
        return {"error": "magic"}
    out = {"flags": flags, "builder": builder, "custom": custom, "total": total, "end": end, "sections": []}
    computed = HEADER.size
    position, seen = first, set()
    while position:
        if position in seen or position + SECTION.size > len(data):
            return {"error": "section chain"}
        seen.add(position)
        sflags, stotal, declared, frag, nxt, idsize, namesize = SECTION.unpack_from(data, position)
        at = position + SECTION.size
        sid = data[at:at + idsize]
        at += idsize
        name = ""
        if namesize:
            name = data[at:at + 2 * namesize].decode("utf-16-le")
            at += 2 * (namesize + 1)
        computed += at - position
        offsets_only = bool(sflags & 8 or flags & 1)
        external = None
        if name:
            external = os.path.join(os.path.dirname(path), os.path.basename(name.replace("\\", "/")))
        fragments, chunks = [], []
        fpos = frag
        while fpos:
            if fpos in seen or fpos + FRAGMENT.size > len(data):
                return {"error": "fragment chain"}
            seen.add(fpos)
            start, location, fnext, size = FRAGMENT.unpack_from(data, fpos)
            fragments.append([start, size])
            computed += FRAGMENT.size
            if not offsets_only and not name:
                chunks.append((start, data[fpos + 16:fpos + 16 + size]))
                computed += size
            fpos = fnext
        section = {"id": sid.hex(), "flags": sflags, "total": stotal, "declared": declared, "name": name,
                   "fragments": fragments}
        if not offsets_only:
            if name:
                content = open(external, "rb").read() if os.path.exists(external) else b""
                section["size"] = len(content)
                section["bytes"] = content[:stotal] if stotal != 0xFFFFFFFF else content
            else:
                section["bytes"] = b"".join(c for _, c in sorted(chunks, key=lambda c: c[0]))
        out["sections"].append(section)
        position = nxt
    out["computed_end"] = computed
    return out


def shown(content):
    """Small contents as hex, large ones by their sha256."""
    if content is None:
        return "-"
    return content.hex() if len(content) <= 4096 else "sha256:" + hashlib.sha256(content).hexdigest()


def write(path, layout):
    body = bytearray()
    end = HEADER.size
    first = 0
    previous_section = None
    for s in layout["sections"]:
        sid = bytes.fromhex(s["id"])
        location = end
        flags = 1 | (8 if s.get("offsets_only") else 0)
        header = [flags, s["total"], s["total"], 0, 0, len(sid), 0]
        body += SECTION.pack(*header) + sid
        end += SECTION.size + len(sid)
        if previous_section is None:
            first = location
        else:
            struct.pack_into("<I", body, previous_section - HEADER.size + 16, location)
        previous_section = location
        previous_fragment = None
        for start, hexbytes in s.get("pieces", []):
            piece = bytes.fromhex(hexbytes)
            floc = end
            body += FRAGMENT.pack(start, floc, 0, len(piece))
            end += FRAGMENT.size
            if not s.get("offsets_only"):
                body += piece
                end += len(piece)
            if previous_fragment is None:
                struct.pack_into("<I", body, location - HEADER.size + 12, floc)
            else:
                struct.pack_into("<I", body, previous_fragment - HEADER.size + 8, floc)
            previous_fragment = floc
    header = HEADER.pack(MAGIC, 1, 0, layout.get("builder", 0), layout.get("custom", 0), 0, 0xFFFFFFFF, end, first, 0)
    with open(path, "wb") as f:
        f.write(header + bytes(body))


if __name__ == "__main__":
    if sys.argv[1] == "sha":
        print(hashlib.sha256(open(sys.argv[2], "rb").read()).hexdigest())
    elif sys.argv[1] == "read":
        found = read(sys.argv[2])
        if "error" in found:
            print("error", found["error"])
            sys.exit(0)
        print("header builder=%(builder)d custom=%(custom)d total=%(total)d end=%(end)d computed=%(computed_end)d" % found)
        for s in found["sections"]:
            print("section id=%s flags=%d total=%d declared=%d name=%s fragments=%s bytes=%s" % (
                s["id"], s["flags"], s["total"], s["declared"], os.path.basename(s["name"]) or "-",
                ",".join("%d:%d" % (a, b) for a, b in s["fragments"]) or "-", shown(s.get("bytes"))))
    else:
        write(sys.argv[2], json.loads(sys.argv[3]))
        print(json.dumps({"written": True}))
