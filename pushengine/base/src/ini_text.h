// What the ini readers share: the byte-order mark, trimming and decoding of line text.
#pragma once

#include <cstdint>
#include <cstring>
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

// Hands every entry to freeEntry(key, value) after reading the whole table and emptying
// it: its lookups compare keys, which must not be freed while it still holds them. The
// slots are read directly: an iterator is made on the heap, which may have run out.
template <typename K, typename V, typename FreeEntry>
void freeTable(YxHashTable<K, V>& table, FreeEntry freeEntry)
{
    std::vector<std::pair<K*, V*>> entries;
    for (int32_t i = table.nextUsed(0); i < table.capacity(); i = table.nextUsed(i + 1)) {
        const yx::TableSlot& slot = table.slotAt(i);
        entries.emplace_back(static_cast<K*>(slot.key_), static_cast<V*>(slot.value));
    }
    table.clear();
    for (auto& [key, value] : entries)
        freeEntry(key, value);
}

// The section of that name, made (with a heap copy of the name as its key) when missing
// and asked for; null when memory runs out.
template <typename Section, typename Make>
Section* findOrMakeSection(YxHashTable<char16_t, Section>& sections, const char16_t* name, bool create, Make make)
{
    Section* found = sections.get(name);
    if (found || !create)
        return found;
    const uint32_t n = YxWideString::_strlen(name) + 1;
    char16_t* key = yx::allocateArray<char16_t>(n);
    Section* fresh = make();
    if (key)
        std::memcpy(key, name, n * sizeof(char16_t));
    if (!key || !fresh || !sections.put(key, fresh)) {
        yx_free(key);
        delete fresh;
        return nullptr;
    }
    return fresh;
}

// The text as UTF-16, or a null string when memory runs out.
YxString decodeText(const char* text, uint32_t length, YxStringEncoding::Type type);

// A heap copy of the text as UTF-16 from the engine heap, or null when memory runs out.
char16_t* decodeCopy(const char* text, uint32_t length, YxStringEncoding::Type type);

// "1" and "true" exactly.
inline bool isTrue(const char16_t* text)
{
    const YxWideString word(text);
    return word == u"1" || word == u"true";
}

// Hands the value of section and key to use, when the reader has one.
template <typename Reader, typename Use>
bool lookUp(const Reader* reader, const char16_t* section, const char16_t* key, Use use)
{
    const char16_t* text = reader ? reader->get(section, key) : nullptr;
    if (!text)
        return false;
    use(text);
    return true;
}

}  // namespace yx::ini
