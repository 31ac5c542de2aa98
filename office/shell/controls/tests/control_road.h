// Where the controls' road application puts its controls on the app's screen, shared with the
// test that taps them.
#pragma once

namespace control_road {

struct Place {
    const char* name;
    int left, top, width, height;
};

enum Index { kCheck, kDimmed, kButton, kSpin, kCombo, kCount };

constexpr Place kPlaces[kCount] = {
    {"check", 20, 20, 40, 40},  {"dimmed", 100, 20, 40, 40}, {"button", 20, 90, 160, 50},
    {"spin", 20, 170, 200, 50}, {"combo", 20, 250, 200, 50},
};

}  // namespace control_road
