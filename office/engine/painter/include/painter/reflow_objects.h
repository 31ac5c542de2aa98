// A page turned into the reflow view: its objects given reflow rectangles in one column the
// width of the screen, free text lines wrapped into pieces, pictures shrunk to the screen,
// groups kept together, and the page given its reflowed size. Twips at the current zoom.
#pragma once

#include <cstdint>

struct Painter;
class KDWPage;
class KDWTextLine;
class KDWGraph;
struct KDWParagraph;
struct ReflowParagraphInfo;

// Reflows the Painter's current page (nothing without one). `positions` and `flag` are the
// reading-position record and flag of the page reading, passed on and not used.
void changeObjectsToFixedmode_Painter(Painter* painter, void* positions, int flag);
void ChangePositionInfo(Painter* painter, KDWPage* page, int32_t* rightEdge, int32_t* y, void* positions, int flag);
// One text line outside a paragraph: in a group it keeps its place (moved by dx, dy) as one
// piece; otherwise it is wrapped into pieces of the screen's width below y.
void ChangeTextPosition(Painter* painter, KDWPage* page, KDWTextLine* line, int32_t* rightEdge, double scale,
                        int32_t* y, int32_t index, int32_t dx, int32_t dy, bool inGroup, int proceed);
void ChangeGraphPosition(Painter* painter, KDWPage* page, KDWGraph* graph, int32_t* rightEdge, double scale, int32_t* y,
                         int32_t dx, int32_t dy, bool inGroup);

// The paragraph record of a page as the layout reads it (the default without one).
ReflowParagraphInfo ParagraphInfoOf(const KDWParagraph* record);
// Lays out the objects [first, last] of a paragraph in the screen's width: each text line's
// rows with the paragraph's indents, alignment and line spacing, pictures on rows of their
// own; y grows by the space before, the rows and the space after.
void ChangeParagraphPosition(Painter* painter, KDWPage* page, const KDWParagraph* paragraph, int32_t* xOrigin,
                             double scale, int32_t* y, int32_t dx, int32_t dy, bool inGroup, int32_t first,
                             int32_t last, const int32_t box[4], int32_t maxFontSize, void* positions,
                             int32_t lineCount);
