// A text file read whole into engine text by its byte-order mark. It sits with the charset
// helpers that turn its UTF-16 forms into engine text.
#include <string>
#include <vector>

#include "html/html_charset.h"
#include "mime/html_util.h"
#include "mime/tq_file.h"

CHString CHtmlUtil::getStringFromFile(const char* path, int)
{
    CTqFile file;
    if (path == nullptr || file.Open(path, 0) == 0) {
        return CHString();
    }
    std::vector<unsigned char> bytes(file.GetLength());
    const unsigned got = bytes.empty() ? 0 : file.Read(bytes.data(), static_cast<unsigned>(bytes.size()));
    file.Close();
    bytes.resize(got);
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        return CHtmlCharset::LittleToCString(bytes.data() + 2, bytes.size() - 2);
    }
    if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        return CHtmlCharset::BigToCString(bytes.data() + 2, bytes.size() - 2);
    }
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        return CHtmlUtf8::ToCString(bytes.data() + 3, static_cast<int>(bytes.size()) - 3);
    }
    const std::string text(bytes.begin(), bytes.end());
    return CHString(text.c_str());
}
