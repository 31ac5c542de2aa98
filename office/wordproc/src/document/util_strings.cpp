// 16-bit and 8-bit string helpers.
#include <type_traits>

#include "ebase/tq_chars.h"
#include "wordproc/util.h"

namespace {

uint16_t AsciiLower(uint16_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint16_t>(c - 'A' + 'a') : c; }

bool SameLetterWithoutCase(uint16_t a, uint16_t b)
{
    return a == b || (TqIsWAlpha(a) != 0 && TqIsWAlpha(b) != 0 && (a + 32 == b || b + 32 == a));
}

template <typename Same>
const uint16_t* Find(const uint16_t* s, const uint16_t* sub, Same same)
{
    if (s == nullptr || sub == nullptr) {
        return nullptr;
    }
    for (; *s != 0 || *sub == 0; ++s) {
        int i = 0;
        while (sub[i] != 0 && s[i] != 0 && same(s[i], sub[i])) {
            ++i;
        }
        if (sub[i] == 0) {
            return s;
        }
        if (*s == 0) {
            break;
        }
    }
    return nullptr;
}

template <typename Unit, typename Map>
int Compare(const uint16_t* a, const Unit* b, Map map)
{
    for (;; ++a, ++b) {
        const int x = map(*a);
        const int y = map(static_cast<uint16_t>(static_cast<typename std::make_unsigned<Unit>::type>(*b)));
        if (x != y) {
            return x > y ? 1 : -1;
        }
        if (x == 0) {
            return 0;
        }
    }
}

uint16_t Same(uint16_t c) { return c; }

// The 26 letters from `from` on become those from `to` on, in place; a byte above 127 leads
// a two-byte character, whose second byte is left as it is.
char* MapAsciiLetters(char* text, char from, char to)
{
    if (text == nullptr) {
        return nullptr;
    }
    for (unsigned char* c = reinterpret_cast<unsigned char*>(text); *c != '\0'; ++c) {
        if (*c > 127) {
            if (c[1] == '\0') {
                break;
            }
            ++c;
        } else if (*c >= from && *c < from + 26) {
            *c = static_cast<unsigned char>(*c - from + to);
        }
    }
    return text;
}

}  // namespace

int CUtil::wstrlen(const uint16_t* s)
{
    int n = 0;
    while (s != nullptr && s[n] != 0) {
        ++n;
    }
    return n;
}

int CUtil::wstrcpy(uint16_t* dst, const uint16_t* src)
{
    const int n = wstrlen(src);
    if (n == 0) {
        return 0;
    }
    for (int i = 0; i <= n; ++i) {
        dst[i] = src[i];
    }
    return n + 1;
}

int CUtil::wstrcat(uint16_t* dst, const uint16_t* src)
{
    const int had = wstrlen(dst);
    if (wstrlen(src) > 0) {
        wstrcpy(dst + had, src);
    }
    return had;
}

uint16_t* CUtil::WcsCpy(uint16_t* dst, const uint16_t* src)
{
    int i = 0;
    for (; src[i] != 0; ++i) {
        dst[i] = src[i];
    }
    dst[i] = 0;
    return dst;
}

uint16_t* CUtil::WcsNcpy(uint16_t* dst, const uint16_t* src, int n)
{
    for (int i = 0; i < n; ++i) {
        dst[i] = src[i];
    }
    dst[n] = 0;
    return dst;
}

int CUtil::WcsCmp(const uint16_t* a, const uint16_t* b) { return Compare(a, b, Same); }

int CUtil::strCmp(const uint16_t* a, const uint16_t* b) { return Compare(a, b, Same); }

int CUtil::strCmp(const uint16_t* a, const char* b) { return Compare(a, b, Same); }

int CUtil::strIcmp(const uint16_t* a, const uint16_t* b) { return Compare(a, b, AsciiLower); }

int CUtil::strIcmp(const uint16_t* a, const char* b) { return Compare(a, b, AsciiLower); }

const uint16_t* CUtil::WcsStr(const uint16_t* s, const uint16_t* sub)
{
    return Find(s, sub, [](uint16_t x, uint16_t y) { return x == y; });
}

const uint16_t* CUtil::WcsIStr(const uint16_t* s, const uint16_t* sub) { return Find(s, sub, SameLetterWithoutCase); }

const uint16_t* CUtil::WcsChr(const uint16_t* s, uint16_t c)
{
    for (; s != nullptr && *s != 0; ++s) {
        if (*s == c) {
            return s;
        }
    }
    return nullptr;
}

const uint16_t* CUtil::strRchr(const uint16_t* s, uint16_t c)
{
    for (int i = wstrlen(s) - 1; i >= 0; --i) {
        if (s[i] == c) {
            return s + i;
        }
    }
    return nullptr;
}

const uint16_t* CUtil::strPbrk(const uint16_t* s, const char* set)
{
    for (; s != nullptr && *s != 0; ++s) {
        for (const char* c = set; c != nullptr && *c != 0; ++c) {
            if (*s == static_cast<uint8_t>(*c)) {
                return s;
            }
        }
    }
    return nullptr;
}

const uint16_t* CUtil::strPbrk(const uint16_t* s, const uint16_t* set)
{
    for (; s != nullptr && *s != 0; ++s) {
        if (WcsChr(set, *s) != nullptr) {
            return s;
        }
    }
    return nullptr;
}

uint16_t* CUtil::WcsLwr(uint16_t* s)
{
    for (uint16_t* c = s; c != nullptr && *c != 0; ++c) {
        *c = AsciiLower(*c);
    }
    return s;
}

uint16_t* CUtil::WcsUpr(uint16_t* s)
{
    for (uint16_t* c = s; c != nullptr && *c != 0; ++c) {
        *c = *c >= 'a' && *c <= 'z' ? static_cast<uint16_t>(*c - 'a' + 'A') : *c;
    }
    return s;
}

uint16_t* CUtil::wlower(uint16_t* s)
{
    for (uint16_t* c = s; c != nullptr && *c != 0; ++c) {
        *c = TqToLower(*c);
    }
    return s;
}

bool CUtil::isEngNumChar(uint16_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

char* CUtil::StrLwr(char* text) { return MapAsciiLetters(text, 'A', 'a'); }

char* CUtil::StrUpr(char* text) { return MapAsciiLetters(text, 'a', 'A'); }

int CUtil::StrIcmp(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const int x = AsciiLower(static_cast<uint8_t>(*a));
        const int y = AsciiLower(static_cast<uint8_t>(*b));
        if (x != y || x == 0) {
            return x - y;
        }
    }
}

int CUtil::StrIcmp(const char* a, const uint16_t* b)
{
    for (;; ++a, ++b) {
        const int x = AsciiLower(static_cast<uint8_t>(*a));
        const int y = AsciiLower(*b);
        if (x != y || x == 0) {
            return x - y;
        }
    }
}

int CUtil::FindNoCaseOfUTF8(const char* bytes, const char* pattern, int start, int last)
{
    if (bytes == nullptr || pattern == nullptr || pattern[0] == 0 || start < 0) {
        return -1;
    }
    int length = 0;
    while (bytes[length] != 0) {
        ++length;
    }
    const int end = last < 0 || last + 1 > length ? length : last + 1;
    int matched = 0;
    for (int i = start; i < end; ++i) {
        if (AsciiLower(static_cast<uint8_t>(bytes[i])) != AsciiLower(static_cast<uint8_t>(pattern[matched]))) {
            // The failing byte is compared again with the pattern's first.
            if (matched > 0) {
                matched = 0;
                --i;
            }
            continue;
        }
        if (pattern[++matched] == 0) {
            return i - matched + 1;
        }
    }
    return -1;
}

int CUtil::getCharCountOfStr(const char* text, int index)
{
    const auto byte = [text](int i) { return static_cast<uint8_t>(text[i]); };
    if (text == nullptr || index < 0 || byte(index) == 0 || byte(index) > 127) {
        return 0;
    }
    int n = 1;
    while (byte(index + n) == byte(index)) {
        ++n;
    }
    return n;
}
