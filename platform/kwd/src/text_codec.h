#pragma once

#include <string>
#include <string_view>

// Conversions between the encodings the platform meets: UTF-16 inside String, the host's
// 32-bit wchar_t at the wide printf and GetPointer, UTF-8 in files, logs and the database.
// Malformed input becomes U+FFFD; nothing is dropped silently.
namespace Kwd::Text {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
std::u16string WideToUtf16(std::wstring_view wide);
std::wstring Utf16ToWide(std::u16string_view utf16);
std::string WideToUtf8(std::wstring_view wide);

}  // namespace Kwd::Text
