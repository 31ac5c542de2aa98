// Reading and changing a pack's bytes in place, and where its index tables put their
// fields, for tests that spoil a pack on purpose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline uint16_t Get16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
inline uint32_t Get32(const std::vector<uint8_t>& b, size_t at)
{
    return Get16(b, at) | static_cast<uint32_t>(Get16(b, at + 2)) << 16;
}
inline void Set16(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    Set16(b, at, v & 0xffff);
    Set16(b, at + 2, v >> 16);
}

// Where the index tables put their fields, for the bad-pack rows to aim at.
struct IndexMap {
    explicit IndexMap(const std::vector<uint8_t>& b)
    {
        size_t at = 2;
        layoutCount = at;
        at += 2;
        for (uint16_t i = 0; i < Get16(b, layoutCount); ++i) {
            layoutKind.push_back(at);
            at += 2;
            layoutIdLength.push_back(at);
            at += 2 + Get16(b, at);
            portraitBody.push_back(at);
            at += 8;
        }
        // Drawable and string entries: an id, then the record's position.
        const auto entries = [&](size_t* count, std::vector<size_t>* records) {
            *count = at;
            at += 2;
            for (uint16_t i = 0; i < Get16(b, *count); ++i) {
                at += 2 + Get16(b, at);
                records->push_back(at);
                at += 4;
            }
        };
        entries(&drawableCount, &drawableRecord);
        entries(&stringCount, &stringRecord);
        end = at;
    }
    size_t layoutCount, drawableCount, stringCount, end;
    std::vector<size_t> layoutKind, layoutIdLength, portraitBody, drawableRecord, stringRecord;
};
