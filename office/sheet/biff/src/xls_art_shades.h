// The shaded fills of the drawing records against the brush's shade patterns, both ways: a
// fill's focus picks a row, its angle a column, and the cell gives the pattern, the angle the
// brush keeps and whether its two colours swap.
#pragma once

#include <cstdint>

namespace xls_art_shades {

struct ShadeCell {
    int pattern;
    int angle;
    bool backFirst;
};

// Rows focus 0, 50, 100, -50; columns angle 0, -135, -90, -45.
constexpr int32_t kRowFocus[4] = {0, 50, 100, -50};
constexpr int32_t kColumnAngle[4] = {0, -135 * 65536, -90 * 65536, -45 * 65536};
// The shades of a scaled fill (the stops' own), as gradient frames give them.
constexpr ShadeCell kScaleShades[4][4] = {
    {{66, 90, false}, {68, 45, false}, {67, 0, false}, {69, 315, true}},
    {{66, 90, true}, {68, 45, false}, {67, 0, false}, {69, 135, false}},
    {{66, 270, false}, {68, 225, false}, {67, 180, false}, {69, 135, true}},
    {{66, 90, true}, {68, 45, false}, {67, 0, false}, {69, 135, false}},
};
constexpr ShadeCell kTitleShades[4][4] = {
    {{62, 0, false}, {64, 0, false}, {63, 0, false}, {65, 0, true}},
    {{66, 0, true}, {68, 0, false}, {67, 0, false}, {69, 0, false}},
    {{62, 0, false}, {64, 0, false}, {63, 0, false}, {65, 0, true}},
    {{66, 0, true}, {68, 0, false}, {67, 0, false}, {69, 0, false}},
};
// The brush's shade direction of each row.
constexpr int kShadeDirections[4] = {2, 4, 1, 3};

inline int FocusRow(int32_t focus)
{
    for (int row = 0; row < 4; ++row) {
        if (kRowFocus[row] == focus) {
            return row;
        }
    }
    return -1;
}

inline int AngleColumn(int32_t angle)
{
    for (int column = 0; column < 4; ++column) {
        if (kColumnAngle[column] == angle) {
            return column;
        }
    }
    return -1;
}

}  // namespace xls_art_shades
