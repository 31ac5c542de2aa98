// The text renderer as the porting API and the graphic contexts reach it: fonts as handles,
// their metrics, matrices and styles, and UTF-16 text drawn and measured.
#pragma once

#include <cstdint>

#include "common/tqRect.h"

class eveIGraphicContext;

// The porting API's font-style record.
struct PAL_FONT_STYLE {
    uint32_t kind;
    uint32_t size;
    const char* faceName;
    uint32_t weight;    // the style value: above 6 is bold
    uint8_t flags[4];   // 1 on: underline, strike-out, small capitals, outline
    uint8_t flags2[4];  // the first is italic
    float scale;
    uint32_t last;
};

// Six floats: the glyph matrix xx, xy, yx, yy and an offset.
struct TQMATRIX {
    float m[6];
};

// Positions for the positioned calls, and the angles in degrees of their glyphs.
struct PAL_DC_TEXTALIGN {
    const int32_t* x;
    int32_t xCount;
    const int32_t* y;
    int32_t yCount;
    const int32_t* angles;
    int32_t angleCount;
};

class eveITextRenderer {
public:
    virtual ~eveITextRenderer() = default;
    virtual void* CreateFont(const PAL_FONT_STYLE* style, const char* faceName) = 0;
    virtual void SetFontMatrix(void* font, const TQMATRIX* matrix) = 0;
    virtual void GetFontMatrix(void* font, TQMATRIX* matrix) = 0;
    virtual void DestroyFont(void* font) = 0;
    virtual int GetFontAscent(void* font) = 0;
    virtual int GetFontDescent(void* font) = 0;
    virtual int GetFontWidth(void* font) = 0;
    virtual int GetFontHeight(void* font) = 0;
    virtual void GetFontStyle(void* font, PAL_FONT_STYLE* style) = 0;
    virtual int SetFontStyle(void* font, int property, int value) = 0;
    virtual int DrawUnicodeText(eveIGraphicContext* gc, void* font, int x, int y, uint16_t* text, uint32_t start,
                                uint32_t count) = 0;
    virtual int DrawUnicodeTextEx(eveIGraphicContext* gc, void* font, tq_tagPOINT* at, uint16_t* text, uint32_t start,
                                  uint32_t count, tq_tagRECT* rect, PAL_DC_TEXTALIGN* align) = 0;
    virtual int MeasureUnicodeText(void* font, uint16_t* text, uint32_t start, uint32_t count, tq_tagSIZE* size) = 0;
    virtual int MeasureUnicodeTextEx(void* font, uint16_t* text, uint32_t start, uint32_t count, tq_tagSIZE* size,
                                     PAL_DC_TEXTALIGN* align) = 0;
    virtual void SetLetterSpace(int space) = 0;
    virtual void SetXORMode(uint32_t* color) = 0;
    virtual void SetPaintMode() = 0;
    virtual const char* GetDefaultFontPath() = 0;
    virtual int GetFontPath(int32_t* count, char** paths) = 0;
    virtual int SetSysCurrentFont(const char* path) = 0;
    virtual const char* GetSysCurrentFontFaceName() = 0;
};
