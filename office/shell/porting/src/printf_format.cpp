#include "porting/printf_format.h"

#include <cstring>

namespace porting {

bool StoresThroughArgument(const char* format)
{
    // Everything between the '%' and the first conversion letter is taken as its positions,
    // flags, widths, precisions and lengths: a length the C library knows and this list does
    // not (its "%Zn") still ends at the 'n'.
    static constexpr const char* kConversions = "diouxXeEfFgGaAcCsSpnm%";
    for (const char* at = format != nullptr ? std::strchr(format, '%') : nullptr; at != nullptr;
         at = std::strchr(at, '%')) {
        ++at;
        at += std::strcspn(at, kConversions);
        if (*at == 'n') {
            return true;
        }
        if (*at == '\0') {
            return false;
        }
        ++at;  // the conversion, "%%" among them
    }
    return false;
}

}  // namespace porting
