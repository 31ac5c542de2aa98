// The drawing of a page's shape templates through the shape engine: a template's shape
// stretched to the document when it is the page's size, its shadow and then the shape at
// the view origin; template groups in order; the Painter-level entries with their clip and
// master-page rules; and the reading order of a sheet page's picture templates.
#pragma once

#include <cstdint>

#include "ebase/tq_geometry.h"
#include "painter/painter.h"

class KDWDoc;
class KDWPage;
class KDWTemplate;
class KDWTemplateGroup;
struct ShapePainterView;

// Shape type of the page background template.
constexpr int16_t kPageBackgroundTemplate = 401;

// What the shape engine reads of the Painter.
ShapePainterView ShapeViewOf(const Painter* painter);

// Paints one template (nothing without a shape, or for a shape below a pixel); 1 drawn.
int drawTemplate(Painter* painter, KDWTemplate* tmpl, KDWDoc* doc, KDWPage* page, const BPoint& origin);
// Every template of the group, in order; the number drawn.
int drawTemplateGroup(Painter* painter, KDWTemplateGroup* group, KDWDoc* doc, KDWPage* page, const BPoint& origin);

// The composer's entries: page backgrounds are left to the background step, text boxes with
// nothing to show are skipped in the reflow view, and the stack clip is in force. A master
// page's group shows only where the current page's flag byte has bit 0 set, unclipped.
void drawTemplate_Painter(Painter* painter, KDWPage* page, KDWTemplate* tmpl, int unused);
void drawTemplateGroup_Painter(Painter* painter, KDWPage* page, KDWTemplateGroup* group, int master);

// False only for a text box (type 202) whose shape neither fills nor strokes: its text
// lies in the page's text lines, so the box itself shows nothing.
bool IsDrawableTextBox(KDWTemplate* tmpl);

// A sheet page's picture templates (types 75 and 211) into reading order (top, then left)
// within the slots they hold; every other object keeps its place. Sheet documents only.
void SortByPosition(KDWPage* page);
