// The path primitives the drawing objects outline with: point by point, straight through
// the drawing context while the dashed-path walker is solid, else through the walker so
// that dashes run on along the whole outline. They are reached through a table of
// function pointers so that a caller can swap one in.
#pragma once

#include <cstdint>

#include "ebase/tq_geometry.h"

class TqDC;

using FennikMoveToExProc = int (*)(TqDC* dc, int32_t x, int32_t y);
using FennikLineToProc = int (*)(TqDC* dc, int32_t x, int32_t y);
using FennikRectangleProc = int (*)(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
using FennikEllipseProc = int (*)(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
using FennikPolyProc = int (*)(TqDC* dc, BPoint* points, int count);
using FennikArcProc = int (*)(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x1,
                              int32_t y1, int32_t x2, int32_t y2);
using FennikArcToProc = int (*)(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, double startAngle,
                                double endAngle);
using FennikRoundRectProc = int (*)(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                    int32_t cornerWidth, int32_t cornerHeight);

// Every primitive returns 1.
int FennikMoveToEx(TqDC* dc, int32_t x, int32_t y);
int FennikLineTo(TqDC* dc, int32_t x, int32_t y);
int FennikRectangle(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
int FennikPloyline(TqDC* dc, BPoint* points, int count);
int FennikPloygon(TqDC* dc, BPoint* points, int count);
int FennikPloyBezierTo(TqDC* dc, BPoint* points, int count);
// Angles in degrees, counter-clockwise from the positive x axis with y up; the sweep runs
// the way g_bClockWize says.
int FennikArcCore(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, double startAngle,
                  double endAngle, bool continuePath);
int FennikEllipse(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
int FennikArc(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x1, int32_t y1, int32_t x2,
              int32_t y2);
int FennikArcW2K(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x1, int32_t y1, int32_t x2,
                 int32_t y2);
int FennikArcTo(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, double startAngle, double endAngle);
int FennikArcToW2K(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, double startAngle,
                   double endAngle);
int FennikPie(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x1, int32_t y1, int32_t x2,
              int32_t y2);
int FennikRoundRect(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                    int32_t cornerHeight);

extern FennikArcProc g_lpfnArc;
extern FennikArcToProc g_lpfnArcTo;
extern FennikEllipseProc g_lpfnEllipse;
extern FennikRoundRectProc g_lpfnRoundRect;
extern FennikArcProc g_lpfnPie;
extern FennikMoveToExProc g_lpfnMoveToEx;
extern FennikLineToProc g_lpfnLineTo;
extern FennikPolyProc g_lpfnPolygon;
extern FennikPolyProc g_lpfnPolyline;
extern FennikPolyProc g_lpfnPolyBezierTo;
extern FennikRectangleProc g_lpfnRectangle;
// 1 while arcs run clockwise.
extern int8_t g_bClockWize;

FennikArcProc GetArcProc();
FennikArcToProc GetArcToProc();
FennikEllipseProc GetEllipseProc();
FennikRoundRectProc GetRoundRectProc();
FennikArcProc GetPieProc();
FennikMoveToExProc GetMoveToExProc();
FennikLineToProc GetLineToProc();
FennikPolyProc GetPolygonProc();
FennikPolyProc GetPolylineProc();
FennikPolyProc GetPolyBezierToProc();
FennikRectangleProc GetRectangleProc();
// Sets the arc direction (1 clockwise); the previous one.
int SetArcDirection(int clockwise);
