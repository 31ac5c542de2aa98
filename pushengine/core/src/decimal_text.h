// Decimal numbers in texts that peers send: an optional minus, then digits only, nothing
// more, within 64 bits. What does not read so is no number, never a wrapped one.
#pragma once

#include <cstdint>

#include "yx/base/string.h"

inline bool parseDecimal(const YxString& text, int64_t& value)
{
    if (text.isNull() || text.length() == 0)
        return false;
    const char16_t* c = text.c_str();
    uint32_t i = 0;
    const bool negative = c[0] == u'-';
    if (negative)
        ++i;
    if (i == text.length())
        return false;
    uint64_t magnitude = 0;
    for (; i < text.length(); ++i) {
        if (c[i] < u'0' || c[i] > u'9')
            return false;
        magnitude = magnitude * 10 + static_cast<uint64_t>(c[i] - u'0');
        if (magnitude > (uint64_t{1} << 62))
            return false;
    }
    value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return true;
}
