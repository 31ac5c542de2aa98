// Where the controls' road application puts its controls on the app's screen, shared with the
// test that taps them.
#pragma once

namespace control_road {

struct Place {
    const char* name;
    int left, top, width, height;
};

enum Index { kCheck, kDimmed, kButton, kSpin, kList, kCombo, kEdit, kLocked, kCount };
// The alert the button opens reports under this index.
constexpr int kBox = kCount;

constexpr Place kPlaces[kCount + 1] = {
    {"check", 20, 20, 40, 40},   {"dimmed", 100, 20, 40, 40},  {"button", 20, 90, 160, 50},
    {"spin", 20, 170, 200, 50},  {"list", 250, 90, 200, 150},  {"combo", 20, 250, 200, 50},
    {"edit", 250, 260, 200, 50}, {"locked", 250, 20, 200, 50}, {"box", 0, 0, 0, 0},
};
// The edit box takes at most this many characters; the locked one is read-only.
constexpr int kEditMaxLength = 4;

// A pane over a larger canvas, scrolled a third of the way in, with its two bars.
constexpr Place kPane{"pane", 20, 330, 300, 250};
constexpr int kCanvas = 900;
// The thickness of the layer's bars.
constexpr int kBarWidth = 8;
enum BarIndex { kVerticalBar, kHorizontalBar, kBars };
constexpr const char* kBarNames[kBars] = {"vbar", "hbar"};

}  // namespace control_road
