// The sync map file's header and records, written here and read back here and by a Python
// reader of the format; every size, status and length the format forbids is refused before a
// byte of the record is trusted.
#include <memory>
#include <string>

#include "port_fixture.h"
#include "python_judge.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/streams.h"
#include "yx/sync/sync_map_file_format.h"

using namespace yx::test;

namespace {

constexpr const char* kMapFile = "/Home/map.bin";

std::string bytesOf(const YxDynamicBufferOutputStream& out)
{
    return std::string(reinterpret_cast<const char*>(out.getBuffer()), out.getLength());
}

struct RecordRow {
    uint32_t syncId, type;
    uint16_t local, remote, flags;
    uint32_t folder;
    std::string native, key;
    bool padded;
};

std::string recordBytes(const RecordRow& row, uint32_t size = 0)
{
    YxDynamicBufferOutputStream out;
    const auto* native = reinterpret_cast<const unsigned char*>(row.native.data());
    const auto* key = reinterpret_cast<const unsigned char*>(row.key.data());
    const uint32_t n = static_cast<uint32_t>(row.native.size()), m = static_cast<uint32_t>(row.key.size());
    if (size == 0)
        size = YxSyncMapRecord::sizeFor(n, m, row.padded);
    EXPECT_EQ(YxSyncMapRecord::write(&out, size, row.syncId, row.type, row.local, row.remote, row.flags, row.folder,
                                     native, n, key, m, true),
              yx::kOk);
    return bytesOf(out);
}

std::string headerBytes(uint32_t count, uint32_t size, uint32_t wasted, uint8_t version = 2)
{
    YxDynamicBufferOutputStream out;
    YxSyncMapFileHeader header;
    header.version = version;
    header.recordCount = count;
    header.fileSize = size;
    header.wastedBytes = wasted;
    EXPECT_EQ(header.write(&out), yx::kOk);
    return bytesOf(out);
}

std::string hexText(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const unsigned char c : bytes)
        text += std::string{digits[c >> 4], digits[c & 15]};
    return bytes.empty() ? "-" : text;
}

class SyncMapFile : public PortTest {
protected:
    std::vector<std::string> judge(const std::string& bytes)
    {
        putHostBytes(kMapFile, bytes);
        return runPython("sync/tests/judges/map_judge.py '" + hostPath(kMapFile) + "'");
    }
    // Reads every record after the header as the manager does.
    static YxResult readAll(const std::string& bytes, std::vector<YxSyncMapRecord>* records)
    {
        YxMemoryBufferInputStream in(reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<uint32_t>(bytes.size()));
        YxSyncMapFileHeader header;
        YxResult result = header.read(&in);
        while (result == yx::kOk) {
            auto record = std::make_unique<YxSyncMapRecord>();
            result = record->read(&in);
            if (result == yx::kOk && records)
                records->push_back(*record);
        }
        return result == yx::kEndOfStream ? yx::kOk : result;
    }
};

TEST_F(SyncMapFile, RecordsWrittenAreTheFormatsByThePythonReader)
{
    const RecordRow rows[] = {
        {0x80000001u, 3, 1, 0, 0x01, 0, "", "k", true},                                // no native id, padded key
        {0x80000002u, 1, 7, 9, 0x24, 0x80000001u, "NATIVE01", "key", true},            // a folder's record
        {0x80000003u, 3, 0xFFFF, 0xFFFF, 0xFFFF, 5, "n", std::string(40, 'K'), true},  // key past the pad
        {42, 3, 0, 0, 0, 0, "unpadded", "kk", false},
    };
    std::string body;
    std::vector<std::string> expected;
    uint32_t position = YxSyncMapFileHeader::kSize;
    for (const RecordRow& row : rows) {
        const std::string record = recordBytes(row);
        expected.push_back("valid " + std::to_string(position) + " " + std::to_string(record.size()) + " " +
                           std::to_string(row.syncId) + " " + std::to_string(row.type) + " " +
                           std::to_string(row.local) + " " + std::to_string(row.remote) + " " +
                           std::to_string(row.flags) + " " + std::to_string(row.folder) + " " + hexText(row.native) +
                           " " + hexText(row.key));
        body += record;
        position += static_cast<uint32_t>(record.size());
    }
    EXPECT_EQ(recordBytes(rows[0]).size(), 31u + 32u);
    EXPECT_EQ(recordBytes(rows[2]).size(), 31u + 1u + 40u);
    // A freed record: its status byte turned to 0.
    std::string freed = recordBytes(rows[1]);
    freed[4] = '\0';
    expected.push_back("freed " + std::to_string(position) + " " + std::to_string(freed.size()));
    body += freed;
    const uint32_t size = YxSyncMapFileHeader::kSize + static_cast<uint32_t>(body.size());
    const std::string file = headerBytes(4, size, static_cast<uint32_t>(freed.size())) + body;
    expected.insert(expected.begin(), "header 2 4 " + std::to_string(size) + " " + std::to_string(freed.size()));
    expected.push_back("ok");
    EXPECT_EQ(judge(file), expected);

    std::vector<YxSyncMapRecord> read;
    ASSERT_EQ(readAll(file, &read), yx::kOk);
    ASSERT_EQ(read.size(), 5u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(read[i].syncId, rows[i].syncId);
        EXPECT_EQ(read[i].statusFlags, rows[i].flags);
        EXPECT_EQ(read[i].folderSyncId, rows[i].folder);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(read[i].nativeId()), read[i].nativeIdLength),
                  rows[i].native);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(read[i].changeKey()), read[i].changeKeyLength),
                  rows[i].key);
    }
    EXPECT_EQ(read[4].status, YxSyncMapRecord::kFreed);
    // A fresh map is the header alone.
    EXPECT_EQ(judge(headerBytes(0, 13, 0)), (std::vector<std::string>{"header 2 0 13 0", "ok"}));
    EXPECT_EQ(headerBytes(0, 13, 0), std::string("\x02\0\0\0\0\0\0\0\x0d\0\0\0\0", 13));
}

// Each damaged record, told apart by both readers; the sizes at the bounds are accepted.
TEST_F(SyncMapFile, ASizeStatusOrLengthTheFormatForbidsIsCorrupt)
{
    const auto withInt = [](std::string record, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            record[at + i] = static_cast<char>(value >> (24 - 8 * i));
        return record;
    };
    const auto freedOfSize = [](uint32_t size) {
        std::string record(size, '\0');
        for (int i = 0; i < 4; ++i)
            record[i] = static_cast<char>(size >> (24 - 8 * i));
        return record;
    };
    const std::string sound = recordBytes({7, 3, 0, 0, 1, 0, "id", "key", true});
    const std::string big = recordBytes({8, 3, 0, 0, 1, 0, "", std::string(10240 - 31, 'k'), false});
    const struct {
        const char* name;
        std::string record;
        bool freed, corrupt;
    } rows[] = {
        {"size 26", freedOfSize(26), true, true},
        {"size 27", freedOfSize(27), true, false},
        {"size 10,240", big, false, false},
        {"size 10,241", withInt(big + "x", 0, 10241), false, true},
        {"status 2",
         [&] {
             std::string r = sound;
             r[4] = 2;
             return r;
         }(),
         false, true},
        {"change key length 0", withInt(sound, 27, 0), false, true},
        {"native id past the record", withInt(sound, 23, 200), false, true},
        // 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, which a summed check would let through.
        {"lengths wrapping 32 bits", withInt(withInt(sound, 23, 0xFFFFFFF0u), 27, 0x20), false, true},
        {"valid record of 27 bytes",
         [] {
             std::string r(27, '\0');
             r[3] = 27;
             r[4] = 1;
             return r;
         }(),
         false, true},
        {"cut short", sound.substr(0, sound.size() - 1), false, true},
    };
    for (const auto& row : rows) {
        const uint32_t size = 13 + static_cast<uint32_t>(row.record.size());
        const std::string file =
            headerBytes(row.freed ? 0 : 1, size, row.freed ? static_cast<uint32_t>(row.record.size()) : 0) + row.record;
        EXPECT_EQ(readAll(file, nullptr), row.corrupt ? yx::kPersistenceCorrupted : yx::kOk) << row.name;
        const std::vector<std::string> judged = judge(file);
        ASSERT_FALSE(judged.empty()) << row.name;
        EXPECT_EQ(judged.back().rfind("fault:", 0) == 0, row.corrupt) << row.name << ": " << judged.back();
    }
    EXPECT_EQ(readAll(headerBytes(0, 13, 0, 3), nullptr), yx::kPersistenceCorrupted);
    EXPECT_EQ(readAll(headerBytes(0, 13, 0).substr(0, 12), nullptr), yx::kPersistenceCorrupted);
    // A record cannot be written past the largest size, nor without a change key.
    YxDynamicBufferOutputStream out;
    EXPECT_EQ(YxSyncMapRecord::sizeFor(0, 10240 - 30, false), 0u);
    EXPECT_EQ(YxSyncMapRecord::write(&out, 40, 1, 3, 0, 0, 0, 0, nullptr, 0, nullptr, 0, true), yx::kInvalidParameter);
}

}  // namespace
