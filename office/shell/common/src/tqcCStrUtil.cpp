#include "common/tqcCStrUtil.h"

#include <cstring>

namespace tqcCStrUtil {

namespace {
bool IsTrimmed(char c) { return c == '\t' || c == '\r' || c == '\n' || c == ' '; }
}  // namespace

int IsBadStringPtr(const char* text, int count)
{
    if (count == -1) {
        return 1;
    }
    return text != nullptr && static_cast<int16_t>(std::strlen(text)) == count ? 1 : 0;
}

int IsValidString(const char* text, int count) { return text == nullptr ? 0 : IsBadStringPtr(text, count); }

int AddNullTerminator(char* text, int n)
{
    if (text == nullptr) {
        return 0;
    }
    if (n == -1) {
        n = static_cast<int>(std::strlen(text));
    }
    text[n] = '\0';
    return n;
}

void TrimRight(char* text, int& len)
{
    if (text == nullptr || len <= 0) {
        return;
    }
    int end = len;
    while (end > 0 && IsTrimmed(text[end - 1])) {
        --end;
    }
    text[end] = '\0';
    len = end;
}

void TrimLeft(char* text, int& len)
{
    if (text == nullptr || len <= 0) {
        return;
    }
    int run = 0;
    while (run < len && IsTrimmed(text[run])) {
        ++run;
    }
    std::memmove(text, text + run, static_cast<size_t>(len - run));
    len -= run;
    text[len] = '\0';
}

int FindString(const char* text, const char* pattern, int start)
{
    if (text == nullptr || pattern == nullptr || start < 0 || static_cast<size_t>(start) > std::strlen(text)) {
        return -1;
    }
    const char* found = std::strstr(text + start, pattern);
    return found != nullptr ? static_cast<int>(found - text) : -1;
}

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\b'; }

bool IsEngAscii(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }

int HexCharToInt(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

void LowerToUpper(char* text)
{
    for (char* p = text; p != nullptr && *p != '\0'; ++p) {
        *p = *p >= 'a' && *p <= 'z' ? static_cast<char>(*p - 'a' + 'A') : *p;
    }
}

void UpperToLower(char* text)
{
    for (char* p = text; p != nullptr && *p != '\0'; ++p) {
        *p = *p >= 'A' && *p <= 'Z' ? static_cast<char>(*p - 'A' + 'a') : *p;
    }
}

uint32_t GetStringHashCode(const char* text, int len)
{
    if (text == nullptr) {
        return 0;
    }
    const size_t n = len > 0 ? static_cast<size_t>(len) : std::strlen(text);
    uint32_t h = 0;
    for (size_t k = 0; k < n; ++k) {
        h = h * 31 + static_cast<unsigned char>(text[k]);
    }
    return h;
}

}  // namespace tqcCStrUtil
