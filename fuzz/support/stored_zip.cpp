#include "support/stored_zip.h"

#include <zlib.h>

namespace fuzz_zip {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The fields a local header and a central directory entry share, from the version needed on.
void CommonFields(std::vector<uint8_t>& out, uint32_t crc, uint32_t size, size_t nameLength)
{
    Put16(out, 20);  // version needed
    Put16(out, 0);   // flags
    Put16(out, 0);   // stored
    Put32(out, 0);   // time and date
    Put32(out, crc);
    Put32(out, size);
    Put32(out, size);
    Put16(out, static_cast<uint32_t>(nameLength));
    Put16(out, 0);  // extra field
}

}  // namespace

std::vector<uint8_t> StoredZip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::vector<uint8_t> out, directory;
    for (const auto& [name, bytes] : entries) {
        const auto crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
        const auto size = static_cast<uint32_t>(bytes.size());
        const auto offset = static_cast<uint32_t>(out.size());
        Put32(out, 0x04034B50);
        CommonFields(out, crc, size, name.size());
        out.insert(out.end(), name.begin(), name.end());
        out.insert(out.end(), bytes.begin(), bytes.end());
        Put32(directory, 0x02014B50);
        Put16(directory, 20);  // made by
        CommonFields(directory, crc, size, name.size());
        Put16(directory, 0);  // comment
        Put16(directory, 0);  // disk
        Put16(directory, 0);  // internal attributes
        Put32(directory, 0);  // external attributes
        Put32(directory, offset);
        directory.insert(directory.end(), name.begin(), name.end());
    }
    const auto directoryOffset = static_cast<uint32_t>(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    Put32(out, 0x06054B50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put32(out, static_cast<uint32_t>(directory.size()));
    Put32(out, directoryOffset);
    Put16(out, 0);
    return out;
}

}  // namespace fuzz_zip
