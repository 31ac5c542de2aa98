#include <cstdio>
#include <cstring>

#include "pdf/pdf_document.h"

namespace {

constexpr int kDateTextLength = 64;

// The decoded date as ASCII for the field patterns; other units cannot be digits.
int DateAscii(const BString& text, char* out)
{
    uint32_t start = text.length() >= 2 && text.at(0).unicode == 'D' && text.at(1).unicode == ':' ? 2 : 0;
    int n = 0;
    for (uint32_t i = start; i < text.length() && n < kDateTextLength - 1; ++i) {
        const uint16_t unit = text.at(i).unicode;
        out[n++] = unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    out[n] = '\0';
    return static_cast<int>(text.length() - start);
}

}  // namespace

BString PdfDecodeInfoString(const char* bytes, int length)
{
    BString text;
    if (bytes == nullptr || length <= 0) {
        return text;
    }
    const auto* b = reinterpret_cast<const uint8_t*>(bytes);
    const bool utf16 = length >= 2 && b[0] == 0xFE && b[1] == 0xFF;
    const int units = utf16 ? (length - 2) / 2 : length;
    if (units == 0 || !text.setLength(static_cast<uint32_t>(units))) {
        return BString();
    }
    for (int i = 0; i < units; ++i) {
        const uint16_t unit = utf16 ? static_cast<uint16_t>(b[2 + 2 * i] << 8 | b[3 + 2 * i]) : b[i];
        text.ref(static_cast<uint32_t>(i)) = BChar(unit);
    }
    return text;
}

BString PdfFormatDate(const BString& text)
{
    if (text.isEmpty()) {
        return BString();
    }
    char ascii[kDateTextLength];
    const int length = DateAscii(text, ascii);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(ascii, "%4d%2d%2d%2d%2d%2d", &year, &month, &day, &hour, &minute, &second) < 6) {
        return BString();
    }
    if (year < 1930 && length > 14) {
        int century = 0;
        int ofCentury = 0;
        if (std::sscanf(ascii, "%2d%3d%2d%2d%2d%2d%2d", &century, &ofCentury, &month, &day, &hour, &minute, &second) <
            7) {
            return BString();
        }
        year = century * 100 + ofCentury;
    }
    char formatted[kDateTextLength];
    std::snprintf(formatted, sizeof formatted, "%d %d, %d - %.2d:%.2d", month, day, year, hour, minute);
    return BString(formatted);
}

void DezizEvavido_GetDocumentInfo(int selector, BString& out)
{
    static const char* const kEntries[] = {"CreationDate", "ModDate",  "Title",   "Subject",
                                           "Author",       "Keywords", "Creator", "Producer"};
    constexpr int kDateSelectors = 2;
    if (gpPDFDoc == nullptr || selector < 0 || selector >= static_cast<int>(sizeof kEntries / sizeof kEntries[0])) {
        return;
    }
    out = selector < kDateSelectors ? gpPDFDoc->getDate(kEntries[selector]) : gpPDFDoc->getInfo(kEntries[selector]);
}
