// Glyphs of a UI font object: outlines loaded through FreeType with synthetic bold and italic and
// the font's matrix, four geometric symbols drawn from their own outlines, coverage images of
// 256 levels, advances in whole pixels and the character-to-glyph mapping.
#pragma once

#include <cstdint>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "shell_graphics/ftBitmapCache.h"
#include "shell_graphics/ftCacheFileHandler.h"
#include "shell_graphics/ftConfigManager.h"
#include "shell_graphics/ftFontManager.h"
#include "shell_graphics/ftGlyphCache.h"
#include "shell_graphics/ftKeyValueCache.h"
#include "shell_graphics/ftResult.h"

// A font made by the text renderer: a shared face and how to draw it.
struct ST_FONT_STRUCT {
    ftFaceRec* face = nullptr;
    EVE_FONT_STYLE_PRIVATE syntheticStyle = 0;     // still to be applied to outlines
    uint8_t decoration = 0;                        // bits 0 to 2, kept for the porting API
    int32_t matrix[4] = {0x10000, 0, 0, 0x10000};  // 16.16 xx, xy, yx, yy
    int32_t offset[2] = {0, 0};                    // 16.16, stored only
    int32_t size = 0;                              // pixel em height, the line height
    int32_t unitsPerEm = 0;
    int32_t ascent = 0;   // size x 6 / 7
    int32_t descent = 0;  // size / 7
};

// A glyph's coverage (0 none, 255 full), `pitch` bytes a row.
struct ST_FT_GLYPH_IMAGE {
    int16_t width;
    int16_t rows;
    int16_t pitch;
    int16_t advance;  // pixels
    int16_t top;      // first row from the baseline, negative above it
    int16_t left;     // first column from the pen
    uint8_t* pixels;
};

// A glyph slot of the loader's own, for outlines that do not come from the face.
struct ftGlyphSlotRec {
    static constexpr int kMaxPoints = 600;
    static constexpr int kMaxContours = 50;
    FT_Glyph_Format format = FT_GLYPH_FORMAT_NONE;
    FT_Vector advance{};
    FT_Outline outline{};
    FT_Vector points[kMaxPoints];
    char tags[kMaxPoints];
    short contours[kMaxContours];
};

namespace ftglyph {
// Character sizes the request carries in ten bits; larger ones are clamped, not wrapped.
constexpr int32_t kLargestPixelSize = 1023;
constexpr size_t kWorkBufferBytes = 40000;
// Coverage images are kept for untransformed fonts up to this pixel size.
constexpr int32_t kLargestCachedBitmapSize = 24;
}  // namespace ftglyph

class ftGlyphLoader {
public:
    explicit ftGlyphLoader(ftFontManager* fonts) : fonts_(fonts) {}
    ~ftGlyphLoader() { Destroy(); }
    ftGlyphLoader(const ftGlyphLoader&) = delete;
    ftGlyphLoader& operator=(const ftGlyphLoader&) = delete;

    uint32_t Create();
    void Destroy();
    void SetFtLibrary(FT_Library library) { library_ = library; }

    int SelectFont(ST_FONT_STRUCT* font);
    void SetTransform(const int32_t matrix[4]);
    uint32_t GetGlyphIndex(int32_t code);
    uint32_t LoadGlyph(uint32_t glyph);
    // Writes the symbol keyed by `key` into the loader's own slot.
    uint32_t LoadSpecialSymbolGlyph(uint32_t key);
    const ST_FT_GLYPH_IMAGE* LoadGlyphImage(int32_t code, int32_t next);
    int32_t GetGlyphAdvance(int32_t code, int32_t next);
    void GetGlyphMetrics(uint32_t glyph);
    // With the own fallback: the first other family's face that has `code`, in the fallback font.
    int GetOtherFont(int32_t code);
    static bool HaveCharacter(const ftFaceRec* face, int32_t code);
    static FT_Int32 ConvertFlag(uint8_t hintFlags);

    ST_FONT_STRUCT* CurrentFont() const { return font_; }
    bool Transformed() const { return transformed_; }
    int32_t LastAdvance() const { return lastAdvance_; }
    const ftGlyphSlotRec& OwnSlot() const { return *ownSlot_; }
    ftGlyphCache* GlyphCache() const { return glyphCache_; }
    ftGlyphCache* UnhintedCache() const { return unhintedCache_; }
    ftBitmapCache* BitmapCache() const { return bitmapCache_; }
    ftGlyphOptionCache* AdvanceCache() const { return advanceCache_; }
    ftCMapCache* MappingCache() const { return mappingCache_; }
    // The configuration record, for settings made before the caches are (Create remakes them).
    ftConfigManager* Config() const { return config_; }
    // The outline LoadGlyph left, or null for a bitmap glyph.
    const FT_Outline* CurrentOutline() const;

private:
    struct Selection {
        uint32_t key = 0;
        int32_t size = 0;
        bool transformed = false;
        bool valid = false;
    };
    void ApplyStyle(FT_Outline* outline, EVE_FONT_STYLE_PRIVATE style) const;
    FT_Matrix FontMatrix() const;
    bool EnsureWorkBuffer(size_t bytes);
    bool RenderOutline(FT_Outline* outline);
    bool CopyBitmap(const FT_GlyphSlot slot);
    uint32_t MakeCaches();
    bool BitmapCached() const;
    bool DrawnSymbol(int32_t code);
    // The face's outline after a load, or the own slot's.
    FT_Outline* LoadedOutline();
    int32_t FreeTypeAdvance(uint32_t glyph);
    // The glyph index of `code`, trying the own fallback when the current face lacks it; sets
    // `fellBack` when the fallback font was selected.
    uint32_t GlyphWithFallback(int32_t code, bool* fellBack);

    ftFontManager* fonts_;
    FT_Library library_ = nullptr;
    ST_FONT_STRUCT* font_ = nullptr;
    FT_Face face_ = nullptr;
    FT_Size size_ = nullptr;
    Selection selected_;
    FT_Int32 loadFlags_ = FT_LOAD_DEFAULT;
    ST_FT_GLYPH_IMAGE image_{};
    FT_Bitmap work_{};
    size_t workBytes_ = 0;
    bool currentIsOwnSlot_ = false;
    FT_Matrix shear_{0x10000, 13932, 0, 0x10000};
    ftGlyphSlotRec* ownSlot_ = nullptr;
    bool transformed_ = false;
    int32_t lastAdvance_ = 0;
    bool ownFallback_ = false;
    ST_FONT_STRUCT* fallbackFont_ = nullptr;
    ftConfigManager* config_ = nullptr;
    ftCacheFileHandler* cacheFiles_ = nullptr;  // only with the font manager's cache-files switch
    ftGlyphCache* glyphCache_ = nullptr;        // its slot is ownSlot_
    ftGlyphCache* unhintedCache_ = nullptr;     // global object 85
    ftGlyphSlotRec* unhintedSlot_ = nullptr;
    ftBitmapCache* bitmapCache_ = nullptr;
    ftGlyphOptionCache* advanceCache_ = nullptr;
    ftCMapCache* mappingCache_ = nullptr;
    uint8_t* cacheBlock_ = nullptr;
    bool created_ = false;
};
