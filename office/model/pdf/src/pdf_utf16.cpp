#include "pdf_utf16.h"

int PdfUtf16Units(uint32_t code, uint16_t* units)
{
    constexpr uint32_t kReplacement = 0xFFFD;
    if (code <= 0xFFFF) {
        units[0] = static_cast<uint16_t>(code);
        return 1;
    }
    if (code > 0x10FFFF) {
        units[0] = kReplacement;
        return 1;
    }
    const uint32_t offset = code - 0x10000;
    units[0] = static_cast<uint16_t>(0xD800 | offset >> 10);
    units[1] = static_cast<uint16_t>(0xDC00 | (offset & 0x3FF));
    return 2;
}
