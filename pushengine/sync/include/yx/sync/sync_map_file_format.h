// The sync map file's bytes: a 13-byte header and variable-length records, big-endian, read
// and written field by field. Only the checks that make a record safe to use live here; what
// a record means is the item manager's.
#pragma once

#include <cstdint>

#include "yx/base/result.h"

class YxInputStream;
class YxOutputStream;

struct YxSyncMapFileHeader {
    static constexpr uint32_t kSize = 13;
    static constexpr uint8_t kVersion = 2;

    uint8_t version = kVersion;
    uint32_t recordCount = 0;
    uint32_t fileSize = kSize;
    uint32_t wastedBytes = 0;

    YxResult write(YxOutputStream* out) const;
    // The 12 bytes after the version, as a journaled header update writes them.
    YxResult writeCounts(YxOutputStream* out) const;
    // "Persistence corrupted" for a version above 2 or a short header.
    YxResult read(YxInputStream* in);
};

// One record, its raw bytes kept for a compaction's copy.
struct YxSyncMapRecord {
    static constexpr uint32_t kMinSize = 27;
    static constexpr uint32_t kMaxSize = 10240;
    static constexpr uint32_t kFixedSize = 31;  // every field before the native id
    static constexpr uint32_t kPaddedChangeKey = 32;
    static constexpr uint8_t kFreed = 0;
    static constexpr uint8_t kValid = 1;

    uint32_t recordSize = 0;
    uint8_t status = kValid;
    uint32_t syncId = 0;
    uint32_t itemType = 0;
    uint16_t localChangeCount = 0;
    uint16_t remoteChangeCount = 0;
    uint16_t statusFlags = 0;
    uint32_t folderSyncId = 0;
    uint32_t nativeIdLength = 0;
    uint32_t changeKeyLength = 0;
    // Within raw: the native id at kFixedSize, the change key after it.
    unsigned char raw[kMaxSize];

    const unsigned char* nativeId() const { return raw + kFixedSize; }
    const unsigned char* changeKey() const { return raw + kFixedSize + nativeIdLength; }

    // The size a new record takes: its change key area extended to 32 bytes. 0 when the
    // record would exceed kMaxSize.
    static uint32_t sizeFor(uint32_t nativeIdLength, uint32_t changeKeyLength, bool padded);

    // Writes the fields with the given size in the size field, the identifier's and the
    // change key's bytes, and, with zeroPadding, zeros up to recordSize.
    static YxResult write(YxOutputStream* out, uint32_t recordSize, uint32_t syncId, uint32_t itemType,
                          uint16_t localChangeCount, uint16_t remoteChangeCount, uint16_t statusFlags,
                          uint32_t folderSyncId, const unsigned char* nativeId, uint32_t nativeIdLength,
                          const unsigned char* changeKey, uint32_t changeKeyLength, bool zeroPadding);

    // The next record: "End of stream" when the stream ends before it, "Persistence
    // corrupted" for a size, status or length the format does not allow, or a record cut short.
    YxResult read(YxInputStream* in);
};
