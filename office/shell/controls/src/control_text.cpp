#include "controls/control_text.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "common/component_heap.h"
#include "pal/palCLanguageEx.h"

namespace palctl {

namespace {

constexpr auto kDefaultCharset = static_cast<__ENET_MIMECHARSET>(70);

}  // namespace

tqWString FromDefaultCharset(const char* bytes)
{
    palCLanguageEx* language = palCLanguageEx::Instance();
    unsigned int length = 0;
    if (bytes == nullptr || *bytes == '\0' || language == nullptr ||
        !common::Succeeded(language->GetUnicodeLength(kDefaultCharset, const_cast<char*>(bytes), &length)) ||
        length == 0) {
        return tqWString();
    }
    std::vector<uint16_t> units(length + 2, 0);
    if (!common::Succeeded(language->MultibyteToUnicode(kDefaultCharset, const_cast<char*>(bytes), units.data(),
                                                        static_cast<int>(length + 1)))) {
        return tqWString();
    }
    return tqWString(units.data(), length);
}

char* CopyBytes(const char* bytes)
{
    if (bytes == nullptr) {
        return nullptr;
    }
    const size_t n = std::strlen(bytes) + 1;
    auto* copy = static_cast<char*>(common_IHeapInl_Alloc(static_cast<int>(n)));
    if (copy != nullptr) {
        std::memcpy(copy, bytes, n);
    }
    return copy;
}

char* ToDefaultCharset(const tqWString& text)
{
    palCLanguageEx* language = palCLanguageEx::Instance();
    std::vector<uint16_t> units;
    const uint16_t* source = text.GetWStr();
    for (uint32_t k = 0; source != nullptr && k < text.SizeOf(); ++k) {
        units.push_back(source[k]);
    }
    units.push_back(0);
    unsigned int length = 0;
    if (language == nullptr ||
        !common::Succeeded(language->GetMultibyteLength(units.data(), &length, kDefaultCharset))) {
        return nullptr;
    }
    auto* bytes = static_cast<char*>(common_IHeapInl_Alloc(static_cast<int>(length + 1)));
    if (bytes == nullptr) {
        return nullptr;
    }
    std::memset(bytes, 0, length + 1);
    if (length > 0 && !common::Succeeded(language->UnicodeToMultibyte(units.data(), bytes, static_cast<int>(length + 1),
                                                                      kDefaultCharset))) {
        common_IHeapInl_Free(bytes);
        return nullptr;
    }
    return bytes;
}

namespace {

bool IsRTL(uint16_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}
bool IsDigit(uint16_t c)
{
    return (c >= '0' && c <= '9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9);
}
// Spaces, signs and numbers take the direction of the letters around them.
bool IsWeak(uint16_t c)
{
    return IsDigit(c) || c < 'A' || (c > 'Z' && c < 'a') || (c > 'z' && c < 0x80) || (c >= 0x2000 && c <= 0x206F) ||
           c == 0x3000;
}

uint16_t Mirrored(uint16_t c)
{
    switch (c) {
        case '(': return ')';
        case ')': return '(';
        case '[': return ']';
        case ']': return '[';
        case '{': return '}';
        case '}': return '{';
        case '<': return '>';
        case '>': return '<';
        default: return c;
    }
}

// Turns units [from, to) round, then puts each number inside back in its own order.
void TurnRound(std::vector<uint16_t>& units, size_t from, size_t to)
{
    std::reverse(units.begin() + static_cast<std::ptrdiff_t>(from), units.begin() + static_cast<std::ptrdiff_t>(to));
    for (size_t k = from; k < to; ++k) {
        units[k] = Mirrored(units[k]);
    }
    for (size_t k = from; k < to;) {
        size_t end = k;
        while (end < to && IsDigit(units[end])) {
            ++end;
        }
        if (end > k) {
            std::reverse(units.begin() + static_cast<std::ptrdiff_t>(k),
                         units.begin() + static_cast<std::ptrdiff_t>(end));
            k = end;
        } else {
            ++k;
        }
    }
}

}  // namespace

bool HasRTLChar(const tqWString& text)
{
    const uint16_t* units = text.GetWStr();
    for (uint32_t k = 0; units != nullptr && k < text.SizeOf(); ++k) {
        if (IsRTL(units[k])) {
            return true;
        }
    }
    return false;
}

tqWString LogicalToVisual(const tqWString& text)
{
    const uint16_t* source = text.GetWStr();
    if (source == nullptr || text.SizeOf() == 0) {
        return text;
    }
    std::vector<uint16_t> units(source, source + text.SizeOf());
    for (size_t k = 0; k < units.size();) {
        if (!IsRTL(units[k])) {
            ++k;
            continue;
        }
        // The stretch ends at its last right-to-left letter before a left-to-right one.
        size_t last = k;
        size_t scan = k + 1;
        while (scan < units.size() && (IsRTL(units[scan]) || IsWeak(units[scan]))) {
            if (IsRTL(units[scan])) {
                last = scan;
            }
            ++scan;
        }
        TurnRound(units, k, last + 1);
        k = last + 1;
    }
    return tqWString(units.data(), static_cast<uint32_t>(units.size()));
}

}  // namespace palctl
