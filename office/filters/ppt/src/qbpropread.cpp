#include "ppt/qbpropread.h"

#include <algorithm>
#include <cstring>

#include "ebase/sv_stream.h"

namespace {

constexpr uint16_t kByteOrder = 0xFFFE;
constexpr uint32_t kMaxSections = 2;
constexpr uint32_t kDictionaryId = 0;
constexpr uint32_t kCodePageId = 1;
constexpr uint16_t kUnicodeCodePageValue = 1200;
constexpr uint32_t kTypeMask = 0xFFF;
constexpr uint32_t kVariant = 12;

uint32_t Remaining(const SvStream& stream) { return stream.Size() - std::min(stream.Tell(), stream.Size()); }

// The size of one element of a fixed-size type; 0 for the others.
uint32_t FixedSize(uint32_t type)
{
    switch (type) {
        case 17: return 1;
        case 2:
        case 11:
        case 18: return 2;
        case 3:
        case 4:
        case 9:
        case 10: return 4;
        case 5:
        case 6:
        case 7:
        case 20:
        case 21:
        case 64: return 8;
        default: return 0;
    }
}

// 1 for a type whose elements are a u32 count of bytes and the bytes, 2 for a count of
// UTF-16 units, 0 for another type.
uint32_t CountedUnit(uint32_t type)
{
    switch (type) {
        case 8:
        case 30:
        case 65:
        case 70:
        case 71: return 1;
        case 31: return 2;
        default: return 0;
    }
}

// A string's code units: two bytes each, or one byte each widened.
std::vector<uint16_t> ReadCodes(SvStream& stream, uint32_t units, bool wide)
{
    std::vector<uint16_t> codes(units);
    for (uint16_t& code : codes) {
        if (wide) {
            stream >> code;
        } else {
            uint8_t byte = 0;
            stream >> byte;
            code = byte;
        }
    }
    return codes;
}

}  // namespace

// ---------------------------------------------------------------------------------------

void QbPropItem::SetCurrent(uint32_t position)
{
    nCurrent = position;
    if (pStream != nullptr) {
        pStream->Seek(position);
    }
}

void QbPropItem::Clear()
{
    nCurrent = 0;
    if (pStream != nullptr) {
        pStream->Seek(0);
    }
}

int QbPropItem::Read(BString& text, uint32_t type, bool align)
{
    if (pStream == nullptr) {
        return 0;
    }
    SvStream& stream = *pStream;
    const uint32_t start = stream.Tell();
    auto refuse = [&] {
        stream.Seek(start);
        return 0;
    };
    uint32_t kind = type & kTypeMask;
    if (kind == 0) {
        stream >> kind;
        kind &= kTypeMask;
    }
    uint32_t length = 0;
    stream >> length;
    if (length == 0 || (kind != kPropString8 && kind != kPropString16)) {
        return refuse();
    }
    const bool wide = kind == kPropString16 || nCodePage == kUnicodeCodePage;
    const uint64_t bytes = kind == kPropString16 ? uint64_t{length} * 2 : length;
    if (bytes > Remaining(stream)) {
        return refuse();
    }
    const uint32_t units = kind == kPropString16 ? length : (wide ? length / 2 : length);
    const std::vector<uint16_t> codes = ReadCodes(stream, units, wide);
    if (kind == kPropString8 && wide) {
        stream.SeekRel(static_cast<int32_t>(length % 2));
    }
    // A wide 8-bit string stands as it is; the others must end in their terminator.
    const bool terminated = kind == kPropString8 && wide ? true : (!codes.empty() && codes.back() == 0);
    if (!terminated) {
        return refuse();
    }
    uint32_t used = units;
    while (used > 0 && codes[used - 1] == 0) {
        --used;
    }
    if (length < 2) {
        used = 0;
    }
    text.setUnicodeCodes(codes.data(), used);
    if (align) {
        if (kind == kPropString8) {
            stream.SeekRel(static_cast<int32_t>((4 - stream.Tell() % 4) % 4));
        } else if (length % 2 != 0) {
            stream.SeekRel(2);
        }
    }
    nCurrent = stream.Tell();
    return 1;
}

// ---------------------------------------------------------------------------------------

void QbDictionary::AddProperty(uint32_t id, const BString& name)
{
    if (name.isEmpty()) {
        return;
    }
    const auto [at, added] = placeOfId.try_emplace(id, aEntries.size());
    if (added) {
        aEntries.emplace_back(id, name);
    } else {
        aEntries[at->second].second = name;
    }
}

uint32_t QbDictionary::GetProperty(const BString& name) const
{
    for (const auto& [id, text] : aEntries) {
        if (text.length() == name.length() &&
            std::equal(text.unicode(), text.unicode() + text.length(), name.unicode())) {
            return id;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------

QbSection::QbSection(const uint8_t formatId[kFormatIdSize], SvStream* stream, uint32_t position)
    : pStream(stream), nListPosition(position)
{
    std::memcpy(aFormatId, formatId, kFormatIdSize);
}

PropEntry QbSection::Entry(uint32_t id, uint32_t position, uint32_t size) const
{
    return PropEntry{id, size, static_cast<uint16_t>(nCodePage), position};
}

void QbSection::Record(uint32_t id, uint32_t position, uint32_t size)
{
    const auto at = std::lower_bound(aEntries.begin(), aEntries.end(), id,
                                     [](const PropEntry& entry, uint32_t key) { return entry.nId < key; });
    const PropEntry entry = Entry(id, position, size);
    if (at != aEntries.end() && at->nId == id) {
        *at = entry;
    } else {
        aEntries.insert(at, entry);
    }
}

// The same list Record would make one entry at a time (sorted by id, a repeated id
// replaced by the newer entry), made in one sort: inserting each of a stream's worth of
// properties in its place would move the list once for each. A stable sort keeps the
// entries of one id in the order they came, the newest last.
void QbSection::SortRead()
{
    std::stable_sort(aEntries.begin(), aEntries.end(),
                     [](const PropEntry& a, const PropEntry& b) { return a.nId < b.nId; });
    std::vector<PropEntry> kept;
    kept.reserve(aEntries.size());
    for (const PropEntry& entry : aEntries) {
        if (!kept.empty() && kept.back().nId == entry.nId) {
            kept.back() = entry;
        } else {
            kept.push_back(entry);
        }
    }
    aEntries = std::move(kept);
}

void QbSection::AddProperty(uint32_t id, uint32_t position, uint32_t size)
{
    if (id != kDictionaryId) {
        Record(id, position, size);
    }
}

// One step is one element or dictionary entry read. Values that do not overlap, as a
// writer lays them out, take at most a step for every four bytes of the stream; values
// that share their bytes (a stream's worth of properties pointing at one long list) would
// otherwise cost the list's length once for each of them.
uint64_t QbSection::MeasureValue(SvStream& stream, uint64_t end, uint64_t& steps)
{
    uint32_t type = 0;
    stream >> type;
    uint64_t count = 1;
    uint64_t measure = 4;
    if ((type & kPropVector) != 0) {
        uint32_t elements = 0;
        stream >> elements;
        count = elements;
        measure = 8;
    }
    const uint32_t base = type & kTypeMask;
    if (base == kVariant) {
        // Each element carries its own type, never a vector or a variant again: an element
        // that claims one would have the measure recurse once for each level of the stream.
        for (uint64_t i = 0; i < count; ++i) {
            if (stream.Tell() + uint64_t{4} > end || steps == 0) {
                return 0;
            }
            --steps;
            const uint32_t element = stream.Tell();
            uint32_t elementType = 0;
            stream >> elementType;
            if ((elementType & kPropVector) != 0 || (elementType & kTypeMask) == kVariant) {
                return 0;
            }
            stream.Seek(element);
            const uint64_t one = MeasureValue(stream, end, steps);
            if (one == 0) {
                return 0;
            }
            measure += one;
        }
        return measure;
    }
    if (const uint32_t size = FixedSize(base); size != 0) {
        measure += count * size;
        return stream.Tell() + count * size <= end ? measure : 0;
    }
    const uint32_t unit = CountedUnit(base);
    if (unit == 0) {
        return 0;
    }
    for (uint64_t i = 0; i < count; ++i) {
        if (stream.Tell() + uint64_t{4} > end || steps == 0) {
            return 0;
        }
        --steps;
        uint32_t n = 0;
        stream >> n;
        const uint64_t bytes = uint64_t{n} * unit;
        if (stream.Tell() + bytes > end) {
            return 0;
        }
        stream.Seek(static_cast<uint32_t>(stream.Tell() + bytes));
        measure += 4 + bytes;
    }
    return measure;
}

bool QbSection::ReadDictionaryAt(SvStream& stream, uint64_t end, uint32_t& size, uint64_t& steps)
{
    const uint32_t start = stream.Tell();
    uint32_t count = 0;
    stream >> count;
    for (uint32_t i = 0; i < count; ++i) {
        if (stream.Tell() + uint64_t{8} > end || steps == 0) {
            return false;
        }
        --steps;
        uint32_t id = 0;
        uint32_t length = 0;
        stream >> id >> length;
        const uint64_t bytes = nCodePage == kUnicodeCodePage ? uint64_t{length} : length;
        if (stream.Tell() + bytes > end) {
            return false;
        }
        stream.Seek(static_cast<uint32_t>(stream.Tell() + bytes));
    }
    size = stream.Tell() - start;
    return true;
}

int QbSection::Read(SvStream& stream)
{
    const uint32_t start = stream.Tell();
    const uint64_t streamEnd = stream.Size();
    nCodePage = 1;
    uint32_t sectionSize = 0;
    uint32_t properties = 0;
    stream >> sectionSize >> properties;
    uint64_t steps = streamEnd / 4 + 1;
    for (uint32_t i = 0; i < properties && stream.Tell() + uint64_t{8} <= streamEnd; ++i) {
        uint32_t id = 0;
        uint32_t offset = 0;
        stream >> id >> offset;
        const uint32_t next = stream.Tell();
        const uint64_t at = uint64_t{start} + offset;
        if (at + 4 > streamEnd) {
            continue;
        }
        stream.Seek(static_cast<uint32_t>(at));
        if (id == kDictionaryId) {
            uint32_t size = 0;
            if (!ReadDictionaryAt(stream, streamEnd, size, steps)) {
                break;
            }
            aEntries.push_back(Entry(kDictionaryId, static_cast<uint32_t>(at), size));
        } else {
            const uint64_t measure = MeasureValue(stream, streamEnd, steps);
            if (measure != 0) {
                aEntries.push_back(Entry(id, static_cast<uint32_t>(at),
                                         static_cast<uint32_t>(std::min<uint64_t>(measure, 0xFFFFFFFF))));
            }
            if (id == kCodePageId) {
                uint32_t type = 0;
                uint16_t value = 0;
                stream.Seek(static_cast<uint32_t>(at));
                stream >> type >> value;
                if (type == kPropI2 && value == kUnicodeCodePageValue) {
                    nCodePage = kUnicodeCodePage;
                }
            }
        }
        stream.Seek(next);
    }
    SortRead();
    stream.Seek(static_cast<uint32_t>(std::min<uint64_t>(uint64_t{start} + sectionSize, streamEnd)));
    return 1;
}

int QbSection::GetProperty(uint32_t id, QbPropItem& item) const
{
    if (id == kDictionaryId || pStream == nullptr) {
        return 0;
    }
    for (const PropEntry& entry : aEntries) {
        if (entry.nId == id) {
            item = QbPropItem(pStream, nCodePage);
            item.SetCurrent(entry.nPos);
            return 1;
        }
    }
    return 0;
}

int QbSection::GetDictionary(QbDictionary& dictionary) const
{
    const auto at = std::find_if(aEntries.begin(), aEntries.end(),
                                 [](const PropEntry& entry) { return entry.nId == kDictionaryId; });
    if (at == aEntries.end() || pStream == nullptr) {
        return 0;
    }
    SvStream& stream = *pStream;
    const uint64_t end = uint64_t{at->nPos} + at->nSize;
    stream.Seek(at->nPos);
    QbDictionary read(pStream);
    uint32_t count = 0;
    stream >> count;
    for (uint32_t i = 0; i < count && stream.Tell() + uint64_t{8} <= end; ++i) {
        uint32_t id = 0;
        uint32_t length = 0;
        stream >> id >> length;
        if (length == 0) {
            continue;
        }
        const bool wide = nCodePage == kUnicodeCodePage;
        const uint32_t units = wide ? length / 2 : length;
        if (stream.Tell() + uint64_t{length} > end) {
            break;
        }
        const std::vector<uint16_t> codes = ReadCodes(stream, units, wide);
        if (wide) {
            stream.SeekRel(static_cast<int32_t>(length % 2));
        }
        uint32_t used = units;
        while (used > 0 && codes[used - 1] == 0) {
            --used;
        }
        if (used == 0) {
            break;
        }
        BString name;
        name.setUnicodeCodes(codes.data(), used);
        read.AddProperty(id, name);
    }
    if (read.Count() == 0) {
        return 0;
    }
    dictionary = read;
    return 1;
}

// ---------------------------------------------------------------------------------------

QbPropRead::QbPropRead(SvStream& stream, const char* /*name*/) : rStream(stream) {}

void QbPropRead::Read()
{
    aSections.clear();
    if (bValid == 0) {
        return;
    }
    SvStream& stream = rStream;
    stream.Seek(0);
    stream >> nByteOrder >> nFormat >> nVersionOS >> nOS;
    if (nByteOrder != kByteOrder) {
        return;
    }
    for (uint8_t& byte : aClassId) {
        stream >> byte;
    }
    uint32_t sections = 0;
    stream >> sections;
    if (sections > kMaxSections) {
        bValid = 0;
        return;
    }
    for (uint32_t i = 0; i < sections; ++i) {
        uint8_t formatId[kFormatIdSize];
        for (uint8_t& byte : formatId) {
            stream >> byte;
        }
        uint32_t offset = 0;
        stream >> offset;
        const uint32_t next = stream.Tell();
        if (uint64_t{offset} + 8 > stream.Size()) {
            continue;
        }
        QbSection section(formatId, &stream, next);
        stream.Seek(offset);
        section.Read(stream);
        AddSection(section);
        stream.Seek(next);
    }
}

const QbSection* QbPropRead::GetSection(const uint8_t formatId[kFormatIdSize]) const
{
    for (const QbSection& section : aSections) {
        if (std::memcmp(section.FormatId(), formatId, kFormatIdSize) == 0) {
            return &section;
        }
    }
    return nullptr;
}

void QbPropRead::AddSection(const QbSection& section) { aSections.push_back(section); }
