#include "dialog_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ebase/tq_text.h"

BString DialogText(const char* field, size_t capacity)
{
    const int length = static_cast<int>(strnlen(field, capacity));
    std::vector<uint16_t> units(static_cast<size_t>(length) + 1, 0);
    int count = FennikUTF8ToWideChar(field, length, units.data(), static_cast<int>(units.size()));
    if (count <= 0 || (count < length && Fennik_IsUTF8Data(field, length) == 0)) {
        std::fill(units.begin(), units.end(), 0);
        count = TqMultiByteToWideChar(kCodePageDefault, field, length, units.data(), static_cast<int>(units.size()));
    }
    BString text;
    text.setUnicodeCodes(units.data(), static_cast<uint32_t>(std::max(count, 0)));
    return text;
}
