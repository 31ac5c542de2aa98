#include "pal/pal_code_pages.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/palCClassFactory.h"
#include "framework/palCGlVarList.h"
#include "pal/palCLanguageEx.h"
#include "pal/pal_classes.h"
#include "pal/surrogates.h"
#include "porting/host_seams.h"

namespace {

using Language = palCMadeForCall<efILanguageEx, pal::kLanguageClassId>;

bool IsUtf16(__ENET_MIMECHARSET charset) { return charset == kMimeUtf16 || charset == kMimeUtf16BigEndian; }

// True when a cut before `at` would part a surrogate pair.
bool SplitsAPair(const std::vector<uint16_t>& text, size_t at)
{
    return at > 0 && at < text.size() && pal::IsHighSurrogate(text[at - 1]) && pal::IsLowSurrogate(text[at]);
}

// The source bytes the converter reads, up to the first zero character and at most `count`
// (-1: no bound), followed by zero bytes that end them however the converter reads them: a
// charset without a converter falls back to a UTF-16 locale, whose zero unit must then stand at
// an even offset whatever the number of bytes.
std::vector<char> SourceBytes(__ENET_MIMECHARSET charset, const char* source, int count)
{
    size_t n = 0;
    if (IsUtf16(charset)) {
        uint32_t units = 0;
        palCLanguageEx::GetUnicodeLengthForUTF(charset, source, &units,
                                               count < 0 ? SIZE_MAX : static_cast<size_t>(count));
        n = 2 * static_cast<size_t>(units);
    } else {
        const void* zero = count < 0 ? nullptr : std::memchr(source, 0, static_cast<size_t>(count));
        n = count < 0 ? std::strlen(source) : zero != nullptr ? static_cast<const char*>(zero) - source : count;
    }
    std::vector<char> bytes(n + 3, 0);
    std::memcpy(bytes.data(), source, n);
    return bytes;
}

bool LocaleCharset(int* charset)
{
    Language language;
    __ENET_MIMECHARSET locale = kMimeNone;
    if (!language || !common::Succeeded(language->GetCharsetForLocale(&locale))) {
        return false;
    }
    *charset = locale;
    return true;
}

int ToUnicode(int charsetValue, const char* source, int count, uint16_t* destination, int capacity)
{
    const auto charset = static_cast<__ENET_MIMECHARSET>(charsetValue);
    Language language;
    if (!language) {
        return 0;
    }
    std::vector<char> bytes = SourceBytes(charset, source, count);
    unsigned int length = 0;
    if (!common::Succeeded(language->GetUnicodeLength(charset, bytes.data(), &length)) || length == 0) {
        return 0;
    }
    // The UTF-16 forms copy their terminator too.
    std::vector<uint16_t> units(length + 2, 0);
    if (!common::Succeeded(
            language->MultibyteToUnicode(charset, bytes.data(), units.data(), static_cast<int>(length)))) {
        return 0;
    }
    size_t fit = std::min<size_t>(length, static_cast<size_t>(capacity));
    if (fit < length && pal::IsHighSurrogate(units[fit - 1])) {
        --fit;
    }
    std::copy_n(units.data(), fit, destination);
    return static_cast<int>(fit);
}

// The first `units` units of `text` in `charset`; false when the converter fails.
bool Encoded(efILanguageEx& language, __ENET_MIMECHARSET charset, const std::vector<uint16_t>& text, size_t units,
             std::string& out)
{
    out.clear();
    if (units == 0) {
        return true;
    }
    std::vector<uint16_t> prefix(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(units));
    prefix.push_back(0);
    unsigned int length = 0;
    if (!common::Succeeded(language.GetMultibyteLength(prefix.data(), &length, charset))) {
        return false;
    }
    // The UTF-16 forms count units; the others bytes.
    const size_t bytes = IsUtf16(charset) ? 2 * static_cast<size_t>(length) : length;
    // The UTF forms convert a number of units and end with a terminator; the others fill bytes.
    const size_t count = palCLanguageEx::IsUTFCharset(charset) ? units : bytes;
    std::vector<char> made(bytes + 3 * units + 4, 0);
    if (!common::Succeeded(language.UnicodeToMultibyte(prefix.data(), made.data(), static_cast<int>(count), charset))) {
        return false;
    }
    out.assign(made.data(), bytes);
    return true;
}

int ToMultiByte(int charsetValue, const uint16_t* source, int count, char* destination, int capacity)
{
    const auto charset = static_cast<__ENET_MIMECHARSET>(charsetValue);
    Language language;
    if (!language) {
        return 0;
    }
    const std::vector<uint16_t> text(source, source + count);
    std::string bytes;
    if (!Encoded(*language, charset, text, text.size(), bytes)) {
        return 0;
    }
    const auto room = static_cast<size_t>(capacity);
    if (bytes.size() > room) {
        // The longest run of whole characters that fits.
        size_t fits = 0;
        size_t tooLong = text.size();
        std::string tried;
        while (tooLong - fits > 1) {
            const size_t middle = fits + (tooLong - fits) / 2;
            if (!Encoded(*language, charset, text, middle, tried)) {
                return 0;
            }
            (tried.size() <= room ? fits : tooLong) = middle;
        }
        // Half a pair is no character: the converter would write the lone half.
        if (SplitsAPair(text, fits)) {
            --fits;
        }
        if (!Encoded(*language, charset, text, fits, bytes)) {
            return 0;
        }
    }
    std::memcpy(destination, bytes.data(), bytes.size());
    return static_cast<int>(bytes.size());
}

void* KdwHandle()
{
    void* handle = nullptr;
    return common::Succeeded(palIGlVarMgr_GetVar(kGlVarKDWHandle, &handle)) ? handle : nullptr;
}

constexpr porting::CodePageBackEnd kLanguageConverters = {LocaleCharset, ToUnicode, ToMultiByte, KdwHandle};

}  // namespace

namespace pal {

void UseLanguageCodePages()
{
    RegisterClasses();
    porting::UseCodePageBackEnd(&kLanguageConverters);
}

}  // namespace pal
