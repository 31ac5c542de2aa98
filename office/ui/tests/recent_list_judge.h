// Python's reading of the recent-file list, shared by the tests that judge the list's file.
#pragma once

// Python's reading: the header, then one line per record in storage order.
inline constexpr const char* kRecentListJudge = R"(
import struct, sys
data = open(sys.argv[1], 'rb').read()
count, version, reserved = struct.unpack_from('<BBH', data, 0)
print(count, version, reserved, len(data))
for k in range(count):
    order, path, zoom, x, y, page, spare = struct.unpack_from('<i1024siiiii', data, 4 + 1048 * k)
    name, _, rest = path.partition(b'\0')
    assert rest.strip(b'\0') == b'', 'bytes after the path'
    print(order, name.decode(), zoom, x, y, page, spare)
)";
