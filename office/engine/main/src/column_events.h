// The viewer events the continuous column takes in place of the page at a time: zoom,
// scroll, rotation, pivot and screen size, and the steps of drags and pinches. Each answers
// false when the view is not the column, so that the caller goes on as for one page.
#pragma once

#include "engine/gui_events.h"

bool ColumnZoom(const FennikScaleEvent& scale, _tagBASEEVENTTYPE* event);
bool ColumnScroll(const FennikScrollEvent& scroll, _tagBASEEVENTTYPE* event);
bool ColumnRotate(int angle, int relative, _tagBASEEVENTTYPE* event);
// Request 33 pivots the screen, 44 gives it a new size; the UI hears whether it took.
bool ColumnScreen(const FennikScreenEvent& screen, _tagBASEEVENTTYPE* event);
bool ColumnActionScroll(const FennikActionScrollEvent& step, const _tagBASEEVENTTYPE* event);
bool ColumnActionScale(const FennikActionScaleEvent& step, const _tagBASEEVENTTYPE* event);
