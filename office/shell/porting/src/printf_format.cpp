#include "porting/printf_format.h"

#include <cstring>

namespace porting {

bool StoresThroughArgument(const char* format)
{
    // Between the '%' and its conversion: positions, flags, widths, precisions, lengths.
    static constexpr const char* kModifiers = "0123456789$*.-+ #'IhlLqjzt";
    for (const char* at = format != nullptr ? std::strchr(format, '%') : nullptr; at != nullptr;
         at = std::strchr(at, '%')) {
        ++at;
        while (*at != '\0' && std::strchr(kModifiers, *at) != nullptr) {
            ++at;
        }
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
