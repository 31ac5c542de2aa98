// A view [start, end) of a typed address line, cut into entries (at ',' or ';') and each
// entry into sections (at whitespace, '<' and after '>'). A backslash escapes the next
// character; quoted strings and (nested) comments hide delimiters and breaks. It owns
// nothing: the text is the caller's and must outlive the part.
#pragma once

#include "yx/base/string.h"

class YxEmailAddressPart {
public:
    YxEmailAddressPart() = default;
    YxEmailAddressPart(const char16_t* start, const char16_t* end) : start_(start), end_(end) {}
    // Up to the terminating NUL.
    explicit YxEmailAddressPart(const char16_t* text);

    bool isEmpty() const { return start_ >= end_; }
    uint32_t length() const { return isEmpty() ? 0 : static_cast<uint32_t>(end_ - start_); }
    const char16_t* start() const { return start_; }
    const char16_t* end() const { return end_; }

    // The next entry; this part continues after its delimiter. Empty when nothing is left.
    YxEmailAddressPart splitAtDelimeter();
    // The next section of an entry; this part continues at the next non-whitespace.
    YxEmailAddressPart splitAtSectionBreak();
    // Exactly one '@' outside quoted strings, comments and escapes.
    bool isValidEmailAddress() const;
    // A bare address: dotted words of letters, digits, '-' and '_', an '@', and a domain of
    // two or more such labels.
    bool isValidEmailAddressWithoutDisplayName() const;
    // A NUL-terminated copy without the chosen syntax; the caller frees it with delete[].
    // Null when memory runs out.
    char16_t* newSanitizedString(bool stripQuotesAndEscapes, bool stripComments, bool stripAngleBrackets) const;

    static bool isWhitespace(char16_t c) { return c == u' ' || c == u'\r' || c == u'\t' || c == u'\n'; }

private:
    const char16_t* start_ = nullptr;
    const char16_t* end_ = nullptr;
};
