"""Judges a zip file with Python's zipfile alone: every entry's CRC, and the fields the
engine promises. Prints one line per entry: name, SHA-256 of its bytes, method, flags, the
extended timestamp flags in the local and central extra fields (or -), the Unix mode and the
MS-DOS date and time (YYYY-MM-DD HH:MM:SS);
"damaged" and exit 1 when zipfile cannot read it. With --each PATH..., the same for each
file, each after a line "archive" (and exit 0: the lines tell); with --hash, the SHA-256 of each file named;
with --make-many PATH N [NAME], an archive of N small entries (all named NAME)."""
import hashlib
import struct
import sys
import warnings
import zipfile


def timestamp_flags(extra):
    at = 0
    while at + 4 <= len(extra):
        tag, size = struct.unpack_from("<HH", extra, at)
        if tag == 0x5455 and size >= 1:
            return str(extra[at + 4])
        at += 4 + size
    return "-"


def local_extra(raw, info):
    raw.seek(info.header_offset)
    header = raw.read(30)
    name_length, extra_length = struct.unpack_from("<HH", header, 26)
    raw.seek(info.header_offset + 30 + name_length)
    return raw.read(extra_length)


def main(path):
    try:
        with zipfile.ZipFile(path) as archive, open(path, "rb") as raw:
            if archive.testzip() is not None:
                raise zipfile.BadZipFile("bad CRC")
            for info in archive.infolist():
                data = archive.read(info)
                print("\t".join([info.filename, hashlib.sha256(data).hexdigest(), str(info.compress_type),
                                 str(info.flag_bits), timestamp_flags(local_extra(raw, info)),
                                 timestamp_flags(info.extra), oct(info.external_attr >> 16),
                                 "%04d-%02d-%02d %02d:%02d:%02d" % info.date_time]))
    except (zipfile.BadZipFile, OSError, EOFError) as error:
        print("damaged", error)
        return 1
    return 0


def hashes(paths):
    for path in paths:
        with open(path, "rb") as file:
            print(hashlib.sha256(file.read()).hexdigest())
    return 0


def make_many(path, count, name=None):
    """An archive of count small entries, each named name or numbered."""
    warnings.simplefilter("ignore")  # the same name again is what is asked for
    with zipfile.ZipFile(path, "w") as archive:
        for i in range(int(count)):
            entry = name or "entry-%04d-%s.log" % (i, "x" * 20)
            archive.writestr(entry, "line %d\r\n" % i)
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "--make-many":
        sys.exit(make_many(*sys.argv[2:5]))
    if sys.argv[1] == "--hash":
        sys.exit(hashes(sys.argv[2:]))
    if sys.argv[1] == "--each":
        for each in sys.argv[2:]:
            print("archive")
            main(each)
        sys.exit(0)
    sys.exit(main(sys.argv[1]))
