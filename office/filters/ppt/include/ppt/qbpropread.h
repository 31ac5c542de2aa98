// The OLE property-set reader, as far as the PowerPoint 97 import uses it: the sections of a
// property-set stream, their properties by id and their dictionaries, and string values.
// Every count, offset and length is checked against the stream: a property set that claims
// more than its stream holds is read as far as it goes.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ebase/bstring.h"

class SvStream;

constexpr uint32_t kFormatIdSize = 16;

// Value types of the property values read here.
enum QbPropType : uint32_t {
    kPropI2 = 2,
    kPropI4 = 3,
    kPropString8 = 30,
    kPropString16 = 31,
    kPropBlob = 65,
    kPropVector = 0x1000,
};

// The UTF-16 code page of a section whose code-page property says 1200.
constexpr int16_t kUnicodeCodePage = -1;

struct PropEntry {
    uint32_t nId = 0;
    uint32_t nSize = 0;
    uint16_t nCodePage = 1;
    uint32_t nPos = 0;
};

class QbPropItem {
public:
    QbPropItem() = default;
    QbPropItem(SvStream* stream, int16_t codePage) : nCodePage(codePage), pStream(stream) {}

    // A string value at the current position: of `type` (its low 12 bits), or of the type
    // read there when 0; `align` skips the value's padding. 1, or 0 with the position back
    // where it was when the value is no string of that type or not terminated.
    int Read(BString& text, uint32_t type, bool align);
    void SetCurrent(uint32_t position);
    void Clear();
    uint32_t Current() const { return nCurrent; }
    SvStream* Stream() const { return pStream; }

    int16_t nCodePage = 1;
    SvStream* pStream = nullptr;
    uint32_t nCurrent = 0;
};

class QbDictionary {
public:
    explicit QbDictionary(SvStream* stream = nullptr) : pStream(stream) {}

    // A repeated id takes the newer name; an empty name is never added.
    void AddProperty(uint32_t id, const BString& name);
    // The id of exactly that name; 0 when none.
    uint32_t GetProperty(const BString& name) const;
    uint32_t Count() const { return static_cast<uint32_t>(aEntries.size()); }

    SvStream* pStream;

private:
    std::vector<std::pair<uint32_t, BString>> aEntries;
    // Where each id stands in the entries: a dictionary of a stream's worth of repeated ids
    // costs one look-up a name.
    std::unordered_map<uint32_t, size_t> placeOfId;
};

class QbSection {
public:
    QbSection(const uint8_t formatId[kFormatIdSize], SvStream* stream, uint32_t position);

    int Read(SvStream& stream);
    // Kept sorted by id; a known id is replaced; id 0 only through the reader.
    void AddProperty(uint32_t id, uint32_t position, uint32_t size);
    // 1 with the item at the value's start; 0 when absent (always for id 0).
    int GetProperty(uint32_t id, QbPropItem& item) const;
    // 1 when the section has a dictionary of at least one name.
    int GetDictionary(QbDictionary& dictionary) const;
    const uint8_t* FormatId() const { return aFormatId; }
    const std::vector<PropEntry>& Entries() const { return aEntries; }

    int16_t nCodePage = 1;
    SvStream* pStream;
    uint32_t nListPosition;

private:
    PropEntry Entry(uint32_t id, uint32_t position, uint32_t size) const;
    void Record(uint32_t id, uint32_t position, uint32_t size);
    // The entries the reader appended put in id order, the newest of an id kept.
    void SortRead();
    // The bytes of the value at the stream's position (its type read there); 0 when its
    // type cannot be measured, it passes `end` or it needs more of `steps` (element reads)
    // than are left.
    uint64_t MeasureValue(SvStream& stream, uint64_t end, uint64_t& steps);
    bool ReadDictionaryAt(SvStream& stream, uint64_t end, uint32_t& size, uint64_t& steps);

    uint8_t aFormatId[kFormatIdSize] = {};
    std::vector<PropEntry> aEntries;
};

class QbPropRead {
public:
    QbPropRead(SvStream& stream, const char* name);

    void Read();
    // The first section of that format id; null when none.
    const QbSection* GetSection(const uint8_t formatId[kFormatIdSize]) const;
    void AddSection(const QbSection& section);
    bool IsValid() const { return bValid != 0; }
    uint32_t SectionCount() const { return static_cast<uint32_t>(aSections.size()); }

private:
    SvStream& rStream;
    uint8_t bValid = 1;
    uint16_t nByteOrder = 0;
    uint16_t nFormat = 0;
    uint16_t nVersionOS = 0;
    uint16_t nOS = 0;
    uint8_t aClassId[kFormatIdSize] = {};
    std::vector<QbSection> aSections;
};
