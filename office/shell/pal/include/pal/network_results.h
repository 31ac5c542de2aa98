// What the network manager and its sockets answer, and how they read the platform's answers:
// bit 30 set is success, low 20 bits 0x60400 a request under way.
#pragma once

#include "common/component.h"
#include "pal/window_results.h"

namespace palnet {

using palwin::kBadArgument;
using palwin::kFailed;
using palwin::kOk;
// The request is under way and its callback will be told.
constexpr tqResult kWouldBlock = 0x80360400u;
constexpr tqResult kSocketNotOpen = 0x80360403u;

constexpr bool PlatformDone(tqResult r) { return (r & 0x40000000u) != 0; }
constexpr bool PlatformWouldBlock(tqResult r) { return (r & 0xFFFFFu) == 0x60400u; }

}  // namespace palnet
