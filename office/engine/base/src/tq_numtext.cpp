#include "ebase/tq_numtext.h"

#include <cstring>

namespace {

constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

int DecimalValue(unsigned c) { return c >= '0' && c <= '9' ? static_cast<int>(c - '0') : -1; }

int HexValue(unsigned c)
{
    if (c >= '0' && c <= '9') {
        return static_cast<int>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<int>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<int>(c - 'A' + 10);
    }
    return -1;
}

// One reader for bytes and UTF-16 units, decimal and hexadecimal.
template <class Unit>
int32_t ReadNumber(const Unit* text, unsigned radix, int (*value)(unsigned))
{
    if (text == nullptr) {
        return 0;
    }
    bool negative = false;
    while (*text != 0 && value(static_cast<unsigned>(*text)) < 0) {
        negative = negative || *text == '-';
        ++text;
    }
    uint32_t number = 0;
    for (int digit = 0; *text != 0 && (digit = value(static_cast<unsigned>(*text))) >= 0; ++text) {
        number = number * radix + static_cast<uint32_t>(digit);
    }
    return static_cast<int32_t>(negative ? 0u - number : number);
}

}  // namespace

extern "C" {

int32_t TqAtoi(const char* text) { return ReadNumber(reinterpret_cast<const unsigned char*>(text), 10, DecimalValue); }
int32_t TqAtol(const char* text) { return TqAtoi(text); }
int32_t TqWtoi(const uint16_t* text) { return ReadNumber(text, 10, DecimalValue); }
int32_t TqWtol(const uint16_t* text) { return TqWtoi(text); }
int32_t TqAtoX(const char* text) { return ReadNumber(reinterpret_cast<const unsigned char*>(text), 16, HexValue); }
int32_t TqWtoX(const uint16_t* text) { return ReadNumber(text, 16, HexValue); }

char* TqXtoa(uint32_t v, char* out, unsigned radix, int negative)
{
    char* p = out;
    if (radix < 2 || radix > 36) {
        *p = 0;
        return out;
    }
    if (negative != 0) {
        *p++ = '-';
        v = 0u - v;
    }
    char reversed[32];
    int n = 0;
    do {
        reversed[n++] = kDigits[v % radix];
        v /= radix;
    } while (v != 0);
    while (n > 0) {
        *p++ = reversed[--n];
    }
    *p = 0;
    return out;
}

char* TqItoa(int32_t v, char* out, int32_t radix)
{
    return TqXtoa(static_cast<uint32_t>(v), out, static_cast<unsigned>(radix), v < 0 && radix == 10);
}

int32_t AdjustPathSeparator(char* path)
{
    if (path == nullptr) {
        return 0;
    }
    int32_t length = 0;
    for (; path[length] != 0; ++length) {
        if (path[length] == '\\') {
            path[length] = '/';
        }
    }
    return length;
}

const char* trimNamespace(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon != nullptr ? colon + 1 : name;
}

}  // extern "C"
