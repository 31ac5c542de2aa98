// Stored CSS lengths: one length in the unit it was given (pixels, twips, percent or a
// multiple of the font size), and four of them for the sides of a box.
#pragma once

#include <cstdint>

enum : int8_t {
    kStyleLengthUnset = -1,
    kStyleLengthPixels = 0,
    kStyleLengthTwips = 1,
    kStyleLengthPercent = 2,
    kStyleLengthFontSize = 3,
};

struct CHtmlStyleLength {
    // The kind read; kStyleLengthUnset (value 0) for a text that is no length.
    int Set(const char* text);
    // Twips, given the font size in twips; a percentage travels as its negated value.
    int GetIntLength(int base) const;
    bool IsSet() const { return m_kind != kStyleLengthUnset; }

    int8_t m_kind = kStyleLengthUnset;
    double m_value = 0;
};

// Top, right, bottom, left.
struct CHtmlStyleLength4 {
    // One to four lengths spread over the sides; 0 and no change when none is read.
    int Set(const char* text);

    CHtmlStyleLength m_side[4];
};
