#include "ppt/dff_propset.h"

#include <algorithm>
#include <cstring>

#include "ebase/sv_stream.h"
#include "ppt/qrecord.h"

namespace {

constexpr uint32_t kVertexArrayProperty = 325;
constexpr uint16_t kComplexBit = 0x8000;
constexpr uint16_t kPictureBit = 0x4000;
constexpr uint32_t kEntrySize = 6;
constexpr uint32_t kComplexArrayHeader = 6;

void* EntryAsPointer(uint32_t entry) { return reinterpret_cast<void*>(static_cast<uintptr_t>(entry)); }

struct PropertyDefault {
    uint16_t id;
    uint32_t value;
};

constexpr PropertyDefault kPropertyDefaults[] = {
    {127, 0}, {191, 16}, {255, 0},  {319, 0}, {383, 57}, {447, 28}, {511, 30},       {575, 0},
    {639, 0}, {703, 1},  {767, 22}, {831, 0}, {895, 16}, {959, 1},  {385, 0xFFFFFF},
};

}  // namespace

DffPropSet::DffPropSet() : Table(64, 32) { InitializePropSet(); }

uint32_t DffPropSet::Entry(uint32_t id) const
{
    return IsKeyValid(id) ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Get(id))) : 0;
}

void DffPropSet::SetEntry(uint32_t id, uint32_t entry)
{
    if (Insert(id, EntryAsPointer(entry)) == 0) {
        Replace(id, EntryAsPointer(entry));
    }
}

void DffPropSet::SetDefault(uint32_t id, uint32_t value)
{
    values[id] = value;
    flags[id] = kSet | kSoft;
    SetEntry(id, kNoData);
}

void DffPropSet::InitializePropSet()
{
    Clear();
    std::memset(values, 0, sizeof values);
    std::memset(flags, 0, sizeof flags);
    for (const PropertyDefault& d : kPropertyDefaults) {
        SetDefault(d.id, d.value);
    }
}

bool DffPropSet::IsHardAttribute(uint32_t id) const
{
    if (id >= kProperties) {
        return false;
    }
    if ((id & 0x3F) <= 47) {
        return (flags[id] & kSoft) == 0;
    }
    const uint32_t group = id | 0x3F;
    if (!IsKeyValid(group)) {
        return true;
    }
    const uint32_t mask = Entry(group) & 0xFFFF;
    return (mask & (1u << (15 - (id & 15)))) != 0;
}

void DffPropSet::Merge(const DffPropSet& other)
{
    for (uint32_t id = 0; id < kProperties; ++id) {
        if (!other.IsKeyValid(id)) {
            continue;
        }
        if ((other.flags[id] & kSet) == 0) {
            continue;
        }
        if (IsBooleanGroup(id)) {
            const uint32_t mine = (flags[id] & kSet) != 0 ? Entry(id) & 0xFFFF : 0;
            const uint32_t theirs = other.Entry(id) & 0xFFFF;
            const uint32_t taken = theirs & ~mine;
            values[id] = (values[id] & ~taken) | (other.values[id] & taken);
            if ((flags[id] & kSet) == 0) {
                flags[id] = kSet | kSoft;
            }
            SetEntry(id, kNoData | mine | theirs);
        } else if ((flags[id] & kSet) == 0 || (flags[id] & kSoft) != 0) {
            values[id] = other.values[id];
            flags[id] = static_cast<uint8_t>(other.flags[id] | kSoft);
            SetEntry(id, other.Entry(id));
        }
    }
}

int DffPropSet::SeekToContent(uint32_t id, SvStream& stream) const
{
    if (!IsProperty(id) || (flags[id] & kHasData) == 0) {
        return 0;
    }
    const uint32_t entry = Entry(id);
    if (entry >= kNoData || entry == 0) {
        return 0;
    }
    stream.Seek(entry);
    return 1;
}

SvStream& operator>>(SvStream& stream, DffPropSet& set)
{
    set.InitializePropSet();
    DffRecordHeader header;
    stream >> header;
    const uint64_t end = std::min<uint64_t>(header.EndPos(), stream.Size());
    const uint32_t count = header.nRecInstance();
    uint64_t dataPos = header.ContentPos() + uint64_t{kEntrySize} * count;
    for (uint32_t i = 0; i < count && stream.Tell() + uint64_t{kEntrySize} <= end; ++i) {
        uint16_t rawId = 0;
        uint32_t value = 0;
        stream >> rawId >> value;
        const uint32_t id = rawId & 0x3FFF;
        if (id >= DffPropSet::kProperties) {
            break;
        }
        const uint8_t kept = set.flags[id] & 0xF0;
        if (DffPropSet::IsBooleanGroup(id)) {
            set.values[id] = (set.values[id] & ~(value >> 16)) | value;
            set.flags[id] = static_cast<uint8_t>(kept | DffPropSet::kSet);
            set.SetEntry(id, DffPropSet::kNoData | (value >> 16));
            continue;
        }
        uint8_t flag = kept | DffPropSet::kSet;
        if ((rawId & kPictureBit) != 0) {
            flag |= DffPropSet::kPictureReference;
        }
        if ((rawId & kComplexBit) != 0) {
            flag |= DffPropSet::kHasData;
            uint64_t length = value;
            if (length == 0 || dataPos + length > end) {
                // No data, or data past the record: the property is not taken.
                flag &= static_cast<uint8_t>(~DffPropSet::kSet);
                length = 0;
            } else if (id == kVertexArrayProperty && dataPos + kComplexArrayHeader <= end) {
                const uint32_t back = stream.Tell();
                stream.Seek(static_cast<uint32_t>(dataPos));
                uint16_t elements = 0;
                uint16_t allocated = 0;
                uint16_t elementSize = 0;
                stream >> elements >> allocated >> elementSize;
                stream.Seek(back);
                uint32_t size = elementSize;
                if (size > 0x7FFF) {
                    size = static_cast<uint32_t>(-static_cast<int16_t>(elementSize)) >> 2;
                }
                // A list whose length counts only its elements still has its header.
                if (uint64_t{elements} * size == length && dataPos + length + kComplexArrayHeader <= end) {
                    length += kComplexArrayHeader;
                }
            }
            set.SetEntry(id, length > 0 ? static_cast<uint32_t>(dataPos) : DffPropSet::kNoData);
            dataPos += length;
        } else {
            set.SetEntry(id, DffPropSet::kNoData);
        }
        set.values[id] = value;
        set.flags[id] = flag;
    }
    if (end <= UINT32_MAX) {
        stream.Seek(static_cast<uint32_t>(end));
    }
    return stream;
}
