// Character references ("&amp;", "&#65;", "&#x41;") of a run of UTF-16 text decoded in
// place, as text nodes, the page title and attribute values read them.
#pragma once

#include <cstdint>

namespace html_references {

// The text's new length; decoding never lengthens it.
int Decode(uint16_t* text, int length);

}  // namespace html_references
