// The stand-in for the HTML reader's tag table, tag splitter and URL decoding.
#include "wordproc/html_tags.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

struct TagEntry {
    const char* name;
    int32_t code;
};

constexpr TagEntry kTags[] = {{"applet", 3}, {"audio", 6}, {"embed", 32}, {"object", 70}, {"video", 128}};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const int lower = std::tolower(static_cast<unsigned char>(c));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

bool IsNameChar(char c) { return c != 0 && !std::isspace(static_cast<unsigned char>(c)) && c != '=' && c != '>'; }

}  // namespace

int32_t CHtmlStream::Search_Tag(const char* name)
{
    for (const TagEntry& tag : kTags) {
        if (name != nullptr && strcasecmp(name, tag.name) == 0) {
            return tag.code;
        }
    }
    return -1;
}

CHString CHtmlTagSpliter::getAttribute(const char* name) const
{
    const char* p = text_;
    if (*p == '<') {
        ++p;
    }
    while (IsNameChar(*p) && *p != '/') {  // the tag's own name
        ++p;
    }
    const size_t wanted = std::strlen(name);
    while (*p != 0 && *p != '>') {
        while (*p != 0 && (std::isspace(static_cast<unsigned char>(*p)) || *p == '/')) {
            ++p;
        }
        const char* key = p;
        while (IsNameChar(*p)) {
            ++p;
        }
        const size_t keyLength = static_cast<size_t>(p - key);
        const char* value = p;
        size_t valueLength = 0;
        if (*p == '=') {
            ++p;
            const char quote = *p == '"' || *p == '\'' ? *p : 0;
            p += quote != 0 ? 1 : 0;
            value = p;
            while (*p != 0 && (quote != 0 ? *p != quote : IsNameChar(*p))) {
                ++p;
            }
            valueLength = static_cast<size_t>(p - value);
            p += quote != 0 && *p == quote ? 1 : 0;
        }
        if (keyLength == wanted && strncasecmp(key, name, wanted) == 0) {
            return CHString(value).Mid(0, static_cast<int>(valueLength));
        }
        if (keyLength == 0 && p == value) {
            ++p;  // a stray character: step over it
        }
    }
    return CHString();
}

CHString CHtmlUtil::ConvertUrlFrom7bit(const char* url)
{
    CHString decoded;
    for (const char* p = url; p != nullptr && *p != 0; ++p) {
        const int high = p[0] == '%' ? HexDigit(p[1]) : -1;
        const int low = high >= 0 ? HexDigit(p[2]) : -1;
        if (low >= 0) {
            decoded += static_cast<char>(high * 16 + low);
            p += 2;
        } else {
            decoded += *p;
        }
    }
    return decoded;
}
