#pragma once

#include "kwd/result.h"

// The device's home screen as a host steers it: the room it has for new icons and widgets.
namespace Kwd::Host {

inline constexpr int kDefaultFreeIcons = 40;
inline constexpr int kDefaultFreeWidgets = 10;

// Room for `icons` more application icons and `widgets` more widgets (negatives count 0).
void SetHomeScreenRoom(int icons, int widgets);
// Room queries after this call end with `r` (E_SUCCESS: they answer again).
void FailHomeScreenQueries(result r);

}  // namespace Kwd::Host
