#include "fs/rz_misc.h"

uint32_t RtlWcsLen(const wchar16* s) {
    uint32_t n = 0;
    while (s[n] != 0) ++n;
    return n;
}

int32_t RtlWcsNCmp(const wchar16* a, const wchar16* b, uint32_t cch) {
    for (uint32_t i = 0; i < cch; ++i) {
        if (a[i] != b[i]) return static_cast<int32_t>(a[i]) - static_cast<int32_t>(b[i]);
        if (a[i] == 0) return 0;
    }
    return 0;
}

int32_t RtlWcsCmp(const wchar16* a, const wchar16* b) { return RtlWcsNCmp(a, b, 0xFFFFFFFFu); }

// Only the ASCII letters map here; the full case tables come with the code-page library.
wchar16 RtlGetUpperWideChar(wchar16 wc) {
    return (wc >= u'a' && wc <= u'z') ? static_cast<wchar16>(wc - (u'a' - u'A')) : wc;
}

wchar16 RtlGetLowerWideChar(wchar16 wc) {
    return (wc >= u'A' && wc <= u'Z') ? static_cast<wchar16>(wc + (u'a' - u'A')) : wc;
}

int32_t RtlCompareStringCaseInsensitive(const wchar16* a, const wchar16* b, uint32_t cchCompare) {
    for (uint32_t i = 0; i < cchCompare; ++i) {
        if (a[i] == 0 || b[i] == 0) return a[i] == b[i] ? 0 : (a[i] < b[i] ? -1 : 1);
        if (a[i] == b[i]) continue;
        wchar16 ua = RtlGetUpperWideChar(a[i]), ub = RtlGetUpperWideChar(b[i]);
        if (ua != ub) return ua < ub ? -1 : 1;
    }
    return 0;
}

uint32_t RtlCalculateCrc(const wchar16* pwsName, uint32_t dwLen) {
    uint32_t s1 = 0xFFFF, s2 = 0xFFFF;
    for (uint32_t i = 0; i < dwLen; ++i) {
        s1 += pwsName[i];
        s2 += s1;
    }
    return ((s1 & 0xFFFF) + (s1 >> 16)) | ((s2 + (s2 >> 16)) << 16);
}

int32_t RtlGetLastNumeric(const wchar16* pwszSource, uint32_t cchSource, uint32_t* pdwCount) {
    auto isDigit = [](wchar16 c) { return c >= u'0' && c <= u'9'; };
    if (cchSource == 0 || !isDigit(pwszSource[cchSource - 1])) {
        *pdwCount = cchSource;
        return -1;
    }
    uint32_t start = cchSource;
    while (start > 0 && isDigit(pwszSource[start - 1])) --start;
    uint32_t value = 0;
    for (uint32_t i = start; i < cchSource; ++i) value = value * 10 + (pwszSource[i] - u'0');
    *pdwCount = start;
    return static_cast<int32_t>(value);
}
