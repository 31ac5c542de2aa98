// Images copied from what a window shows: a drag's picture of a widget, a transition's picture
// of a whole window. Both sides are rounded up to even, as the platform's buffers want.
#pragma once

#include "common/component.h"
#include "common/tqRect.h"

class efIWindow;
class mfWindow;

// The part of the platform window at `area`'s top-left, of `area`'s size rounded up to even, in
// a new image; false, the image untouched, when it could not be made or copied.
bool mf_Common_CreateImageFromArea(efIWindow* window, const tq_tagRECT& area, tqSmartPTR& image);
// The window's client area; a hidden window is shown for the copy.
bool mf_Common_CreateImageFromWindow(mfWindow* window, tqSmartPTR& image);
