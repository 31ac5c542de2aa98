#include <cctype>
#include <cstring>
#include <string>

#include "kwd/base/utility/string_util.h"
#include "text_codec.h"

namespace Kwd::Base::Utility {

namespace {

bool IsUtf8Scheme(const String& scheme) { return scheme.Equals(String("UTF-8"), false); }

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

ByteBuffer* StringUtil::StringToUtf8N(const String& text)
{
    std::string utf8 = text.ToUtf8();
    auto* buffer = new ByteBuffer();
    int length = static_cast<int>(utf8.size()) + 1;
    buffer->Construct(reinterpret_cast<const byte*>(utf8.c_str()), 0, length, length);
    SetLastResult(E_SUCCESS);
    return buffer;
}

result StringUtil::Utf8ToString(const char* utf8, String& out)
{
    if (utf8 == nullptr) {
        return Kwd::E_INVALID_ARG;
    }
    out = String(utf8);
    return E_SUCCESS;
}

result StringUtil::Utf8ToString(const ByteBuffer& utf8, String& out)
{
    const char* begin = reinterpret_cast<const char*>(utf8.GetPointer()) + utf8.GetPosition();
    std::size_t length = static_cast<std::size_t>(utf8.GetRemaining());
    const void* nul = std::memchr(begin, 0, length);
    if (nul != nullptr) {
        length = static_cast<std::size_t>(static_cast<const char*>(nul) - begin);
    }
    out = String(Text::Utf8ToUtf16(std::string_view(begin, length)));
    return E_SUCCESS;
}

StringTokenizer::StringTokenizer(const String& text, const String& delimiters)
    : text_(text.GetUnits()), delimiters_(delimiters.GetUnits())
{}

bool StringTokenizer::IsDelimiter(char16_t unit) const { return delimiters_.find(unit) != std::u16string::npos; }

void StringTokenizer::SkipDelimiters()
{
    while (position_ < text_.size() && IsDelimiter(text_[position_])) {
        ++position_;
    }
}

bool StringTokenizer::HasMoreTokens()
{
    SkipDelimiters();
    return position_ < text_.size();
}

int StringTokenizer::GetTokenCount()
{
    int count = 0;
    bool inToken = false;
    for (std::size_t i = position_; i < text_.size(); ++i) {
        bool delimiter = IsDelimiter(text_[i]);
        if (!delimiter && !inToken) {
            ++count;
        }
        inToken = !delimiter;
    }
    return count;
}

result StringTokenizer::GetNextToken(String& token)
{
    if (!HasMoreTokens()) {
        return Kwd::E_OUT_OF_RANGE;
    }
    std::size_t start = position_;
    while (position_ < text_.size() && !IsDelimiter(text_[position_])) {
        ++position_;
    }
    token = String(text_.substr(start, position_ - start));
    return E_SUCCESS;
}

result UrlEncoder::Encode(const String& text, const String& encodingScheme, String& out)
{
    if (!IsUtf8Scheme(encodingScheme)) {
        return Kwd::E_UNSUPPORTED_OPERATION;
    }
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : text.ToUtf8()) {
        if (std::isalnum(c) || std::strchr(".-*_", c) != nullptr) {
            encoded.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            encoded.push_back('+');
        } else {
            encoded += {'%', kHex[c >> 4], kHex[c & 15]};
        }
    }
    out = String(encoded.c_str());
    return E_SUCCESS;
}

result UrlDecoder::Decode(const String& text, const String& encodingScheme, String& out)
{
    if (!IsUtf8Scheme(encodingScheme)) {
        return Kwd::E_UNSUPPORTED_OPERATION;
    }
    std::string in = text.ToUtf8();
    std::string decoded;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '+') {
            decoded.push_back(' ');
        } else if (in[i] != '%') {
            decoded.push_back(in[i]);
        } else if (i + 2 < in.size() && HexValue(in[i + 1]) >= 0 && HexValue(in[i + 2]) >= 0) {
            decoded.push_back(static_cast<char>(HexValue(in[i + 1]) * 16 + HexValue(in[i + 2])));
            i += 2;
        } else {
            return Kwd::E_INVALID_FORMAT;
        }
    }
    out = String(decoded.c_str());
    return E_SUCCESS;
}

}  // namespace Kwd::Base::Utility
