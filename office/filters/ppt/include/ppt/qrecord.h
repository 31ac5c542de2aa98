// The 8-byte record header of the PowerPoint 97 document stream and of the Office drawing
// records in it, and the drawing record index: the headers of every record inside one
// container, read without their contents so that records of a type can be found and
// sought to.
#pragma once

#include <cstdint>

class SvStream;

constexpr uint32_t kRecordHeaderSize = 8;
constexpr uint8_t kContainerVersion = 0xF;

struct DffRecordHeader {
    // Version in bits 0-3, instance in bits 4-15, type in bits 16-31.
    uint32_t nFirst = 0;
    uint32_t nRecLen = 0;
    uint32_t nFilePos = 0;

    uint8_t nRecVer() const { return static_cast<uint8_t>(nFirst & 0xF); }
    uint16_t nRecInstance() const { return static_cast<uint16_t>((nFirst >> 4) & 0xFFF); }
    uint16_t nRecType() const { return static_cast<uint16_t>(nFirst >> 16); }
    bool IsContainer() const { return nRecVer() == kContainerVersion; }

    // Where the body starts and the record ends, in 64 bits: a length from the file may
    // reach past 4 GiB.
    uint64_t ContentPos() const { return uint64_t{nFilePos} + kRecordHeaderSize; }
    uint64_t EndPos() const { return ContentPos() + nRecLen; }

    void SeekToBegOfRecord(SvStream& stream) const;
    void SeekToContent(SvStream& stream) const;
    // Past the record; a record claiming more than the stream holds leaves it at its end.
    void SeekToEndOfRecord(SvStream& stream) const;
};

// Remembers the stream position, then reads the two header words; a short read leaves a
// header of zeros with the stream at its end.
SvStream& operator>>(SvStream& stream, DffRecordHeader& header);

// Whether the whole header fits before `end` and its record ends there or earlier: a child
// longer than its parent ends the parent's walk.
bool RecordFits(const DffRecordHeader& header, uint64_t end);

enum DffSeekToContentMode : uint8_t {
    SEEK_FROM_BEGINNING = 0,
    SEEK_FROM_CURRENT = 1,
    SEEK_FROM_CURRENT_AND_RESTART = 2,
};

struct DffRecordList {
    static constexpr uint32_t kHeaders = 64;

    uint32_t nCount = 0;
    uint32_t nCurrent = 0;
    DffRecordList* pPrev = nullptr;
    DffRecordList* pNext = nullptr;
    DffRecordHeader mHd[kHeaders];
};

class DffRecordManager {
public:
    DffRecordManager() = default;
    explicit DffRecordManager(SvStream& stream);
    ~DffRecordManager();
    DffRecordManager(const DffRecordManager&) = delete;
    DffRecordManager& operator=(const DffRecordManager&) = delete;

    // The headers of the records in a range, the children of a container not entered (see
    // the .cpp). The stream returns to where it was.
    void Consume(SvStream& stream, char append = 0, uint32_t end = 0, const DffRecordHeader* container = nullptr);
    void Clear();

    DffRecordHeader* First();
    DffRecordHeader* Next();
    DffRecordHeader* Prev();
    DffRecordHeader* Last();
    DffRecordHeader* Current();
    uint32_t Count() const;

    // The next header of a type; null (the position as it was) when there is none.
    DffRecordHeader* GetRecordHeader(uint16_t type, DffSeekToContentMode mode = SEEK_FROM_CURRENT_AND_RESTART);
    // The stream at that header's body; 1 found, 0 not.
    int SeekToContent(SvStream& stream, uint16_t type, DffSeekToContentMode mode = SEEK_FROM_CURRENT_AND_RESTART);

private:
    DffRecordList first;
    DffRecordList* current = &first;
};
