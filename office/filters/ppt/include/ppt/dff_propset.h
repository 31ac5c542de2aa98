// DffPropSet: the Office drawing property set of the shape being read, one value and one
// flag byte per property number, and a keyed table of where each property's variable-length
// data lies (or, for a boolean group, which of its bits are given).
#pragma once

#include <cstdint>

#include "ppt/qcontainer.h"

class SvStream;

class DffPropSet : public Table {
public:
    static constexpr uint32_t kProperties = 1024;
    static constexpr uint32_t kNoData = 0xFFFF0000;
    enum Flag : uint8_t { kSet = 0x01, kHasData = 0x02, kPictureReference = 0x04, kSoft = 0x08 };

    DffPropSet();
    DffPropSet(const DffPropSet&) = delete;
    DffPropSet& operator=(const DffPropSet&) = delete;

    // Empty, with the format's defaults (soft).
    void InitializePropSet();
    bool IsProperty(uint32_t id) const { return id < kProperties && (flags[id] & kSet) != 0; }
    uint32_t GetPropertyValue(uint32_t id, uint32_t fallback = 0) const
    {
        return IsProperty(id) ? values[id] : fallback;
    }
    // Whether the shape itself gives the property (a property not set at all counts too).
    bool IsHardAttribute(uint32_t id) const;
    // Takes the other set's properties where this one has none of its own.
    void Merge(const DffPropSet& other);
    // The stream at the property's variable-length data; 1 only when it has such data.
    int SeekToContent(uint32_t id, SvStream& stream) const;
    // The table entry of a property: a data position, a boolean group's given bits
    // (kNoData | mask), kNoData, or 0 when the table has none.
    uint32_t Entry(uint32_t id) const;
    static bool IsBooleanGroup(uint32_t id) { return (id & 0x3F) == 0x3F; }

    uint32_t values[kProperties] = {};
    uint8_t flags[kProperties] = {};

private:
    friend SvStream& operator>>(SvStream& stream, DffPropSet& set);
    void SetEntry(uint32_t id, uint32_t entry);
    void SetDefault(uint32_t id, uint32_t value);
};

// Reads a property record (0xF00B, or the tertiary 0xF122) at the stream's position into the
// set; the stream ends past the record.
SvStream& operator>>(SvStream& stream, DffPropSet& set);
