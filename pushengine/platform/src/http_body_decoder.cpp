#include "yx/platform/http_body_decoder.h"

#include <memory>

namespace {

// "\uXXXX": the bytes from a backslash on that may still become one.
bool mayBecomeEscape(const char* p, size_t count)
{
    if (count == 0 || count >= 6 || p[0] != '\\')
        return false;
    if (count >= 2 && p[1] != 'u')
        return false;
    for (size_t i = 2; i < count; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (!((c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')))
            return false;
    }
    return true;
}

// Where the text ends that decodes now: before the first backslash of the last five bytes
// that may start an escape through the end. A backslash never lies inside an escape.
size_t latin1Ready(const char* p, size_t count)
{
    for (size_t at = count > 5 ? count - 5 : 0; at < count; ++at)
        if (mayBecomeEscape(p + at, count - at))
            return at;
    return count;
}

}  // namespace

YxHTTPBodyDecoder::YxHTTPBodyDecoder(YxStringEncoding::Type type) : type_(type), text_(u"") {}

void YxHTTPBodyDecoder::append(const char* bytes, size_t count)
{
    bytes_ += count;
    if (stopped_ || count == 0)
        return;
    // Only what was held is copied; a piece is decoded where it lies.
    if (!held_.empty()) {
        held_.append(bytes, count);
        const std::string joined = std::move(held_);
        held_.clear();
        type_ == YxStringEncoding::UTF8 ? appendUtf8(joined.data(), joined.size(), false)
                                        : appendLatin1(joined.data(), joined.size());
        return;
    }
    type_ == YxStringEncoding::UTF8 ? appendUtf8(bytes, count, false) : appendLatin1(bytes, count);
}

void YxHTTPBodyDecoder::finish()
{
    if (stopped_ || held_.empty())
        return;
    const std::string rest = std::move(held_);
    held_.clear();
    if (type_ == YxStringEncoding::UTF8)
        appendUtf8(rest.data(), rest.size(), true);
    else
        text_.append(rest.data(), static_cast<int32_t>(rest.size()), YxStringEncoding::ISO88591);
}

void YxHTTPBodyDecoder::appendUtf8(const char* bytes, size_t count, bool last)
{
    int32_t length = 0;
    int32_t consumed = 0;
    YxResult result;
    const std::unique_ptr<char16_t[]> units(YxUTF8StringEncoding::UTF8ToUTF16(
        bytes, static_cast<int32_t>(count), &length, last, &consumed, &result));
    if (!units) {
        fail();
        return;
    }
    text_.append(units.get(), length);
    const auto used = static_cast<size_t>(consumed);
    if (used == count)
        return;
    if (bytes[used] == 0)
        stopped_ = true;  // the whole body's text would end there too
    else
        held_.assign(bytes + used, count - used);
}

void YxHTTPBodyDecoder::appendLatin1(const char* bytes, size_t count)
{
    const size_t ready = latin1Ready(bytes, count);
    text_.append(bytes, static_cast<int32_t>(ready), YxStringEncoding::ISO88591);
    held_.assign(bytes + ready, count - ready);
}

void YxHTTPBodyDecoder::fail()
{
    // A bad sequence anywhere leaves the whole body's decoding with no text.
    text_.clear();
    held_.clear();
    stopped_ = true;
}
