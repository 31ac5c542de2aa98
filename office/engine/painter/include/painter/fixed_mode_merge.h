// The lines of one paragraph flow joined into a merged line for the reflow layout, and a
// laid-out merged line cut into one piece line per row. Both kinds are appended to the
// page; InitMergedTextline removes them again.
#pragma once

#include "painter/painter.h"

class KDWPage;
class KDWTextLine;

// Joins the text lines [first, last] of the page into a new merged line, appended to the
// page: runs copied in order, right-to-left runs shifted to their place in the merged line
// (touching ones joined), the last line's attributes. A merge stops before its character
// positions would leave their 16-bit fields; the lines left out keep their state. The
// merged line, or null when fewer than two lines join or memory fails (nothing changed).
KDWTextLine* MergeKDWTextline(Painter* painter, KDWPage* page, int first, int last);

// Makes one line per reflow piece of `line` (its characters, fonts, widths and attribute
// bytes, right-to-left runs found again from its characters, the piece as its one piece,
// stacked within the line's reflow rectangle) and appends them to the page; `line`
// records the first and last. Always 0.
int SeperateKDWTextline(KDWPage* page, KDWTextLine* line);
