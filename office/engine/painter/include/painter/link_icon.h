// The marker drawn over a hyperlink: a 16 x 16 PNG with an alpha channel (own artwork, a
// blue badge with two white rings).
#pragma once

#include <cstdint>

extern const uint8_t pICO_HYPERLINK_PNG[];
extern const int kHyperlinkIconBytes;
