// Placeholders for the stroke pipeline so the context links; each strokes nothing.
#include "graphics/tq_dc.h"

void TqDC::frameFigure(agg::scanline_u8&) { resetRasterizer(); }
double* TqDC::getLineStylePos(double, double, double, double) { return nullptr; }
double* TqDC::getLineStyleRectPos(double, double, double, double) { return nullptr; }
double* TqDC::getLineStyleEllipsePos(double, double) { return nullptr; }
double* TqDC::getLineStyleRoundRectPos(double, double, double, double, double, double) { return nullptr; }
void TqDC::addArrowPath(const _tagLOGARROW*, const agg::trans_affine&, double, double, double, double) {}
void TqDC::addRasterizerFillLinePath(agg_path_base&, int32_t) {}
