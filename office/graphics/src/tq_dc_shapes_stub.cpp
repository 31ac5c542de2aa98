// Placeholders for the shape operations so the context links; each draws nothing.
#include "graphics/tq_dc.h"

void TqDC::lineTo(double, double) {}
void TqDC::drawLine(int32_t, int32_t, int32_t, int32_t) {}
void TqDC::rectangle(int32_t, int32_t, int32_t, int32_t) {}
void TqDC::fillRect(int32_t, int32_t, int32_t, int32_t) {}
void TqDC::frameRect(int32_t, int32_t, int32_t, int32_t) {}
void TqDC::fillSolidRect(int32_t, int32_t, int32_t, int32_t, unsigned long) {}
void TqDC::fillSolidRect(int32_t, int32_t, int32_t, int32_t, uint8_t, uint8_t, uint8_t) {}
void TqDC::roundRect(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void TqDC::fillRoundRect(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void TqDC::frameRoundRect(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void TqDC::ellipse(int32_t, int32_t, int32_t, int32_t) {}
void TqDC::frameEllipse(int32_t, int32_t, int32_t, int32_t) {}
void TqDC::fillEllipse(int32_t, int32_t, int32_t, int32_t) {}
void TqDC::polyline(tagBPoint*, unsigned) {}
void TqDC::polyline(BPoint*, unsigned) {}
void TqDC::polylineTo(tagBPoint*, unsigned) {}
void TqDC::polygon(tagBPoint*, unsigned) {}
void TqDC::fillPolygon(tagBPoint*, unsigned) {}
void TqDC::framePolygon(tagBPoint*, unsigned) {}
void TqDC::polyPolygon(tagBPoint*, unsigned short*, unsigned) {}
void TqDC::fillPolyPolygon(tagBPoint*, unsigned short*, unsigned) {}
void TqDC::framePolyPolygon(tagBPoint*, unsigned short*, unsigned) {}
void TqDC::polyBezier(tagBPoint*, int) {}
void TqDC::fillPolyBezier(tagBPoint*, int) {}
void TqDC::framePolyBezier(tagBPoint*, int) {}
void TqDC::polyBezierTo(tagBPoint*, int) {}
void TqDC::arc(int32_t, int32_t, int32_t, int32_t, float, float) {}
void TqDC::fillArc(int32_t, int32_t, int32_t, int32_t, float, float) {}
void TqDC::frameArc(int32_t, int32_t, int32_t, int32_t, float, float) {}
void TqDC::arcTo(int32_t, int32_t, int32_t, int32_t, float, float) {}
void TqDC::pie(int32_t, int32_t, int32_t, int32_t, float, float) {}
void TqDC::fillPie(int32_t, int32_t, int32_t, int32_t, float, float) {}
void TqDC::framePie(int32_t, int32_t, int32_t, int32_t, float, float) {}

int TqDC::rectangle(int32_t, int32_t, int32_t, int32_t, char) { return 0; }
int TqDC::roundRect(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, char) { return 0; }
int TqDC::ellipse(int32_t, int32_t, int32_t, int32_t, char) { return 0; }
int TqDC::arc(int32_t, int32_t, int32_t, int32_t, float, float, char, unsigned char) { return 0; }
int TqDC::fillArc(int32_t, int32_t, int32_t, int32_t, float, float, char) { return 0; }
int TqDC::polyline(tagBPoint*, unsigned, char) { return 0; }
int TqDC::polyPolygon(tagBPoint*, unsigned short*, unsigned, char) { return 0; }
int TqDC::polyBezier(tagBPoint*, int, char, char) { return 0; }
int TqDC::lineTo(tagBDPoint*, tagBDPoint*, _tagLOGARROW*, _tagLOGARROW*) { return 0; }
