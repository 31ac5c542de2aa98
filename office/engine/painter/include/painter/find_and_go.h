// The text search's state between requests: reset, and the search mode left.
#pragma once

#include "painter/painter.h"

// The document's find state back to "no hit"; with `full` also the Painter's counts, the
// last hit's position and text.
void resetFindEvent(Painter* painter, int full);
// Leaves the search mode: the marks cleared and a redraw asked for. 1, or 0 in the viewer
// without a document or page.
int endSearchMode_Painter(Painter* painter);
