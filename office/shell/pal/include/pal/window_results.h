// The result words that windows, the applet and their handlers answer, and the handler
// answers whose low 20 bits steer an event's routing.
#pragma once

#include <cstdint>

#include "common/component.h"

namespace palwin {

constexpr tqResult kOk = 0x40360100u;
constexpr tqResult kCounted = 0x40000000u;
constexpr tqResult kFailed = 0x80300000u;
constexpr tqResult kNoApplet = 0x80320100u;
constexpr tqResult kBadArgument = 0x80320101u;
constexpr tqResult kNotImplemented = 0x80320403u;
constexpr tqResult kNotHandled = 0x80360100u;
constexpr tqResult kWindowNotValid = 0x80360103u;
constexpr tqResult kNoShell = 0x80360700u;

// Handler answers, as the low 20 bits of the word returned.
constexpr uint32_t kRunDefault = 0x60100u;
constexpr uint32_t kWindowHandles = 0x60101u;
constexpr uint32_t kPainted = 0x60104u;
constexpr uint32_t kToObjectWindows = 0x60105u;
constexpr uint32_t kToObjectWindowsThenWindow = 0x60106u;
constexpr uint32_t kKeyUsed = 0x60107u;

constexpr uint32_t Steering(tqResult result) { return result & 0xFFFFFu; }
constexpr bool RunsDefault(tqResult result) { return Steering(result) == kRunDefault; }

// Window event codes.
enum EventCode : uint32_t {
    kAppletCreated = 4096,
    kAppletDestroyed = 4097,
    kWindowCreated = 8192,
    kWindowDestroyed = 8193,
    kPaint = 8194,
    kFocus = 8195,
    kDefocus = 8196,
    kSize = 8197,
    kScrolling = 8198,
    kKeyDown = 8199,
    kKeyUp = 8201,
    kPenDown = 8202,
    kPenUp = 8203,
    kPenCancel = 8204,
    kDoubleTap = 8205,
    kLongPress = 8206,
    kSecondDown = 8210,
    kSecondUp = 8211,
    kSecondDouble = 8212,
    kSecondLong = 8213,
    kPointerMove = 8214,
    kWheel = 8215,
    kOutOfView = 8218,
    kScreenPositionChanged = 8223,
    kVirtualMouseBound = 8227,
    kCaptureLost = 8228,
    kPivot = 28933,
    kClick = 28934,
    // The keypad's text, its record's handle in the first parameter and its length in the
    // second: a character being composed, that character replaced, committed text.
    kKeypadCompose = 0x7119,
    kKeypadReplace = 0x711A,
    kKeypadCommit = 0x711B,
};

// A pointer position packed as the events carry it: x in the low 16 bits, y in the high.
constexpr uint32_t PackPoint(int32_t x, int32_t y)
{
    return (static_cast<uint32_t>(x) & 0xFFFFu) | (static_cast<uint32_t>(y) & 0xFFFFu) << 16;
}
constexpr int32_t PointX(uint32_t packed) { return static_cast<int16_t>(packed & 0xFFFFu); }
constexpr int32_t PointY(uint32_t packed) { return static_cast<int16_t>(packed >> 16); }

}  // namespace palwin
