#include "framework/palCommon.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "common/tq_qsort.h"
#include "framework/palCShell.h"

namespace {

// The class table: 0x01 punctuation, 0x02 digit, 0x04 letter, 0x08 hexadecimal letter (with
// 0x04) or white space (without), 0x10 the space, 0x20 control.
uint8_t ClassOf(int c)
{
    if (c < 0 || c > 255) {
        return 0;
    }
    if (c == '\t') {
        return 0x38;
    }
    if (c >= 10 && c <= 13) {
        return 0x28;
    }
    if (c < 32 || c == 127) {
        return 0x20;
    }
    if (c == ' ') {
        return 0x18;
    }
    if (c >= '0' && c <= '9') {
        return 0x02;
    }
    if (c >= 'A' && c <= 'F') {
        return 0x0C;
    }
    if (c >= 'G' && c <= 'Z') {
        return 0x04;
    }
    if (c >= 'a' && c <= 'f') {
        return 0x0D;
    }
    if (c >= 'g' && c <= 'z') {
        return 0x05;
    }
    return c < 128 ? 0x01 : 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || (c >= 10 && c <= 13); }

// Past the leading white space and one sign.
const char* Lead(const char* text, bool* negative)
{
    const char* p = text;
    while (IsBlank(*p)) {
        ++p;
    }
    *negative = *p == '-';
    return *p == '+' || *p == '-' ? p + 1 : p;
}

// The exponent of an "e" or "E" part at p (0 without one), its digits read while below `cap`.
int Exponent(const char* p, bool* negative, int cap)
{
    *negative = false;
    if (*p != 'e' && *p != 'E') {
        return 0;
    }
    ++p;
    *negative = *p == '-';
    p += *p == '+' || *p == '-' ? 1 : 0;
    int exponent = 0;
    for (; *p >= '0' && *p <= '9' && exponent < cap; ++p) {
        exponent = exponent * 10 + (*p - '0');
    }
    return exponent;
}

// z x v as the engine's 25-bit signed product.
int32_t Product25(int64_t product)
{
    const auto low = static_cast<uint32_t>(product) & 0x1FFFFFFu;
    return static_cast<int32_t>(low << 7) >> 7;
}

int32_t ZoomSigned(int z, int32_t v, bool inverse)
{
    if (inverse) {
        if (z == 0) {
            return v >= 0 ? -1 : 0;
        }
        return static_cast<int32_t>((int64_t{v} * 1638400) / (int64_t{z} * 128) >> 7);
    }
    const int32_t p = Product25(int64_t{z} * v);
    return static_cast<int32_t>((int64_t{p} * 16384 / 12800 + 64) >> 7);
}

uint32_t ZoomUnsigned(int z, uint32_t v, bool inverse)
{
    if (inverse) {
        if (z == 0) {
            return 0xFFFFFFFFu;
        }
        return static_cast<uint32_t>(
            (uint64_t{v} * 1638400) / (static_cast<uint64_t>(static_cast<uint32_t>(z)) * 128) >> 7);
    }
    const uint64_t p = (static_cast<uint64_t>(static_cast<uint32_t>(z)) * v) & 0x1FFFFFFu;
    return static_cast<uint32_t>((p * 16384 / 12800 + 64) >> 7);
}

template <class T>
int ZoomEach(int z, T* value, bool inverse, int32_t T::*first, int32_t T::*second)
{
    if (z == 100 || value == nullptr) {
        return 0;
    }
    value->*first = ZoomSigned(z, value->*first, inverse);
    value->*second = ZoomSigned(z, value->*second, inverse);
    return 1;
}

}  // namespace

int pal_ApplyZoom(int z, tq_tagRECT* value, bool inverse)
{
    if (z == 100 || value == nullptr) {
        return 0;
    }
    for (int32_t* edge : {&value->left, &value->top, &value->right, &value->bottom}) {
        *edge = ZoomSigned(z, *edge, inverse);
    }
    return 1;
}

int pal_ApplyZoom(int z, tq_tagPOINT* value, bool inverse)
{
    return ZoomEach(z, value, inverse, &tq_tagPOINT::x, &tq_tagPOINT::y);
}

int pal_ApplyZoom(int z, tq_tagSIZE* value, bool inverse)
{
    return ZoomEach(z, value, inverse, &tq_tagSIZE::cx, &tq_tagSIZE::cy);
}

int pal_ApplyZoom(int z, double* value, bool inverse)
{
    if (z == 100 || value == nullptr) {
        return 0;
    }
    *value = inverse ? *value * 100 / z : *value * z / 100;
    return 1;
}

namespace {

// One value through `zoom` (signed or unsigned arithmetic).
template <class T, class Zoom>
int ZoomValue(int z, T* value, bool inverse, Zoom zoom)
{
    if (z == 100 || value == nullptr) {
        return 0;
    }
    *value = static_cast<T>(zoom(z, *value, inverse));
    return 1;
}

}  // namespace

int pal_ApplyZoom(int z, int32_t* value, bool inverse) { return ZoomValue(z, value, inverse, ZoomSigned); }

int pal_ApplyZoom(int z, uint32_t* value, bool inverse) { return ZoomValue(z, value, inverse, ZoomUnsigned); }

int pal_ApplyZoom(int z, unsigned long* value, bool inverse)
{
    return ZoomValue(z, value, inverse, [](int zoom, unsigned long v, bool back) {
        return ZoomUnsigned(zoom, static_cast<uint32_t>(v), back);
    });
}

int pal_ApplyZoom(int z, uint16_t* value, bool inverse) { return ZoomValue(z, value, inverse, ZoomUnsigned); }

palCShell* pal_GetShell() { return palCShell::Instance(); }

extern "C" {

int __pal_IStd_Tolower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

char* __pal_IStd_Strlwr(char* text)
{
    for (char* p = text; p != nullptr && *p != '\0'; ++p) {
        *p = static_cast<char>(__pal_IStd_Tolower(static_cast<unsigned char>(*p)));
    }
    return text;
}

int __pal_IStd_Isspace(int c) { return (ClassOf(c) & 0x0C) == 0x08; }
int __pal_IStd_Isalpha(int c) { return (ClassOf(c) & 0x04) != 0; }
int __pal_IStd_Isxdigit(int c) { return (ClassOf(c) & 0x02) != 0 || (ClassOf(c) & 0x0C) == 0x0C; }
int __pal_IStd_Isdigit(int c) { return __pal_IStd_Isxdigit(c); }
// No class holds all of 0x17: nothing is printable to this test.
int __pal_IStd_Isprint(int c) { return (ClassOf(c) & 0x17) == 0x17; }

int __pal_IStd_AtoI(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    bool negative = false;
    const char* p = Lead(text, &negative);
    uint32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<uint32_t>(*p - '0');
    }
    return static_cast<int>(negative ? 0u - value : value);
}

char* __pal_IStd_ItoA(int32_t value, char* buffer, int radix)
{
    if (buffer == nullptr || radix < 2 || radix > 36) {
        return nullptr;
    }
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    char reversed[40];
    int n = 0;
    const bool negative = radix == 10 && value < 0;
    uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        reversed[n++] = kDigits[magnitude % static_cast<uint32_t>(radix)];
        magnitude /= static_cast<uint32_t>(radix);
    } while (magnitude != 0);
    char* out = buffer;
    if (negative) {
        *out++ = '-';
    }
    while (n > 0) {
        *out++ = reversed[--n];
    }
    *out = '\0';
    return buffer;
}

float __pal_IStd_AtoF(const char* text)
{
    if (text == nullptr) {
        return 0.0f;
    }
    bool negative = false;
    const char* p = Lead(text, &negative);
    const float sign = negative ? -1.0f : 1.0f;
    float mantissa = 0.0f;
    float divisor = 1.0f;
    for (; *p >= '0' && *p <= '9'; ++p) {
        mantissa = mantissa * 10.0f + static_cast<float>(*p - '0');
    }
    if (*p == '.') {
        for (++p; *p >= '0' && *p <= '9'; ++p) {
            mantissa = mantissa * 10.0f + static_cast<float>(*p - '0');
            divisor *= 10.0f;
        }
    }
    float result = sign * mantissa / divisor;
    bool minus = false;
    const int exponent = Exponent(p, &minus, 100);
    for (int k = 0; k < exponent; ++k) {
        result = minus ? result / 10.0f : result * 10.0f;
    }
    return result;
}

int32_t __pal_IStd_AtoFxF(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    bool negative = false;
    const char* p = Lead(text, &negative);
    uint32_t digits = 0;
    int64_t scale = 1;
    for (; *p >= '0' && *p <= '9'; ++p) {
        digits = digits * 10 + static_cast<uint32_t>(*p - '0');
    }
    if (*p == '.') {
        // Fraction digits count only while their position in the text is below 8.
        for (++p; *p >= '0' && *p <= '9'; ++p) {
            if (p - text < 8) {
                digits = digits * 10 + static_cast<uint32_t>(*p - '0');
                scale *= 10;
            }
        }
    }
    const int64_t scaled = int64_t{static_cast<int32_t>(digits * 128u)} * 128;
    int64_t result = scaled / (scale * 128);
    bool minus = false;
    if (const int exponent = Exponent(p, &minus, 10); exponent > 0) {
        int64_t power = 1;
        for (int k = 0; k < exponent; ++k) {
            power *= 10;
        }
        const int64_t factor = minus ? 0x4000 / (power * 128) : power * 128;
        result = (result * factor) >> 7;
    }
    return static_cast<int32_t>(negative ? -result : result);
}

void* __pal_IStd_BSearch(const void* key, const void* base, size_t count, size_t size,
                         int (*compare)(const void*, const void*))
{
    if (base == nullptr || compare == nullptr) {
        return nullptr;
    }
    size_t low = 0;
    size_t high = count;
    while (low < high) {
        const size_t middle = (low + high) / 2;
        const void* element = static_cast<const char*>(base) + middle * size;
        const int order = compare(key, element);
        if (order < 0) {
            high = middle;
        } else if (order == 0) {
            return const_cast<void*>(element);
        } else {
            low = middle + 1;
        }
    }
    return nullptr;
}

void __pal_IStd_Qsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*))
{
    if (base != nullptr && compare != nullptr && size > 0) {
        tq_qsort(base, count, size, compare);
    }
}

}  // extern "C"
