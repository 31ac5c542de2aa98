// Character classes and case maps of UTF-16 characters, and case mapping of multibyte
// characters through them.
#include "ess_units.h"

#include "base/le_bytes.h"

namespace {
constexpr wchar16 kWeof = 0xFFFF;
constexpr uint16_t kClassBits = 0x0FFF;  // the top four bits hold a category no caller tests
constexpr wchar16 kFirstBeyondLatin1 = 0x100;

uint16_t Lookup(const uint16_t* table, wchar16 wc) { return table[table[wc >> 8] + (wc & 0xFF)]; }

// Below U+0100 only a character of the opposite case is mapped: the case maps alone would
// also move characters that the classes do not call upper or lower case.
wchar16 MapCase(wchar16 wc, const uint16_t* casemap, WCTYPE fromClass)
{
    if (wc == kWeof)
        return wc;
    if (wc < kFirstBeyondLatin1 && uni_iswctype(wc, fromClass) == 0)
        return wc;
    return static_cast<wchar16>(wc + Lookup(casemap, wc));
}

void MapString(wchar16* pStr, uint32_t dwLength, wchar16 (*map)(wchar16))
{
    ess_units::UnitReader how = ess_units::MachineOrder(pStr);
    for (uint32_t i = 0; i < dwLength; ++i)
        ess_units::StoreUnit(pStr, i, map(how(pStr, i)), how);
}

uint32_t ByteSwap32(uint32_t v) { return v << 24 | (v & 0xFF00) << 8 | (v >> 8 & 0xFF00) | v >> 24; }

// A multibyte character packed in an integer (a lead byte in bits 8-15 with its trail in bits
// 0-7, else one byte in bits 0-7), mapped; the result's bytes read as a little-endian word.
uint32_t MapPacked(uint32_t c, bool bByteSwap, wchar16 (*map)(wchar16))
{
    uint8_t lead = static_cast<uint8_t>(c >> 8);
    bool pair = uni_isleadbyte(lead, nullptr);
    uint8_t in[3] = {pair ? lead : static_cast<uint8_t>(c), static_cast<uint8_t>(c), 0};
    wchar16 wc = 0;
    if (uni_mbtowc(&wc, in, pair ? 2 : 1) <= 0)
        return c;
    uint8_t out[4] = {0, 0, 0, 0};
    if (uni_wctomb(out, map(wc)) < 0)
        return c;
    uint32_t word = le16_get(out);
    return bByteSwap ? ByteSwap32(word) : word;
}

// Single bytes are replaced by the one-byte code of their mapped character; pairs stay.
void MapMultibyteString(uint8_t* pStr, uint32_t dwLength, wchar16 (*map)(wchar16))
{
    for (uint32_t i = 0; i < dwLength; ++i) {
        if (uni_isleadbyte(pStr[i], nullptr)) {
            ++i;
            continue;
        }
        wchar16 wc = 0;
        uint8_t out[2] = {0, 0};
        if (uni_mbtowc(&wc, pStr + i, 1) == 1 && uni_wctomb(out, map(wc)) == 1)
            pStr[i] = out[0];
    }
}
}  // namespace

int32_t uni_iswctype(wchar16 wc, WCTYPE mask)
{
    if (wc == kWeof)
        return 0;
    return Lookup(wctype_table, wc) & kClassBits & mask;
}

wchar16 uni_towupper(wchar16 wc) { return MapCase(wc, casemap_upper, C2_LOWER); }
wchar16 uni_towlower(wchar16 wc) { return MapCase(wc, casemap_lower, C2_UPPER); }
void uni_towupper_str(wchar16* pStr, uint32_t dwLength) { MapString(pStr, dwLength, uni_towupper); }
void uni_towlower_str(wchar16* pStr, uint32_t dwLength) { MapString(pStr, dwLength, uni_towlower); }

uint32_t uni_toupper(uint32_t c, bool bByteSwap) { return MapPacked(c, bByteSwap, uni_towupper); }
uint32_t uni_tolower(uint32_t c, bool bByteSwap) { return MapPacked(c, bByteSwap, uni_towlower); }
void uni_toupper_str(uint8_t* pStr, uint32_t dwLength, bool) { MapMultibyteString(pStr, dwLength, uni_towupper); }
void uni_tolower_str(uint8_t* pStr, uint32_t dwLength, bool) { MapMultibyteString(pStr, dwLength, uni_towlower); }
