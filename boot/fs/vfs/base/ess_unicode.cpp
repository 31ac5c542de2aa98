#include "fs/ess_unicode.h"

namespace {
constexpr uint8_t kLeadFirst = 0x81, kLeadLast = 0xFE;
constexpr uint8_t kUnmappedByte = '_';
constexpr wchar16 kUnmappedChar = u'_';
constexpr uint32_t CP_932 = 932;

const dbcs_table cp_949 = {{949, 2, 0x3F, 0x3F, "949    (ANSI/OEM - Korean)"},
                           g_cp949_cp2uni,
                           g_cp949_leadbytes,
                           g_cp949_uni2cp_low,
                           g_cp949_uni2cp_high};

const dbcs_table* g_pCurrent = &cp_949;

wchar16 PairToUnicode(uint8_t lead, uint8_t trail)
{
    return g_pCurrent->cp2uni[g_pCurrent->cp2uni_leadbytes[lead] * 256u + trail];
}

uint16_t UnicodeToCode(wchar16 wc) { return g_pCurrent->uni2cp_low[g_pCurrent->uni2cp_high[wc >> 8] + (wc & 0xFF)]; }

// One multibyte character: its unit and the bytes it takes, or 0 bytes when it is cut off
// (a lead byte at the end); an unmapped character gives the unit 0.
struct Decoded {
    wchar16 wc;
    uint32_t bytes;
};

Decoded DecodeOne(const uint8_t* mbs, int32_t avail)
{
    uint8_t b = mbs[0];
    if (!uni_isleadbyte(b, nullptr))
        return {g_pCurrent->cp2uni[b], 1};
    if (avail < 2 || mbs[1] == 0)
        return {0, 0};
    return {PairToUnicode(b, mbs[1]), 2};
}

// The characters of a multibyte string, or -1 when any is unmapped or cut off.
int32_t CountChars(const uint8_t* mbs)
{
    int32_t n = 0;
    for (uint32_t i = 0; mbs[i] != 0; ++n) {
        Decoded d = DecodeOne(mbs + i, 2);
        if (d.bytes == 0 || d.wc == 0)
            return -1;
        i += d.bytes;
    }
    return n;
}
}  // namespace

int32_t Unicode_Init()
{
    g_pCurrent = &cp_949;
    return 0;
}

bool uni_isleadbyte(uint32_t c, uint32_t* plbIndex)
{
    uint8_t b = static_cast<uint8_t>(c & 0xFF);
    bool lead = b >= kLeadFirst && b <= kLeadLast;
    if (g_pCurrent->info.codepage == CP_932)
        lead = lead && (b < 0xA0 || (b >= 0xE0 && b <= 0xFC));
    if (plbIndex != nullptr)
        *plbIndex = g_pCurrent->cp2uni_leadbytes[b];
    return lead;
}

int32_t uni_mbtowc(wchar16* pwc, const uint8_t* mbc, int32_t cch)
{
    if (mbc == nullptr || cch <= 0 || mbc[0] == 0) {
        if (pwc != nullptr)
            *pwc = 0;
        return 0;
    }
    Decoded d = DecodeOne(mbc, cch);
    if (d.bytes == 0 || d.wc == 0)
        return -1;
    if (pwc != nullptr)
        *pwc = d.wc;
    return static_cast<int32_t>(d.bytes);
}

int32_t uni_wctomb(uint8_t* mbc, wchar16 wc)
{
    if (mbc == nullptr)
        return 0;
    if (wc == 0) {
        mbc[0] = 0;
        return 1;
    }
    uint16_t code = UnicodeToCode(wc);
    if (code == 0) {
        mbc[0] = kUnmappedByte;
        return -1;
    }
    if (code > 0xFF) {
        mbc[0] = static_cast<uint8_t>(code >> 8);
        mbc[1] = static_cast<uint8_t>(code);
        return 2;
    }
    mbc[0] = static_cast<uint8_t>(code);
    return 1;
}

int32_t uni_mbstowcs(wchar16* wcs, const uint8_t* mbs, int32_t cch)
{
    if (wcs == nullptr)
        return mbs == nullptr ? 0 : CountChars(mbs);
    if (cch <= 0)
        return 0;
    int32_t n = 0;
    uint32_t i = 0;
    while (n < cch) {
        if (mbs[i] == 0) {
            wcs[n] = 0;
            return n;
        }
        if (uni_isleadbyte(mbs[i], nullptr)) {
            if (cch - n == 1)
                return -1;
            if (mbs[i + 1] == 0) {
                wcs[n++] = kUnmappedChar;
                if (n < cch)
                    wcs[n] = 0;
                return n;
            }
        }
        Decoded d = DecodeOne(mbs + i, 2);
        wcs[n++] = d.wc != 0 ? d.wc : kUnmappedChar;
        i += d.bytes;
    }
    return n;
}

int32_t uni_wcstombs(uint8_t* mbs, const wchar16* wcs, int32_t count)
{
    if (mbs == nullptr) {
        // A check only: the bytes the conversion needs, or -1 when a character is unmapped.
        int32_t need = 0;
        for (uint32_t k = 0; wcs[k] != 0; ++k) {
            uint16_t code = UnicodeToCode(wcs[k]);
            if (code == 0)
                return -1;
            need += code > 0xFF ? 2 : 1;
        }
        return need;
    }
    if (count <= 0)
        return 0;
    int32_t n = 0;
    for (uint32_t k = 0;; ++k) {
        if (wcs[k] == 0) {
            if (n < count)
                mbs[n] = 0;
            return n;
        }
        uint16_t code = UnicodeToCode(wcs[k]);
        if (code == 0)
            code = kUnmappedByte;
        int32_t size = code > 0xFF ? 2 : 1;
        if (count - n < size)
            return n;
        if (size == 2)
            mbs[n++] = static_cast<uint8_t>(code >> 8);
        mbs[n++] = static_cast<uint8_t>(code);
    }
}

int32_t uni_mbscch(const uint8_t* mbs) { return mbs == nullptr ? 0 : CountChars(mbs); }
