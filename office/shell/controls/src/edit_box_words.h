// What the edit box's sources share: the skin's words, the shell's profile services it reads,
// its answers and its fixed sizes.
#pragma once

#include <cstdint>

using tqResult = uint32_t;

namespace paledit {

constexpr uint16_t kBackspace = 0x08;
constexpr uint32_t kDisabledText = 0xc0c0c0;
// The skin's words.
enum EditWord {
    kText = 0,
    kBack = 1,
    kActiveText = 2,
    kActiveBack = 3,
    kBorder = 4,
    kActiveBorder = 5,
    kImage = 6,  // the skin manager's handle of the background image
    kImageX = 7,
    kImageY = 8,
    kImageRepeat = 9,
};
// How the background image repeats from its place; any other value draws it once.
constexpr uint32_t kRepeatBothWays = 0;
constexpr uint32_t kRepeatAcross = 2;
constexpr uint32_t kRepeatDown = 3;
// The shell's profile services the field reads: symbol mode, block mode, rolling text.
constexpr int kProfileSymbolMode = 2;
constexpr int kProfileBlockMode = 3;
constexpr int kProfileRolling = 13;
constexpr int32_t kParentWithoutProfiles = 0x40000;
constexpr uint16_t kDefaultSample = 'a';
constexpr int kProfileActivateFirst = 5;
constexpr tqResult kKeyTaken = 0x40360107u;
constexpr tqResult kOwnerPainted = 0x80360101u;
// The window style that puts the vertical bar, and the text, on the left.
constexpr int32_t kBarOnTheLeft = 0x200;
constexpr tqResult kWindowHandles = 0x40360101u;
// The bar's usual width, what the field leaves for it while it has none of its own.
constexpr int32_t kScrollBarWidth = 8;
constexpr int32_t kStars = '*';
constexpr uint32_t kNotHandled = 0x80360100u;

}  // namespace paledit
