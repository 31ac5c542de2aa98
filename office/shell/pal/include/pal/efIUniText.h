// The Unicode text interface of the drawing context: measuring, cutting lines and drawing
// 16-bit text in each whitespace mode.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/tqRect.h"
#include "pal/pal_text_rules.h"

class palCFont;
struct PAL_DC_TEXTALIGN;

class efIUniText : public common_IUnknown {
public:
    static constexpr ECLSID kInterfaceId = 4109;

    virtual tqResult DrawUnicodeText(palCFont* font, const uint16_t* text, int start, int count, tq_tagRECT* rect,
                                     EPAL_WHITESPACE_COLLAPSING mode, uint8_t flag) = 0;
    virtual tqResult DrawUnicodeTextEx(palCFont* font, tq_tagPOINT* at, const uint16_t* text, int start, int count,
                                       tq_tagRECT* rect, PAL_DC_TEXTALIGN* align, EPAL_WHITESPACE_COLLAPSING mode,
                                       uint8_t flag) = 0;
    virtual tqResult MeasureUnicodeText(palCFont* font, const uint16_t* text, int start, int count, tq_tagSIZE* size,
                                        EPAL_WHITESPACE_COLLAPSING mode) = 0;
    virtual tqResult MeasureUnicodeTextEx(palCFont* font, const uint16_t* text, int start, int count, tq_tagSIZE* size,
                                          PAL_DC_TEXTALIGN* align, EPAL_WHITESPACE_COLLAPSING mode) = 0;
    virtual tqResult MeasureMaxUnicodeWord(EPAL_STRING_CLIPTYPE type, palCFont* font, const uint16_t* text, int start,
                                           int count, tq_tagSIZE* size, EPAL_WHITESPACE_COLLAPSING mode,
                                           const uint16_t* breakList, const uint16_t* noLineStart) = 0;
    // On entry `*count` characters are available from `*start` and `size` holds the width;
    // on return `*count` is what the line holds and `size` what it takes.
    virtual tqResult ClipUnicodeText(EPAL_STRING_CLIPTYPE type, palCFont* font, const uint16_t* text, int* start,
                                     int* count, tq_tagSIZE* size, EPAL_WHITESPACE_COLLAPSING mode,
                                     const uint16_t* breakList, const uint16_t* noLineStart) = 0;
    // The porting layer's own measure, without whitespace rules.
    virtual tqResult MeasureUnicodeText2(palCFont* font, const uint16_t* text, int start, int count,
                                         tq_tagSIZE* size) = 0;
};
