// What the ini readers share: the byte-order mark, trimming and decoding of line text.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "yx/base/allocator.h"
#include "yx/base/containers.h"
#include "yx/base/nonref_string.h"
#include "yx/base/string.h"

namespace yx::ini {

inline constexpr uint8_t kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};

// The range [begin, end) of text without the given characters at either end.
inline void trim(const char* text, uint32_t& begin, uint32_t& end, const char* set)
{
    auto in = [set](char c) {
        for (const char* s = set; *s; ++s)
            if (*s == c)
                return true;
        return c == 0;
    };
    while (begin < end && in(text[begin]))
        ++begin;
    while (end > begin && in(text[end - 1]))
        --end;
}

// Frees every key (an engine-heap copy) and hands every value to freeValue; the table is
// read whole before anything is freed, as its lookups compare keys.
template <typename Table, typename FreeValue>
void freeTable(Table& table, FreeValue freeValue)
{
    std::vector<std::pair<char16_t*, void*>> entries;
    YxIterator<char16_t> keys(table.iterateKeys());
    for (char16_t* key = nullptr; keys.getNext(key);)
        entries.emplace_back(key, table.get(key));
    table.clear();
    for (auto& [key, value] : entries) {
        freeValue(value);
        yx_free(key);
    }
}

// A heap copy of the text as UTF-16 from the engine heap, or null when memory runs out.
char16_t* decodeCopy(const char* text, uint32_t length, YxStringEncoding::Type type);

}  // namespace yx::ini
