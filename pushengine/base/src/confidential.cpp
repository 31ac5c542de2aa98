#include "yx/base/confidential.h"

#include "yx/base/logger.h"

namespace {

constexpr char16_t kMask = u'*';

bool maskingOn() { return !YxLogger::loggerExists("confidential"); }

// A copy that shares nothing with the caller's text.
YxString copyOf(const YxString& text) { return YxString(text.c_str(), static_cast<int32_t>(text.length())); }

YxString keepHeadAndTail(const YxString& text, uint32_t head, uint32_t tail)
{
    YxString copy = copyOf(text);
    const uint64_t kept = uint64_t{head} + tail;
    if (maskingOn() && kept < copy.length())
        copy.replaceRange(kMask, head, copy.length() - tail - head);
    return copy;
}

}  // namespace

YxString YxgetConfidentialSMSBody(const YxString& text, uint32_t head, uint32_t tail)
{
    return keepHeadAndTail(text, head, tail);
}

YxString YxgetConfidentialTaskBody(const YxString& text, uint32_t head, uint32_t tail)
{
    return keepHeadAndTail(text, head, tail);
}

YxString YxgetConfidentialTaskSummary(const YxString& text, uint32_t head, uint32_t tail)
{
    return keepHeadAndTail(text, head, tail);
}

YxString YxgetConfidentialEmailSubject(const YxString& text, uint32_t head, uint32_t tail)
{
    return keepHeadAndTail(text, head, tail);
}

YxString YxgetConfidentialAppointmentSummary(const YxString& text, uint32_t head, uint32_t tail)
{
    return keepHeadAndTail(text, head, tail);
}

YxString YxgetConfidentialURLBody(const YxString& text, uint32_t head, uint32_t tail)
{
    constexpr uint32_t kSchemeLength = 7;
    const bool hasScheme = text.length() >= kSchemeLength && text.find(u"http://", 0, false) == 0;
    return keepHeadAndTail(text, hasScheme && head <= UINT32_MAX - kSchemeLength ? head + kSchemeLength : head, tail);
}

YxString YxgetConfidentialContactPhoneNumber(const YxString& text) { return keepHeadAndTail(text, 4, 1); }

YxString YxgetConfidentialEmailBody(const YxString& text) { return keepHeadAndTail(text, 15, 5); }

YxString YxgetConfidentialAppointmentBody(const YxString& text) { return keepHeadAndTail(text, 15, 5); }

YxString YxgetConfidentialAttachmentName(const YxString& text)
{
    YxString copy = copyOf(text);
    const uint32_t dot = copy.findLast(u'.');
    const uint32_t base = dot == yx::kNpos ? copy.length() : dot;
    if (maskingOn() && base >= 5)
        copy.replaceRange(kMask, 3, base - 4);
    return copy;
}

YxString YxgetConfidentialEmailAddress(const YxString& text)
{
    YxString copy = copyOf(text);
    if (!maskingOn())
        return copy;
    const uint32_t at = copy.find(u'@');
    const uint32_t end = at == yx::kNpos ? copy.length() : at;
    for (uint32_t start = 0; start < end;) {
        uint32_t dot = copy.find(u'.', start);
        if (dot == yx::kNpos || dot > end)
            dot = end;
        if (dot - start > 1)
            copy.replaceRange(kMask, start + 1, dot - start - 1);
        start = dot + 1;
    }
    return copy;
}

YxString YxgetConfidentialContactName(const YxString& text, uint32_t keep)
{
    YxString copy = copyOf(text);
    if (maskingOn())
        YxreplaceSubstringEndings(copy, keep, u' ', kMask);
    return copy;
}

YxString YxgetConfidentialSettingsString(const YxString& text)
{
    const YxString value = keepHeadAndTail(text, 8, 3);
    YxString oneLine;
    for (uint32_t i = 0; i < value.length(); ++i) {
        const char16_t c = value.c_str()[i];
        if (c == u'\r')
            oneLine.append(u"\\r");
        else if (c == u'\n')
            oneLine.append(u"\\n");
        else
            oneLine.append(c);
    }
    return oneLine;
}

YxString& YxreplaceSubstringEndings(YxString& text, uint32_t keep, char16_t separator, char16_t mask)
{
    const uint32_t length = text.length();
    uint32_t start = 0;
    do {
        uint32_t end = text.find(separator, start);
        if (end == yx::kNpos)
            end = length;
        if (uint64_t{start} + keep < end)
            text.replaceRange(mask, start + keep, end - start - keep);
        start = end + 1;
    } while (start < length);
    return text;
}
