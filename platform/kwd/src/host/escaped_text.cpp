#include "escaped_text.h"

namespace Kwd::Internal {

namespace {

// clang-format off
constexpr struct { char plain; char escaped; } kEscapes[] = {
    {'\\', '\\'}, {'\t', 't'}, {'\n', 'n'}, {'\r', 'r'}, {' ', 's'},
};
// clang-format on

}  // namespace

std::string EscapeLineText(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Inside a text a blank stays as it is; only readers that trim lose one at an end.
        bool atEnd = i == 0 || i + 1 == text.size();
        char escaped = 0;
        for (const auto& e : kEscapes) {
            if (c == e.plain && (c != ' ' || atEnd)) {
                escaped = e.escaped;
                break;
            }
        }
        if (escaped != 0) {
            out += {'\\', escaped};
        } else {
            out += c;
        }
    }
    return out;
}

std::string UnescapeLineText(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            for (const auto& e : kEscapes) {
                if (text[i + 1] == e.escaped) {
                    c = e.plain;
                    ++i;
                    break;
                }
            }
        }
        out += c;
    }
    return out;
}

}  // namespace Kwd::Internal
