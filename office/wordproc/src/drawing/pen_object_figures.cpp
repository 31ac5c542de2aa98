// The figures whose geometry the drawing objects and preset shapes hold: polylines and
// curves, quarter arcs, and the unit lists of a preset shape.
#include "graphics/tq_dc.h"
#include "wordproc/pen_obj.h"

int CPenObj::drawArc(TqDC*, const BRect&, int) { return 0; }

int CPenObj::strokePoly(TqDC*, BVector<void>*) { return 0; }

int CPenObj::strokeArc(TqDC*, const BRect&, BVector<void>*) { return 0; }

int CPenObj::strokeTemplate(TqDC*, const BRect&, CShape*) { return 0; }
