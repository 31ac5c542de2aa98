// The viewer events the continuous column takes in place of the page at a time: zoom,
// scroll, rotation, pivot and screen size, and the steps of drags and pinches. Each answers
// false when the view is not the column, so that the caller goes on as for one page.
#pragma once

#include "engine/gui_events.h"

// The zoom command: to a percent or a fit zoom, or (request 15) a screen region; the fit,
// 100 percent, reflow (20) and text-only (29) commands switch the reflow or text-only view
// first.
bool PLMIDZoom(const FennikScaleEvent& scale, _tagBASEEVENTTYPE* event);
bool ColumnScroll(const FennikScrollEvent& scroll, _tagBASEEVENTTYPE* event);
bool ColumnRotate(int angle, int relative, _tagBASEEVENTTYPE* event);
// Request 33 pivots the screen to the event's size.
bool PLMPivotScreen(const FennikScreenEvent& screen, _tagBASEEVENTTYPE* event);
// A pivot asked of the engine directly (`code` the orientation asked): the column takes the
// size in *width, *height at once and the frame comes back, its size in them; null while
// the column is not the view or the screen buffer cannot take the size. The tiles behind
// the frame are rendered by a pivot event queued after it.
const void* PLMPivotScreen(int code, int32_t* width, int32_t* height, FennikResultCallback callback);
// Request 44 gives the screen a new size; the UI hears whether it took.
bool PLMChangeScreen(const FennikScreenEvent& screen, _tagBASEEVENTTYPE* event);
bool ColumnActionScroll(const FennikActionScrollEvent& step, const _tagBASEEVENTTYPE* event);
bool ColumnActionScale(const FennikActionScaleEvent& step, const _tagBASEEVENTTYPE* event);
