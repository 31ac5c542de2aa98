#include "fs/rz_misc.h"

#include <cstring>

#include "ess_units.h"

namespace {
constexpr uint32_t kUnlimited = 0xFFFFFFFFu;

// The runtime's case tables are the code-page library's case maps.
const uint16_t* const upcase_table = casemap_upper;
const uint16_t* const lowcase_table = casemap_lower;

wchar16 MapThrough(const uint16_t* table, wchar16 wc)
{
    if (wc == 0)
        return 0;
    return static_cast<wchar16>(wc + table[table[wc >> 8] + (wc & 0xFF)]);
}

wchar16* ConvertString(wchar16* dst, const wchar16* src, wchar16 (*map)(wchar16))
{
    ess_units::UnitReader how = ess_units::MachineOrder(dst, src);
    for (uint32_t i = 0;; ++i) {
        wchar16 u = map(how(src, i));
        ess_units::StoreUnit(dst, i, u, how);
        if (u == 0)
            return dst;
    }
}

bool IsAsciiDigit(wchar16 c) { return c >= u'0' && c <= u'9'; }
}  // namespace

uint32_t RtlWcsLen(const wchar16* s) { return uni_wcslen(s); }
wchar16* RtlWcsCpy(wchar16* dst, const wchar16* src) { return uni_wcscpy(dst, src); }
wchar16* RtlWcsCat(wchar16* dst, const wchar16* src) { return uni_wcscat(dst, src); }
wchar16* RtlWcsNCpy(wchar16* dst, const wchar16* src, uint32_t cch) { return uni_wcsncpy(dst, src, cch); }
int32_t RtlWcsNCmp(const wchar16* a, const wchar16* b, uint32_t cch) { return uni_wcsncmp(a, b, cch, false); }
int32_t RtlWcsCmp(const wchar16* a, const wchar16* b) { return uni_wcscmp(a, b, false); }
const wchar16* RtlWcsChar(const wchar16* wcs, wchar16 wc) { return uni_wcschr(wcs, wc, false); }

int32_t RtlWcsICmp(const wchar16* a, const wchar16* b)
{
    return ess_units::CompareUnits(a, b, kUnlimited, ess_units::MachineOrder(a, b), RtlGetLowerWideChar);
}

const wchar16* RtlWcsrChar(const wchar16* wcs, wchar16 wc)
{
    if (wc == 0)
        return nullptr;
    ess_units::UnitReader read = ess_units::MachineOrder(wcs);
    for (uint32_t i = uni_wcslen(wcs); i-- > 0;)
        if (read(wcs, i) == wc)
            return wcs + i;
    return nullptr;
}

wchar16 RtlGetUpperWideChar(wchar16 wc) { return MapThrough(upcase_table, wc); }
wchar16 RtlGetLowerWideChar(wchar16 wc) { return MapThrough(lowcase_table, wc); }
wchar16* RtlConvertUpperString(wchar16* dst, const wchar16* src)
{
    return ConvertString(dst, src, RtlGetUpperWideChar);
}
wchar16* RtlConvertLowerString(wchar16* dst, const wchar16* src)
{
    return ConvertString(dst, src, RtlGetLowerWideChar);
}

int32_t RtlCompareStringCaseInsensitive(const wchar16* a, const wchar16* b, uint32_t cchCompare)
{
    ess_units::UnitReader read = ess_units::MachineOrder(a, b);
    for (uint32_t i = 0; i < cchCompare; ++i) {
        wchar16 ua = read(a, i), ub = read(b, i);
        if (ua == 0 || ub == 0)
            return ua == ub ? 0 : (ua < ub ? -1 : 1);
        if (ua == ub)
            continue;
        ua = RtlGetUpperWideChar(ua);
        ub = RtlGetUpperWideChar(ub);
        if (ua != ub)
            return ua < ub ? -1 : 1;
    }
    return 0;
}

uint32_t RtlCalculateCrc(const wchar16* pwsName, uint32_t dwLen)
{
    ess_units::UnitReader read = ess_units::MachineOrder(pwsName);
    uint32_t s1 = 0xFFFF, s2 = 0xFFFF;
    for (uint32_t i = 0; i < dwLen; ++i) {
        s1 += read(pwsName, i);
        s2 += s1;
    }
    return ((s1 & 0xFFFF) + (s1 >> 16)) | ((s2 + (s2 >> 16)) << 16);
}

int32_t RtlGetLastNumeric(const wchar16* pwszSource, uint32_t cchSource, uint32_t* pdwCount)
{
    ess_units::UnitReader read = ess_units::MachineOrder(pwszSource);
    if (cchSource == 0 || !IsAsciiDigit(read(pwszSource, cchSource - 1))) {
        *pdwCount = cchSource;
        return -1;
    }
    uint32_t start = cchSource;
    while (start > 0 && IsAsciiDigit(read(pwszSource, start - 1)))
        --start;
    uint32_t value = 0;
    for (uint32_t i = start; i < cchSource; ++i)
        value = value * 10 + (read(pwszSource, i) - u'0');
    *pdwCount = start;
    return static_cast<int32_t>(value);
}

char* RtlStrCpy(char* dst, const char* src) { return std::strcpy(dst, src); }
char* RtlStrNCpy(char* dst, const char* src, uint32_t n) { return std::strncpy(dst, src, n); }
int32_t RtlStrCmp(const char* a, const char* b) { return std::strcmp(a, b); }
int32_t RtlStrNCmp(const char* a, const char* b, uint32_t n) { return std::strncmp(a, b, n); }
uint32_t RtlStrLen(const char* s) { return static_cast<uint32_t>(std::strlen(s)); }
char* RtlStrCat(char* dst, const char* src) { return std::strcat(dst, src); }

int32_t RtlToLower(int32_t c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }
int32_t RtlToUpper(int32_t c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

int32_t RtlStrICmp(const char* a, const char* b)
{
    for (uint32_t i = 0;; ++i) {
        auto ca = static_cast<uint8_t>(a[i]), cb = static_cast<uint8_t>(b[i]);
        if (RtlToLower(ca) != RtlToLower(cb))
            return 1;
        if (ca == 0)
            return 0;
    }
}

void RtlBinCpy(void* dst, const void* src, uint32_t n)
{
    auto* d = static_cast<uint8_t*>(dst);
    const auto* s = static_cast<const uint8_t*>(src);
    for (uint32_t i = 0; i < n; ++i)
        d[i] = s[i];
}
