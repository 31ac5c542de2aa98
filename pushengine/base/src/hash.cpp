#include "yx/base/hash.h"

#include "yx/base/nonref_string.h"

namespace {

uint32_t halfAt(const unsigned char* p) { return p[0] | uint32_t{p[1]} << 8; }

template <typename T, typename Fold>
int compareTexts(const T* a, const T* b, Fold fold)
{
    for (;; ++a, ++b) {
        const int ca = fold(*a), cb = fold(*b);
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

template <typename T, typename Fold>
uint32_t hashText(const T* text, Fold fold)
{
    uint32_t h = 0;
    for (; *text; ++text)
        h = 31 * h + static_cast<uint32_t>(fold(*text));
    return h;
}

int asIs(char c) { return static_cast<unsigned char>(c); }
int asIs16(char16_t c) { return c; }
int folded(char c) { return static_cast<unsigned char>(yx::asciiToLower(c)); }
int folded16(char16_t c) { return yx::asciiToLower(c); }

}  // namespace

uint32_t YxsuperFastHash(const unsigned char* data, int length)
{
    if (!data || length <= 0)
        return 0;
    uint32_t h = 0;
    for (int groups = length / 4; groups > 0; --groups, data += 4) {
        h += halfAt(data);
        const uint32_t t = (halfAt(data + 2) << 11) ^ h;
        h = (h << 16) ^ t;
        h += h >> 11;
    }
    switch (length & 3) {
        case 3:
            h += halfAt(data);
            h ^= h << 16;
            h ^= uint32_t{data[2]} << 18;
            h += h >> 11;
            break;
        case 2:
            h += halfAt(data);
            h ^= h << 11;
            h += h >> 17;
            break;
        case 1:
            h += data[0];
            h ^= h << 10;
            h += h >> 1;
            break;
    }
    h ^= h << 3;
    h += h >> 5;
    h ^= h << 2;
    h += h >> 15;
    h ^= h << 10;
    return h;
}

int YxSimpleComparatorFunction(const void* a, const void* b)
{
    const intptr_t d = reinterpret_cast<intptr_t>(a) - reinterpret_cast<intptr_t>(b);
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

uint32_t YxSimpleHashCodeFunction(const void* key)
{
    uint32_t k = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
    k = ~(k * 511);
    k ^= k >> 14;
    k *= 17;
    k ^= k >> 10;
    return k;
}

int qxv_wcsicmp(const char16_t* a, const char16_t* b) { return compareTexts(a, b, folded16); }
int qxv_stricmp(const char* a, const char* b) { return compareTexts(a, b, folded); }

int qxv_wcsnicmp(const char16_t* a, const char16_t* b, uint32_t count)
{
    if (!a || !b)
        return a ? 1 : b ? -1 : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const int ca = folded16(a[i]), cb = folded16(b[i]);
        if (ca != cb || ca == 0)
            return ca - cb;
    }
    return 0;
}

int qxv_wtoi(const char16_t* text)
{
    if (!text)
        return 0;
    const bool negative = *text == u'-';
    uint32_t value = 0;  // wraps as the platform's did: no overflow is detected
    for (const char16_t* p = text + (negative ? 1 : 0); *p >= u'0' && *p <= u'9'; ++p)
        value = value * 10 + static_cast<uint32_t>(*p - u'0');
    return static_cast<int>(negative ? 0u - value : value);
}

int YxwcharComparatorFunction(const void* a, const void* b)
{
    return compareTexts(static_cast<const char16_t*>(a), static_cast<const char16_t*>(b), asIs16);
}
int YxwcharIComparatorFunction(const void* a, const void* b)
{
    return qxv_wcsicmp(static_cast<const char16_t*>(a), static_cast<const char16_t*>(b));
}
uint32_t YxwcharHashCodeFunction(const void* key) { return hashText(static_cast<const char16_t*>(key), asIs16); }
uint32_t YxWcharIHashCodeFunction(const void* key) { return hashText(static_cast<const char16_t*>(key), folded16); }
int YxcharComparatorFunction(const void* a, const void* b)
{
    return compareTexts(static_cast<const char*>(a), static_cast<const char*>(b), asIs);
}
int YxcharIComparatorFunction(const void* a, const void* b)
{
    return qxv_stricmp(static_cast<const char*>(a), static_cast<const char*>(b));
}
uint32_t YxcharHashCodeFunction(const void* key) { return hashText(static_cast<const char*>(key), asIs); }

namespace {
const char* narrowText(const void* s) { return static_cast<const YxNarrowString*>(s)->c_str(); }
const char16_t* wideText(const void* s) { return static_cast<const YxWideString*>(s)->c_str(); }
}  // namespace

int YxNonRefStringComparatorFunctionA(const void* a, const void* b)
{
    return YxcharComparatorFunction(narrowText(a), narrowText(b));
}
int YxNonRefStringIComparatorFunctionA(const void* a, const void* b)
{
    return YxcharIComparatorFunction(narrowText(a), narrowText(b));
}
uint32_t YxNonRefStringHashCodeFunctionA(const void* key) { return YxcharHashCodeFunction(narrowText(key)); }
int YxNonRefStringComparatorFunctionW(const void* a, const void* b)
{
    return YxwcharComparatorFunction(wideText(a), wideText(b));
}
int YxNonRefStringIComparatorFunctionW(const void* a, const void* b)
{
    return YxwcharIComparatorFunction(wideText(a), wideText(b));
}
uint32_t YxNonRefStringHashCodeFunctionW(const void* key) { return YxwcharHashCodeFunction(wideText(key)); }
