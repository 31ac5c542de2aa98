// The texts the record tests compare: a string narrowed to ASCII, and a list of addresses.
#pragma once

#include <cstdint>
#include <string>

#include "yx/records/mail.h"

namespace yx::test::records {

inline std::string narrowed(const YxString& s)
{
    if (s.isNull())
        return "<null>";
    std::string out;
    for (uint32_t i = 0; i < s.length(); ++i)
        out += static_cast<char>(s.c_str()[i]);
    return out;
}

// "id:name:address" per address, joined by "|"; `at(i)` gives address i.
template <typename At>
std::string addressList(uint32_t count, At at)
{
    std::string out;
    for (uint32_t i = 0; i < count; ++i) {
        const YxMailAddress a = at(i);
        out += (i ? "|" : "") + std::to_string(a.getAddressId()) + ":" + narrowed(a.getDisplayName()) + ":" +
               narrowed(a.getAddress());
    }
    return out;
}

}  // namespace yx::test::records
