// The rich parser's inline tags: flags, colour, the rule, images and anchors. Tags match
// case-sensitively at their '<'; an unknown tag stays in the text.
#include "yx/records/text_view_parser.h"

namespace {

constexpr uint32_t kColorTagLength = 10;  // "<c=#" and six hexadecimal digits
constexpr uint32_t kImageTagPrefix = 6;   // "<img=#"

uint32_t hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return 0;
}

uint32_t tagLength(const char16_t* text)
{
    uint32_t n = 0;
    while (text[n])
        ++n;
    return n;
}

}  // namespace

void YxRichTextViewParser::finalizeTag(uint32_t end)
{
    const uint32_t tagStart = lastSeparatorPosition_ - (lastSeparator_ == u'/' ? 1 : 0);
    const uint32_t length = end - tagStart;
    if (applyFormatTag(tagStart, length)) {
        blockStart_ = end + 1;
        return;
    }
    if (length >= 4 && (matches(tagStart, 4, u"<a=#") || matches(tagStart, 4, u"<a=!"))) {
        openAnchor(tagStart, length, end + 1);
        return;
    }
    if (mode_ == kAnchor && length == 3 && matches(tagStart, 3, u"</a")) {
        finalizeTextBlock(tagStart);
        blockStart_ = end + 1;
    }
}

bool YxRichTextViewParser::matches(uint32_t tagStart, uint32_t length, const char16_t* tag) const
{
    if (tagLength(tag) != length)
        return false;
    for (uint32_t i = 0; i < length; ++i)
        if (charAt(tagStart + i) != tag[i])
            return false;
    return true;
}

bool YxRichTextViewParser::applyFormatTag(uint32_t tagStart, uint32_t length)
{
    struct FlagTag {
        const char16_t* tag;
        uint32_t set;
        uint32_t clear;
    };
    static constexpr FlagTag kFlagTags[] = {
        {u"<b", YX_TEXTVIEW_BOLD, 0},      {u"</b", 0, YX_TEXTVIEW_BOLD},
        {u"<i", YX_TEXTVIEW_ITALIC, 0},    {u"</i", 0, YX_TEXTVIEW_BOLD | YX_TEXTVIEW_ITALIC},
        {u"<u", YX_TEXTVIEW_UNDERLINE, 0}, {u"</u", 0, YX_TEXTVIEW_BOLD | YX_TEXTVIEW_ITALIC | YX_TEXTVIEW_UNDERLINE},
    };
    for (const FlagTag& flagTag : kFlagTags) {
        if (!matches(tagStart, length, flagTag.tag))
            continue;
        finalizeTextBlock(tagStart);
        flags_ = (flags_ | flagTag.set) & ~flagTag.clear;
        return true;
    }
    uint32_t number = 0;
    if (matches(tagStart, length, u"<hr")) {
        finalizeTextBlock(tagStart);
        addObject(new YxRichTextViewFormatObject(tagStart));
    } else if (length == kColorTagLength && matches(tagStart, 4, u"<c=#")) {
        finalizeTextBlock(tagStart);
        if (yx::failed(colorStack_.addInt(static_cast<int32_t>(color_))))
            failed();
        color_ = hexColor(tagStart + 4);
    } else if (matches(tagStart, length, u"</c")) {
        finalizeTextBlock(tagStart);
        popColor();
    } else if (isImageTag(tagStart, length, &number)) {
        finalizeTextBlock(tagStart);
        addObject(new YxRichTextViewImageObject(tagStart, length, number));
    } else {
        return false;
    }
    return true;
}

uint32_t YxRichTextViewParser::hexColor(uint32_t first) const
{
    uint32_t color = 0;
    for (uint32_t i = 0; i < 6; ++i)
        color = color << 4 | hexDigit(charAt(first + i));
    return color;
}

bool YxRichTextViewParser::isImageTag(uint32_t tagStart, uint32_t length, uint32_t* number) const
{
    if (length <= kImageTagPrefix || !matches(tagStart, kImageTagPrefix, u"<img=#"))
        return false;
    // A number past 32 bits would name some other image: such a tag is no image.
    uint64_t value = 0;
    for (uint32_t i = tagStart + kImageTagPrefix; i < tagStart + length; ++i) {
        const char16_t c = charAt(i);
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
        if (value > UINT32_MAX)
            return false;
    }
    *number = static_cast<uint32_t>(value);
    return true;
}

void YxRichTextViewParser::popColor()
{
    const uint32_t size = colorStack_.getSize();
    if (size == 0)
        return;
    color_ = static_cast<uint32_t>(colorStack_.getIntAt(size - 1, 0));
    colorStack_.removeAt(size - 1);
}

void YxRichTextViewParser::openAnchor(uint32_t tagStart, uint32_t length, uint32_t next)
{
    // The text before the tag (or an anchor still open) ends first, so that the objects stay
    // in text order.
    finalizeTextBlock(tagStart);
    YxRichTextViewUrlObject* anchor = new YxRichTextViewUrlObject(text_ + tagStart, tagStart, length, flags_);
    if (anchor)
        anchor->setAnchorForm();
    if (!addLink(anchor))
        return;
    anchor_ = anchor;
    mode_ = kAnchor;
    blockStart_ = next;
}

void YxRichTextViewParser::closeAnchor(uint32_t end)
{
    // The display text runs from after the tag's '>' to where the anchor ends; it is the
    // anchor's own and in no other object.
    if (anchor_) {
        const uint64_t displayStart = uint64_t{anchor_->getStart()} + anchor_->getDisplayOffset();
        anchor_->setDisplayLength(end > displayStart ? static_cast<uint32_t>(end - displayStart) : 0);
    }
    anchor_ = nullptr;
    if (blockStart_ < end)
        blockStart_ = end;
}
