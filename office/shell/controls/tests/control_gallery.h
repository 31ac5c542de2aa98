// Where the controls' gallery application puts its controls, at 100 %: the app scales every
// rectangle and its fonts by the percentage the test names, and writes the rectangles it used.
#pragma once

namespace control_gallery {

struct Place {
    const char* name;
    int left, top, width, height;
};

enum Index { kLabel, kButton, kCheck, kSpin, kCombo, kEdit, kList, kCount };

constexpr Place kPlaces[kCount] = {
    {"label", 10, 10, 200, 30},  {"button", 10, 50, 140, 44}, {"check", 170, 52, 40, 40},  {"spin", 10, 110, 200, 44},
    {"combo", 10, 170, 200, 44}, {"edit", 10, 230, 240, 56},  {"list", 10, 300, 200, 150},
};
constexpr int kFontSize = 20;
// The list's selected row, and its selected background (0xBBGGRR).
constexpr int kSelectedRow = 2;
constexpr unsigned kSelectedBackground = 0xE0A040;
// The environment variable that names the percentage.
constexpr const char* kScaleVariable = "CONTROL_GALLERY_SCALE";

}  // namespace control_gallery
