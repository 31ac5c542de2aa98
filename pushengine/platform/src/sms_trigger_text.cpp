#include "yx/platform/sms_trigger_text.h"

#include <string_view>

namespace yx::platform {

namespace {

// The text from the first `open` to the end of the last `close`, trimmed; null when either is
// missing or they are closer than `minDistance`. A marker at the very start counts: the relay's
// text alone, as an SMS brings it, begins with one.
YxString cutBetween(const YxString& text, const char16_t* open, const char16_t* close, uint32_t minDistance)
{
    const uint32_t start = text.find(open);
    const uint32_t end = text.findLast(close);
    if (start == yx::kNpos || end == yx::kNpos || end < start || end - start < minDistance)
        return YxString(YxObject());
    const uint32_t stop = end + static_cast<uint32_t>(std::u16string_view(close).size());
    YxString cut = text.substring(start, stop - start);
    cut.trim();
    return cut;
}

}  // namespace

YxString smsTriggerPayload(const YxString& text)
{
    if (text.isNull())
        return text;
    YxString payload = cutBetween(text, u"//SV", u"//VS", 5);
    if (payload.isNull())
        payload = cutBetween(text, u"SV", u"VS", 3);
    return payload.isNull() ? text : payload;
}

bool isAcceptableSmsTrigger(const YxString& payload)
{
    return !payload.isNull() && payload.length() <= kMaxSmsTriggerLength;
}

}  // namespace yx::platform
