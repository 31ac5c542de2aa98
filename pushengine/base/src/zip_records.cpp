#include "yx/base/zip_records.h"

namespace yx::zip {

namespace {

constexpr uint16_t kTimestampTag = 0x5455;  // "UT"
constexpr uint8_t kAllTimes = 7;

}  // namespace

void writeLocalHeader(uint8_t (&out)[kLocalHeaderSize], const EntryFields& entry)
{
    put32(out, kLocalHeaderSignature);
    put16(out + 4, entry.versionNeeded);
    put16(out + 6, entry.flags);
    put16(out + 8, entry.method);
    put32(out + 10, entry.dosDateTime);
    put32(out + 14, entry.crc);
    put32(out + 18, entry.compressedSize);
    put32(out + 22, entry.uncompressedSize);
    put16(out + 26, entry.nameLength);
    put16(out + 28, entry.localExtraLength);
}

void writeCentralHeader(uint8_t (&out)[kCentralHeaderSize], const EntryFields& entry)
{
    put32(out, kCentralHeaderSignature);
    put16(out + 4, entry.versionMadeBy);
    put16(out + 6, entry.versionNeeded);
    put16(out + 8, entry.flags);
    put16(out + 10, entry.method);
    put32(out + 12, entry.dosDateTime);
    put32(out + 16, entry.crc);
    put32(out + 20, entry.compressedSize);
    put32(out + 24, entry.uncompressedSize);
    put16(out + 28, entry.nameLength);
    put16(out + 30, entry.centralExtraLength);
    put16(out + 32, entry.commentLength);
    put16(out + 34, entry.diskNumber);
    put16(out + 36, entry.internalAttributes);
    put32(out + 38, entry.externalAttributes);
    put32(out + 42, entry.localHeaderOffset);
}

void writeEndRecord(uint8_t (&out)[kEndRecordSize], uint16_t entries, uint32_t directorySize, uint32_t directoryOffset)
{
    put32(out, kEndRecordSignature);
    put16(out + 4, 0);
    put16(out + 6, 0);
    put16(out + 8, entries);
    put16(out + 10, entries);
    put32(out + 12, directorySize);
    put32(out + 16, directoryOffset);
    put16(out + 20, 0);
}

void writeSizes(uint8_t (&out)[12], const EntryFields& entry)
{
    put32(out, entry.crc);
    put32(out + 4, entry.compressedSize);
    put32(out + 8, entry.uncompressedSize);
}

EntryFields readCentralHeader(const uint8_t* record)
{
    EntryFields entry;
    entry.versionMadeBy = get16(record + 4);
    entry.versionNeeded = get16(record + 6);
    entry.flags = get16(record + 8);
    entry.method = get16(record + 10);
    entry.dosDateTime = get32(record + 12);
    entry.crc = get32(record + 16);
    entry.compressedSize = get32(record + 20);
    entry.uncompressedSize = get32(record + 24);
    entry.nameLength = get16(record + 28);
    entry.centralExtraLength = get16(record + 30);
    entry.commentLength = get16(record + 32);
    entry.diskNumber = get16(record + 34);
    entry.internalAttributes = get16(record + 36);
    entry.externalAttributes = get32(record + 38);
    entry.localHeaderOffset = get32(record + 42);
    return entry;
}

void writeLocalTimestamp(uint8_t (&out)[kLocalTimestampSize], uint32_t modified, uint32_t accessed, uint32_t created)
{
    put16(out, kTimestampTag);
    put16(out + 2, kLocalTimestampSize - 4);
    out[4] = kAllTimes;
    put32(out + 5, modified);
    put32(out + 9, accessed);
    put32(out + 13, created);
}

void writeCentralTimestamp(uint8_t (&out)[kCentralTimestampSize], uint32_t modified)
{
    put16(out, kTimestampTag);
    put16(out + 2, kCentralTimestampSize - 4);
    out[4] = kAllTimes;
    put32(out + 5, modified);
}

uint32_t toDosDateTime(const YxDateTime& dateTime)
{
    if (dateTime.isNull())
        return (0u << 9 | 1u << 5 | 1u) << 16;
    const YxDateComponents c = dateTime.dt()->components();
    if (c.year < 1980)
        return (0u << 9 | 1u << 5 | 1u) << 16;
    if (c.year > 2107)
        return static_cast<uint32_t>(127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u);
    const uint32_t date = static_cast<uint32_t>((c.year - 1980) << 9 | c.month << 5 | c.day);
    const uint32_t time = static_cast<uint32_t>(c.hour << 11 | c.minute << 5 | c.second / 2);
    return date << 16 | time;
}

int64_t dosDateTimeMillis(uint32_t dosDateTime)
{
    const uint32_t date = dosDateTime >> 16, time = dosDateTime & 0xFFFF;
    YxDateTimeData out(int64_t{0});
    out.setDate(static_cast<int32_t>((date >> 9) + 1980), static_cast<int32_t>(date >> 5 & 15),
                static_cast<int32_t>(date & 31), static_cast<int32_t>(time >> 11), static_cast<int32_t>(time >> 5 & 63),
                static_cast<int32_t>((time & 31) * 2), 0);
    return out.value;
}

YxDateTime fromDosDateTime(uint32_t dosDateTime) { return YxDateTime(dosDateTimeMillis(dosDateTime)); }

uint32_t unixSeconds(const YxDateTime& dateTime)
{
    if (dateTime.isNull())
        return 0;
    const int64_t seconds = dateTime.getMillisValue() / 1000;
    return seconds < 0 ? 0 : seconds > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(seconds);
}

YxNarrowString storedName(const YxString& name)
{
    YxNarrowString bytes;
    name.getNonUnicodeChars(&bytes, YxStringEncoding::ISO88591);
    if (bytes.length() > kMaxNameBytes)
        bytes.deleteRange(kMaxNameBytes, bytes.length() - kMaxNameBytes);
    return bytes;
}

}  // namespace yx::zip
