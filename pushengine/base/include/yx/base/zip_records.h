// The records of a PKZIP archive, shared by the log archive and the package writer: each
// field written and read little-endian, one by one, never through a packed struct.
#pragma once

#include <cstdint>

#include "yx/base/datetime.h"
#include "yx/base/nonref_string.h"
#include "yx/base/string.h"

namespace yx::zip {

inline constexpr uint32_t kLocalHeaderSignature = 0x04034B50;
inline constexpr uint32_t kCentralHeaderSignature = 0x02014B50;
inline constexpr uint32_t kEndRecordSignature = 0x06054B50;
inline constexpr uint32_t kDataDescriptorSignature = 0x08074B50;
inline constexpr uint32_t kLocalHeaderSize = 30;
inline constexpr uint32_t kCentralHeaderSize = 46;
inline constexpr uint32_t kEndRecordSize = 22;
inline constexpr uint32_t kDataDescriptorSize = 16;
inline constexpr uint16_t kVersionMadeBy = 2839;
inline constexpr uint16_t kVersionNeeded = 20;
inline constexpr uint16_t kStored = 0;
inline constexpr uint16_t kDeflated = 8;
inline constexpr uint32_t kMaxEntries = 0xFFFF;
// The extended timestamp field: three times in the local header, one in the directory.
inline constexpr uint16_t kLocalTimestampSize = 17;
inline constexpr uint16_t kCentralTimestampSize = 9;
// Where the CRC-32 and the two sizes sit in a local header.
inline constexpr uint32_t kLocalCrcOffset = 14;
// Names are cut to this many bytes after their conversion to ISO-8859-1.
inline constexpr uint32_t kMaxNameBytes = 255;

// The fields an entry has in both headers.
struct EntryFields {
    uint16_t versionMadeBy = kVersionMadeBy;
    uint16_t versionNeeded = kVersionNeeded;
    uint16_t flags = 0;
    uint16_t method = kStored;
    uint32_t dosDateTime = 0;  // date in the upper half
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint16_t nameLength = 0;
    uint16_t localExtraLength = 0;
    uint16_t centralExtraLength = 0;
    uint16_t commentLength = 0;
    uint16_t diskNumber = 0;
    uint16_t internalAttributes = 0;
    uint32_t externalAttributes = 0;
    uint32_t localHeaderOffset = 0;
};

inline void put16(uint8_t* at, uint16_t v)
{
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(uint8_t* at, uint32_t v)
{
    put16(at, static_cast<uint16_t>(v));
    put16(at + 2, static_cast<uint16_t>(v >> 16));
}
inline uint16_t get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }
inline uint32_t get32(const uint8_t* at) { return get16(at) | static_cast<uint32_t>(get16(at + 2)) << 16; }

void writeLocalHeader(uint8_t (&out)[kLocalHeaderSize], const EntryFields& entry);
void writeCentralHeader(uint8_t (&out)[kCentralHeaderSize], const EntryFields& entry);
void writeEndRecord(uint8_t (&out)[kEndRecordSize], uint16_t entries, uint32_t directorySize, uint32_t directoryOffset);
// The CRC-32 and the two sizes, as they stand at kLocalCrcOffset.
void writeSizes(uint8_t (&out)[12], const EntryFields& entry);
// The fields of a directory record (its signature checked by the caller).
EntryFields readCentralHeader(const uint8_t* record);

// "UT", its size, flags 7, then the modification, access and creation times (local) or the
// modification time alone (central); times in seconds since 1970.
void writeLocalTimestamp(uint8_t (&out)[kLocalTimestampSize], uint32_t modified, uint32_t accessed, uint32_t created);
void writeCentralTimestamp(uint8_t (&out)[kCentralTimestampSize], uint32_t modified);

// MS-DOS time and date of a wall-clock date-time; dates before 1980 (which the format cannot
// hold) become 1980-01-01 00:00:00 and dates after 2107 the last second of 2107. A null
// date-time (memory ran out making it) counts as the earliest.
uint32_t toDosDateTime(const YxDateTime& dateTime);
YxDateTime fromDosDateTime(uint32_t dosDateTime);
// The same as a count of milliseconds, with nothing allocated.
int64_t dosDateTimeMillis(uint32_t dosDateTime);
// Seconds since 1970 as the extended timestamp holds them, 0 before 1970 (and for a null one).
uint32_t unixSeconds(const YxDateTime& dateTime);

// An entry name as stored: ISO-8859-1, cut to kMaxNameBytes.
YxNarrowString storedName(const YxString& name);

}  // namespace yx::zip
