#include "html/html_border_shorthand.h"

#include <algorithm>
#include <cctype>
#include <strings.h>
#include <utility>

#include "html/html_object.h"

namespace html_border {

namespace {

int32_t StyleOf(const std::string& word)
{
    for (const auto& [name, value] :
         {std::pair{"none", 0}, std::pair{"solid", 1}, std::pair{"dashed", 2}, std::pair{"dotted", 3}}) {
        if (strcasecmp(word.c_str(), name) == 0) {
            return value;
        }
    }
    return Shorthand::kUnset;
}

}  // namespace

Shorthand Read(const std::string& value)
{
    Shorthand read;
    size_t start = 0;
    while (start < value.size()) {
        const size_t end = std::min(value.find(' ', start), value.size());
        const std::string token = value.substr(start, end - start);
        start = end + 1;
        if (token.empty()) {
            continue;
        }
        if (const int32_t style = StyleOf(token); style != Shorthand::kUnset) {
            read.style = style;
        } else if (std::isdigit(static_cast<unsigned char>(token[0])) != 0) {
            read.width = CHtmlStyleSheet::getLength(token.c_str());
        } else if (const int32_t colour = CHtmlObject::getColor(token.c_str()); colour != -1) {
            read.colour = colour;
        }
    }
    return read;
}

}  // namespace html_border
