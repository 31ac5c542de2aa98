// The rich parser's e-mail and URL step: where a pending link begins, found by walking the
// block's separators backwards, and the display-name form "name" <address>.
#include "yx/records/text_view_parser.h"

void YxRichTextViewParser::finalizeEmailOrUrl(uint32_t end)
{
    uint32_t linkEnd = end, begin = blockStart_;
    bool closingParenthesis = false;
    uint32_t nameLength = 0, addressLength = 0;
    bool displayName = false;
    for (uint32_t k = getTokenCount(); k-- > 0;) {
        const YxTextViewToken* token = getToken(k);
        const uint32_t position = token->getPosition();
        // A tag ends the link at its '<', which (with its '/') is a token already.
        if (position >= end)
            continue;
        if (position < blockStart_)
            break;
        const char16_t c = token->getCharacter();
        if (c == u'\'' || c == u'(' || c == u'.' || c == u'@')
            continue;
        if (c == u')') {
            linkEnd = position;
            closingParenthesis = true;
            continue;
        }
        if ((c == u'/' || c == u':') && mode_ == kUrl)
            continue;
        begin = position + 1;
        if (c != u'<' || mode_ != kEmail || !startsDisplayNameForm(k, position, linkEnd))
            break;
        if (mergeQuotedAddress(position, linkEnd))
            return;
        uint32_t quote = 0;
        if (findQuotedName(k, &quote)) {
            displayName = true;
            nameLength = position - quote - 3;
            addressLength = linkEnd - position - 1;
            begin = quote;
            ++linkEnd;  // the '>' is the form's own
        }
        break;
    }
    if (!displayName && begin < linkEnd && (charAt(begin) == u'\'' || charAt(begin) == u'('))
        ++begin;
    emitText(begin);
    YxRichTextViewTextObject* link = addEmailOrUrl(begin, linkEnd);
    if (displayName && link)
        static_cast<YxRichTextViewEmailObject*>(link)->setDisplayNameForm(nameLength, addressLength);
    blockStart_ = linkEnd;
    if (closingParenthesis) {
        mode_ = kNone;
        emitText(end);
    }
}

YxRichTextViewTextObject* YxRichTextViewParser::addEmailOrUrl(uint32_t begin, uint32_t end)
{
    // A walk that stops right at the end leaves nothing to link.
    if (begin >= end)
        return nullptr;
    YxRichTextViewTextObject* link = nullptr;
    if (mode_ == kEmail)
        link = new YxRichTextViewEmailObject(text_ + begin, begin, end - begin, flags_);
    else
        link = new YxRichTextViewUrlObject(text_ + begin, begin, end - begin, flags_);
    return addLink(link) ? link : nullptr;
}

bool YxRichTextViewParser::startsDisplayNameForm(uint32_t index, uint32_t lessThan, uint32_t end) const
{
    // The form closes with its '>' inside the text; an address that runs to the end of the
    // text, or to any other separator, is a bare one.
    return index >= 3 && lessThan >= 2 && charAt(lessThan - 2) == u'"' && hasChar(end) && charAt(end) == u'>';
}

bool YxRichTextViewParser::findQuotedName(uint32_t index, uint32_t* quote) const
{
    for (uint32_t k = index - 2; k-- > 0;) {
        const YxTextViewToken* token = getToken(k);
        if (token->getPosition() < blockStart_)
            return false;
        if (token->getCharacter() == u'"') {
            *quote = token->getPosition();
            return true;
        }
    }
    return false;
}

bool YxRichTextViewParser::mergeQuotedAddress(uint32_t lessThan, uint32_t end)
{
    const uint32_t links = getLinkCount(), objects = getObjectCount();
    if (links == 0 || objects < 2)
        return false;
    YxRichTextViewTextObject* last = getLink(links - 1);
    if (last->getLinkKind() != YX_TEXTVIEW_LINK_EMAIL || getObject(objects - 1) != last ||
        uint64_t{lessThan} != last->getEnd() + 2)
        return false;
    // It begins at the quote before it, which ends the text run before it.
    const uint32_t start = last->getStart();
    YxTextViewObject* before = getObject(objects - 2);
    if (start == 0 || charAt(start - 1) != u'"' || before->getType() != YX_TEXTVIEW_RICH_TEXT ||
        before->getEnd() != start ||
        static_cast<YxRichTextViewTextObject*>(before)->getLinkKind() != YX_TEXTVIEW_LINK_NONE)
        return false;
    const uint32_t name = last->getLength();
    last->start_ = start - 1;
    last->length_ = end - (start - 1) + 1;
    last->text_ = text_ + start - 1;
    static_cast<YxRichTextViewEmailObject*>(last)->setDisplayNameForm(name, end - lessThan - 1);
    // A quote that was all the run held leaves nothing to show.
    if (--before->length_ == 0)
        removeObject(objects - 2);
    blockStart_ = end + 1;
    return true;
}
