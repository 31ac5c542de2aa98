// UTF-16 text drawn into RGB565 frame buffers with the font layer's anti-aliased glyphs, a pool
// of fonts from the other families for characters the requested one lacks, letter and word
// spacing and the pen's opacity. One per process (global variable 106).
#pragma once

#include <cstdint>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "framework/common_ISingleton.h"
#include "shell_graphics/eveITextRenderer.h"

class ftFontManager;
class ftGlyphLoader;
struct ST_FONT_STRUCT;
struct ST_FT_GLYPH_IMAGE;

namespace evetext {
// The pen (0xAABBGGRR) over an RGB565 pixel at coverage `level`.
uint16_t Blend(uint16_t pixel, uint32_t pen, uint8_t level);
}  // namespace evetext

class eveTextRenderer final : public eveITextRenderer, public common_ISingleton {
public:
    // Made and registered on first use; null when it cannot be made.
    static eveTextRenderer* Instance();
    // The renderer when one was made, else null.
    static eveTextRenderer* GetIntance();
    ~eveTextRenderer() override;

    void* CreateFont(const PAL_FONT_STYLE* style, const char* faceName) override;
    void SetFontMatrix(void* font, const TQMATRIX* matrix) override;
    void GetFontMatrix(void* font, TQMATRIX* matrix) override;
    void DestroyFont(void* font) override;
    int GetFontAscent(void* font) override;
    int GetFontDescent(void* font) override;
    int GetFontWidth(void* font) override;
    int GetFontHeight(void* font) override;
    void GetFontStyle(void* font, PAL_FONT_STYLE* style) override;
    int SetFontStyle(void* font, int property, int value) override;
    int DrawUnicodeText(eveIGraphicContext* gc, void* font, int x, int y, uint16_t* text, uint32_t start,
                        uint32_t count) override;
    int DrawUnicodeTextEx(eveIGraphicContext* gc, void* font, tq_tagPOINT* at, uint16_t* text, uint32_t start,
                          uint32_t count, tq_tagRECT* rect, PAL_DC_TEXTALIGN* align) override;
    int MeasureUnicodeText(void* font, uint16_t* text, uint32_t start, uint32_t count, tq_tagSIZE* size) override;
    int MeasureUnicodeTextEx(void* font, uint16_t* text, uint32_t start, uint32_t count, tq_tagSIZE* size,
                             PAL_DC_TEXTALIGN* align) override;
    void SetLetterSpace(int space) override { letterSpace_ = space; }
    void SetXORMode(uint32_t* color) override { xorColor_ = color; }
    void SetPaintMode() override { xorColor_ = nullptr; }
    const char* GetDefaultFontPath() override;
    int GetFontPath(int32_t* count, char** paths) override;
    int SetSysCurrentFont(const char* path) override;
    const char* GetSysCurrentFontFaceName() override;

    void SetWordSpace(int space) { wordSpace_ = space; }
    void SetSpareWordSpace(int spare) { spareWordSpace_ = spare; }
    int SpareWordSpace() const { return spareWordSpace_; }
    ST_FONT_STRUCT* CreateFontEx(const PAL_FONT_STYLE* style, const char* faceName);
    int PoolCount() const { return poolCount_; }

private:
    eveTextRenderer();
    struct PoolFont {
        ST_FONT_STRUCT* font;
        uint8_t prepared;
    };
    // Where glyphs land: the frame buffer, its row width, the inclusive clip and the colour.
    struct Canvas {
        uint16_t* pixels;
        int width;
        int height;
        int left, top, right, bottom;
        uint32_t pen;
    };
    void BuildFontPool(const PAL_FONT_STYLE* style);
    bool CanvasOf(eveIGraphicContext* gc, Canvas* canvas) const;
    void DrawGlyph(const Canvas& canvas, const ST_FT_GLYPH_IMAGE& image, int64_t x, int64_t y) const;
    // The glyph of `code` from the first pool font that has it, `font` selected again after.
    const ST_FT_GLYPH_IMAGE* PoolGlyph(ST_FONT_STRUCT* font, int32_t code, int32_t next);
    int32_t PoolAdvance(ST_FONT_STRUCT* font, int32_t code);
    void PreparePoolFont(PoolFont& entry, const ST_FONT_STRUCT& like);
    // The positioned calls' matrix: the first angle's rotation times the font's, or the font's.
    bool MergedMatrix(const ST_FONT_STRUCT& font, const PAL_DC_TEXTALIGN& align, int32_t out[4]) const;
    // The positioned calls need a drawable font and both position lists.
    bool Positioned(const ST_FONT_STRUCT* font, const PAL_DC_TEXTALIGN* align) const;
    // Selects `font` with the positioned calls' matrix.
    bool SelectPositioned(ST_FONT_STRUCT* font, const PAL_DC_TEXTALIGN& align);

    PoolFont* pool_ = nullptr;
    int poolCount_ = 0;
    uint8_t skipDefault_ = 1;
    FT_Library library_ = nullptr;
    ftFontManager* fonts_ = nullptr;
    ftGlyphLoader* loader_ = nullptr;
    int letterSpace_ = 0;
    int wordSpace_ = 0;
    int spareWordSpace_ = 0;
    uint32_t* xorColor_ = nullptr;
};
