// The kinds of tag the text pass opens and closes around a link's text.
#pragma once

#include <cstdint>

inline constexpr uint32_t kTagOpen = 4;
inline constexpr uint32_t kTagClose = 5;
