#include "pal/palCLanguageEx.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "framework/palCGlVarList.h"
#include "framework/tqCQuorlinFramework.h"
#include "langplugin/efIPluginLanguage.h"
#include "langplugin/pluginLangComponent.h"
#include "pal/palCCharsetProbers.h"
#include "pal/surrogates.h"

namespace {

// Plug-in names by charset value; null where a value has none.
constexpr const char* kCharsetNames[kMimeCharsetCount] = {
    nullptr,
    "ISO_2022_JP",
    "ISO_2022_JP_SIO",
    "ASMO_708",
    "BIG5",
    "CP866",
    "CSEUCPKDFMTJAPANESE",
    "CSISO2022JP",
    "CSSHIFTJIS",
    "CSWINDOWS31J",
    "DOS_720",
    "DOS_862",
    "EUC_JP",
    "EUC_KR",
    "EUC_CN",
    "GB2312",
    "GBK",
    "HZ_GB_2312",
    "IBM852",
    "ISO_2022_JP",
    "ISO_2022_JP_2",
    "ISO_2022_KR",
    "ISO_8859_1",
    "ISO_8859_2",
    "ISO_8859_3",
    "ISO_8859_4",
    "ISO_8859_5",
    "ISO_8859_6",
    "ISO_8859_7",
    "ISO_8859_8",
    "ISO_8859_9",
    "ISO_8859_10",
    "ISO_8859_11",
    "ISO_8859_12",
    "ISO_8859_13",
    "ISO_8859_14",
    "ISO_8859_15",
    "ISO_8859_8_I",
    "KOI8_R",
    "KOI8_U",
    "KS_C_5601",
    "KS_C_5601_1987",
    "MS_KANJI",
    "SHIFT_JIS",
    "SHIFT_JIS_932",
    "UNICODE",
    "UNICODEFFFE",
    "US_ASCII",
    nullptr,
    nullptr,
    "UTF_7",
    "UTF_8",
    "WINDOWS_1250",
    "WINDOWS_1251",
    "WINDOWS_1252",
    "WINDOWS_1253",
    "WINDOWS_1254",
    "WINDOWS_1255",
    "WINDOWS_1256",
    "WINDOWS_1257",
    "WINDOWS_1258",
    "WINDOWS_874",
    nullptr,
    nullptr,
    nullptr,
    "GB13000",
    "X_EUC",
    "X_EUC_JP",
    "X_MS_CP932",
    "X_SJIS",
    nullptr,
    nullptr,
};

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// One character from `bytes` (not at its zero byte): its UTF-16 units and the bytes it takes.
// A lead of a longer form needs its continuations and, for the shortest lead of each length, a
// first continuation that makes the form no longer than needed. A four-byte form of a character
// beyond 16 bits is its surrogate pair; the longer forms, and four bytes beyond the code space,
// keep their value's low 16 bits unless those are zero.
struct Decoded {
    uint16_t units[2];
    int count;
    int used;
};

constexpr uint32_t kFirstSupplementary = 0x10000;
constexpr uint32_t kLastCharacter = 0x10FFFF;
constexpr uint16_t kReplacement = 0xFFFD;
// The language object's byte strings come without their length: their terminator ends them.
constexpr size_t kUnbounded = SIZE_MAX;

Decoded Units(uint32_t value, int length)
{
    if (length == 4 && value >= kFirstSupplementary && value <= kLastCharacter) {
        const uint32_t offset = value - kFirstSupplementary;
        return {{static_cast<uint16_t>(0xD800 | offset >> 10), static_cast<uint16_t>(0xDC00 | (offset & 0x3FF))},
                2,
                length};
    }
    return {{static_cast<uint16_t>(value), 0}, 1, length};
}

Decoded DecodeOne(const uint8_t* bytes)
{
    const uint8_t lead = bytes[0];
    struct Form {
        uint8_t first, last, mask, shortest, leastSecond;
        int length;
    };
    static constexpr Form kForms[] = {
        {0xC2, 0xDF, 0x1F, 0, 0x80, 2},    {0xE0, 0xEF, 0x0F, 0xE0, 0xA0, 3}, {0xF0, 0xF7, 0x07, 0xF0, 0x90, 4},
        {0xF8, 0xFB, 0x03, 0xF8, 0x88, 5}, {0xFC, 0xFD, 0x01, 0xFC, 0x84, 6},
    };
    for (const Form& form : kForms) {
        if (lead < form.first || lead > form.last) {
            continue;
        }
        uint32_t value = lead & form.mask;
        for (int i = 1; i < form.length; ++i) {
            // A zero byte is no continuation, so the scan never passes the terminator.
            if (!IsContinuation(bytes[i]) || (i == 1 && lead == form.shortest && bytes[1] < form.leastSecond)) {
                return Units(lead, 1);
            }
            value = value << 6 | (bytes[i] & 0x3F);
        }
        // A value whose low 16 bits are zero would end the text where the bytes do not.
        const Decoded decoded = Units(value, form.length);
        return decoded.units[0] != 0 ? decoded : Units(lead, 1);
    }
    return Units(lead, 1);
}

// The character at source[i] (of `count` units, or up to the zero unit): a surrogate pair is
// one character, a lone surrogate the replacement character.
struct Character {
    uint32_t value;
    uint32_t units;
};

Character CharacterAt(const uint16_t* source, uint32_t i, uint32_t count)
{
    const uint16_t unit = source[i];
    if (pal::IsHighSurrogate(unit) && i + 1 < count && pal::IsLowSurrogate(source[i + 1])) {
        return {kFirstSupplementary + ((unit & 0x3FFu) << 10 | (source[i + 1] & 0x3FFu)), 2};
    }
    if (pal::IsHighSurrogate(unit) || pal::IsLowSurrogate(unit)) {
        return {kReplacement, 1};
    }
    return {unit, 1};
}

int EncodedLength(uint32_t value) { return value < 0x80 ? 1 : value < 0x800 ? 2 : value < 0x10000 ? 3 : 4; }

// The code-page plug-in registers its converters under a prefix of its own: the class it
// registered for the charset named in `name` ("QRV:Lang:" and the charset), or null.
const char* PluginClassName(const char* name)
{
    const char* charset = std::strchr(name + std::strlen("QRV:Lang"), ':');
    for (const langplugin::ClassName& entry : langplugin::kClassNames) {
        const char* own = std::strrchr(entry.name, ':');
        if (charset != nullptr && own != nullptr && std::strcmp(own, charset) == 0) {
            return entry.name;
        }
    }
    return nullptr;
}

tqResult SwapUnits(const uint16_t* source, uint16_t* target, uint32_t count)
{
    if (source == nullptr || target == nullptr) {
        return palCLanguageEx::kRefused;
    }
    for (uint32_t i = 0; i < count && source[i] != 0; ++i) {
        target[i] = static_cast<uint16_t>(source[i] << 8 | source[i] >> 8);
    }
    return palCLanguageEx::kDone;
}

}  // namespace

bool palCLanguageEx::IsUTFCharset(__ENET_MIMECHARSET charset)
{
    return charset == kMimeUtf16 || charset == kMimeUtf16BigEndian || charset == kMimeUtf8;
}

int palCLanguageEx::GetCharsetString(__ENET_MIMECHARSET charset, char* buffer)
{
    if (buffer == nullptr || charset < 0 || charset >= kMimeCharsetCount || kCharsetNames[charset] == nullptr) {
        return 0;
    }
    std::snprintf(buffer, 32, "QRV:Lang:%s", kCharsetNames[charset]);
    return 1;
}

tqResult palCLanguageEx::UTF8ToUnicode(const char* source, uint16_t* target, uint32_t count)
{
    if (source == nullptr || target == nullptr) {
        return kRefused;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(source);
    // A pair that the room would cut is left out whole.
    for (uint32_t made = 0; *bytes != 0;) {
        const Decoded one = DecodeOne(bytes);
        if (made + static_cast<uint32_t>(one.count) > count) {
            break;
        }
        for (int k = 0; k < one.count; ++k) {
            target[made++] = one.units[k];
        }
        bytes += one.used;
    }
    return kDone;
}

tqResult palCLanguageEx::GetUnicodeLengthForUTF8(const char* source, uint32_t* length)
{
    if (source == nullptr || length == nullptr) {
        return kRefused;
    }
    uint32_t made = 0;
    for (const auto* bytes = reinterpret_cast<const uint8_t*>(source); *bytes != 0;) {
        const Decoded one = DecodeOne(bytes);
        made += static_cast<uint32_t>(one.count);
        bytes += one.used;
    }
    *length = made;
    return kDone;
}

tqResult palCLanguageEx::UnicodeToUTF8(const uint16_t* source, char* target, uint32_t count)
{
    if (source == nullptr || target == nullptr) {
        return kRefused;
    }
    auto* out = reinterpret_cast<uint8_t*>(target);
    for (uint32_t i = 0; i < count && source[i] != 0;) {
        const Character c = CharacterAt(source, i, count);
        const uint32_t v = c.value;
        switch (EncodedLength(v)) {
            case 1: *out++ = static_cast<uint8_t>(v); break;
            case 2:
                *out++ = static_cast<uint8_t>(0xC0 | v >> 6);
                *out++ = static_cast<uint8_t>(0x80 | (v & 0x3F));
                break;
            case 3:
                *out++ = static_cast<uint8_t>(0xE0 | v >> 12);
                *out++ = static_cast<uint8_t>(0x80 | ((v >> 6) & 0x3F));
                *out++ = static_cast<uint8_t>(0x80 | (v & 0x3F));
                break;
            default:
                *out++ = static_cast<uint8_t>(0xF0 | v >> 18);
                *out++ = static_cast<uint8_t>(0x80 | ((v >> 12) & 0x3F));
                *out++ = static_cast<uint8_t>(0x80 | ((v >> 6) & 0x3F));
                *out++ = static_cast<uint8_t>(0x80 | (v & 0x3F));
        }
        i += c.units;
    }
    *out = 0;
    return kDone;
}

tqResult palCLanguageEx::GetMultibyteLengthForUTF8(const uint16_t* source, uint32_t* length)
{
    if (source == nullptr || length == nullptr) {
        return kRefused;
    }
    uint32_t bytes = 0;
    for (uint32_t i = 0; source[i] != 0;) {
        // The zero unit ends the text, so a high surrogate before it stands alone.
        const Character c = CharacterAt(source, i, UINT32_MAX);
        bytes += static_cast<uint32_t>(EncodedLength(c.value));
        i += c.units;
    }
    *length = bytes;
    return bytes == 0 ? kRefused : kDone;
}

tqResult palCLanguageEx::UTF16BEToUnicode(const uint16_t* source, uint16_t* target, uint32_t count)
{
    return SwapUnits(source, target, count);
}

tqResult palCLanguageEx::UnicodeToUTF16BE(const uint16_t* source, uint16_t* target, uint32_t count)
{
    return SwapUnits(source, target, count);
}

tqResult palCLanguageEx::GetLengthForUTF16(const uint16_t* source, uint32_t* length)
{
    if (source == nullptr || length == nullptr) {
        return kRefused;
    }
    uint32_t units = 0;
    while (source[units] != 0) {
        ++units;
    }
    *length = units;
    return kDone;
}

tqResult palCLanguageEx::UTFToUnicode(__ENET_MIMECHARSET charset, const char* source, uint16_t* target, uint32_t count)
{
    if (source == nullptr || target == nullptr) {
        return kRefused;
    }
    if (charset == kMimeUtf8) {
        return UTF8ToUnicode(source, target, count);
    }
    std::vector<uint16_t> units(count + 1);
    std::memcpy(units.data(), source, units.size() * sizeof(uint16_t));
    if (charset == kMimeUtf16BigEndian) {
        return UTF16BEToUnicode(units.data(), target, count);
    }
    std::memcpy(target, units.data(), units.size() * sizeof(uint16_t));
    return kDone;
}

tqResult palCLanguageEx::UnicodeToUTF(__ENET_MIMECHARSET charset, const uint16_t* source, char* target, uint32_t count)
{
    if (source == nullptr || target == nullptr) {
        return kRefused;
    }
    if (charset == kMimeUtf8) {
        return UnicodeToUTF8(source, target, count);
    }
    std::vector<uint16_t> units(source, source + count + 1);
    if (charset == kMimeUtf16BigEndian) {
        SwapUnits(source, units.data(), count);
    }
    std::memcpy(target, units.data(), units.size() * sizeof(uint16_t));
    return kDone;
}

tqResult palCLanguageEx::GetUnicodeLengthForUTF(__ENET_MIMECHARSET charset, const char* source, uint32_t* length,
                                                size_t bytes)
{
    if (charset == kMimeUtf8) {
        return GetUnicodeLengthForUTF8(source, length);
    }
    if (source == nullptr || length == nullptr) {
        return kRefused;
    }
    // The units may sit at any byte: read them a byte pair at a time.
    uint32_t units = 0;
    for (size_t at = 0; at + 1 < bytes && (source[at] != 0 || source[at + 1] != 0); at += 2) {
        ++units;
    }
    *length = units;
    return kDone;
}

tqResult palCLanguageEx::GetMultiByteLengthForUTF(__ENET_MIMECHARSET charset, const uint16_t* source, uint32_t* length)
{
    return charset == kMimeUtf8 ? GetMultibyteLengthForUTF8(source, length) : GetLengthForUTF16(source, length);
}

palCLanguageEx::palCLanguageEx() : common_ISingleton(framework::kMiddlewareScope) {}

palCLanguageEx::~palCLanguageEx()
{
    for (efIPluginLanguage*& plugin : plugins_) {
        delete plugin;
        plugin = nullptr;
    }
    delete utf8Prober_;
    delete escProber_;
    void* registered = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarLanguage, &registered)) && registered == this) {
        palIGlVarMgr_UnRegisterVar(kGlVarLanguage);
    }
}

palCLanguageEx* palCLanguageEx::Instance()
{
    void* registered = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarLanguage, &registered)) && registered != nullptr) {
        return static_cast<palCLanguageEx*>(registered);
    }
    // Without the middleware's list of globals there would be a new object at every call.
    if (palCGlVarList::Instance() == nullptr) {
        return nullptr;
    }
    auto* made = new palCLanguageEx;
    if (made != nullptr) {
        palIGlVarMgr_RegisterVar(kGlVarLanguage, made);
    }
    return made;
}

int palCLanguageEx::LoadLanguagePlugin(__ENET_MIMECHARSET charset, unsigned char noFallback)
{
    if (charset < 0 || charset >= kMimeCharsetCount) {
        return 0;
    }
    tqCQuorlinFramework* framework = tqCQuorlinFramework::Instance();
    auto create = [&](__ENET_MIMECHARSET of) {
        char name[32];
        if (framework == nullptr || GetCharsetString(of, name) == 0) {
            return false;
        }
        void* made = nullptr;
        const char* registered = PluginClassName(name);
        if ((!common::Succeeded(framework->CreateInstanceWithDynamicClass(name, &made)) || made == nullptr) &&
            (registered == nullptr ||
             !common::Succeeded(framework->CreateInstanceWithDynamicClass(registered, &made)) || made == nullptr)) {
            return false;
        }
        plugins_[charset] = static_cast<efIPluginLanguage*>(static_cast<common_IUnknown*>(made));
        return true;
    };
    if (create(charset)) {
        loaded_[charset] = 1;
        return 1;
    }
    char name[32];
    if (noFallback != 0 || charset == locale_ || GetCharsetString(locale_, name) == 0) {
        return 0;
    }
    return create(locale_) ? 1 : 0;
}

__ENET_MIMECHARSET palCLanguageEx::Resolved(__ENET_MIMECHARSET charset) const
{
    return charset == kMimeNone ? locale_ : charset;
}

efIPluginLanguage* palCLanguageEx::Plugin(__ENET_MIMECHARSET charset)
{
    if (charset < 0 || charset >= kMimeCharsetCount) {
        return nullptr;
    }
    if (plugins_[charset] == nullptr) {
        LoadLanguagePlugin(charset, 0);
    }
    return plugins_[charset];
}

efIPluginLanguage* palCLanguageEx::OwnPlugin(__ENET_MIMECHARSET charset)
{
    if (plugins_[charset] == nullptr) {
        LoadLanguagePlugin(charset, 1);
    }
    return plugins_[charset] != nullptr && loaded_[charset] == 1 ? plugins_[charset] : nullptr;
}

tqResult palCLanguageEx::MultibyteToUnicode(__ENET_MIMECHARSET charset, char* source, unsigned short* target, int count)
{
    if (source == nullptr || target == nullptr) {
        return kRefused;
    }
    const __ENET_MIMECHARSET set = Resolved(charset);
    const auto units = static_cast<uint32_t>(count);
    if (IsUTFCharset(set)) {
        return UTFToUnicode(set, source, target, units);
    }
    if (efIPluginLanguage* plugin = Plugin(set)) {
        return plugin->MultibyteToUnicode(source, target, units);
    }
    return IsUTFCharset(locale_) ? UTFToUnicode(locale_, source, target, units) : kRefused;
}

tqResult palCLanguageEx::UnicodeToMultibyte(unsigned short* source, char* target, int count, __ENET_MIMECHARSET charset)
{
    if (source == nullptr || target == nullptr) {
        return kRefused;
    }
    const __ENET_MIMECHARSET set = Resolved(charset);
    const auto units = static_cast<uint32_t>(count);
    if (IsUTFCharset(set)) {
        return UnicodeToUTF(set, source, target, units);
    }
    if (efIPluginLanguage* plugin = Plugin(set)) {
        return plugin->UnicodeToMultibyte(source, target, units);
    }
    return IsUTFCharset(locale_) ? UnicodeToUTF(locale_, source, target, units) : kRefused;
}

tqResult palCLanguageEx::GetUnicodeLength(__ENET_MIMECHARSET charset, char* source, unsigned int* length)
{
    if (source == nullptr || length == nullptr) {
        return kRefused;
    }
    const __ENET_MIMECHARSET set = Resolved(charset);
    if (IsUTFCharset(set)) {
        return GetUnicodeLengthForUTF(set, source, length, kUnbounded);
    }
    if (efIPluginLanguage* plugin = Plugin(set)) {
        return plugin->GetUnicodeLength(source, length);
    }
    return IsUTFCharset(locale_) ? GetUnicodeLengthForUTF(locale_, source, length, kUnbounded) : kRefused;
}

tqResult palCLanguageEx::GetMultibyteLength(unsigned short* source, unsigned int* length, __ENET_MIMECHARSET charset)
{
    if (source == nullptr || length == nullptr) {
        return kRefused;
    }
    const __ENET_MIMECHARSET set = Resolved(charset);
    if (IsUTFCharset(set)) {
        return GetMultiByteLengthForUTF(set, source, length);
    }
    if (efIPluginLanguage* plugin = Plugin(set)) {
        return plugin->GetMultibyteLength(source, length);
    }
    return IsUTFCharset(locale_) ? GetMultiByteLengthForUTF(locale_, source, length) : kRefused;
}

tqResult palCLanguageEx::GetCharsetForLocale(__ENET_MIMECHARSET* charset)
{
    if (charset == nullptr) {
        return kRefused;
    }
    *charset = locale_;
    return kDone;
}

tqResult palCLanguageEx::SetCharsetForLocale(__ENET_MIMECHARSET charset)
{
    locale_ = charset;
    return kDone;
}

tqResult palCLanguageEx::DetectCharset(const char* text, int length, __ENET_MIMECHARSET* charset)
{
    if (text == nullptr || length <= 0 || charset == nullptr) {
        return kRefused;
    }
    const auto size = static_cast<unsigned long>(length);
    uint8_t previous = 0;
    for (int i = 0; i < length; ++i) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if ((byte & 0x80) != 0) {
            delete escProber_;
            escProber_ = nullptr;
            if (utf8Prober_ == nullptr && (utf8Prober_ = new (std::nothrow) palCUTF8Prober) == nullptr) {
                return kRefused;
            }
            utf8Prober_->Reset();
            *charset =
                utf8Prober_->HandleData(text, size, 0) == kFoundIt ? kMimeUtf8 : MultiLingualDetecting(text, length);
            return kDone;
        }
        if (byte == 0x1B || (byte == '{' && previous == '~')) {
            if (escProber_ == nullptr && (escProber_ = new (std::nothrow) palCEscCharsetProber) == nullptr) {
                return kRefused;
            }
            escProber_->Reset();
            if (escProber_->HandleData(text, size) == kFoundIt) {
                *charset = static_cast<__ENET_MIMECHARSET>(escProber_->DetectedCharset());
            }
            return kDone;
        }
        previous = byte;
    }
    *charset = kMimeUsAscii;
    return kDone;
}

__ENET_MIMECHARSET palCLanguageEx::MultiLingualDetecting(const char* text, int length)
{
    char* kept = nullptr;
    int keptLength = 0;
    if (palCDetectorUtility::FilterWithoutEnglishLetters(text, length, &kept, &keptLength) == 0) {
        return kMimeNone;
    }
    __ENET_MIMECHARSET found = kMimeNone;
    for (int value = 0; value < kMimeCharsetCount && found == kMimeNone; ++value) {
        const auto charset = static_cast<__ENET_MIMECHARSET>(value);
        efIPluginLanguage* plugin = OwnPlugin(charset);
        if (plugin == nullptr) {
            continue;
        }
        const bool multibyte = palCDetectorUtility::IsMultibyteCharset(charset);
        int claims = 0;
        plugin->ProbingData(multibyte ? kept : text, multibyte ? keptLength : length, &claims);
        if (claims == 1) {
            found = charset;
        }
    }
    delete[] kept;
    return found;
}

tqResult palCLanguageEx::TestCharset(__ENET_MIMECHARSET charset, const char* data, int length, unsigned char* flag)
{
    if (length < 0 || data == nullptr || flag == nullptr) {
        return kRefused;
    }
    *flag = 0;
    if (charset == kMimeUtf8) {
        if (utf8Prober_ == nullptr && (utf8Prober_ = new (std::nothrow) palCUTF8Prober) == nullptr) {
            return kRefused;
        }
        utf8Prober_->Reset();
        *flag = utf8Prober_->TestData(data, static_cast<unsigned long>(length)) ? 1 : 0;
        return kDone;
    }
    char* kept = nullptr;
    int keptLength = 0;
    if (palCDetectorUtility::FilterWithoutEnglishLetters(data, length, &kept, &keptLength) == 0) {
        return kRefused;
    }
    if (charset >= 0 && charset < kMimeCharsetCount) {
        if (efIPluginLanguage* plugin = OwnPlugin(charset)) {
            const bool multibyte = palCDetectorUtility::IsMultibyteCharset(charset);
            plugin->TestCharset(multibyte ? kept : data, multibyte ? keptLength : length, flag);
        }
    }
    delete[] kept;
    return kDone;
}
