// The entry of the HTML reader: the bytes of a page turned into the UTF-16 text the
// tokenizer reads.
#pragma once

#include <cstdint>

class CHtmlLoader {
public:
    // A page's bytes as UTF-16, by byte-order mark, meta charset or UTF-8 check, else as
    // the engine's Korean code page. A new NUL-terminated buffer (TqFree); empty when
    // memory runs out, null only when not even that can be had.
    static uint16_t* convertMultiToWide(const unsigned char* bytes, int length);
};
