#include "ebase/bstring_multibyte.h"

#include <climits>
#include <cstring>

#include "ebase/tq_text.h"
#include "rt/mem_pool.h"

int BStringToMultiByte(int codePage, const BString& text, char* out, int size)
{
    if (out == nullptr || size <= 0) {
        return 0;
    }
    std::memset(out, 0, static_cast<size_t>(size));
    const uint32_t count = text.length();
    if (count == 0 || count > INT_MAX / sizeof(uint16_t)) {
        return 0;
    }
    auto* units = static_cast<uint16_t*>(TqMalloc(static_cast<int>(count * sizeof(uint16_t))));
    if (units == nullptr) {
        return 0;
    }
    for (uint32_t i = 0; i < count; ++i) {
        units[i] = text.at(i).unicode;
    }
    const int written = TqWideCharToMultiByte(codePage, units, static_cast<int>(count), out, size);
    TqFree(units);
    return written;
}
