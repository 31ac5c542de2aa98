#pragma once

#include <cstdio>
#include <string>

namespace Kwd {

// A double as text that reads back as the same double: how stored settings keep them.
inline std::string ExactText(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

}  // namespace Kwd
