// The dashed-path walker and its one instance.
#include "wordproc/drawing/dash_line.h"

#include "graphics/tq_dc.h"

CBwDashLine g_DashLine;

void CBwDashLine::MoveTo(int32_t, int32_t) {}
void CBwDashLine::LineTo(int32_t, int32_t) {}
void CBwDashLine::BezierTo(const BPoint*) {}
void CBwDashLine::SetPattern(TqDC*, int, int32_t, int) {}
int CBwDashLine::GetPattern(int32_t*, int, int32_t, int) { return 0; }
void CBwDashLine::Reset() {}
int CBwDashLine::step(int32_t, int32_t) { return 0; }
