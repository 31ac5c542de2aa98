// The engine's own printf. It differs from the C library's where callers rely on it: a
// field width fills numbers with '0' unless the ' ' flag is given, floating point is not
// formatted, a malformed conversion is copied out as written, 'l' is 32 bits and 'll' 64.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "yx/base/nonref_string.h"
#include "yx/base/string_encoding.h"

// The class of a conversion letter (1 c, 2 C, 3 d i, 4 u, 5 x, 6 X, 7 o, 8 floating point,
// 9 s, 10 S, 11 p), or -1.
int YxsprintfFormatType(char c);

// Formats into a new[] terminated array stored through result and returns its length; 0
// when memory runs out. encoding converts strings of the other width (null: ISO-8859-1).
template <typename T>
int32_t Yxsprintf(const T* format, va_list args, T** result, YxStringEncoding* encoding);

namespace yx {

// Formats as Yxsprintf does and hands the whole text to deliver once, with no copy of its
// own; false, with nothing delivered, when memory runs out or deliver fails.
template <typename T>
bool formatInto(const T* format, va_list args, YxStringEncoding* encoding,
                bool (*deliver)(void* context, const T* text, uint32_t length), void* context);

}  // namespace yx

// Digits of value in radix 2 to 36 (empty text otherwise); buffer holds at least 66
// characters. A negative value in radix 10 gets a '-', in any other radix (or unsigned) it
// is its two's complement in the width of S.
template <typename T, typename S>
T* Yxitoa(S value, T* buffer, int32_t radix, bool isUnsigned, bool upperCase);

// An optional '-', then every character counts as a digit (no checks), wrapping to S.
template <typename T, typename S>
S yxttoi(const T* text);

template <typename T, typename A>
bool YxNonRefStringT<T, A>::formatAppendva(const T* fmt, va_list args, YxStringEncoding* encoding)
{
    if (!fmt)
        return true;
    return yx::formatInto<T>(
        fmt, args, encoding,
        [](void* self, const T* text, uint32_t length) {
            return static_cast<YxNonRefStringT*>(self)->append(text, length);
        },
        this);
}

template <typename T, typename A>
bool YxNonRefStringT<T, A>::formatAppend(const T* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const bool done = formatAppendva(fmt, args);
    va_end(args);
    return done;
}

template <typename T, typename A>
bool YxNonRefStringT<T, A>::formatva(const T* fmt, va_list args)
{
    clear();
    return formatAppendva(fmt, args);
}

template <typename T, typename A>
bool YxNonRefStringT<T, A>::format(const T* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const bool done = formatva(fmt, args);
    va_end(args);
    return done;
}
