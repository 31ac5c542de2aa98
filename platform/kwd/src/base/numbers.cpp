#include "kwd/base/numbers.h"

#include <cerrno>
#include <cstdio>
#include <limits>
#include <cstdlib>
#include <string>

namespace Kwd::Base {

namespace {

// Reads a whole text as an integer of the radix (0: the prefix decides) within [min, max].
result ParseInteger(const String& text, int radix, long long min, long long max, long long& value)
{
    std::string utf8 = text.ToUtf8();
    if (utf8.empty() || utf8[0] == ' ' || utf8[0] == '+') {
        return Kwd::E_INVALID_FORMAT;
    }
    std::size_t signLength = utf8[0] == '-' ? 1 : 0;
    if (radix == 0 && utf8.compare(signLength, 1, "#") == 0) {
        utf8.replace(signLength, 1, "0x");
    }
    errno = 0;
    char* end = nullptr;
    long long parsed = std::strtoll(utf8.c_str(), &end, radix);
    if (end == utf8.c_str() + signLength || *end != '\0') {
        return Kwd::E_INVALID_FORMAT;
    }
    if (errno == ERANGE || parsed < min || parsed > max) {
        return Kwd::E_OUT_OF_RANGE;
    }
    value = parsed;
    return E_SUCCESS;
}

template <typename T>
result ParseAs(const String& text, int radix, T& value)
{
    long long parsed = 0;
    result r = ParseInteger(text, radix, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), parsed);
    if (r == E_SUCCESS) {
        value = static_cast<T>(parsed);
    }
    return r;
}

}  // namespace

String Integer::ToString(int value) { return String(std::to_string(value).c_str()); }
result Integer::Parse(const String& text, int& value) { return ParseAs(text, 10, value); }
result Integer::Parse(const String& text, int radix, int& value)
{
    return radix < 2 || radix > 36 ? Kwd::E_INVALID_ARG : ParseAs(text, radix, value);
}
result Integer::Decode(const String& text, int& value) { return ParseAs(text, 0, value); }

String Long::ToString(long value) { return String(std::to_string(value).c_str()); }
result Long::Parse(const String& text, long& value) { return ParseAs(text, 10, value); }
result Long::Decode(const String& text, long& value) { return ParseAs(text, 0, value); }

String LongLong::ToString(long long value) { return String(std::to_string(value).c_str()); }
result LongLong::Parse(const String& text, long long& value) { return ParseAs(text, 10, value); }
result LongLong::Decode(const String& text, long long& value) { return ParseAs(text, 0, value); }

String Double::ToString(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return String(text);
}

result Double::Parse(const String& text, double& value)
{
    std::string utf8 = text.ToUtf8();
    if (utf8.empty() || utf8[0] == ' ') {
        return Kwd::E_INVALID_FORMAT;
    }
    errno = 0;
    char* end = nullptr;
    double parsed = std::strtod(utf8.c_str(), &end);
    if (*end != '\0') {
        return Kwd::E_INVALID_FORMAT;
    }
    if (errno == ERANGE) {
        return Kwd::E_OUT_OF_RANGE;
    }
    value = parsed;
    return E_SUCCESS;
}

result Boolean::Parse(const String& text, bool& value)
{
    if (text.Equals(String("true"), false)) {
        value = true;
    } else if (text.Equals(String("false"), false)) {
        value = false;
    } else {
        return Kwd::E_INVALID_FORMAT;
    }
    return E_SUCCESS;
}

}  // namespace Kwd::Base
