#include "pal/palCLanguageEx.h"

#include <cstdio>

namespace {

// Plug-in names by charset value; null where a value has none.
constexpr const char* kCharsetNames[kMimeCharsetCount] = {
    nullptr, "ISO_2022_JP", "ISO_2022_JP_SIO", "ASMO_708", "BIG5", "CP866", "CSEUCPKDFMTJAPANESE", "CSISO2022JP",
    "CSSHIFTJIS", "CSWINDOWS31J", "DOS_720", "DOS_862", "EUC_JP", "EUC_KR", "EUC_CN", "GB2312", "GBK", "HZ_GB_2312",
    "IBM852", "ISO_2022_JP", "ISO_2022_JP_2", "ISO_2022_KR", "ISO_8859_1", "ISO_8859_2", "ISO_8859_3", "ISO_8859_4",
    "ISO_8859_5", "ISO_8859_6", "ISO_8859_7", "ISO_8859_8", "ISO_8859_9", "ISO_8859_10", "ISO_8859_11", "ISO_8859_12",
    "ISO_8859_13", "ISO_8859_14", "ISO_8859_15", "ISO_8859_8_I", "KOI8_R", "KOI8_U", "KS_C_5601", "KS_C_5601_1987",
    "MS_KANJI", "SHIFT_JIS", "SHIFT_JIS_932", "UNICODE", "UNICODEFFFE", "US_ASCII", nullptr, nullptr, "UTF_7", "UTF_8",
    "WINDOWS_1250", "WINDOWS_1251", "WINDOWS_1252", "WINDOWS_1253", "WINDOWS_1254", "WINDOWS_1255", "WINDOWS_1256",
    "WINDOWS_1257", "WINDOWS_1258", "WINDOWS_874", nullptr, nullptr, nullptr, "GB13000", "X_EUC", "X_EUC_JP",
    "X_MS_CP932", "X_SJIS", nullptr, nullptr,
};

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// One character from `bytes` (not at its zero byte): its value and the bytes it takes. A lead
// of a longer form needs its continuations and, for the shortest lead of each length, a first
// continuation that makes the form no longer than needed.
struct Decoded {
    uint16_t unit;
    int used;
};

Decoded DecodeOne(const uint8_t* bytes)
{
    const uint8_t lead = bytes[0];
    struct Form {
        uint8_t first, last, mask, shortest, leastSecond;
        int length;
    };
    static constexpr Form kForms[] = {
        {0xC2, 0xDF, 0x1F, 0, 0x80, 2}, {0xE0, 0xEF, 0x0F, 0xE0, 0xA0, 3}, {0xF0, 0xF7, 0x07, 0xF0, 0x90, 4},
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
                return {lead, 1};
            }
            value = value << 6 | (bytes[i] & 0x3F);
        }
        return {static_cast<uint16_t>(value), form.length};
    }
    return {lead, 1};
}

int EncodedLength(uint16_t unit) { return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3; }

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
    for (uint32_t made = 0; made < count && *bytes != 0; ++made) {
        const Decoded one = DecodeOne(bytes);
        target[made] = one.unit;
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
    for (const auto* bytes = reinterpret_cast<const uint8_t*>(source); *bytes != 0; ++made) {
        bytes += DecodeOne(bytes).used;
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
    for (uint32_t i = 0; i < count && source[i] != 0; ++i) {
        const uint16_t v = source[i];
        switch (EncodedLength(v)) {
            case 1: *out++ = static_cast<uint8_t>(v); break;
            case 2:
                *out++ = static_cast<uint8_t>(0xC0 | v >> 6);
                *out++ = static_cast<uint8_t>(0x80 | (v & 0x3F));
                break;
            default:
                *out++ = static_cast<uint8_t>(0xE0 | v >> 12);
                *out++ = static_cast<uint8_t>(0x80 | ((v >> 6) & 0x3F));
                *out++ = static_cast<uint8_t>(0x80 | (v & 0x3F));
        }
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
    for (; *source != 0; ++source) {
        bytes += static_cast<uint32_t>(EncodedLength(*source));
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
