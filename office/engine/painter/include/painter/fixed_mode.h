// The reflow view's page conversion: a page's objects given new positions (their reflow
// rectangles) so that free text wraps within the screen's width and everything else is
// stacked below it in one column; the page then takes the reflowed size. Lengths are twips
// of the page at the Painter's zoom.
#pragma once

#include <cstdint>

#include "painter/painter.h"

class KDWPage;
class KDWTextLine;
class KDWGraph;
struct KDWParagraph;

// The reading position that page reading keeps across reflows; passed through, not read.
struct ReflowPositions;

// Reflows the Painter's current page: a sheet page is first turned into text lines (once),
// an earlier reflow is undone, the objects are placed and the page gets its reflowed size
// and marks. Nothing happens without a page, or when the sheet's conversion finds no memory.
void changeObjectsToFixedmode_Painter(Painter* painter, ReflowPositions* positions, int flag);

// Undoes an earlier reflow: lines merged into a merged line are freed from it, and the
// merged and piece lines appended at the end of the page are deleted.
void InitMergedTextline(Painter* painter, KDWPage* page);

// The placement walk over the page's objects: `y` (in-out) is where the column goes on,
// `rightEdge` (in-out) the widest reach of a group.
void ChangePositionInfo(Painter* painter, KDWPage* page, int32_t* rightEdge, int32_t* y, ReflowPositions* positions,
                        int flag);

// Wraps a free text line into pieces of the screen's width below `y`, or moves it with its
// group by (dx, dy). `scale` and `continueLine` are the callers' (1.0 and 0).
void ChangeTextPosition(Painter* painter, KDWPage* page, KDWTextLine* line, int32_t* rightEdge, float scale, int32_t* y,
                        int index, int32_t dx, int32_t dy, int inGroup, int continueLine);

// A graph is shown only as a member of a group, moved by (dx, dy).
void ChangeGraphPosition(Painter* painter, KDWPage* page, KDWGraph* graph, int32_t* rightEdge, float scale, int32_t* y,
                         int32_t dx, int32_t dy, int inGroup);

// The bounding box (left, top, right, bottom; -1 while empty) of a paragraph's objects on
// the printed page.
struct ReflowBox {
    int32_t left = -1;
    int32_t top = -1;
    int32_t right = -1;
    int32_t bottom = -1;
};

// Lays out the objects [first, last] of one paragraph below `y` (in-out); `x` (in-out) is
// the walk's right edge; `paragraph` the record of the tag that opened it, or null.
void ChangeParagraphPosition(Painter* painter, KDWPage* page, const KDWParagraph* paragraph, int32_t* x, float scale,
                             int32_t* y, int32_t dx, int32_t dy, int inGroup, int first, int last, const ReflowBox& box,
                             int32_t largestFontSize, ReflowPositions* positions, int textLineCount);
