// The shape renderer a graphic context forwards its drawing to.
#pragma once

#include <cstdint>

#include "common/tqRect.h"
#include "shell_graphics/p2e_path.h"

class eveIGraphicContext;

class eveI2DRenderer {
public:
    virtual ~eveI2DRenderer() = default;
    virtual int DrawPixel(eveIGraphicContext* gc, tq_tagPOINT* p) = 0;
    virtual uint32_t GetPixel(eveIGraphicContext* gc, int x, int y) = 0;
    virtual int DrawLine(eveIGraphicContext* gc, tq_tagPOINT* p0, tq_tagPOINT* p1) = 0;
    virtual int DrawRect(eveIGraphicContext* gc, tq_tagRECT* rect, uint8_t fill, uint8_t opaque) = 0;
    virtual int DrawPolygon(eveIGraphicContext* gc, tq_tagPOINT* points, int count, uint8_t fill) = 0;
    virtual int DrawEllipse(eveIGraphicContext* gc, tq_tagRECT* rect, uint8_t fill) = 0;
    virtual int DrawSpline(eveIGraphicContext* gc, tq_tagPOINT* points, int count) = 0;
    virtual int DrawCircle(eveIGraphicContext* gc, tq_tagRECT* rect, uint8_t fill) = 0;
    virtual int RenderPath(eveIGraphicContext* gc, tq_tagPATH* path, uint8_t fill, void** cache, int* size) = 0;
    virtual int ReleasePathCache(void* cache) = 0;
    virtual int RenderPathCache(void* cache, tq_tagRECT* rect) = 0;
    virtual int GetLastOutputBoundary(tq_tagRECT* rect) = 0;
    virtual int GetFillBoundary(tq_tagRECT* rect) = 0;
    virtual void SetXORMode(uint32_t* color) = 0;
    virtual void SetPaintMode() = 0;
};
