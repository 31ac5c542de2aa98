#include "cfb/ole_records.h"

#include <cstring>

#include "fonts/bdatastream.h"
#include "fonts/bfile.h"

uint32_t readIntBuf(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

uint16_t readShortBuf(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

void writeIntBuf(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

void writeShortBuf(uint8_t* bytes, uint16_t value)
{
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}

CStorageHeaderBolck::CStorageHeaderBolck()
    : clsid{},
      minorVersion(0x003E),
      majorVersion(3),
      byteOrder(0xFFFE),
      sectorShift(9),
      miniSectorShift(6),
      reserved1(0),
      reserved2(0),
      numDirectorySectors(0),
      numFatSectors(1),
      firstDirectorySector(0),
      transactionSignature(0),
      miniStreamCutoff(ole::kMiniStreamCutoff),
      firstMiniFatSector(ole::kEndOfChain),
      numMiniFatSectors(0),
      firstDifatSector(ole::kEndOfChain),
      numDifatSectors(0),
      read(0)
{
    std::memcpy(signature, ole::kSignature, sizeof(signature));
    difat[0] = 0;
    for (uint32_t i = 1; i < ole::kHeaderDifatCount; ++i) {
        difat[i] = ole::kFreeSect;
    }
}

namespace {

// The ten 32-bit fields from offset 36 on, in file order.
uint32_t* WordFields(CStorageHeaderBolck& h, int i)
{
    uint32_t* fields[] = {&h.reserved2,
                          &h.numDirectorySectors,
                          &h.numFatSectors,
                          &h.firstDirectorySector,
                          &h.transactionSignature,
                          &h.miniStreamCutoff,
                          &h.firstMiniFatSector,
                          &h.numMiniFatSectors,
                          &h.firstDifatSector,
                          &h.numDifatSectors};
    return fields[i];
}

uint16_t* ShortFields(CStorageHeaderBolck& h, int i)
{
    uint16_t* fields[] = {&h.minorVersion, &h.majorVersion,    &h.byteOrder,
                          &h.sectorShift,  &h.miniSectorShift, &h.reserved1};
    return fields[i];
}

}  // namespace

bool CStorageHeaderBolck::Parse(const uint8_t bytes[ole::kHeaderSize])
{
    std::memcpy(signature, bytes, sizeof(signature));
    std::memcpy(clsid, bytes + 8, sizeof(clsid));
    for (int i = 0; i < 6; ++i) {
        *ShortFields(*this, i) = readShortBuf(bytes + 24 + 2 * i);
    }
    for (int i = 0; i < 10; ++i) {
        *WordFields(*this, i) = readIntBuf(bytes + 36 + 4 * i);
    }
    for (uint32_t i = 0; i < ole::kHeaderDifatCount; ++i) {
        difat[i] = readIntBuf(bytes + 76 + 4 * i);
    }
    return std::memcmp(signature, ole::kSignature, sizeof(signature)) == 0;
}

void CStorageHeaderBolck::Serialize(uint8_t bytes[ole::kHeaderSize]) const
{
    auto& self = const_cast<CStorageHeaderBolck&>(*this);
    std::memcpy(bytes, signature, sizeof(signature));
    std::memcpy(bytes + 8, clsid, sizeof(clsid));
    for (int i = 0; i < 6; ++i) {
        writeShortBuf(bytes + 24 + 2 * i, *ShortFields(self, i));
    }
    for (int i = 0; i < 10; ++i) {
        writeIntBuf(bytes + 36 + 4 * i, *WordFields(self, i));
    }
    for (uint32_t i = 0; i < ole::kHeaderDifatCount; ++i) {
        writeIntBuf(bytes + 76 + 4 * i, difat[i]);
    }
}

CStreamDirectoryEntry::CStreamDirectoryEntry()
    : name{},
      nameLength(0),
      type(0),
      colour(0),
      leftSibling(ole::kNoStream),
      rightSibling(ole::kNoStream),
      child(ole::kNoStream),
      clsid{},
      stateBits(0),
      creationTime{},
      modificationTime{},
      startSector(0),
      sizeLow(0),
      sizeHigh(0),
      sizeTop(0),
      level(0),
      flag(0),
      kept(1),
      word(0),
      data(nullptr),
      tempFile(nullptr)
{}

CStreamDirectoryEntry::~CStreamDirectoryEntry() { DropData(); }

void CStreamDirectoryEntry::DropData()
{
    delete data;
    data = nullptr;
    if (tempFile != nullptr) {
        BString path = tempFile->getName();
        tempFile->Close();
        BFile::Remove(path);
        delete tempFile;
        tempFile = nullptr;
    }
}

void CStreamDirectoryEntry::Parse(const uint8_t bytes[ole::kEntrySize])
{
    std::memset(name, 0, sizeof(name));
    std::memcpy(name, bytes, 64);
    nameLength = readShortBuf(bytes + 64);
    type = bytes[66];
    colour = bytes[67];
    leftSibling = readIntBuf(bytes + 68);
    rightSibling = readIntBuf(bytes + 72);
    child = readIntBuf(bytes + 76);
    std::memcpy(clsid, bytes + 80, sizeof(clsid));
    stateBits = readIntBuf(bytes + 96);
    creationTime[0] = readIntBuf(bytes + 100);
    creationTime[1] = readIntBuf(bytes + 104);
    modificationTime[0] = readIntBuf(bytes + 108);
    modificationTime[1] = readIntBuf(bytes + 112);
    startSector = readIntBuf(bytes + 116);
    sizeLow = readIntBuf(bytes + 120);
    sizeHigh = readShortBuf(bytes + 124);
}

void CStreamDirectoryEntry::Serialize(uint8_t bytes[ole::kEntrySize]) const
{
    std::memcpy(bytes, name, 64);
    writeShortBuf(bytes + 64, nameLength);
    bytes[66] = type;
    bytes[67] = colour;
    writeIntBuf(bytes + 68, leftSibling);
    writeIntBuf(bytes + 72, rightSibling);
    writeIntBuf(bytes + 76, child);
    std::memcpy(bytes + 80, clsid, sizeof(clsid));
    writeIntBuf(bytes + 96, stateBits);
    writeIntBuf(bytes + 100, creationTime[0]);
    writeIntBuf(bytes + 104, creationTime[1]);
    writeIntBuf(bytes + 108, modificationTime[0]);
    writeIntBuf(bytes + 112, modificationTime[1]);
    writeIntBuf(bytes + 116, startSector);
    writeIntBuf(bytes + 120, sizeLow);
    writeIntBuf(bytes + 124, 0);
}

void CStreamDirectoryEntry::NarrowName(char out[32]) const
{
    uint32_t units = nameLength >= 2 ? nameLength / 2u - 1u : 0u;
    if (units > 31) {
        units = 31;
    }
    uint32_t i = 0;
    for (; i < units && (name[2 * i] != 0 || name[2 * i + 1] != 0); ++i) {
        out[i] = static_cast<char>(name[2 * i]);
    }
    out[i] = 0;
}
