#include "ui/dvUtil.h"

#include <cstring>

namespace dvUtil {

// The locale's code page of the host is UTF-8.
int convertToUnicode(const char* text, uint16_t* out, int capacity)
{
    if (out == nullptr || capacity < 1) {
        return 0;
    }
    int n = 0;
    const auto* at = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
    while (*at != 0 && n + 1 < capacity) {
        uint32_t code = *at++;
        int more = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
        code &= more == 3 ? 0x07 : more == 2 ? 0x0F : more == 1 ? 0x1F : 0x7F;
        for (; more > 0 && (*at & 0xC0) == 0x80; --more) {
            code = code << 6 | (*at++ & 0x3F);
        }
        if (code >= 0x10000) {
            if (n + 2 >= capacity) {
                break;
            }
            code -= 0x10000;
            out[n++] = static_cast<uint16_t>(0xD800 | code >> 10);
            code = 0xDC00 | (code & 0x3FF);
        }
        out[n++] = static_cast<uint16_t>(code);
    }
    out[n] = 0;
    return n;
}

int convertUTF8ToMultiByte(const char* text, char* out, int capacity)
{
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    if (out == nullptr || capacity < 1 || length >= static_cast<size_t>(capacity)) {
        if (out != nullptr && capacity > 0) {
            out[0] = '\0';
        }
        return 0;
    }
    std::memcpy(out, text, length + 1);
    return static_cast<int>(length);
}

}  // namespace dvUtil
