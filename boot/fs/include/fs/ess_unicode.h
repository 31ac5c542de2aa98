// Conversions between UTF-16 names and the multibyte code page of FAT short names and the
// boot loader's byte strings, character classes and case maps of UTF-16 characters, and
// UTF-16 string routines that work at any alignment. Code page 949 is the one built in.
#pragma once

#include <cstdint>

#include "fs/rz_types.h"

struct cp_info {
    uint32_t codepage;
    uint32_t char_size;  // 1 single-byte, 2 double-byte
    uint16_t def_char;
    uint16_t def_unicode_char;
    const char* name;
};

// A double-byte code page: a byte pair (lead, trail) maps through
// cp2uni[cp2uni_leadbytes[lead] * 256 + trail]; a character c through
// uni2cp_low[uni2cp_high[c >> 8] + (c & 0xFF)]. 0 is unmapped either way.
struct dbcs_table {
    cp_info info;
    const uint16_t* cp2uni;
    const uint8_t* cp2uni_leadbytes;
    const uint16_t* uni2cp_low;
    const uint16_t* uni2cp_high;
};

// The generated tables of code page 949.
extern const uint8_t g_cp949_leadbytes[256];
extern const uint16_t g_cp949_cp2uni[32256];
extern const uint16_t g_cp949_uni2cp_high[256];
extern const uint16_t g_cp949_uni2cp_low[37376];

// Character classes: the low 12 bits of a wctype_table entry.
using WCTYPE = uint16_t;
constexpr WCTYPE C2_UPPER = 1, C2_LOWER = 2, C2_DIGIT = 4, C2_SPACE = 8, C2_PUNCT = 16, C2_CNTRL = 32, C2_BLANK = 64,
                 C2_XDIGIT = 128, C2_ALPHA = 256, C2_LEADBYTE = 32768;
constexpr wchar16 WNULL = 0;

// Generated two-level tables: entry t[t[c >> 8] + (c & 0xFF)] belongs to character c. The
// case maps hold 16-bit deltas (0: no mapping); wctype_table the class bits.
extern const uint16_t casemap_upper[];
extern const uint16_t casemap_lower[];
extern const uint16_t wctype_table[];

// A character from two bytes: the first is the high byte when bSwap is set.
constexpr wchar16 ESS_UNICODE_MAKEWORD(uint8_t first, uint8_t second, bool bSwap)
{
    return bSwap ? static_cast<wchar16>(first << 8 | second) : static_cast<wchar16>(second << 8 | first);
}

int32_t Unicode_Init();
bool uni_isleadbyte(uint32_t c, uint32_t* plbIndex);
int32_t uni_mbtowc(wchar16* pwc, const uint8_t* mbc, int32_t cch);
int32_t uni_wctomb(uint8_t* mbc, wchar16 wc);
int32_t uni_mbstowcs(wchar16* wcs, const uint8_t* mbs, int32_t cch);
int32_t uni_wcstombs(uint8_t* mbs, const wchar16* wcs, int32_t count);
int32_t uni_mbscch(const uint8_t* mbs);

int32_t uni_iswctype(wchar16 wc, WCTYPE mask);
wchar16 uni_towupper(wchar16 wc);
wchar16 uni_towlower(wchar16 wc);
void uni_towupper_str(wchar16* pStr, uint32_t dwLength);
void uni_towlower_str(wchar16* pStr, uint32_t dwLength);
uint32_t uni_toupper(uint32_t c, bool bByteSwap);
uint32_t uni_tolower(uint32_t c, bool bByteSwap);
void uni_toupper_str(uint8_t* pStr, uint32_t dwLength, bool bByteSwap);
void uni_tolower_str(uint8_t* pStr, uint32_t dwLength, bool bByteSwap);

// UTF-16 strings at any address. Where both strings are 2-byte aligned the comparisons read
// native characters; otherwise they build each from its two bytes, the first byte high when
// bByteSwap is set.
uint32_t uni_wcslen(const wchar16* wcs);
wchar16* uni_wcscpy(wchar16* dst, const wchar16* src);
wchar16* uni_wcscat(wchar16* dst, const wchar16* src);
wchar16* uni_wcsncpy(wchar16* dst, const wchar16* src, uint32_t cch);
int32_t uni_wcscmp(const wchar16* a, const wchar16* b, bool bByteSwap);
int32_t uni_wcsncmp(const wchar16* a, const wchar16* b, uint32_t cch, bool bByteSwap);
int32_t uni_wcsicmp(const wchar16* a, const wchar16* b, bool bByteSwap);
const wchar16* uni_wcschr(const wchar16* wcs, wchar16 wc, bool bByteSwap);

int32_t uni_wtoi(const wchar16* pwsz);
char* uni_itoa(int32_t nVal, char* str);
wchar16* uni_itow(int32_t value, wchar16* pwsz);

inline bool UNI_ISWUPPER(wchar16 c) { return uni_iswctype(c, C2_UPPER) != 0; }
inline bool UNI_ISWLOWER(wchar16 c) { return uni_iswctype(c, C2_LOWER) != 0; }
inline bool UNI_ISWALPHA(wchar16 c) { return uni_iswctype(c, C2_ALPHA) != 0; }
inline bool UNI_ISWALNUM(wchar16 c) { return uni_iswctype(c, C2_ALPHA | C2_DIGIT) != 0; }
inline bool UNI_ISWPRINT(wchar16 c) { return uni_iswctype(c, C2_BLANK | C2_PUNCT | C2_ALPHA | C2_DIGIT) != 0; }
inline bool UNI_ISWPUNCT(wchar16 c) { return uni_iswctype(c, C2_PUNCT) != 0; }
inline bool UNI_ISWCNTRL(wchar16 c) { return uni_iswctype(c, C2_CNTRL) != 0; }
inline bool UNI_ISWSPACE(wchar16 c) { return uni_iswctype(c, C2_SPACE) != 0; }
inline bool UNI_ISWDIGIT(wchar16 c) { return uni_iswctype(c, C2_DIGIT) != 0; }
inline bool UNI_ISWXDIGIT(wchar16 c) { return uni_iswctype(c, C2_XDIGIT) != 0; }
inline bool UNI_ISGRAPH(wchar16 c) { return uni_iswctype(c, C2_PUNCT | C2_ALPHA | C2_DIGIT) != 0; }
inline bool UNI_ISWASCII(wchar16 c) { return c < 0x80; }
inline bool UNI_ISLEADBYTE(uint32_t c) { return uni_isleadbyte(c, nullptr); }

// The call forms of the code-page library under their upper-case names.
inline constexpr auto* UNI_INIT = &Unicode_Init;
inline constexpr auto* UNI_ISWCTYPE = &uni_iswctype;
inline constexpr auto* UNI_TOWUPPER = &uni_towupper;
inline constexpr auto* UNI_TOWLOWER = &uni_towlower;
inline constexpr auto* UNI_TOWUPPER_STR = &uni_towupper_str;
inline constexpr auto* UNI_TOWLOWER_STR = &uni_towlower_str;
inline constexpr auto* UNI_TOUPPER = &uni_toupper;
inline constexpr auto* UNI_TOLOWER = &uni_tolower;
inline constexpr auto* UNI_TOUPPER_STR = &uni_toupper_str;
inline constexpr auto* UNI_TOLOWER_STR = &uni_tolower_str;
inline constexpr auto* UNI_WCSLEN = &uni_wcslen;
inline constexpr auto* UNI_WCSCPY = &uni_wcscpy;
inline constexpr auto* UNI_WCSCAT = &uni_wcscat;
inline constexpr auto* UNI_WCSNCPY = &uni_wcsncpy;
inline constexpr auto* UNI_WCSCMP = &uni_wcscmp;
inline constexpr auto* UNI_WCSNCMP = &uni_wcsncmp;
inline constexpr auto* UNI_WCSICMP = &uni_wcsicmp;
inline constexpr auto* UNI_WCSCHR = &uni_wcschr;
inline constexpr auto* UNI_MBTOWC = &uni_mbtowc;
inline constexpr auto* UNI_WCTOMB = &uni_wctomb;
inline constexpr auto* UNI_MBSTOWCS = &uni_mbstowcs;
inline constexpr auto* UNI_WCSTOMBS = &uni_wcstombs;
inline constexpr auto* UNI_MBSCCH = &uni_mbscch;
inline constexpr auto* UNI_WTOI = &uni_wtoi;
inline constexpr auto* UNI_ITOA = &uni_itoa;
inline constexpr auto* UNI_ITOW = &uni_itow;
