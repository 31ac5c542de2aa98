#include "fs/qtl4_bootloader.h"

namespace {
constexpr uint32_t kUnbounded = 0xFFFFFFFFu;

bool IsHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
bool IsContinuation(uint8_t b) { return b >= 0x80 && b <= 0xBF; }

struct Converted {
    uint32_t dwWritten;  // not counting the terminator
    bool bComplete;
};

// UTF-16 to UTF-8 into at most dwCap bytes, terminator included. A pair of surrogates is
// one 4-byte sequence; a surrogate without its partner keeps the 3-byte form.
Converted EncodeUtf8(uint8_t* out, uint32_t dwCap, const wchar16* in, uint32_t dwCount)
{
    if (dwCap == 0)
        return {0, false};
    uint32_t n = 0, i = 0;
    bool complete = true;
    while (i < dwCount && in[i] != 0) {
        uint32_t cp = in[i], used = 1;
        if (IsHighSurrogate(cp) && i + 1 < dwCount && IsLowSurrogate(in[i + 1])) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00u);
            used = 2;
        }
        uint32_t size = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        if (dwCap - n <= size) {
            complete = false;
            break;
        }
        if (size == 1) {
            out[n++] = static_cast<uint8_t>(cp);
        } else {
            static constexpr uint8_t kLead[5] = {0, 0, 0xC0, 0xE0, 0xF0};
            out[n++] = static_cast<uint8_t>(kLead[size] + (cp >> (6 * (size - 1))));
            for (uint32_t k = size - 1; k-- > 0;)
                out[n++] = static_cast<uint8_t>(0x80 + ((cp >> (6 * k)) & 0x3F));
        }
        i += used;
    }
    out[n] = 0;
    return {n, complete};
}

// What a byte that starts no valid sequence becomes: U+FFFD, or with bKeepByte the byte
// unchanged (U+0080 to U+00FF). Never its low seven bits, which would turn an overlong
// form (C0 AF) or a stray byte (AF, DC) into "/", "." or "\\" that a check of the bytes
// never saw.
wchar16 Unrecognised(uint8_t b, bool bKeepByte) { return bKeepByte ? b : static_cast<wchar16>(0xFFFD); }

// UTF-8 to UTF-16 into at most dwCap units, terminator included. Overlong forms, encoded
// surrogates, sequences cut short and leads taken for tails are not recognised: each of
// their bytes stands alone, and a valid sequence after them keeps its meaning.
Converted DecodeUtf8(wchar16* out, uint32_t dwCap, const uint8_t* in, uint32_t dwCount, bool bKeepByte)
{
    if (dwCap == 0)
        return {0, false};
    uint32_t n = 0, i = 0;
    bool complete = true;
    while (i < dwCount && in[i] != 0) {
        uint8_t b1 = in[i];
        uint32_t left = dwCount - i;
        wchar16 units[2] = {Unrecognised(b1, bKeepByte), 0};
        uint32_t nUnits = 1, used = 1;
        if (b1 < 0x80) {
            units[0] = WmLngConvert1ByteChar(b1);
        } else if (b1 >= 0xC0 && b1 <= 0xDF && left >= 2 && IsContinuation(in[i + 1])) {
            wchar16 u = WmLngConvert2ByteChar(b1, in[i + 1]);
            if (u >= 0x80) {
                units[0] = u;
                used = 2;
            }
        } else if (b1 >= 0xF0 && b1 <= 0xF4 && left >= 4 && IsContinuation(in[i + 1]) && IsContinuation(in[i + 2]) &&
                   IsContinuation(in[i + 3])) {
            uint32_t cp =
                (b1 & 0x07u) << 18 | (in[i + 1] & 0x3Fu) << 12 | (in[i + 2] & 0x3Fu) << 6 | (in[i + 3] & 0x3Fu);
            if (cp >= 0x10000 && cp <= 0x10FFFF) {
                units[0] = static_cast<wchar16>(0xD800 + ((cp - 0x10000) >> 10));
                units[1] = static_cast<wchar16>(0xDC00 + ((cp - 0x10000) & 0x3FF));
                nUnits = 2;
                used = 4;
            }
        } else if (b1 >= 0xE0 && b1 <= 0xEF && left >= 3 && IsContinuation(in[i + 1]) && IsContinuation(in[i + 2])) {
            wchar16 u = WmLngConvert3ByteChar(b1, in[i + 1], in[i + 2]);
            if (u >= 0x800 && !IsHighSurrogate(u) && !IsLowSurrogate(u)) {
                units[0] = u;
                used = 3;
            }
        }
        if (units[0] == 0)
            break;
        if (dwCap - n <= nUnits) {
            complete = false;
            break;
        }
        for (uint32_t k = 0; k < nUnits; ++k)
            out[n++] = units[k];
        i += used;
    }
    out[n] = 0;
    return {n, complete};
}

uint32_t ByteLength(const uint8_t* psz)
{
    uint32_t n = 0;
    while (psz[n] != 0)
        ++n;
    return n;
}
}  // namespace

uint32_t WmStrlen(const wchar16* pwsz)
{
    uint32_t n = 0;
    while (pwsz[n] != 0)
        ++n;
    return n;
}

wchar16 WmLngConvert1ByteChar(uint8_t b1) { return static_cast<wchar16>(b1 & 0x7F); }

wchar16 WmLngConvert2ByteChar(uint8_t b1, uint8_t b2)
{
    return static_cast<wchar16>(((b1 << 6) & 0x7FF) | (b2 & 0x3F));
}

wchar16 WmLngConvert3ByteChar(uint8_t b1, uint8_t b2, uint8_t b3)
{
    return static_cast<wchar16>((b1 << 12) | ((b2 << 6) & 0xFFF) | (b3 & 0x3F));
}

uint32_t WmLngUnicode2UTF(uint8_t* pOut, const wchar16* pwszIn, uint32_t dwCount)
{
    return EncodeUtf8(pOut, kUnbounded, pwszIn, dwCount).dwWritten;
}

uint32_t WmLngUTF2Unicode(wchar16* pOut, const uint8_t* pszIn, uint32_t dwCount)
{
    return DecodeUtf8(pOut, kUnbounded, pszIn, dwCount, false).dwWritten;
}

int32_t Qtl4UTF2Unicode(wchar16* pOut, const uint8_t* pszIn, int32_t nCount)
{
    uint32_t count = nCount < 0 ? ByteLength(pszIn) : static_cast<uint32_t>(nCount);
    return static_cast<int32_t>(DecodeUtf8(pOut, kUnbounded, pszIn, count, true).dwWritten);
}

bool WmConvert2LCodeN(uint8_t* pOut, uint32_t dwOutSize, const wchar16* pwszIn, uint32_t dwCount)
{
    return EncodeUtf8(pOut, dwOutSize, pwszIn, dwCount).bComplete;
}

bool WmConvert2LCode(uint8_t* pOut, uint32_t dwOutSize, const wchar16* pwszIn)
{
    return WmConvert2LCodeN(pOut, dwOutSize, pwszIn, WmStrlen(pwszIn));
}

bool WmConvertPCode2UTF(uint8_t* pOut, uint32_t dwOutSize, const wchar16* pwszIn, uint32_t dwCount)
{
    return WmConvert2LCodeN(pOut, dwOutSize, pwszIn, dwCount);
}

bool WmConvertUTF2PCode(wchar16* pOut, uint32_t dwOutSize, const uint8_t* pszIn, uint32_t dwCount)
{
    return DecodeUtf8(pOut, dwOutSize / sizeof(wchar16), pszIn, dwCount, false).bComplete;
}

bool WmConvert2PCode(wchar16* pOut, uint32_t dwOutSize, const uint8_t* pszIn)
{
    return WmConvertUTF2PCode(pOut, dwOutSize, pszIn, ByteLength(pszIn));
}
