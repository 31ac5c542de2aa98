// Helpers of the tests: values to and from bytes, bytes as hex text.
#pragma once

#include <string>
#include <vector>

#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/object.h"
#include "yx/base/string.h"
#include "yx/base/string_encoding.h"

namespace yx::test {

using Bytes = std::vector<unsigned char>;

inline Bytes serialize(const YxObject& value, YxResult* result = nullptr)
{
    YxDynamicBufferOutputStream out;
    const YxResult r = value.serializeAll(&out);
    if (result)
        *result = r;
    return Bytes(out.getBuffer(), out.getBuffer() + out.getLength());
}

inline YxObject parse(const Bytes& bytes, YxResult* result, uint32_t* consumed = nullptr)
{
    YxMemoryBufferInputStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    YxObject value = YxObject::createFromStream(&in, result);
    if (consumed)
        *consumed = in.getPosition();
    return value;
}

inline Bytes fromHex(const std::string& hex)
{
    Bytes bytes;
    std::string digits;
    for (char c : hex)
        if (c != ' ')
            digits += c;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline std::string toHex(const Bytes& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            text += ' ';
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

inline std::string narrow(const char16_t* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += static_cast<char>(*text < 0x80 ? *text : '?');
    return out;
}

// A value as its own text shows it, in ASCII.
inline std::string text(const YxObject& value) { return narrow(value.toString().c_str()); }

inline std::string utf8(const YxString& text)
{
    YxResult result = yx::kOk;
    return text.isNull() ? "<null>" : text.getNonUnicodeChars(YxStringEncoding::UTF8, &result).c_str();
}

}  // namespace yx::test
