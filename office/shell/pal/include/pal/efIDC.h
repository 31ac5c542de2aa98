// The drawing interface: a context prepared on a window draws in the window's content
// coordinates, scaled by the draw scale and clipped to what the window may show.
#pragma once

#include "common/component.h"
#include "common/tqRect.h"
#include "shell_graphics/eve_types.h"

class efIWindow;

class efIDC : public common_IUnknown {
public:
    virtual tqResult PrepareDC(efIWindow* window, unsigned char mode) = 0;
    virtual tqResult ReleaseDC() = 0;
    virtual tqResult Update() = 0;
    virtual tqResult SetPen(const PAL_DC_PEN* pen, PAL_DC_PEN* old) = 0;
    virtual tqResult SetBrush(const PAL_DC_BRUSH* brush, PAL_DC_BRUSH* old) = 0;
    virtual tqResult DrawLine(tq_tagPOINT* from, tq_tagPOINT* to) = 0;
    virtual tqResult DrawPixel(tq_tagPOINT* point) = 0;
    virtual tqResult DrawRect(tq_tagRECT* rect) = 0;
    virtual tqResult DrawFillRect(tq_tagRECT* rect) = 0;
    virtual tqResult DrawEllipse(tq_tagRECT* rect) = 0;
    virtual tqResult DrawFillEllipse(tq_tagRECT* rect) = 0;
    virtual tqResult SetClipRect(tq_tagRECT* rect) = 0;
    virtual tqResult GetClipRect(tq_tagRECT* out) = 0;
    virtual tqResult DrawPolygon(tq_tagPOINT* points, int count) = 0;
    virtual tqResult DrawFillPolygon(tq_tagPOINT* points, int count) = 0;
    virtual tqResult DrawSpline(tq_tagPOINT* points, int count) = 0;
};
