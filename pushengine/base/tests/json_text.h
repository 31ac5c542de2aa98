// Text as Python's json.dumps writes it with ensure_ascii, for comparing with the judges.
#pragma once

#include <cstdio>
#include <string>

#include "yx/base/string.h"

namespace yx::test {

inline std::string jsonQuoted(const YxString& text)
{
    if (text.isNull())
        return "null";
    std::string out = "\"";
    for (const char16_t* c = text.c_str(); *c; ++c) {
        switch (*c) {
            case u'"': out += "\\\""; break;
            case u'\\': out += "\\\\"; break;
            case u'\n': out += "\\n"; break;
            case u'\r': out += "\\r"; break;
            case u'\t': out += "\\t"; break;
            case u'\b': out += "\\b"; break;
            case u'\f': out += "\\f"; break;
            default:
                if (*c < 0x20 || *c > 0x7E) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(*c));
                    out += escaped;
                } else {
                    out += static_cast<char>(*c);
                }
        }
    }
    return out + "\"";
}

}  // namespace yx::test
