#include "html/html_loader.h"

#include <cstring>
#include <string>

#include "html/html_charset.h"
#include "mime/html_util.h"
#include "rt/mem_pool.h"

namespace {

constexpr int kDefaultCodePage = 949;

uint16_t* NewUnits(size_t count) { return static_cast<uint16_t*>(TqCalloc(count, sizeof(uint16_t))); }

uint16_t* Converted(unsigned codePage, const unsigned char* bytes, int length, size_t room)
{
    uint16_t* units = NewUnits(room);
    if (units == nullptr) {
        return NewUnits(1);
    }
    const int written = CHtmlUtil::MultiByteToWideChar(codePage, 0, reinterpret_cast<const char*>(bytes), length, units,
                                                       static_cast<int>(room) - 1);
    units[written > 0 ? written : 0] = 0;
    return units;
}

}  // namespace

uint16_t* CHtmlLoader::convertMultiToWide(const unsigned char* bytes, int length)
{
    if (bytes == nullptr || length <= 0) {
        return NewUnits(1);
    }
    if (length == 1) {
        uint16_t* one = NewUnits(2);
        if (one != nullptr) {
            one[0] = bytes[0];
        }
        return one != nullptr ? one : NewUnits(1);
    }
    const size_t half = static_cast<size_t>(length) / 2 + 2;
    if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
        uint16_t* units = NewUnits(half);
        if (units == nullptr) {
            return NewUnits(1);
        }
        for (int i = 2; i < length; ++i) {
            units[(i - 2) / 2] |= static_cast<uint16_t>(bytes[i] << ((i - 2) % 2 == 0 ? 0 : 8));
        }
        return units;
    }
    if (bytes[0] == 0xFE && bytes[1] == 0xFF) {
        return Converted(1201, bytes + 2, length - 2, half);
    }
    if (length > 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        return Converted(65001, bytes + 3, length - 3, static_cast<size_t>(length) + 1);
    }
    // The detection reads a NUL-terminated text; a NUL inside the page ends it there.
    const std::string text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    const int detected = CHtmlCharset::GetHtmlCodePage(reinterpret_cast<const unsigned char*>(text.c_str()));
    const unsigned codePage = detected == 0 ? kDefaultCodePage : static_cast<unsigned>(detected);
    return Converted(codePage, bytes, length, static_cast<size_t>(length) + 3);
}
