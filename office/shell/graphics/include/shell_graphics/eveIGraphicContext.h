// The drawing state every drawing call goes through. Drawing operations forward to the 2D
// renderer with the context as first argument and answer its result (0 without one).
#pragma once

#include <cstdint>

#include "common/tqRect.h"
#include "shell_graphics/eve_types.h"
#include "shell_graphics/p2e_path.h"

class eveIFrameBuffer;
class eveI2DRenderer;
class eveITextRenderer;
class eveIImageRenderer;
struct PAL_DC_TEXTALIGN;

class eveIGraphicContext {
public:
    virtual ~eveIGraphicContext() = default;
    virtual void Init() = 0;
    virtual void SetFrameBuffer(eveIFrameBuffer* fb) = 0;
    virtual eveIFrameBuffer* GetFrameBuffer() = 0;
    virtual void Set2DRenderer(eveI2DRenderer* renderer) = 0;
    virtual void SetTextRenderer(eveITextRenderer* renderer) = 0;
    virtual void SetImageRenderer(eveIImageRenderer* renderer) = 0;
    virtual tq_tagRECT* GetClipRect() = 0;
    virtual void SetClipRect(const tq_tagRECT* rect) = 0;
    virtual void ReleaseClipRect(tq_tagRECT* out) = 0;
    virtual ST_EVE_PEN* GetPen() = 0;
    virtual void SetPen(const PAL_DC_PEN* pen, const PAL_DC_PEN_EXINFO* extra) = 0;
    virtual void SetPen(const ST_EVE_PEN* pen) = 0;
    virtual void SetBrush(const PAL_DC_BRUSH* brush, const PAL_DC_BRUSH_EXINFO* extra) = 0;
    virtual void SetBrush(const ST_EVE_BRUSH* brush) = 0;
    virtual ST_EVE_BRUSH* GetBrush() = 0;
    virtual void SetDimming(uint8_t dimming) = 0;
    // Copies the pixels under the rectangle into an image stream's lines.
    virtual void SaveBG(tq_tagRECT* rect, void* stream) = 0;
    virtual void* GetFont() = 0;
    virtual void SetFont(void* font) = 0;
    virtual int DrawPixel(tq_tagPOINT* p) = 0;
    virtual uint32_t GetPixel(short x, short y) = 0;
    virtual void Flush(const tq_tagRECT* rect) = 0;
    virtual int DrawLine(tq_tagPOINT* p0, tq_tagPOINT* p1) = 0;
    virtual int DrawRect(tq_tagRECT* rect) = 0;
    virtual int DrawPolygon(tq_tagPOINT* points, int count) = 0;
    virtual int DrawEllipse(tq_tagRECT* rect) = 0;
    virtual int DrawCircle(tq_tagRECT* rect) = 0;
    virtual int DrawSpline(tq_tagPOINT* points, int count) = 0;
    virtual int FillRect(tq_tagRECT* rect, uint8_t opaque) = 0;
    virtual int FillPolygon(tq_tagPOINT* points, int count) = 0;
    virtual int FillEllipse(tq_tagRECT* rect) = 0;
    virtual int FillCircle(tq_tagRECT* rect) = 0;
    virtual int RenderPath(tq_tagPATH* path, uint8_t fill, void** cache, int* size) = 0;
    virtual int DrawUnicodeText(void* font, int x, int y, uint16_t* text, uint32_t start, uint32_t count) = 0;
    virtual int DrawUnicodeTextEx(void* font, tq_tagPOINT* at, uint16_t* text, uint32_t start, uint32_t count,
                                  tq_tagRECT* rect, PAL_DC_TEXTALIGN* align) = 0;
    virtual int MeasureUnicodeText(void* font, uint16_t* text, uint32_t start, uint32_t count, tq_tagSIZE* size) = 0;
    virtual int MeasureUnicodeTextEx(void* font, uint16_t* text, uint32_t start, uint32_t count, tq_tagSIZE* size,
                                     PAL_DC_TEXTALIGN* align) = 0;
    virtual int GetLastOutputBoundary(tq_tagRECT* rect) = 0;
    virtual int GetLastFillBoundary(tq_tagRECT* rect) = 0;
    virtual int ReleasePathCache(void* cache) = 0;
    virtual int RenderPathCache(void* cache, tq_tagRECT* rect) = 0;
    virtual int GetLetterSpace() = 0;
    virtual void SetLetterSpace(int space) = 0;
    virtual int GetWordSpace() = 0;
    virtual void SetWordSpace(int space) = 0;
    virtual int GetGlyphSize(void* font, uint16_t character, tq_tagSIZE* size) = 0;
    virtual void SetXORMode(uint32_t* color) = 0;
    virtual void SetPaintMode() = 0;
    virtual uint32_t* GetXORColor() = 0;
};
