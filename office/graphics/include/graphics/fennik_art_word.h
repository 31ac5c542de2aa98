// The WordArt renderer: one WordArt object (text bent into a shape) set up from a shape's
// WordArt and shadow settings and drawn into a drawing context, once for the shadow and
// once for the text, with the context's brush and pen.
#pragma once

#include <cstdint>

#include "ebase/tq_geometry.h"
#include "graphics/fennik_wa_draw_obj.h"

class TqDC;
struct TqShapeWordartInfo;
struct _TqShapeShadowInfo;

class FennikArtWord {
public:
    FennikArtWord();
    virtual ~FennikArtWord();
    FennikArtWord(const FennikArtWord&) = delete;
    FennikArtWord& operator=(const FennikArtWord&) = delete;

    // 0 when the shadow pass finds no valid shadow, or nothing can be drawn.
    virtual int Draw(TqDC* dc, char shadowPass);

    // The device rectangle, ordered, in twips.
    void SetClipRect(const _TqRect* r);
    // 1 when the text could be laid out for drawing.
    int SetDrawInfo(TqDC* dc, const _TqRect* deviceRect, TqShapeWordartInfo* info, _TqShapeShadowInfo* shadow,
                    int32_t dpiX, int32_t dpiY, int32_t zoom);
    int SetTextInfo(TqDC* dc, TqShapeWordartInfo* info, _TqShapeShadowInfo* shadow);
    int SetWordArtInfo(TqDC* dc, FennikWATexture* target, TqShapeWordartInfo* info, _TqShapeShadowInfo* shadow);
    int DrawObj(TqDC* dc, FennikWATexture* target, _TqRect rect, int32_t offsetX, int32_t offsetY, char shadowPass);

    // Heap-pool objects.
    static void* operator new(size_t size);
    static void operator delete(void* block);

    FennikWATexture* texture = nullptr;
    _TqRect clip{0, 0, 0, 0};
    FennikCoord coordinates;
};
