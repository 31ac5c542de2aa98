#include "shell_graphics/pl_dc.h"

#include "common/pl_results.h"
#include "shell_graphics/eveClassFactory.h"
#include "shell_graphics/eveFrameBuffer.h"
#include "shell_graphics/eveIFrameBuffer.h"
#include "shell_graphics/eveIGraphicContext.h"

namespace {

tqResult Answer(bool ok) { return ok ? pl::kOk : pl::kFailed; }

// The pal side's colour as the context reads it, and back: the top byte inverted.
uint32_t Inverted(uint32_t color) { return color ^ 0xFF000000u; }

void InvertStops(PAL_DC_BRUSH_EXINFO* extra)
{
    if (extra == nullptr || extra->stops == nullptr) {
        return;
    }
    for (uint16_t i = 0; i < extra->stopCount; ++i) {
        extra->stops[i].alpha = static_cast<uint8_t>(~extra->stops[i].alpha);
    }
}

// Runs `draw` on the context; failure for a null one.
template <typename Draw>
tqResult OnDC(PL_DC dc, Draw draw)
{
    if (dc == nullptr) {
        return pl::kFailed;
    }
    draw(*dc);
    return pl::kOk;
}

}  // namespace

extern "C" {

tqResult pl_IDC_PrepareDC(void*, PL_DC* out)
{
    eveClassFactory* factory = eveClassFactory::Instance();
    if (factory == nullptr || out == nullptr) {
        return pl::kFailed;
    }
    *out = factory->CreateGraphicContext(nullptr);
    return Answer(*out != nullptr);
}

tqResult pl_IDC_PrepareMemDC(PL_FB buffer, const tq_tagSIZE* size, PL_DC* out)
{
    eveClassFactory* factory = eveClassFactory::Instance();
    if (factory == nullptr || size == nullptr || out == nullptr) {
        return pl::kFailed;
    }
    // The buffer's own pixels and no more: a larger size would clear and draw past them.
    if (size->cx > pl_IFB_GetWidth(buffer) || size->cy > pl_IFB_GetHeight(buffer)) {
        *out = nullptr;
        return pl::kFailed;
    }
    eveIFrameBuffer* fb = factory->CreateOffSFrameBufffer(pl_IFB_GetBufferPointer(buffer), size->cx, size->cy);
    if (fb != nullptr) {
        // The factory's off-screen buffers are its own frame buffers.
        static_cast<eveFrameBuffer*>(fb)->HoldPlatformBuffer(buffer);
    }
    *out = fb != nullptr ? factory->CreateGraphicContext(fb) : nullptr;
    if (fb != nullptr && *out == nullptr) {
        delete static_cast<eveFrameBuffer*>(fb);  // no context took it; its hold goes back
    }
    return Answer(*out != nullptr);
}

tqResult pl_IDC_PrepareImgDC(void* image, PL_DC* out)
{
    eveClassFactory* factory = eveClassFactory::Instance();
    if (factory == nullptr || image == nullptr || out == nullptr) {
        return pl::kFailed;
    }
    eveIFrameBuffer* fb = factory->GetFrameBuffer(image);
    *out = fb != nullptr ? factory->CreateGraphicContext(fb) : nullptr;
    return Answer(*out != nullptr);
}

tqResult pl_IDC_ReleaseDC(PL_DC dc)
{
    if (dc != nullptr) {
        if (eveClassFactory* factory = eveClassFactory::Instance()) {
            factory->DeleteGraphicContext(dc);
        }
    }
    return pl::kOk;
}

tqResult pl_IDC_GetDCFB(PL_DC, void*) { return pl::kOk; }

tqResult pl_IDC_Update(PL_DC, PL_DC memoryDC, const tq_tagRECT* rect)
{
    if (memoryDC != nullptr) {
        return pl::kOk;
    }
    if (eveClassFactory* factory = eveClassFactory::Instance()) {
        factory->GetFrameBuffer()->Flush(rect);
    }
    return pl::kFailed;
}

tqResult pl_IDC_SetPen(PL_DC dc, const PAL_DC_PEN* pen) { return pl_IDC_SetPenEx(dc, pen, nullptr); }

tqResult pl_IDC_SetPenEx(PL_DC dc, const PAL_DC_PEN* pen, const PAL_DC_PEN_EXINFO* extra)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) {
        if (pen == nullptr) {
            return;
        }
        PAL_DC_PEN copy = *pen;
        copy.color = Inverted(pen->color);
        gc.SetPen(&copy, extra);
    });
}

tqResult pl_IDC_SetBrush(PL_DC dc, const PAL_DC_BRUSH* brush) { return pl_IDC_SetBrushEx(dc, brush, nullptr); }

tqResult pl_IDC_SetBrushEx(PL_DC dc, const PAL_DC_BRUSH* brush, PAL_DC_BRUSH_EXINFO* extra)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) {
        if (brush == nullptr) {
            gc.SetBrush(static_cast<const PAL_DC_BRUSH*>(nullptr), extra);
            return;
        }
        const PAL_DC_BRUSH copy{Inverted(brush->color)};
        InvertStops(extra);
        gc.SetBrush(&copy, extra);
        InvertStops(extra);
    });
}

tqResult pl_IDC_SetOutLineFontBrush(PL_DC, void*) { return pl::kOk; }

tqResult pl_IDC_DrawLine(PL_DC dc, tq_tagPOINT* p0, tq_tagPOINT* p1)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.DrawLine(p0, p1); });
}

tqResult pl_IDC_DrawPixel(PL_DC dc, tq_tagPOINT* p)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.DrawPixel(p); });
}

tqResult pl_IDC_GetPixel(PL_DC dc, short x, short y, uint32_t* out)
{
    if (out == nullptr) {
        return pl::kFailed;
    }
    return OnDC(dc, [&](eveIGraphicContext& gc) { *out = gc.GetPixel(x, y); });
}

tqResult pl_IDC_DrawRect(PL_DC dc, tq_tagRECT* rect)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.DrawRect(rect); });
}

tqResult pl_IDC_InitRect(PL_DC dc, tq_tagRECT* rect)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.FillRect(rect, 0); });
}

tqResult pl_IDC_DrawFillRect(PL_DC dc, tq_tagRECT* rect) { return pl_IDC_InitRect(dc, rect); }

tqResult pl_IDC_DrawEllipse(PL_DC dc, tq_tagRECT* rect)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.DrawEllipse(rect); });
}

tqResult pl_IDC_DrawFillEllipse(PL_DC dc, tq_tagRECT* rect)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.FillEllipse(rect); });
}

tqResult pl_IDC_DrawPolygon(PL_DC dc, tq_tagPOINT* points, int count)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.DrawPolygon(points, count); });
}

tqResult pl_IDC_DrawFillPolygon(PL_DC dc, tq_tagPOINT* points, int count)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.FillPolygon(points, count); });
}

tqResult pl_IDC_DrawSpline(PL_DC dc, tq_tagPOINT* points, int count)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.DrawSpline(points, count); });
}

tqResult pl_IDC_DrawPath(PL_DC dc, tq_tagPATH* path, uint8_t fill)
{
    return pl_IDC_DrawPathEx(dc, path, fill, nullptr, nullptr);
}

tqResult pl_IDC_DrawPathEx(PL_DC dc, tq_tagPATH* path, uint8_t fill, void** cache, int* size)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.RenderPath(path, fill, cache, size); });
}

tqResult pl_IDC_ReleasePathCache(PL_DC dc, void* cache)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.ReleasePathCache(cache); });
}

tqResult pl_IDC_RenderPathCache(PL_DC dc, void* cache, tq_tagRECT* rect)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.RenderPathCache(cache, rect); });
}

tqResult pl_IDC_GetLastOutputBoundary(PL_DC dc, tq_tagRECT* rect)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.GetLastOutputBoundary(rect); });
}

tqResult pl_IDC_GetLastFillBoundary(PL_DC dc, tq_tagRECT* rect)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.GetLastFillBoundary(rect); });
}

// The porting calls hand the whole text from its first character; their flag byte (the text
// holds right-to-left characters) needs nothing here, as callers pass the text already in its
// display order.
tqResult pl_IDC_DrawUnicodeText(PL_DC dc, void* font, uint16_t* text, uint32_t length, uint32_t /*flags*/,
                                tq_tagRECT* rect)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) {
        gc.DrawUnicodeText(font, rect != nullptr ? rect->left : 0, rect != nullptr ? rect->top : 0, text, 0, length);
    });
}

tqResult pl_IDC_DrawUnicodeTextEx(PL_DC dc, void* font, tq_tagPOINT* at, uint16_t* text, uint32_t length,
                                  uint32_t /*flags*/, tq_tagRECT* rect, PAL_DC_TEXTALIGN* align)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.DrawUnicodeTextEx(font, at, text, 0, length, rect, align); });
}

tqResult pl_IDC_MeasureUnicodeText(PL_DC dc, void* font, uint16_t* text, uint32_t length, uint32_t /*flags*/,
                                   tq_tagSIZE* size)
{
    if (font == nullptr || text == nullptr || size == nullptr) {
        return pl::kFailed;
    }
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.MeasureUnicodeText(font, text, 0, length, size); });
}

tqResult pl_IDC_MeasureUnicodeTextEx(PL_DC dc, void* font, uint16_t* text, uint32_t length, uint32_t /*flags*/,
                                     tq_tagSIZE* size, PAL_DC_TEXTALIGN* align)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.MeasureUnicodeTextEx(font, text, 0, length, size, align); });
}

tqResult pl_IDC_GetGlyphSize(PL_DC dc, void* font, uint16_t character, tq_tagSIZE* size)
{
    return Answer(dc != nullptr && dc->GetGlyphSize(font, character, size) != 0);
}

tqResult pl_IDC_SetLetterSpace(PL_DC dc, int space)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.SetLetterSpace(space); });
}

tqResult pl_IDC_SetWordSpace(PL_DC dc, int space)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.SetWordSpace(space); });
}

tqResult pl_IDC_SetClipRect(PL_DC dc, const tq_tagRECT* rect)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.SetClipRect(rect); });
}

tqResult pl_IDC_ReleaseClipRect(PL_DC dc, tq_tagRECT* rect)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.ReleaseClipRect(rect); });
}

tqResult pl_IDC_GetClipRect(PL_DC dc, tq_tagRECT* out)
{
    if (out == nullptr) {
        return pl::kFailed;
    }
    return OnDC(dc, [&](eveIGraphicContext& gc) { *out = *gc.GetClipRect(); });
}

tqResult pl_IDC_SaveBG(PL_DC dc, tq_tagRECT rect, void* buffer)
{
    if (buffer == nullptr) {
        return pl::kFailed;
    }
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.SaveBG(&rect, buffer); });
}

tqResult pl_IDC_SetDimming(PL_DC dc, uint8_t dimming)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.SetDimming(dimming); });
}

tqResult pl_IDC_SetXORMode(PL_DC dc, uint32_t* color)
{
    if (color == nullptr) {
        return pl::kFailed;
    }
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.SetXORMode(color); });
}

tqResult pl_IDC_SetPaintMode(PL_DC dc)
{
    return OnDC(dc, [&](eveIGraphicContext& gc) { gc.SetPaintMode(); });
}

tqResult pl_IDC_GetDPI(PL_DC, int* out)
{
    if (out != nullptr) {
        *out = 96;
    }
    return pl::kFailed;
}

tqResult pl_IDC_UnitConvToPixel(PL_DC, int unit, int* out, float value)
{
    if (out == nullptr) {
        return pl::kFailed;
    }
    // A value that is not a number, or whose pixels no int holds, writes 0.
    const auto whole = [](float v) { return v >= -2147483648.0f && v < 2147483648.0f ? static_cast<int>(v) : 0; };
    float pixels = 0;
    switch (unit) {
        case 0: *out = whole(value); return pl::kFailed;
        case 1: pixels = value * 96 / 1440; break;
        case 2: pixels = value * 96 * 10 / 25.4f; break;
        case 3: pixels = value * 96 / 25.4f; break;
        case 4: pixels = value * 96; break;
        case 5: pixels = value * 96 / 72; break;
        case 6: pixels = value * 96 / 6; break;
        default: *out = 0; return pl::kFailed;
    }
    *out = whole(pixels >= 0 ? pixels + 0.5f : pixels - 0.5f);
    return pl::kFailed;
}

tqResult pl_IDC_DrawFillTriangle(PL_DC, ...) { return pl::kFailed; }

tqResult pl_IDC_DrawText(PL_DC, ...) { return pl::kFailed; }

tqResult pl_IDC_MeasureText(PL_DC, ...) { return pl::kFailed; }

}  // extern "C"
