// Helpers of the page and document drawing: page twips to the screen, and the painter's
// drawing context.
#pragma once

#include "ebase/brect.h"

class CPage;
class FennikDoc;
class TqDC;
struct Painter;

void PageRectToScreen(const FennikDoc* doc, const CPage* page, BRect& rect);
void PageRectToScreen(const FennikDoc* doc, int pageNum, BRect& rect);
// Null without a painter.
TqDC* PainterContext(Painter* painter);
