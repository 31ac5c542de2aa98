"""A small TIFF writer of the tests' own, for what encoders do not write: 2- and 4-bit
grey and palette strips, forged tags, IFD chains that loop or run past the data."""
import struct

import bmp_writer

SHORT, LONG, RATIONAL = 3, 4, 5


def tiff(width, height, bits, samples, photometric, strips, rows_per_strip, extra=(), big_endian=False,
         colormap=None, next_ifd=0, first_ifd=None):
    """One IFD over uncompressed strips (bytes each); `extra` adds (tag, type, values)
    entries. Strips follow the header; the IFD follows them."""
    e = ">" if big_endian else "<"
    out = bytearray((b"MM" if big_endian else b"II") + struct.pack(e + "HI", 42, 0))
    offsets = []
    for s in strips:
        offsets.append(len(out))
        out += s
    entries = [(256, LONG, [width]), (257, LONG, [height]), (258, SHORT, [bits] * samples),
               (259, SHORT, [1]), (262, SHORT, [photometric]), (273, LONG, offsets), (277, SHORT, [samples]),
               (278, LONG, [rows_per_strip]), (279, LONG, [len(s) for s in strips]),
               (282, RATIONAL, [(200, 1)]), (283, RATIONAL, [(150, 1)]), (296, SHORT, [2])]
    if colormap:
        entries.append((320, SHORT, colormap))
    overrides = {tag: (tag, kind, values) for tag, kind, values in extra}
    entries = [overrides.pop(t[0], t) for t in entries] + list(overrides.values())
    entries = [t for t in entries if t[2] is not None]
    entries.sort()
    blobs = bytearray()
    ifd_at = len(out)
    data_at = ifd_at + 2 + 12 * len(entries) + 4
    fields = b""
    for tag, kind, values in entries:
        if kind == RATIONAL:
            raw = b"".join(struct.pack(e + "II", n, d) for n, d in values)
        elif kind == SHORT:
            raw = b"".join(struct.pack(e + "H", v) for v in values)
        else:
            raw = b"".join(struct.pack(e + "I", v) for v in values)
        if len(raw) <= 4:
            field = raw.ljust(4, b"\x00")
        else:
            field = struct.pack(e + "I", data_at + len(blobs))
            blobs += raw
        fields += struct.pack(e + "HHI", tag, kind, len(values)) + field
    out += struct.pack(e + "H", len(entries)) + fields + struct.pack(e + "I", next_ifd) + blobs
    struct.pack_into(e + "I", out, 4, ifd_at if first_ifd is None else first_ifd)
    return bytes(out)


def packed_rows(values, bits):
    """Rows (lists of values) packed at `bits`, each row to whole bytes."""
    return bmp_writer.pack_rows(values, bits, padded=False)
