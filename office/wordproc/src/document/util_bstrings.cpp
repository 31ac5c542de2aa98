// Engine strings to and from 8-bit and 16-bit buffers. A unit above 255 is a double-byte
// code: its lead byte first, then its trail byte.
#include "wordproc/util.h"

namespace {

constexpr int kShortLimit = 31;

int WriteBytes(const BString& text, char* dst, int limit)
{
    int n = 0;
    const int count = static_cast<int>(text.length());
    for (int i = 0; i < count && (limit < 0 || i < limit); ++i) {
        const uint16_t unit = text.at(static_cast<uint32_t>(i)).unicode;
        if ((unit >> 8) != 0) {
            dst[n++] = static_cast<char>(unit >> 8);
        }
        if ((unit & 0xFF) != 0) {
            dst[n++] = static_cast<char>(unit & 0xFF);
        }
    }
    dst[n] = 0;
    return n;
}

// Characters read from the bytes (at most `limit`, or up to the 0 byte for -1): a byte with
// its top bit set joins the next into one code.
int ReadBytes(const char* bytes, BString& text, int limit)
{
    BString read;
    int characters = 0;
    for (int i = 0; bytes[i] != 0 && (limit < 0 || characters < limit); ++characters) {
        const auto lead = static_cast<uint8_t>(bytes[i]);
        uint16_t unit = lead;
        if (lead > 127 && bytes[i + 1] != 0) {
            unit = static_cast<uint16_t>(lead << 8 | static_cast<uint8_t>(bytes[i + 1]));
            i += 2;
        } else {
            ++i;
        }
        read += BChar(unit);
    }
    text = read;
    return characters;
}

}  // namespace

int CUtil::BCharlen(const BChar* s)
{
    int n = 0;
    while (s != nullptr && s[n].unicode != 0) {
        ++n;
    }
    return n;
}

int CUtil::BStringToChar(const BString& text, char* dst) { return WriteBytes(text, dst, kShortLimit) > 0 ? 1 : 0; }

int CUtil::BStringToChar2(const BString& text, char* dst) { return WriteBytes(text, dst, -1); }

int CUtil::CharToBString(const char* bytes, BString& text)
{
    return bytes != nullptr && ReadBytes(bytes, text, kShortLimit) > 0 ? 1 : 0;
}

int CUtil::CharToBString2(const char* bytes, BString& text, int count)
{
    return bytes != nullptr ? ReadBytes(bytes, text, count) : 0;
}

int CUtil::BStringToWord(const BString& text, uint16_t* dst)
{
    const int n = static_cast<int>(text.length());
    for (int i = 0; i < n; ++i) {
        dst[i] = text.at(static_cast<uint32_t>(i)).unicode;
    }
    dst[n] = 0;
    return n;
}

int CUtil::WORDtoBChar(const uint16_t* src, BChar* dst)
{
    int n = 0;
    do {
        dst[n] = BChar(src[n]);
    } while (src[n++] != 0);
    return n - 1;
}

int CUtil::BChartoWORD(const BChar* src, uint16_t* dst, int count)
{
    for (int i = 0; i < count; ++i) {
        dst[i] = src[i].unicode;
    }
    return count;
}
