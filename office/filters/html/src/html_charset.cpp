#include "html/html_charset.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "html_chars.h"
#include "wordproc/html_tags.h"

namespace {

struct CharsetName {
    const char* name;
    int codePage;
};

constexpr CharsetName MSIE_Charset[] = {
#include "charset_names.inc"
};

std::string Lowered(const char* text)
{
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

using html_chars::Trimmed;

// The charset one meta tag names: its content type's, else its HTML 5 charset attribute.
std::string CharsetOfMeta(const std::string& tag)
{
    const CHtmlTagSpliter meta(tag.c_str());
    CHString charset;
    if (meta.getAttribute("http-equiv").CompareNoCase("content-type") == 0) {
        charset = CHtmlCharset::extractCharsetString(meta.getAttribute("content"));
    }
    if (charset.IsEmpty()) {
        charset = meta.getAttribute("charset");
    }
    return static_cast<const char*>(charset);
}

CHString UnitsToCString(const unsigned char* bytes, unsigned long length, bool lowFirst)
{
    std::vector<uint16_t> units;
    units.reserve(length / 2 + 2);
    for (unsigned long i = 0; i < length; i += 2) {
        const uint16_t first = bytes[i];
        if (i + 1 == length) {
            units.push_back(lowFirst ? first : static_cast<uint16_t>(first << 8));
            break;
        }
        const uint16_t second = bytes[i + 1];
        units.push_back(lowFirst ? static_cast<uint16_t>(second << 8 | first)
                                 : static_cast<uint16_t>(first << 8 | second));
    }
    units.push_back(0);
    return CHString(units.data());
}

}  // namespace

int CHtmlCharset::GetHtmlCodePage(const unsigned char* text)
{
    if (text == nullptr) {
        return 0;
    }
    const std::string page = Lowered(reinterpret_cast<const char*>(text));
    size_t at = page.find("<head");
    while (at != std::string::npos) {
        const size_t meta = page.find("<meta", at);
        const size_t end = meta == std::string::npos ? meta : page.find('>', meta);
        if (end == std::string::npos) {
            break;
        }
        std::string name = CharsetOfMeta(page.substr(meta, end - meta + 1));
        if (!name.empty()) {
            // The first meta tag that names a charset decides, known or not.
            const int codePage = GetCharsetCode(name.data());
            if (codePage != 0) {
                return codePage;
            }
            break;
        }
        at = end + 1;
    }
    return IsUTF8fromData(text, static_cast<int>(page.size())) ? 65001 : 0;
}

int CHtmlCharset::GetCharsetCode(char* name)
{
    if (name == nullptr) {
        return 0;
    }
    for (char* p = name; *p != '\0'; ++p) {
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    }
    size_t low = 0;
    size_t high = sizeof(MSIE_Charset) / sizeof(MSIE_Charset[0]);
    while (low < high) {
        const size_t middle = (low + high) / 2;
        const int order = std::strcmp(name, MSIE_Charset[middle].name);
        if (order == 0) {
            return MSIE_Charset[middle].codePage;
        }
        if (order < 0) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return 0;
}

CHString CHtmlCharset::extractCharsetString(const char* content)
{
    if (content == nullptr) {
        return CHString();
    }
    const std::string lower = Lowered(content);
    std::vector<std::string> pieces;
    size_t from = 0;
    for (size_t eq = lower.find('='); eq != std::string::npos; eq = lower.find('=', from)) {
        pieces.push_back(lower.substr(from, eq - from));
        from = eq + 1;
    }
    pieces.push_back(lower.substr(from));
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        const std::string key = Trimmed(pieces[i]);
        if (key.size() >= 7 && key.compare(key.size() - 7, 7, "charset") == 0) {
            const std::string value = Trimmed(pieces[i + 1]);
            return CHString(value.substr(0, value.find_first_of(" \t;\r\n")).c_str());
        }
    }
    return CHString();
}

bool CHtmlCharset::IsUTF8fromData(const unsigned char* bytes, int count)
{
    int expected = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned char byte = bytes[i];
        if (byte == 0) {
            return false;
        }
        if (expected > 0) {
            if (byte < 0x80 || byte > 0xBF) {
                return false;
            }
            --expected;
            continue;
        }
        if (byte < 0x80) {
            continue;
        }
        if (byte < 0xC0 || byte > 0xF7) {
            return false;
        }
        expected = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    }
    return true;
}

CHString CHtmlCharset::LittleToCString(const unsigned char* bytes, unsigned long length)
{
    return UnitsToCString(bytes, length, true);
}

CHString CHtmlCharset::BigToCString(const unsigned char* bytes, unsigned long length)
{
    return UnitsToCString(bytes, length, false);
}
