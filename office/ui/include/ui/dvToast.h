// A short message shown over the active form for a time. Until the toolkit's toast is built
// the message is only kept: the last one asked for, with its time and the count of them.
#pragma once

#include <cstdint>
#include <string>

class dvToast {
public:
    // `text` shown for `milliseconds`; null when it could not be shown.
    static dvToast* open(const uint16_t* text, unsigned char wrap, unsigned long milliseconds);

    static inline std::u16string shownText;
    static inline unsigned long shownMilliseconds = 0;
    static inline int shownCount = 0;
};
