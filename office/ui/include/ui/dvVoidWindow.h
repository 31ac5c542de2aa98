// The void window behind a popup or a panel: a group over the parent's area, built from the
// layout "dvVoidWindow", whose widget "void" dims the screen and takes the touches outside.
#pragma once

#include "ui/dvViewGroup.h"

namespace dvVoidWindow {

constexpr const char* kLayout = "dvVoidWindow";
constexpr const char* kArea = "void";

// A new void window inside `parent` with the window style `style`; without `dim` its area
// keeps no colour. Null when it could not be built.
dvViewGroup* Create(dvViewGroup* parent, unsigned int style, unsigned char dim);
// The touches on the window's area go to `listener` (none: null); 0 without a window.
int Listen(dvViewGroup* window, dvITouchEventListener* listener);
// Whether the touched widget is a void window's area.
inline bool IsArea(const dvWidget& widget) { return widget.IsID(kArea); }

}  // namespace dvVoidWindow
