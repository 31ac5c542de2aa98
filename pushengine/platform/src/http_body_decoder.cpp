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

YxHTTPBodyDecoder::YxHTTPBodyDecoder(YxStringEncoding::Type type) : type_(type) {}

void YxHTTPBodyDecoder::expect(size_t bytes)
{
    // A character a byte at most, in either encoding.
    units_.reserve(bytes);
}

void YxHTTPBodyDecoder::append(const char* bytes, size_t count)
{
    bytes_ += count;
    if (stopped_ || count == 0)
        return;
    // Only what was held is copied; a piece is decoded where it lies.
    if (held_.empty()) {
        decode(bytes, count, false);
        return;
    }
    std::string joined = std::move(held_);
    held_.clear();
    joined.append(bytes, count);
    decode(joined.data(), joined.size(), false);
}

YxString YxHTTPBodyDecoder::finish()
{
    if (!stopped_ && !held_.empty()) {
        const std::string rest = std::move(held_);
        held_.clear();
        decode(rest.data(), rest.size(), true);
    }
    const YxString text(units_.data(), static_cast<int32_t>(units_.size()));
    std::u16string().swap(units_);
    stopped_ = true;
    return text;
}

void YxHTTPBodyDecoder::decode(const char* bytes, size_t count, bool last)
{
    if (type_ == YxStringEncoding::UTF8)
        appendUtf8(bytes, count, last);
    else
        appendLatin1(bytes, count, last);
}

void YxHTTPBodyDecoder::appendUtf8(const char* bytes, size_t count, bool last)
{
    int32_t length = 0;
    int32_t consumed = 0;
    YxResult result;
    const std::unique_ptr<char16_t[]> units(
        YxUTF8StringEncoding::UTF8ToUTF16(bytes, static_cast<int32_t>(count), &length, last, &consumed, &result));
    if (!units) {
        fail();
        return;
    }
    units_.append(units.get(), static_cast<size_t>(length));
    const auto used = static_cast<size_t>(consumed);
    if (used == count)
        return;
    if (bytes[used] == 0)
        stopped_ = true;  // the whole body's text would end there too
    else
        held_.assign(bytes + used, count - used);
}

void YxHTTPBodyDecoder::appendLatin1(const char* bytes, size_t count, bool last)
{
    const size_t ready = last ? count : latin1Ready(bytes, count);
    int32_t length = 0;
    YxResult result;
    const std::unique_ptr<char16_t[]> units(
        YxString::decode(bytes, static_cast<int32_t>(ready), YxStringEncoding::ISO88591, &result, &length));
    if (!units) {
        fail();
        return;
    }
    units_.append(units.get(), static_cast<size_t>(length));
    held_.assign(bytes + ready, count - ready);
}

void YxHTTPBodyDecoder::fail()
{
    // A bad sequence anywhere leaves the whole body's decoding with no text.
    std::u16string().swap(units_);
    held_.clear();
    stopped_ = true;
}
