// The text renderer as a graphic context reaches it: the operations the context forwards.
#pragma once

#include <cstdint>

#include "common/tqRect.h"

class eveIGraphicContext;
struct PAL_DC_TEXTALIGN;

class eveITextRenderer {
public:
    virtual ~eveITextRenderer() = default;
    virtual int DrawUnicodeText(eveIGraphicContext* gc, void* font, int x, int y, uint16_t* text, uint32_t length,
                                uint32_t flags) = 0;
    virtual int DrawUnicodeTextEx(eveIGraphicContext* gc, void* font, tq_tagPOINT* at, uint16_t* text, uint32_t length,
                                  uint32_t flags, tq_tagRECT* rect, PAL_DC_TEXTALIGN* align) = 0;
    virtual int MeasureUnicodeText(void* font, uint16_t* text, uint32_t length, uint32_t flags, tq_tagSIZE* size) = 0;
    virtual int MeasureUnicodeTextEx(void* font, uint16_t* text, uint32_t length, uint32_t flags, tq_tagSIZE* size,
                                     PAL_DC_TEXTALIGN* align) = 0;
    virtual void SetLetterSpace(int space) = 0;
    virtual void SetXORMode(uint32_t* color) = 0;
    virtual void SetPaintMode() = 0;
};
