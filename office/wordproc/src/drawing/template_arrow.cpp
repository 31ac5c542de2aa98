// The arrow heads of a preset shape's line-like outline, and the shortening of its path so
// that the stroke ends inside the heads.
#include "graphics/tq_dc.h"
#include "wordproc/drawing/draw_arrow.h"

int CDrawArrow::drawTemplateArrow(TqDC*, int32_t, BRect, BVector<void>*) { return 0; }
