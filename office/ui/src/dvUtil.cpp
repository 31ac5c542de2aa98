#include "ui/dvUtil.h"

#include <cstring>
#include <type_traits>

#include "common/component_heap.h"
#include "pal/palCLanguageEx.h"
#include "result_words.h"
#include "wide_text.h"

namespace {

constexpr int kLocaleCodePage = 70;
constexpr int kUtf8BridgeUnits = 1024;

__ENET_MIMECHARSET Charset(int codePage)
{
    return static_cast<__ENET_MIMECHARSET>(codePage == 0 ? kLocaleCodePage : codePage);
}

// The UTF-16 units of the text in a code page, on the component heap; `units` their count.
uint16_t* ToUnicode(const char* text, int codePage, int* units)
{
    palCLanguageEx* language = palCLanguageEx::Instance();
    unsigned int length = 0;
    auto* source = const_cast<char*>(text);
    if (language == nullptr || text == nullptr || text[0] == '\0' ||
        !ui_result::Succeeded(language->GetUnicodeLength(Charset(codePage), source, &length)) || length == 0 ||
        length > 0x3FFFFFFF) {
        return nullptr;
    }
    auto* out = static_cast<uint16_t*>(common_IHeapInl_Alloc(static_cast<int>((length + 1) * sizeof(uint16_t))));
    if (out == nullptr) {
        return nullptr;
    }
    std::memset(out, 0, (length + 1) * sizeof(uint16_t));
    if (!ui_result::Succeeded(language->MultibyteToUnicode(Charset(codePage), source, out, static_cast<int>(length)))) {
        common_IHeapInl_Free(out);
        return nullptr;
    }
    out[length] = 0;
    *units = ui_text::Length(out);
    return out;
}

char* ToMultiByte(const uint16_t* text, int codePage, int* bytes)
{
    palCLanguageEx* language = palCLanguageEx::Instance();
    unsigned int length = 0;
    auto* source = const_cast<uint16_t*>(text);
    if (language == nullptr || text == nullptr || text[0] == 0 ||
        !ui_result::Succeeded(language->GetMultibyteLength(source, &length, Charset(codePage))) || length == 0 ||
        length > 0x3FFFFFFF) {
        return nullptr;
    }
    auto* out = static_cast<char*>(common_IHeapInl_Alloc(static_cast<int>(length + 1)));
    if (out == nullptr) {
        return nullptr;
    }
    std::memset(out, 0, length + 1);
    if (!ui_result::Succeeded(language->UnicodeToMultibyte(source, out, ui_text::Length(text), Charset(codePage)))) {
        common_IHeapInl_Free(out);
        return nullptr;
    }
    out[length] = '\0';
    *bytes = static_cast<int>(std::strlen(out));
    return out;
}

// Copies a converted text into the caller's buffer when it fits, terminator included.
template <class Unit>
int Deliver(Unit* converted, int length, Unit* out, int capacity)
{
    if (out != nullptr && capacity > 0) {
        out[0] = 0;
    }
    if (converted == nullptr || out == nullptr || length + 1 > capacity) {
        common_IHeapInl_Free(converted);
        return 0;
    }
    std::memcpy(out, converted, static_cast<size_t>(length + 1) * sizeof(Unit));
    common_IHeapInl_Free(converted);
    return length;
}

template <class Unit>
bool IsBlank(Unit unit)
{
    const auto c = static_cast<std::make_unsigned_t<Unit>>(unit);
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

template <class Unit>
void TrimLeft(Unit* text, int* length)
{
    int n = *length;
    int skip = 0;
    while (skip < n && IsBlank(text[skip])) {
        ++skip;
    }
    std::memmove(text, text + skip, static_cast<size_t>(n - skip) * sizeof(Unit));
    text[n - skip] = 0;
    *length = n - skip;
}

template <class Unit>
void TrimRight(Unit* text, int* length)
{
    int n = *length;
    while (n > 0 && IsBlank(text[n - 1])) {
        --n;
    }
    text[n] = 0;
    *length = n;
}

}  // namespace

namespace dvUtil {

uint16_t* convertToUnicodeAlloc(const char* text, int codePage)
{
    int units = 0;
    return ToUnicode(text, codePage, &units);
}

char* convertToMultiByteAlloc(const uint16_t* text, int codePage)
{
    int bytes = 0;
    return ToMultiByte(text, codePage, &bytes);
}

int convertToUnicode(const char* text, uint16_t* out, int capacity)
{
    int units = 0;
    uint16_t* converted = ToUnicode(text, kLocaleCodePage, &units);
    return Deliver(converted, units, out, capacity);
}

int convertUTF8ToUnicode(const char* text, uint16_t* out, int capacity)
{
    int units = 0;
    uint16_t* converted = ToUnicode(text, kUtf8CodePage, &units);
    return Deliver(converted, units, out, capacity);
}

int convertToMultiByte(const uint16_t* text, char* out, int capacity, int codePage)
{
    int bytes = 0;
    char* converted = ToMultiByte(text, codePage, &bytes);
    return Deliver(converted, bytes, out, capacity);
}

int convertUTF8ToMultiByte(const char* text, char* out, int capacity)
{
    uint16_t bridge[kUtf8BridgeUnits];
    return convertUTF8ToUnicode(text, bridge, kUtf8BridgeUnits) > 0 ? convertToMultiByte(bridge, out, capacity, 0)
                                                                    : Deliver<char>(nullptr, 0, out, capacity);
}

int convertMultiByteToUTF8(const char* text, char* out, int capacity)
{
    int units = 0;
    uint16_t* wide = ToUnicode(text, kLocaleCodePage, &units);
    const int written = wide != nullptr ? convertToMultiByte(wide, out, capacity, kUtf8CodePage)
                                        : Deliver<char>(nullptr, 0, out, capacity);
    common_IHeapInl_Free(wide);
    return written;
}

int isHasUTF8WordCode(const char* text)
{
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        if ((static_cast<unsigned char>(*p) & 0x80) != 0) {
            return 1;
        }
    }
    return 0;
}

void uniStrTrimLeft(uint16_t* text, int* length) { TrimLeft(text, length); }
void uniStrTrimRight(uint16_t* text, int* length) { TrimRight(text, length); }

void uniStrTrim(uint16_t* text, int* length)
{
    TrimRight(text, length);
    TrimLeft(text, length);
}

void strTrim(char* text, int* length)
{
    TrimRight(text, length);
    TrimLeft(text, length);
}

int isDigits(const uint16_t* text)
{
    for (const uint16_t* p = text; p != nullptr && *p != 0; ++p) {
        if (*p < '0' || *p > '9') {
            return 0;
        }
    }
    return 1;
}

uint16_t getDigits(const uint16_t* text, int count)
{
    uint16_t value = 0;
    for (int i = 0; i < count && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = static_cast<uint16_t>(value * 10 + (text[i] - '0'));
    }
    return value;
}

char* strDuplicate(const char* text)
{
    const size_t n = text != nullptr ? std::strlen(text) : 0;
    auto* copy = n > 0 ? static_cast<char*>(common_IHeapInl_Alloc(static_cast<int>(n + 1))) : nullptr;
    if (copy != nullptr) {
        std::memcpy(copy, text, n + 1);
    }
    return copy;
}

uint16_t* strDuplicate(const uint16_t* text)
{
    const int n = ui_text::Length(text);
    auto* copy =
        n > 0 ? static_cast<uint16_t*>(common_IHeapInl_Alloc((n + 1) * static_cast<int>(sizeof(uint16_t)))) : nullptr;
    if (copy != nullptr) {
        std::memcpy(copy, text, static_cast<size_t>(n + 1) * sizeof(uint16_t));
    }
    return copy;
}

}  // namespace dvUtil
