#pragma once

#include "kwd/base/byte_buffer.h"
#include "kwd/base/string.h"

namespace Kwd::Base::Utility {

class StringUtil {
public:
    // A new buffer holding the text as UTF-8 with a terminating NUL (its limit counts the
    // NUL); the caller deletes it.
    static ByteBuffer* StringToUtf8N(const String& text);
    static result Utf8ToString(const char* utf8, String& out);
    // The buffer's bytes from the position to the limit, up to a first NUL.
    static result Utf8ToString(const ByteBuffer& utf8, String& out);
};

// Cuts a text into tokens at any of the delimiter characters; empty tokens are skipped.
class StringTokenizer : public Object {
public:
    StringTokenizer(const String& text, const String& delimiters = String(" \t\n\r\f"));
    bool HasMoreTokens();
    int GetTokenCount();
    // E_OUT_OF_RANGE when no token is left.
    result GetNextToken(String& token);

private:
    bool IsDelimiter(char16_t unit) const;
    void SkipDelimiters();

    std::u16string text_;
    std::u16string delimiters_;
    std::size_t position_ = 0;
};

// Form encoding ("application/x-www-form-urlencoded") of UTF-8 text: letters, digits and
// ".-*_" stay, a blank becomes "+", every other byte "%XX".
class UrlEncoder {
public:
    static result Encode(const String& text, const String& encodingScheme, String& out);
};

class UrlDecoder {
public:
    // E_INVALID_FORMAT for a "%" not followed by two hexadecimal digits.
    static result Decode(const String& text, const String& encodingScheme, String& out);
};

}  // namespace Kwd::Base::Utility
