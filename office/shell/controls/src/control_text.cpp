#include "controls/control_text.h"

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

bool HasRTLChar(const tqWString& text)
{
    const uint16_t* units = text.GetWStr();
    for (uint32_t k = 0; units != nullptr && k < text.SizeOf(); ++k) {
        const uint16_t c = units[k];
        if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF)) {
            return true;
        }
    }
    return false;
}

}  // namespace palctl
