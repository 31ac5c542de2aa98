// Placeholders for the context's own state and fill pipeline until they land.
#include "graphics/tq_dc.h"

TqDC::TqDC() = default;
TqDC::~TqDC() = default;
int TqDC::setBitmapDC(_TqBitmap*) { return 0; }
int32_t TqDC::setROP2(int32_t rop) { return TqDCBase::setROP2(rop); }
TqPen* TqDC::setPen(TqPen*) { return nullptr; }
TqKdwBrush* TqDC::setBrush(TqKdwBrush*) { return nullptr; }
TqPen* TqDC::setPen(TqKdwPen*) { return nullptr; }
BFont* TqDC::setFont(BFont*) { return nullptr; }
int TqDC::PtVisible(int32_t, int32_t) { return 1; }
void TqDC::intersectClipRect(int32_t l, int32_t t, int32_t r, int32_t b) { TqDCBase::intersectClipRect(l, t, r, b); }
void TqDC::setClipRect(const _TqRect* rect) { TqDCBase::setClipRect(rect); }
void TqDC::beginPath(char) {}
void TqDC::endPath() {}
void TqDC::abortPath() {}
int TqDC::fillPath() { return 0; }
int TqDC::strokePath() { return 0; }
int TqDC::selectClipPath(unsigned char) { return 0; }
void TqDC::moveTo(double, double) {}
int TqDC::bitBlt(int32_t, int32_t, _tBITMAPINFOHEADER*, int32_t, int32_t, int32_t, int32_t, unsigned long,
                 unsigned long, _tBITMAPINFOHEADER*) { return 0; }
int TqDC::stretchBlt(int32_t, int32_t, int32_t, int32_t, _tBITMAPINFOHEADER*, int32_t, int32_t, int32_t, int32_t,
                     unsigned long, unsigned long, _tBITMAPINFOHEADER*) { return 0; }
int TqDC::stretchBltYield(int32_t, int32_t, int32_t, int32_t, _tBITMAPINFOHEADER*, int32_t, int32_t, int32_t,
                          int32_t, unsigned long, unsigned long, _tBITMAPINFOHEADER*) { return 0; }
void TqDC::tileImage(_tBITMAPINFOHEADER*, BRect*, int32_t) {}
int TqDC::drawMaskImage(_tBITMAPINFOHEADER*, int32_t, int32_t, int32_t, int32_t, _tBITMAPINFOHEADER*) { return 0; }
void TqDC::clearBitmapDC() {}
void TqDC::clear(uint8_t, uint8_t, uint8_t) {}
void TqDC::clear(uint32_t) {}
BRgn2* TqDC::setClipRgn(BRgn2*) { return nullptr; }
void TqDC::clearClipRgn() {}
void TqDC::setFigureClipBox(int32_t, int32_t, int32_t, int32_t) {}
void TqDC::setFigureClipBox(_TqRect) {}
void TqDC::clearFigureClipBox() {}
void TqDC::primitiveLineTo(double, double) {}
uint8_t TqDC::getLineCap() const { return 0; }
uint8_t TqDC::getLineJoin() const { return 0; }
void TqDC::setTranslation(agg::trans_affine&, double, double, double, double) const {}
void TqDC::setTranslationByRect(agg::trans_affine&, double, double, double, double, char) const {}
void TqDC::setRotation(agg::trans_affine&, double, double, double, double, double) {}
void TqDC::setFillTranslation(agg::trans_affine&, double, double, double, double, double, double) {}
void TqDC::fillFigure(agg::scanline_u8&, double, double, double, double, char) { resetRasterizer(); }
void TqDC::fillLineFigure(agg_path_base&, int32_t, int32_t, int32_t, int32_t) {}
void TqDC::fillLineFigure(agg_path_base&, const _TqRect*) {}
void TqDC::addRasterizerTransFillLinePath(agg_path_base&, agg::trans_affine&, int32_t) {}
void TqDC::resetRasterizer() { rasterizer.reset(); }
void rotateBoundaryPos(int32_t&, int32_t&, int32_t&, int32_t&, double) {}
