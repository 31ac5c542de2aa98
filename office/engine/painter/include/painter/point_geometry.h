// Points and rectangles scaled or turned about a centre, as the page geometry, the stretched
// copies and the drawing of page objects need them.
#pragma once

#include "ebase/brect.h"

// `point` scaled about `centre` by `sx` across and `sy` down, each product rounded to the
// nearest integer.
BPoint getScalePoint(const BPoint& centre, const BPoint& point, double sx, double sy);
BPoint getScalePoint(const BPoint& centre, const BPoint& point, double s);
// Both corners of `rect` scaled about `centre` the same way.
BRect getScaleRect(const BPoint& centre, const BRect& rect, double sx, double sy);
BRect getScaleRect(const BPoint& centre, const BRect& rect, double s);
// `point` turned about `centre` by `degrees` with the engine's sine and cosine, each offset
// truncated toward zero.
BPoint getRotatePoint(const BPoint& centre, const BPoint& point, double degrees);
// getRotatePoint on every point.
void rotatePoints(const BPoint& centre, BPoint* points, int count, double degrees);
