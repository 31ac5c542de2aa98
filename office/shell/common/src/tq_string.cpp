#include "common/tq_string.h"

#include <cstring>

#include "common/component_heap.h"

char* StringDump(const char* text)
{
    if (text == nullptr || text[0] == '\0') {
        return nullptr;
    }
    const size_t length = std::strlen(text);
    if (length >= 0x7FFFFFFF) {
        return nullptr;
    }
    auto* copy = static_cast<char*>(common_IHeapInl_Alloc(static_cast<int>(length + 1)));
    if (copy != nullptr) {
        std::memcpy(copy, text, length + 1);
    }
    return copy;
}

bool IsWhiteSpaceW(uint16_t unit) { return unit == 32 || unit == 9 || unit == 13 || unit == 10 || unit == 8; }
