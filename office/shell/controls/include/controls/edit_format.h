// An edit box's input format: one code a character place, as mobile browsers' input masks
// have them. "A" a capital letter or a sign, "a" a small letter or a sign, "N" a digit, "X" a
// capital letter, a digit or a sign, "x" a small letter, a digit or a sign, "M" and "m" any
// character; "\c" the character c itself; a count n (1 to 9) or "*" before a code as its last
// entry: up to n, or any number, of that code. An empty format takes anything.
#pragma once

#include <cstdint>

#include "common/tqcCString.h"

namespace paledit {

class EditFormat {
public:
    // False (and the format empty) when `format` does not read as one.
    bool Set(const char* format);
    const tqcCString& Text() const { return text_; }
    bool IsEmpty() const { return text_.IsEmpty(); }
    // Whether `unit` may stand at character place `place`.
    bool Accepts(int32_t place, uint16_t unit) const;
    // The most characters the format takes; -1 for no limit.
    int32_t MaxLength() const;

private:
    // The code at `place`, 0 when the format ends before it; `literal` set for "\c".
    char CodeAt(int32_t place, bool* literal) const;

    tqcCString text_;
};

}  // namespace paledit
