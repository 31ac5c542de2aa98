#include "escaped_text.h"

namespace Kwd::Internal {

namespace {

// clang-format off
constexpr struct { char plain; char escaped; } kEscapes[] = {
    {'\\', '\\'}, {'\t', 't'}, {'\n', 'n'}, {'\r', 'r'},
};
// clang-format on

}  // namespace

std::string EscapeLineText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        bool escaped = false;
        for (const auto& e : kEscapes) {
            if (c == e.plain) {
                out += {'\\', e.escaped};
                escaped = true;
                break;
            }
        }
        if (!escaped) {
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
