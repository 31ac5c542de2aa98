// Straight lines drawn as filled bands: the dash pieces of the line kinds and the bands of
// the compound kinds, with the line-end adjustments table drawing sets.
#include "graphics/tq_dc.h"
#include "wordproc/pen_obj.h"

void CPenObj::getPolygonLine(const BPoint&, const BPoint&, int32_t, int, tagBPoint*) {}
int CPenObj::drawStrightLine(TqDC*, BPoint, BPoint, CDrawUnit*) { return 0; }
int CPenObj::drawStrightArrowLine(TqDC*, BPoint, BPoint, CDrawUnit*) { return 0; }
int CPenObj::drawThinThickThinLine(TqDC*, const BPoint&, const BPoint&, int32_t) { return 0; }
int CPenObj::drawThinThickLine(TqDC*, const BPoint&, const BPoint&, int32_t) { return 0; }
int CPenObj::drawThickThinLine(TqDC*, const BPoint&, const BPoint&, int32_t) { return 0; }
int CPenObj::drawDoubleLine(TqDC*, const BPoint&, const BPoint&, int32_t) { return 0; }
int CPenObj::drawBands(TqDC*, const BPoint&, const BPoint&, int32_t, const float (*)[2], int) { return 0; }
