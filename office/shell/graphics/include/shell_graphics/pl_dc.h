// The porting API's drawing contexts: each function forwards to the graphic context of the
// same role. The pal side's colours carry their top byte inverted (0 opaque).
#pragma once

#include <cstdint>

#include "common/pl_fb.h"
#include "common/tqRect.h"
#include "shell_graphics/eve_types.h"
#include "shell_graphics/p2e_path.h"

class eveIGraphicContext;
struct PAL_DC_TEXTALIGN;
typedef eveIGraphicContext* PL_DC;

extern "C" {

tqResult pl_IDC_PrepareDC(void* ignored, PL_DC* out);
tqResult pl_IDC_PrepareMemDC(PL_FB buffer, const tq_tagSIZE* size, PL_DC* out);
tqResult pl_IDC_PrepareImgDC(void* image, PL_DC* out);
tqResult pl_IDC_ReleaseDC(PL_DC dc);
tqResult pl_IDC_GetDCFB(PL_DC dc, void* out);
tqResult pl_IDC_Update(PL_DC dc, PL_DC memoryDC, const tq_tagRECT* rect);
tqResult pl_IDC_SetPen(PL_DC dc, const PAL_DC_PEN* pen);
tqResult pl_IDC_SetPenEx(PL_DC dc, const PAL_DC_PEN* pen, const PAL_DC_PEN_EXINFO* extra);
tqResult pl_IDC_SetBrush(PL_DC dc, const PAL_DC_BRUSH* brush);
tqResult pl_IDC_SetBrushEx(PL_DC dc, const PAL_DC_BRUSH* brush, PAL_DC_BRUSH_EXINFO* extra);
tqResult pl_IDC_SetOutLineFontBrush(PL_DC dc, void* brush);
tqResult pl_IDC_DrawLine(PL_DC dc, tq_tagPOINT* p0, tq_tagPOINT* p1);
tqResult pl_IDC_DrawPixel(PL_DC dc, tq_tagPOINT* p);
tqResult pl_IDC_GetPixel(PL_DC dc, short x, short y, uint32_t* out);
tqResult pl_IDC_DrawRect(PL_DC dc, tq_tagRECT* rect);
tqResult pl_IDC_InitRect(PL_DC dc, tq_tagRECT* rect);
tqResult pl_IDC_DrawFillRect(PL_DC dc, tq_tagRECT* rect);
tqResult pl_IDC_DrawEllipse(PL_DC dc, tq_tagRECT* rect);
tqResult pl_IDC_DrawFillEllipse(PL_DC dc, tq_tagRECT* rect);
tqResult pl_IDC_DrawPolygon(PL_DC dc, tq_tagPOINT* points, int count);
tqResult pl_IDC_DrawFillPolygon(PL_DC dc, tq_tagPOINT* points, int count);
tqResult pl_IDC_DrawSpline(PL_DC dc, tq_tagPOINT* points, int count);
tqResult pl_IDC_DrawPath(PL_DC dc, tq_tagPATH* path, uint8_t fill);
tqResult pl_IDC_DrawPathEx(PL_DC dc, tq_tagPATH* path, uint8_t fill, void** cache, int* size);
tqResult pl_IDC_ReleasePathCache(PL_DC dc, void* cache);
tqResult pl_IDC_RenderPathCache(PL_DC dc, void* cache, tq_tagRECT* rect);
tqResult pl_IDC_GetLastOutputBoundary(PL_DC dc, tq_tagRECT* rect);
tqResult pl_IDC_GetLastFillBoundary(PL_DC dc, tq_tagRECT* rect);
tqResult pl_IDC_DrawUnicodeText(PL_DC dc, void* font, uint16_t* text, uint32_t length, uint32_t flags,
                                tq_tagRECT* rect);
tqResult pl_IDC_DrawUnicodeTextEx(PL_DC dc, void* font, tq_tagPOINT* at, uint16_t* text, uint32_t length,
                                  uint32_t flags, tq_tagRECT* rect, PAL_DC_TEXTALIGN* align);
tqResult pl_IDC_MeasureUnicodeText(PL_DC dc, void* font, uint16_t* text, uint32_t length, uint32_t flags,
                                   tq_tagSIZE* size);
tqResult pl_IDC_MeasureUnicodeTextEx(PL_DC dc, void* font, uint16_t* text, uint32_t length, uint32_t flags,
                                     tq_tagSIZE* size, PAL_DC_TEXTALIGN* align);
tqResult pl_IDC_GetGlyphSize(PL_DC dc, void* font, uint16_t character, tq_tagSIZE* size);
tqResult pl_IDC_SetLetterSpace(PL_DC dc, int space);
tqResult pl_IDC_SetWordSpace(PL_DC dc, int space);
tqResult pl_IDC_SetClipRect(PL_DC dc, const tq_tagRECT* rect);
tqResult pl_IDC_ReleaseClipRect(PL_DC dc, tq_tagRECT* rect);
tqResult pl_IDC_GetClipRect(PL_DC dc, tq_tagRECT* out);
tqResult pl_IDC_SaveBG(PL_DC dc, tq_tagRECT rect, void* buffer);
tqResult pl_IDC_SetDimming(PL_DC dc, uint8_t dimming);
tqResult pl_IDC_SetXORMode(PL_DC dc, uint32_t* color);
tqResult pl_IDC_SetPaintMode(PL_DC dc);
tqResult pl_IDC_GetDPI(PL_DC dc, int* out);
tqResult pl_IDC_UnitConvToPixel(PL_DC dc, int unit, int* out, float value);
tqResult pl_IDC_DrawFillTriangle(PL_DC dc, ...);
tqResult pl_IDC_DrawText(PL_DC dc, ...);
tqResult pl_IDC_MeasureText(PL_DC dc, ...);

}  // extern "C"
