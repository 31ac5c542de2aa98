#include "yx/platform/bounded_number.h"

namespace yx::platform {

std::optional<int64_t> boundedNumber(const char16_t* text, int64_t min, int64_t max)
{
    if (!text)
        return std::nullopt;
    const bool negative = *text == u'-';
    const char16_t* digit = text + (negative ? 1 : 0);
    if (*digit < u'0' || *digit > u'9')
        return std::nullopt;
    // Past this bound the value is out of any 32-bit range already; it stops growing there.
    constexpr int64_t kBeyond = int64_t{1} << 40;
    int64_t magnitude = 0;
    for (; *digit >= u'0' && *digit <= u'9'; ++digit)
        if (magnitude < kBeyond)
            magnitude = magnitude * 10 + (*digit - u'0');
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

}  // namespace yx::platform
