// Conversions between UTF-16 names and the multibyte code page of FAT short names and the
// boot loader's byte strings. Code page 949 is the one built in.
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

int32_t Unicode_Init();
bool uni_isleadbyte(uint32_t c, uint32_t* plbIndex);
int32_t uni_mbtowc(wchar16* pwc, const uint8_t* mbc, int32_t cch);
int32_t uni_wctomb(uint8_t* mbc, wchar16 wc);
int32_t uni_mbstowcs(wchar16* wcs, const uint8_t* mbs, int32_t cch);
int32_t uni_wcstombs(uint8_t* mbs, const wchar16* wcs, int32_t count);
int32_t uni_mbscch(const uint8_t* mbs);
