// The push engine's HTTP body decoder, fed a reply as the network cuts it: the text it gives
// must be the text of the whole body decoded in one go, wherever the pieces break. The first
// byte picks the encoding and the pieces' length; the rest is the body. A difference is a
// finding (abort), as a crash is.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "harness.h"
#include "yx/platform/http_body_decoder.h"

namespace {

constexpr size_t kHttpBodyMaxInput = 1u << 16;

std::u16string Units(const YxString& text)
{
    return text.isNull() ? u"<null>" : std::u16string(text.c_str(), text.length());
}

}  // namespace

int FuzzHttpBody(const uint8_t* data, size_t size)
{
    if (size < 1 || size > kHttpBodyMaxInput)
        return 0;
    const YxStringEncoding::Type type = (data[0] & 1) ? YxStringEncoding::ISO88591 : YxStringEncoding::UTF8;
    const size_t piece = static_cast<size_t>(data[0] >> 1) + 1;
    const char* body = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    const std::u16string whole = Units(YxString(body, static_cast<int32_t>(length), type));
    YxHTTPBodyDecoder decoder(type);
    if (data[0] & 2)
        decoder.expect(length);
    for (size_t at = 0; at < length; at += piece)
        decoder.append(body + at, std::min(piece, length - at));
    if (decoder.byteCount() != length || Units(decoder.finish()) != whole)
        std::abort();
    return 0;
}
