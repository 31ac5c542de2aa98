// The drawing interface: a context prepared on a window draws in the window's content
// coordinates, scaled by the draw scale and clipped to what the window may show.
#pragma once

#include "common/component.h"
#include "common/tqRect.h"
#include "shell_graphics/eve_types.h"

class efIWindow;
struct tq_tagPATH;

// One side of a border: its colour, width and style (2 none, 3 dotted, 4 dashed, else solid).
struct PAL_DC_BORDER {
    uint32_t color;
    int32_t width;
    int32_t style;
};

enum EPAL_DC_UnitType : int32_t {};
enum EPAL_COORDINATE_TYPE : int32_t { kCoordinateContent = 0 };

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
    virtual tqResult UpdateEx() = 0;
    virtual tqResult UpdatePixelData(const uint16_t* pixels, tq_tagSIZE source, int sourceX, int sourceY, int width,
                                     int height, int destinationX, int destinationY, unsigned char update) = 0;
    virtual tqResult InitRect(tq_tagRECT* rect) = 0;
    virtual tqResult DrawBorder(PAL_DC_BORDER* left, PAL_DC_BORDER* top, PAL_DC_BORDER* right, PAL_DC_BORDER* bottom,
                                tq_tagRECT* rect, tq_tagRECT* inner) = 0;
    virtual tqResult GetDPI(int* out) = 0;
    virtual tqResult UnitConvToPixel(EPAL_DC_UnitType unit, float value, int* out) = 0;
    virtual tqResult DrawTextDecoLine() = 0;
    virtual tqResult DrawWideTextMark(tq_tagRECT* rect) = 0;
    virtual tqResult SetPenEx(const PAL_DC_PEN* pen, PAL_DC_PEN* old, const PAL_DC_PEN_EXINFO* extra) = 0;
    virtual tqResult SetBrushEx(const PAL_DC_BRUSH* brush, PAL_DC_BRUSH* old, PAL_DC_BRUSH_EXINFO* extra) = 0;
    virtual tqResult GetPixel(int x, int y, uint32_t* out) = 0;
    virtual tqResult DrawPath(tq_tagPATH* path, uint8_t fill, EPAL_COORDINATE_TYPE type, void** cache, int* size) = 0;
    virtual tqResult GetLastOutputBoundary(tq_tagRECT* out) = 0;
    virtual tqResult SetLetterSpace(int space) = 0;
    virtual tqResult SetWordSpace(int space) = 0;
    virtual tqResult CreatePathCache(void*** out) = 0;
    virtual tqResult ReleasePathCache(void* cache) = 0;
    virtual tqResult RenderPathCache(void* cache, tq_tagRECT* rect) = 0;
    virtual tqResult SaveBackground(tq_tagRECT* rect, void* buffer) = 0;
    virtual tqResult ISetOutLineFontBrush(const PAL_DC_BRUSH* brush, PAL_DC_BRUSH* old) = 0;
    virtual tqResult GetGraphics(void** out) = 0;
    virtual tqResult ISetXORMode(uint32_t* color) = 0;
    virtual tqResult ISetPaintMode() = 0;
};
