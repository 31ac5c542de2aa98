#include "yx/sync/sync_map_file_format.h"

#include <cstring>
#include <initializer_list>

#include "yx/base/logger.h"
#include "yx/base/streams.h"

namespace {

YxLogger* mapFormatLog() { return YxLogger::getLogger("sync.itemmanager"); }

uint32_t bigEndian32(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
}

uint16_t bigEndian16(const unsigned char* bytes) { return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]); }

// The whole count, or "Persistence corrupted" when the stream ends first.
YxResult readExactly(YxInputStream* in, unsigned char* buffer, uint32_t count, uint32_t* got)
{
    *got = 0;
    while (*got < count) {
        uint32_t now = 0;
        const YxResult result = in->read(buffer + *got, count - *got, &now);
        if (yx::failed(result))
            return result;
        if (now == 0)
            return yx::kPersistenceCorrupted;
        *got += now;
    }
    return yx::kOk;
}

}  // namespace

YxResult YxSyncMapFileHeader::write(YxOutputStream* out) const
{
    const YxResult result = out->writeByte(version);
    return yx::succeeded(result) ? writeCounts(out) : result;
}

YxResult YxSyncMapFileHeader::writeCounts(YxOutputStream* out) const
{
    YxResult result = out->writeInt(recordCount);
    if (yx::succeeded(result))
        result = out->writeInt(fileSize);
    if (yx::succeeded(result))
        result = out->writeInt(wastedBytes);
    return result;
}

YxResult YxSyncMapFileHeader::read(YxInputStream* in)
{
    unsigned char bytes[kSize];
    uint32_t got = 0;
    const YxResult result = readExactly(in, bytes, kSize, &got);
    if (result != yx::kOk)
        return yx::failed(result) && result != yx::kPersistenceCorrupted ? result : yx::kPersistenceCorrupted;
    version = bytes[0];
    recordCount = bigEndian32(bytes + 1);
    fileSize = bigEndian32(bytes + 5);
    wastedBytes = bigEndian32(bytes + 9);
    if (version > kVersion) {
        if (YxLogger* log = mapFormatLog())
            log->error("Invalid map file version: %d", version);
        return yx::kPersistenceCorrupted;
    }
    return yx::kOk;
}

uint32_t YxSyncMapRecord::sizeFor(uint32_t nativeIdLength, uint32_t changeKeyLength, bool padded)
{
    const uint64_t keyArea = padded && changeKeyLength < kPaddedChangeKey ? kPaddedChangeKey : changeKeyLength;
    const uint64_t size = uint64_t{kFixedSize} + nativeIdLength + keyArea;
    return size > kMaxSize ? 0 : static_cast<uint32_t>(size);
}

YxResult YxSyncMapRecord::write(YxOutputStream* out, uint32_t recordSize, uint32_t syncId, uint32_t itemType,
                                uint16_t localChangeCount, uint16_t remoteChangeCount, uint16_t statusFlags,
                                uint32_t folderSyncId, const unsigned char* nativeId, uint32_t nativeIdLength,
                                const unsigned char* changeKey, uint32_t changeKeyLength, bool zeroPadding)
{
    const uint64_t content = uint64_t{kFixedSize} + nativeIdLength + changeKeyLength;
    if (changeKeyLength == 0 || content > recordSize || recordSize > kMaxSize)
        return yx::kInvalidParameter;
    YxResult result = out->writeInt(recordSize);
    if (yx::succeeded(result))
        result = out->writeByte(kValid);
    for (const uint32_t field : {syncId, itemType})
        if (yx::succeeded(result))
            result = out->writeInt(field);
    for (const uint16_t field : {localChangeCount, remoteChangeCount, statusFlags})
        if (yx::succeeded(result))
            result = out->writeShort(field);
    for (const uint32_t field : {folderSyncId, nativeIdLength, changeKeyLength})
        if (yx::succeeded(result))
            result = out->writeInt(field);
    if (yx::succeeded(result) && nativeIdLength > 0)
        result = out->write(nativeId, nativeIdLength);
    if (yx::succeeded(result))
        result = out->write(changeKey, changeKeyLength);
    static const unsigned char zeros[kPaddedChangeKey] = {};
    for (uint64_t left = recordSize - content; zeroPadding && left > 0 && yx::succeeded(result);) {
        const auto now = static_cast<uint32_t>(left < sizeof zeros ? left : sizeof zeros);
        result = out->write(zeros, now);
        left -= now;
    }
    return result;
}

YxResult YxSyncMapRecord::read(YxInputStream* in)
{
    uint32_t got = 0;
    YxResult result = readExactly(in, raw, 4, &got);
    if (result == yx::kPersistenceCorrupted && got == 0)
        return yx::kEndOfStream;
    if (result != yx::kOk)
        return result;
    recordSize = bigEndian32(raw);
    if (recordSize < kMinSize || recordSize > kMaxSize) {
        if (YxLogger* log = mapFormatLog())
            log->error("Invalid record size: %u", recordSize);
        return yx::kPersistenceCorrupted;
    }
    result = readExactly(in, raw + 4, recordSize - 4, &got);
    if (result != yx::kOk)
        return result;
    status = raw[4];
    if (status == kFreed)
        return yx::kOk;
    if (status != kValid || recordSize < kFixedSize) {
        if (YxLogger* log = mapFormatLog())
            log->error("Invalid record status %d or size %u", status, recordSize);
        return yx::kPersistenceCorrupted;
    }
    syncId = bigEndian32(raw + 5);
    itemType = bigEndian32(raw + 9);
    localChangeCount = bigEndian16(raw + 13);
    remoteChangeCount = bigEndian16(raw + 15);
    statusFlags = bigEndian16(raw + 17);
    folderSyncId = bigEndian32(raw + 19);
    nativeIdLength = bigEndian32(raw + 23);
    changeKeyLength = bigEndian32(raw + 27);
    // Each length on its own: summed in 32 bits, two large ones would wrap below the size.
    if (changeKeyLength == 0 || nativeIdLength > recordSize || changeKeyLength > recordSize ||
        uint64_t{kFixedSize} + nativeIdLength + changeKeyLength > recordSize) {
        if (YxLogger* log = mapFormatLog())
            log->error(
                "Invalid change key size for item %#x. Total entry size: %d, native id size: %d, change key "
                "size: %d",
                syncId, recordSize, nativeIdLength, changeKeyLength);
        return yx::kPersistenceCorrupted;
    }
    return yx::kOk;
}
