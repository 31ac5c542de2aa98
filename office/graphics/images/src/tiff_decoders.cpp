#include "tiff_decoders.h"

#include <algorithm>
#include <cstring>

void TiffDecoders::Reset()
{
    position = size = 0;
    atEnd = false;
    bitBuffer = 0;
    bitCount = 0;
    pending = pendingAt = 0;
    nextFree = 258;
    codeWidth = 9;
    oldCode = -1;
    lzwEnded = false;
    if (reference != nullptr) {
        reference[0] = reference[1] = width;  // an all-white reference line
    }
}

int TiffDecoders::NextByte()
{
    if (position >= size) {
        if (atEnd) {
            return -1;
        }
        size = std::max(source->Read(input, kTiffInputSize), 0);
        position = 0;
        if (size == 0) {
            atEnd = true;
            return -1;
        }
        if (reverseBits) {
            for (int i = 0; i < size; ++i) {
                uint8_t b = input[i];
                b = static_cast<uint8_t>(((b & 0xF0) >> 4) | ((b & 0x0F) << 4));
                b = static_cast<uint8_t>(((b & 0xCC) >> 2) | ((b & 0x33) << 2));
                input[i] = static_cast<uint8_t>(((b & 0xAA) >> 1) | ((b & 0x55) << 1));
            }
        }
    }
    return input[position++];
}

int TiffDecoders::ReadBit()
{
    if (bitCount == 0) {
        int b = NextByte();
        if (b < 0) {
            return -1;
        }
        bitBuffer = static_cast<uint32_t>(b);
        bitCount = 8;
    }
    --bitCount;
    return static_cast<int>((bitBuffer >> bitCount) & 1);
}

void TiffDecoders::AlignToByte() { bitCount = 0; }

namespace tiff_detail {

bool DecodeNone(TiffDecoders& d, uint8_t* out, int64_t n)
{
    for (int64_t i = 0; i < n; ++i) {
        int b = d.NextByte();
        if (b < 0) {
            return false;
        }
        out[i] = static_cast<uint8_t>(b);
    }
    return true;
}

bool DecodePackBits(TiffDecoders& d, uint8_t* out, int64_t n)
{
    int64_t produced = 0;
    while (produced < n) {
        int h = d.NextByte();
        if (h < 0) {
            return false;
        }
        auto header = static_cast<int8_t>(h);
        if (header >= 0) {
            for (int k = 0; k <= header; ++k) {
                int b = d.NextByte();
                if (b < 0) {
                    return false;
                }
                if (produced < n) {
                    out[produced++] = static_cast<uint8_t>(b);
                }
            }
        } else if (header != -128) {
            int b = d.NextByte();
            if (b < 0) {
                return false;
            }
            for (int k = 0; k < 1 - header && produced < n; ++k) {
                out[produced++] = static_cast<uint8_t>(b);
            }
        }
    }
    return true;
}

namespace {

int ReadLzwCode(TiffDecoders& d)
{
    int code = 0;
    for (int i = 0; i < d.codeWidth; ++i) {
        int bit = d.ReadBit();
        if (bit < 0) {
            return -1;
        }
        code = (code << 1) | bit;
    }
    return code;
}

// The string of `code` into the string buffer; false for a broken chain.
bool Expand(TiffDecoders& d, int code)
{
    int len = code < 256 ? 1 : d.length[code];
    if (len <= 0 || len > kTiffLzwCodes) {
        return false;
    }
    int c = code;
    for (int i = len - 1; i >= 0; --i) {
        if (c < 256) {
            if (i != 0) {
                return false;
            }
            d.string[0] = static_cast<uint8_t>(c);
            break;
        }
        d.string[i] = d.suffix[c];
        c = d.prefix[c];
    }
    d.pending = len;
    d.pendingAt = 0;
    return true;
}

void AddEntry(TiffDecoders& d, int prefixCode, uint8_t last)
{
    if (d.nextFree >= kTiffLzwCodes || prefixCode < 0) {
        return;
    }
    int len = prefixCode < 256 ? 1 : d.length[prefixCode];
    if (len + 1 > kTiffLzwCodes) {
        return;
    }
    d.prefix[d.nextFree] = static_cast<uint16_t>(prefixCode);
    d.suffix[d.nextFree] = last;
    d.length[d.nextFree] = static_cast<uint16_t>(len + 1);
    ++d.nextFree;
    // The width grows one code early.
    if (d.nextFree >= (1 << d.codeWidth) - 1 && d.codeWidth < 12) {
        ++d.codeWidth;
    }
}

}  // namespace

bool DecodeLzw(TiffDecoders& d, uint8_t* out, int64_t n)
{
    int64_t produced = 0;
    while (produced < n) {
        if (d.pending > 0) {
            int take = static_cast<int>(std::min<int64_t>(d.pending, n - produced));
            std::memcpy(out + produced, d.string + d.pendingAt, static_cast<size_t>(take));
            produced += take;
            d.pending -= take;
            d.pendingAt += take;
            continue;
        }
        if (d.lzwEnded) {
            return false;
        }
        int code = ReadLzwCode(d);
        if (code < 0 || code == 257) {
            d.lzwEnded = true;
            return false;
        }
        if (code == 256) {
            d.nextFree = 258;
            d.codeWidth = 9;
            d.oldCode = -1;
            continue;
        }
        if (code > d.nextFree) {
            return false;  // more than one beyond the table
        }
        if (d.oldCode < 0) {
            if (code >= 256) {
                return false;
            }
            Expand(d, code);
        } else if (code < d.nextFree) {
            if (!Expand(d, code)) {
                return false;
            }
            AddEntry(d, d.oldCode, d.string[0]);
        } else {
            // The code being defined: the previous string and its own first byte.
            if (!Expand(d, d.oldCode)) {
                return false;
            }
            uint8_t head = d.string[0];
            if (d.pending >= kTiffLzwCodes) {
                return false;
            }
            d.string[d.pending++] = head;
            AddEntry(d, d.oldCode, head);
        }
        d.oldCode = code;
    }
    return true;
}

}  // namespace tiff_detail
