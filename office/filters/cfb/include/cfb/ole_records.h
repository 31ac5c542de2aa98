// The two records every compound file is made of, the 512-byte header block and the
// 128-byte directory entry, read and written field by field in little-endian order.
#pragma once

#include <cstdint>

class BDataStream;
class BFile;

namespace ole {

constexpr uint32_t kHeaderSize = 512;
constexpr uint32_t kEntrySize = 128;
constexpr uint32_t kHeaderDifatCount = 109;
constexpr uint32_t kMiniSectorSize = 64;
constexpr uint32_t kMiniStreamCutoff = 4096;

// Sector numbers with a meaning of their own.
constexpr uint32_t kDifSect = 0xFFFFFFFC;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSect = 0xFFFFFFFF;
constexpr uint32_t kNoStream = 0xFFFFFFFF;

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

}  // namespace ole

uint32_t readIntBuf(const uint8_t* bytes);
uint16_t readShortBuf(const uint8_t* bytes);
void writeIntBuf(uint8_t* bytes, uint32_t value);
void writeShortBuf(uint8_t* bytes, uint16_t value);

// The header block. The constructor gives the writer's defaults.
struct CStorageHeaderBolck {
    uint8_t signature[8];
    uint8_t clsid[16];
    uint16_t minorVersion;
    uint16_t majorVersion;
    uint16_t byteOrder;
    uint16_t sectorShift;
    uint16_t miniSectorShift;
    uint16_t reserved1;
    uint32_t reserved2;
    uint32_t numDirectorySectors;
    uint32_t numFatSectors;
    uint32_t firstDirectorySector;
    uint32_t transactionSignature;
    uint32_t miniStreamCutoff;
    uint32_t firstMiniFatSector;
    uint32_t numMiniFatSectors;
    uint32_t firstDifatSector;
    uint32_t numDifatSectors;
    uint32_t difat[ole::kHeaderDifatCount];
    uint8_t read;  // kept in memory only

    CStorageHeaderBolck();
    // False when the signature differs; the fields are copied all the same.
    bool Parse(const uint8_t bytes[ole::kHeaderSize]);
    void Serialize(uint8_t bytes[ole::kHeaderSize]) const;
};

// One directory entry. A new entry has every id -1 and every other field 0, but `kept`.
struct CStreamDirectoryEntry {
    uint8_t name[128];    // UTF-16LE as in the file, and room behind it
    uint16_t nameLength;  // in bytes, the terminator included
    uint8_t type;         // 1 storage, 2 stream, 5 root storage
    uint8_t colour;       // 0 red, 1 black
    uint32_t leftSibling;
    uint32_t rightSibling;
    uint32_t child;
    uint8_t clsid[16];
    uint32_t stateBits;
    uint32_t creationTime[2];
    uint32_t modificationTime[2];
    uint32_t startSector;
    uint32_t sizeLow;
    uint16_t sizeHigh;
    uint16_t sizeTop;
    uint16_t level;  // nesting level that the reader's tree walk sets

    // The writer's own fields.
    uint8_t flag;
    uint8_t kept;
    uint32_t word;
    BDataStream* data;  // owned
    BFile* tempFile;    // owned; the file is removed once copied

    CStreamDirectoryEntry();
    ~CStreamDirectoryEntry();
    CStreamDirectoryEntry(const CStreamDirectoryEntry&) = delete;
    CStreamDirectoryEntry& operator=(const CStreamDirectoryEntry&) = delete;

    void Parse(const uint8_t bytes[ole::kEntrySize]);
    // Bytes 124 to 127 are written as 0: streams of this system stay below 4 GiB.
    void Serialize(uint8_t bytes[ole::kEntrySize]) const;
    // The name's low bytes, NUL-terminated, into `out` (room for 32 bytes).
    void NarrowName(char out[32]) const;
    // Closes and removes a temporary file, deletes held data.
    void DropData();
};
