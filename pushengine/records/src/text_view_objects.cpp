#include "yx/records/text_view_objects.h"

#include "whole_string.h"
#include "yx/base/allocator.h"

namespace {

bool isBreakOpportunity(char16_t c)
{
    return c == u' ' || c == u',' || c == u'-' || c == u'.' || c == u'/' || c == u';' || c == u'@';
}

bool report(uint32_t w, uint32_t n, bool fits, uint32_t* width, uint32_t* count)
{
    *width = w;
    *count = n;
    return fits;
}

}  // namespace

void* YxTextViewObject::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxTextViewObject::operator delete(void* block) noexcept { yx_free(block); }

bool YxTextViewTextObject::measure(const char16_t* first, uint32_t length, uint32_t maxWidth, uint32_t start,
                                   uint32_t* width, uint32_t* count)
{
    uint32_t running = 0, breakCount = 0, breakWidth = 0;
    for (uint32_t i = start; i < length; ++i) {
        if (running >= maxWidth) {
            return breakCount > 0 ? report(breakWidth, breakCount, false, width, count)
                                  : report(running, i - start, false, width, count);
        }
        ++running;
        if (isBreakOpportunity(first[i])) {
            breakCount = i + 1 - start;
            breakWidth = running;
        }
    }
    return report(running, start < length ? length - start : 0, true, width, count);
}

bool YxTextViewTextObject::getWidth(uint32_t maxWidth, uint32_t start, uint32_t* width, uint32_t* count) const
{
    return measure(text_, getLength(), maxWidth, start, width, count);
}

bool YxTextViewFormatObject::getWidth(uint32_t, uint32_t, uint32_t* width, uint32_t* count) const
{
    return kind_ == YX_TEXTVIEW_LINE_BREAK ? report(0, 1, false, width, count) : report(1, 1, true, width, count);
}

bool YxRichTextViewFormatObject::getWidth(uint32_t, uint32_t, uint32_t* width, uint32_t* count) const
{
    return report(0, 1, false, width, count);
}

bool YxRichTextViewImageObject::getWidth(uint32_t, uint32_t, uint32_t* width, uint32_t* count) const
{
    return report(1, getLength(), true, width, count);
}

bool YxRichTextViewEmailObject::getWidth(uint32_t maxWidth, uint32_t start, uint32_t* width, uint32_t* count) const
{
    return measure(getText() + displayOffset_, displayLength_, maxWidth, start, width, count);
}

void YxRichTextViewEmailObject::setDisplayNameForm(uint32_t nameLength, uint32_t addressLength)
{
    displayOffset_ = 1;
    displayLength_ = nameLength;
    addressLength_ = addressLength;
    addressOffset_ = getLength() - addressLength - 1;
}

bool YxRichTextViewUrlObject::getWidth(uint32_t maxWidth, uint32_t start, uint32_t* width, uint32_t* count) const
{
    return measure(getText() + displayOffset_, displayLength_, maxWidth, start, width, count);
}

void YxRichTextViewUrlObject::setAnchorForm()
{
    targetOffset_ = 3;
    targetLength_ = getLength() - 3;
    displayOffset_ = getLength() + 1;
    displayLength_ = 0;
}

YxString YxRichTextViewPhoneObject::getNumber(bool digitsOnly) const
{
    const char16_t* chars = getText();
    if (!digitsOnly)
        return wholeString(chars, getLength());
    char16_t* digits = yx::allocateArray<char16_t>(getLength() + 1);
    if (!digits)
        return wholeString(chars, getLength());
    uint32_t n = 0;
    for (uint32_t i = 0; i < getLength(); ++i)
        if (chars[i] == u'+' || (chars[i] >= u'0' && chars[i] <= u'9'))
            digits[n++] = chars[i];
    const YxString number = wholeString(digits, n);
    yx_free(digits);
    // No string for the digits is as no buffer for them: the number as it stands.
    return number.isNull() ? wholeString(chars, getLength()) : number;
}
