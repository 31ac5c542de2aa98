#include "text_codec.h"

namespace Kwd::Text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Decodes one code point at `i`, moving `i` past it.
char32_t DecodeUtf8(std::string_view s, std::size_t& i)
{
    unsigned char lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80) {
        return lead;
    }
    int extra = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            return kReplacement;
        }
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || IsSurrogate(c)) {
        return kReplacement;
    }
    return c;
}

void EncodeUtf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void EncodeUtf16(char32_t c, std::u16string& out)
{
    if (c > 0x10FFFF || IsSurrogate(c)) {
        c = kReplacement;
    }
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

char32_t DecodeUtf16(std::u16string_view s, std::size_t& i)
{
    char32_t c = s[i++];
    if (c >= 0xD800 && c <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
        return 0x10000 + ((c - 0xD800) << 10) + (s[i++] - 0xDC00);
    }
    return IsSurrogate(c) ? kReplacement : c;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        EncodeUtf16(DecodeUtf8(utf8, i), out);
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16)
{
    // Paths and keys are mostly ASCII, and they are converted at every file call.
    std::size_t ascii = 0;
    while (ascii < utf16.size() && utf16[ascii] < 0x80) {
        ++ascii;
    }
    std::string out(utf16.begin(), utf16.begin() + static_cast<std::ptrdiff_t>(ascii));
    if (ascii == utf16.size()) {
        return out;
    }
    out.reserve(utf16.size());
    for (std::size_t i = ascii; i < utf16.size();) {
        EncodeUtf8(DecodeUtf16(utf16, i), out);
    }
    return out;
}

std::u16string WideToUtf16(std::wstring_view wide)
{
    std::u16string out;
    out.reserve(wide.size());
    for (wchar_t c : wide) {
        EncodeUtf16(static_cast<char32_t>(c), out);
    }
    return out;
}

std::wstring Utf16ToWide(std::u16string_view utf16)
{
    std::wstring out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size();) {
        out.push_back(static_cast<wchar_t>(DecodeUtf16(utf16, i)));
    }
    return out;
}

std::string WideToUtf8(std::wstring_view wide)
{
    std::string out;
    out.reserve(wide.size());
    for (wchar_t c : wide) {
        char32_t code = static_cast<char32_t>(c);
        EncodeUtf8(code > 0x10FFFF || IsSurrogate(code) ? kReplacement : code, out);
    }
    return out;
}

}  // namespace Kwd::Text
