#include "yx/records/email_address_part.h"

#include <new>

namespace {

// Where a scan stands: after a backslash, inside a quoted string, how deep in comments.
struct Syntax {
    bool escaped = false;
    bool quoted = false;
    uint32_t comments = 0;

    // Steps over c; true when c is plain text outside quotes, comments and escapes.
    bool plain(char16_t c)
    {
        if (escaped) {
            escaped = false;
            return false;
        }
        if (c == u'\\') {
            escaped = true;
            return false;
        }
        if (quoted) {
            quoted = c != u'"';
            return false;
        }
        if (comments == 0 && c == u'"') {
            quoted = true;
            return false;
        }
        if (c == u'(') {
            ++comments;
            return false;
        }
        if (c == u')' && comments > 0) {
            --comments;
            return false;
        }
        return comments == 0;
    }
};

const char16_t* skipWhitespace(const char16_t* p, const char16_t* end)
{
    while (p < end && *p != u'\0' && YxEmailAddressPart::isWhitespace(*p))
        ++p;
    return p;
}

bool isAsciiLetterOrDigit(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

}  // namespace

YxEmailAddressPart::YxEmailAddressPart(const char16_t* text) : start_(text), end_(text)
{
    while (end_ && *end_ != u'\0')
        ++end_;
}

YxEmailAddressPart YxEmailAddressPart::splitAtDelimeter()
{
    if (isEmpty())
        return {};
    Syntax syntax;
    for (const char16_t* p = start_; p < end_; ++p) {
        if (syntax.plain(*p) && (*p == u';' || *p == u',')) {
            const YxEmailAddressPart entry(start_, p);
            start_ = p + 1;
            return entry;
        }
    }
    const YxEmailAddressPart rest(start_, end_);
    start_ = end_;
    return rest;
}

YxEmailAddressPart YxEmailAddressPart::splitAtSectionBreak()
{
    start_ = skipWhitespace(start_, end_);
    if (isEmpty())
        return {};
    Syntax syntax;
    syntax.plain(*start_);
    for (const char16_t* p = start_ + 1; p < end_; ++p) {
        if (!syntax.plain(*p))
            continue;
        const bool closes = *p == u'>';
        if (closes || *p == u'<' || isWhitespace(*p) || *p == u',' || *p == u';') {
            const YxEmailAddressPart section(start_, closes ? p + 1 : p);
            start_ = skipWhitespace(p + 1, end_);
            return section;
        }
    }
    const YxEmailAddressPart rest(start_, end_);
    start_ = end_;
    return rest;
}

bool YxEmailAddressPart::isValidEmailAddress() const
{
    Syntax syntax;
    uint32_t ats = 0;
    for (const char16_t* p = start_; p < end_; ++p)
        if (syntax.plain(*p) && *p == u'@')
            ++ats;
    return ats == 1;
}

bool YxEmailAddressPart::isValidEmailAddressWithoutDisplayName() const
{
    enum State { kWordStart, kWord, kLabelStart, kLabel } state = kWordStart;
    bool at = false, dot = false;
    for (const char16_t* p = start_; p < end_; ++p) {
        const char16_t c = *p;
        const bool wordChar = isAsciiLetterOrDigit(c) || c == u'-' || c == u'_';
        switch (state) {
            case kWordStart:
            case kLabelStart:
                if (!isAsciiLetterOrDigit(c))
                    return false;
                state = state == kWordStart ? kWord : kLabel;
                break;
            case kWord:
                if (c == u'.')
                    state = kWordStart;
                else if (c == u'@')
                    state = kLabelStart, at = true;
                else if (!wordChar)
                    return false;
                break;
            case kLabel:
                if (c == u'.')
                    state = kLabelStart, dot = true;
                else if (!wordChar)
                    return false;
                break;
        }
    }
    return state == kLabel && at && dot;
}

char16_t* YxEmailAddressPart::newSanitizedString(bool stripQuotesAndEscapes, bool stripComments,
                                                 bool stripAngleBrackets) const
{
    char16_t* copy = new (std::nothrow) char16_t[length() + 1];
    if (!copy)
        return nullptr;
    char16_t* out = copy;
    Syntax syntax;
    for (const char16_t* p = start_; p < end_; ++p) {
        const char16_t c = *p;
        const Syntax before = syntax;
        const bool plain = syntax.plain(c);
        bool keep = true;
        if (before.escaped)
            keep = true;
        else if (c == u'\\')
            keep = !stripQuotesAndEscapes;
        else if (c == u'"' && (before.quoted || before.comments == 0))
            keep = !stripQuotesAndEscapes;
        else if (before.quoted)
            keep = true;
        else if (!plain)
            keep = !stripComments;  // '(' and ')' and what the comments hold
        else if (c == u'<' || c == u'>')
            keep = !stripAngleBrackets;
        if (keep)
            *out++ = c;
    }
    *out = u'\0';
    return copy;
}
