// Where the controls' typing application puts its two edit boxes, shared with the test that
// types into them: a short single-line field and a narrow multi-line one that wraps by word.
#pragma once

#include "control_road.h"

namespace control_typing {

using control_road::Place;

enum Index { kShort, kArea, kCount };
constexpr Place kPlaces[kCount] = {{"short", 20, 20, 300, 50}, {"area", 20, 100, 150, 60}};
// The most characters each takes.
constexpr int kMaxLengths[kCount] = {9, 23};
constexpr int kFontSize = 24;

}  // namespace control_typing
