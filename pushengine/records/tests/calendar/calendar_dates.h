// Date-times for the calendar tests, written as the calendar shows them.
#pragma once

#include <cstdio>
#include <string>

#include "yx/base/datetime.h"
#include "yx/base/string.h"

namespace yx::test {

inline YxDateTime at(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0)
{
    return YxDateTime(YxDateTimeData::millisFromComponents(year, month, day, hour, minute, 0, 0));
}

// "2024-02-29 10:30".
inline std::string shown(const YxDateTime& t)
{
    if (t.isNull())
        return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.getYear(), t.getMonth(), t.getDay(), t.getHour(),
                  t.getMinute());
    return text;
}

// ASCII as it stands, '?' for the rest; "null" for a null string.
inline std::string ascii(const YxString& s)
{
    if (s.isNull())
        return "null";
    std::string out;
    for (const char16_t* c = s.c_str(); *c; ++c)
        out += *c < 0x80 ? static_cast<char>(*c) : '?';
    return out;
}

}  // namespace yx::test
