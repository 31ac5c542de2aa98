// What the readers that put field and bookmark marks into the text share: the marks'
// subtypes, the largest id a mark carries, and a bookmark name held to the length the
// document's table of bookmarks takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace import_marks {

constexpr uint8_t kStartMark = 193;
constexpr uint8_t kEndMark = 194;
// Marks carry their field's or bookmark's id in 16 bits: later ones are not made.
constexpr uint32_t kLargestMarkId = 0xFFFF;
// A bookmark's name holds this many UTF-16 units.
constexpr size_t kBookmarkName = 42;

// Cuts a longer name to kBookmarkName units, between characters, never inside a
// surrogate pair.
inline void ClipBookmarkName(std::u16string& name)
{
    if (name.size() > kBookmarkName) {
        const bool splitsPair = name[kBookmarkName - 1] >= 0xD800 && name[kBookmarkName - 1] <= 0xDBFF;
        name.resize(splitsPair ? kBookmarkName - 1 : kBookmarkName);
    }
}

}  // namespace import_marks
