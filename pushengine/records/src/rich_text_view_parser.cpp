// The rich parser's steps: separators, digits and the end of a block, and the phone number.
#include "yx/base/hash.h"
#include "yx/records/text_view_parser.h"

namespace {

bool isPhoneDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

YxRichTextViewParser::~YxRichTextViewParser() { YxRichTextViewParser::reset(); }

void YxRichTextViewParser::reset()
{
    YxTextViewParser::reset();
    links_.initialize();
    if (!colorStack_.isNull())  // a list whose data could not be made holds nothing
        colorStack_.clear();
    anchor_ = nullptr;
    mode_ = kNone;
    flags_ = 0;
    color_ = 0;
    digitCount_ = 0;
}

void YxRichTextViewParser::processToken(const YxTextViewToken& token)
{
    if (!enabled_) {
        YxTextViewParser::processToken(token);
        return;
    }
    digitCount_ = 0;
    const uint32_t position = token.getPosition();
    switch (token.getCharacter()) {
        case u'.':
            if (mode_ != kNone && mode_ != kPhoneNumber)
                return;
            if (has(kDetectEmails) && lastSeparator_ == u'@')
                mode_ = kEmail;
            else if (has(kDetectUrls) && position > 2 && qxv_wcsnicmp(text_ + position - 3, u"www", 3) == 0)
                mode_ = kUrl;
            return;
        case u'>':
            if (lastSeparator_ == u'<' ||
                (lastSeparator_ == u'/' && lastSeparatorPosition_ > 0 && charAt(lastSeparatorPosition_ - 1) == u'<')) {
                finalizeTag(position);
                return;
            }
            [[fallthrough]];
        case u' ':
        case u'\'':
        case u';':
        case u'<':
        case u']':
        case u'"':
        case u',':
        case u'}':
            if (pendingLink()) {
                finalizeTextBlock(position);
                return;
            }
            slashCheck(position);
            return;
        case u'/':
        case u'[':
        case u'{': slashCheck(position); return;
        default: YxTextViewParser::processToken(token); return;
    }
}

void YxRichTextViewParser::slashCheck(uint32_t position)
{
    // An anchor's display text is the anchor's, whatever it holds.
    if (mode_ == kAnchor)
        return;
    if (has(kDetectUrls) && position > 2 && lastSeparator_ == u'/' && lastSeparatorPosition_ + 1 == position &&
        charAt(position - 2) == u':')
        mode_ = kUrl;
}

void YxRichTextViewParser::processChar(char16_t character, uint32_t)
{
    if (!enabled_ || !has(kDetectPhoneNumbers) || mode_ != kNone)
        return;
    if (!isPhoneDigit(character))
        digitCount_ = 0;
    else if (++digitCount_ == 4)
        mode_ = kPhoneNumber;
}

void YxRichTextViewParser::finalizeTextBlock(uint32_t end)
{
    if (!enabled_) {
        YxTextViewParser::finalizeTextBlock(end);
        return;
    }
    switch (mode_) {
        case kPhoneNumber: finalizePhoneNumber(end); break;
        case kEmail:
        case kUrl: finalizeEmailOrUrl(end); break;
        case kAnchor: closeAnchor(end); break;
        default: emitText(end); return;
    }
    mode_ = kNone;
}

void YxRichTextViewParser::emitText(uint32_t end)
{
    if (blockStart_ >= end)
        return;
    addObject(new YxRichTextViewTextObject(text_ + blockStart_, blockStart_, end - blockStart_, flags_, color_));
    blockStart_ = end;
}

bool YxRichTextViewParser::addLink(YxRichTextViewTextObject* link)
{
    if (!addObject(link))
        return false;
    if (!links_.add(link)) {
        failed();
        return false;
    }
    return true;
}

void YxRichTextViewParser::finalizePhoneNumber(uint32_t end)
{
    mode_ = kNone;
    if (end <= blockStart_)
        return;
    // [candidate, last) is the number; trailing letters are trimmed, up to three single spaces
    // before it join it, two spaces in a row end it.
    uint32_t candidate = end - 1, last = end, spaces = 0;
    for (uint32_t i = end; i-- > blockStart_;) {
        const char16_t c = charAt(i);
        if (c == u'(' || c == u'+' || isPhoneDigit(c)) {
            candidate = i;
        } else if (c == u')' || c == u'-' || c == u'.') {
            continue;
        } else if (c == u' ') {
            if (i != blockStart_ && charAt(i - 1) == u' ') {
                candidate = i + 1;
                break;
            }
            if (++spaces <= 3)
                candidate = i;
        } else if (i + 1 == last) {
            last = i;
        } else {
            break;
        }
    }
    if (last < candidate || last - candidate < kMinPhoneLength || last - candidate > kMaxPhoneLength) {
        emitText(end);
        return;
    }
    emitText(candidate);
    addLink(new YxRichTextViewPhoneObject(text_ + candidate, candidate, last - candidate, flags_));
    blockStart_ = last;
    emitText(end);
}
