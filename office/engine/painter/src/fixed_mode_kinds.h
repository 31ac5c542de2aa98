// Values the reflow's files share: the merge states of text lines, the flags of a line the
// reflow leaves alone and the script kinds of font records.
#pragma once

#include <cstdint>

enum : int8_t {
    kLineAsFiltered = 0,
    kLineMergedInto = 1,
    kLineMerged = 2,
    kLinePiece = 3,
};

constexpr int8_t kNotReflowed = 0x05;  // both line flags: the line keeps its page place

enum : int8_t {
    kReflowSuperscript = 1,
    kReflowSubscript = 2,
};

constexpr uint16_t kReflowNoBreakSpace = 0xA0;
constexpr int16_t kReflowPictureFrame = 75;
constexpr int16_t kReflowSheetPicture = 211;
