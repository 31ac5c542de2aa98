// What the boot code printed, for the driver tests.
#pragma once

#include "base/debug.h"

#include <cstdint>
#include <string>

// What the boot code printed since `start`.
inline std::string printed_since(uint32_t start = BOOT_DEBUG_BUFF_START)
{
    const char* from = reinterpret_cast<const char*>(g_BootDebugBuff) + start;
    return std::string(from, g_BootDebugBuffIndex - start);
}

inline int count_of(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}
