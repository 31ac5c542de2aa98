// UTF-16 strings of the toolkit: terminated, on the component heap.
#pragma once

#include <cstdint>

namespace ui_text {

inline int Length(const uint16_t* text)
{
    int n = 0;
    while (text != nullptr && text[n] != 0) {
        ++n;
    }
    return n;
}

}  // namespace ui_text
