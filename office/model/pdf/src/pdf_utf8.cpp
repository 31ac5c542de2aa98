#include "pdf_utf8.h"

#include <cstdint>

#include "pdf_utf16.h"

namespace {

// The sequence length a lead byte announces; 0 for a continuation or an invalid byte.
int SequenceLength(uint8_t lead)
{
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        return 4;
    }
    return 0;
}

bool Append(BString& text, uint32_t& used, uint16_t unit)
{
    if (used >= text.length() && !text.setLength(used + 64)) {
        return false;
    }
    text.ref(used++) = BChar(unit);
    return true;
}

}  // namespace

BString PdfDecodeUtf8(const char* bytes, int length)
{
    BString text;
    uint32_t used = 0;
    const auto* b = reinterpret_cast<const uint8_t*>(bytes);
    int i = 0;
    while (i < length) {
        const int n = SequenceLength(b[i]);
        if (n == 0) {
            ++i;
            continue;
        }
        uint32_t code = n == 1 ? b[i] : b[i] & (0x7F >> n);
        int j = 1;
        for (; j < n && i + j < length && (b[i + j] & 0xC0) == 0x80; ++j) {
            code = code << 6 | (b[i + j] & 0x3F);
        }
        bool ok = true;
        if (j < n) {
            // Broken: the breaking byte (when there is one) goes with the sequence.
            ok = Append(text, used, 0xFFFD);
            i += i + j < length ? j + 1 : j;
        } else {
            uint16_t units[2];
            const int n16 = PdfUtf16Units(code, units);
            for (int u = 0; u < n16 && ok; ++u) {
                ok = Append(text, used, units[u]);
            }
            i += n;
        }
        if (!ok) {
            break;
        }
    }
    text.truncate(used);
    return text;
}
