// UTF-8 text of the command line and the host, UTF-16 paths of the file-system API.
#pragma once

#include <string>

std::u16string Utf8ToUtf16(const std::string& s);
std::string Utf16ToUtf8(const std::u16string& s);
// The file-system API's error number in words.
const char* ErrorText(int err);
