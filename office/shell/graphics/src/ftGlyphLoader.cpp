#include "shell_graphics/ftGlyphLoader.h"

#include <cstring>
#include <new>

#include FT_ADVANCES_H
#include FT_SIZES_H

#include "shell_graphics/ftGlobalObjectMgr.h"

namespace {

constexpr int32_t kIdentity[4] = {0x10000, 0, 0, 0x10000};
constexpr uint8_t kDefaultHintFlags = 3;

// 26.6 coordinates to whole pixels.
FT_Pos PixelFloor(FT_Pos v) { return v & ~static_cast<FT_Pos>(63); }
FT_Pos PixelCeil(FT_Pos v) { return PixelFloor(v + 63); }

bool IsIdentity(const int32_t m[4]) { return std::memcmp(m, kIdentity, sizeof kIdentity) == 0; }

struct SymbolPoint {
    int16_t x;
    int16_t y;
    bool on;
};

// The white bullet's outer ring; quadratic control points are off the curve.
constexpr SymbolPoint kBullet[12] = {
    {537, 395, true}, {432, 395, false}, {285, 542, false}, {285, 647, true}, {285, 749, false}, {430, 899, false},
    {535, 899, true}, {640, 899, false}, {786, 751, false}, {786, 647, true}, {786, 543, false}, {640, 395, false},
};

// Squares by their corners (f, e) in a 2048-unit em.
bool SquareCorners(uint32_t key, int* f, int* e)
{
    switch (key) {
        case 9632: *f = 180, *e = 1000; return true;
        case 9642: *f = 380, *e = 800; return true;
        case 9726: *f = 280, *e = 900; return true;
        default: return false;
    }
}

void SetPoint(ftGlyphSlotRec& slot, int i, int x, int y, bool on)
{
    slot.points[i] = {x * 64, y * 64};
    slot.tags[i] = on ? FT_CURVE_TAG_ON : FT_CURVE_TAG_CONIC;
}

bool WriteSymbolOutline(ftGlyphSlotRec& slot, uint32_t key)
{
    int f = 0;
    int e = 0;
    if (SquareCorners(key, &f, &e)) {
        const int corners[4][2] = {{f, f + 110}, {f, e}, {e - 110, e}, {e - 110, f + 110}};
        for (int i = 0; i < 4; ++i) {
            SetPoint(slot, i, corners[i][0], corners[i][1], true);
        }
        slot.contours[0] = 3;
        slot.outline.n_points = 4;
        slot.outline.n_contours = 1;
        return true;
    }
    if (key != 9702) {
        return false;
    }
    constexpr int kCentreX = 535;
    constexpr int kCentreY = 647;
    for (int i = 0; i < 12; ++i) {
        const SymbolPoint& p = kBullet[i];
        SetPoint(slot, i, p.x, p.y, p.on);
        const SymbolPoint& back = kBullet[11 - i];
        SetPoint(slot, 12 + i, 2 * (back.x - kCentreX) / 3 + kCentreX, 2 * (back.y - kCentreY) / 3 + kCentreY, back.on);
    }
    slot.contours[0] = 11;
    slot.contours[1] = 23;
    slot.outline.n_points = 24;
    slot.outline.n_contours = 2;
    return true;
}

}  // namespace

uint32_t ftGlyphLoader::Create()
{
    Destroy();
    ownFallback_ = fonts_ != nullptr && fonts_->OwnFallback();
    image_ = {};
    ownSlot_ = new (std::nothrow) ftGlyphSlotRec;
    config_ = new (std::nothrow) ftConfigManager;
    if (ownSlot_ == nullptr || config_ == nullptr || !EnsureWorkBuffer(ftglyph::kWorkBufferBytes)) {
        Destroy();
        return ftglyph::kFailure;
    }
    ownSlot_->outline.points = ownSlot_->points;
    ownSlot_->outline.tags = ownSlot_->tags;
    ownSlot_->outline.contours = ownSlot_->contours;
    if (fonts_ != nullptr && fonts_->CacheFiles()) {
        cacheFiles_ = new (std::nothrow) ftCacheFileHandler;
    }
    if (ownFallback_) {
        fallbackFont_ = new (std::nothrow) ST_FONT_STRUCT;
        if (fallbackFont_ == nullptr) {
            Destroy();
            return ftglyph::kFailure;
        }
    }
    loadFlags_ = ConvertFlag(config_->hintFlags);
    if (MakeCaches() != ftglyph::kSuccess) {
        Destroy();
        return ftglyph::kFailure;
    }
    created_ = true;
    return ftglyph::kSuccess;
}

uint32_t ftGlyphLoader::MakeCaches()
{
    const uint32_t glyphBytes = ftGlyphCache::BlockBytes(*config_, kFtCacheGlyph);
    const uint32_t unhintedBytes = ftGlyphCache::BlockBytes(*config_, kFtCacheUnhinted);
    const uint32_t bitmapBytes = ftBitmapCache::BlockBytes(*config_);
    const uint32_t mappingBytes = config_->mappingCacheOn != 0 ? (config_->mappingCacheBytes + 3) & ~3u : 0;
    if (config_->advanceCacheOn != 0) {
        advanceCache_ = new (std::nothrow) ftGlyphOptionCache;
        if (advanceCache_ == nullptr ||
            advanceCache_->Create(config_->advanceCacheBytes, cacheFiles_) != ftglyph::kSuccess) {
            return ftglyph::kFailure;
        }
    }
    const uint32_t total = glyphBytes + unhintedBytes + bitmapBytes + mappingBytes;
    if (total == 0) {
        return ftglyph::kSuccess;
    }
    cacheBlock_ = new (std::nothrow) uint8_t[total];
    if (cacheBlock_ == nullptr) {
        return ftglyph::kFailure;
    }
    uint8_t* at = cacheBlock_;
    if (glyphBytes != 0) {
        glyphCache_ = new (std::nothrow) ftGlyphCache(kFtCacheGlyph);
        if (glyphCache_ == nullptr || glyphCache_->Create(*config_, at, cacheFiles_) != ftglyph::kSuccess) {
            return ftglyph::kFailure;
        }
        at += glyphBytes;
    }
    if (unhintedBytes != 0) {
        unhintedCache_ = new (std::nothrow) ftGlyphCache(kFtCacheUnhinted);
        unhintedSlot_ = new (std::nothrow) ftGlyphSlotRec;
        if (unhintedCache_ == nullptr || unhintedSlot_ == nullptr ||
            unhintedCache_->Create(*config_, at, cacheFiles_) != ftglyph::kSuccess) {
            return ftglyph::kFailure;
        }
        ftRegisterGlobalObject(kFtUnhintedGlyphCache, unhintedCache_);
        at += unhintedBytes;
    }
    if (bitmapBytes != 0) {
        bitmapCache_ = new (std::nothrow) ftBitmapCache;
        if (bitmapCache_ == nullptr || bitmapCache_->Create(*config_, at, cacheFiles_) != ftglyph::kSuccess) {
            return ftglyph::kFailure;
        }
        at += bitmapBytes;
    }
    if (mappingBytes != 0) {
        mappingCache_ = new (std::nothrow) ftCMapCache;
        if (mappingCache_ == nullptr || mappingCache_->Create(mappingBytes, at) != ftglyph::kSuccess) {
            return ftglyph::kFailure;
        }
    }
    return ftglyph::kSuccess;
}

void ftGlyphLoader::Destroy()
{
    delete[] work_.buffer;
    work_ = {};
    workBytes_ = 0;
    if (glyphCache_ != nullptr) {
        glyphCache_->Destroy(cacheFiles_);
    }
    if (unhintedCache_ != nullptr) {
        unhintedCache_->Destroy(cacheFiles_);
        if (ftGetGlobalObject(kFtUnhintedGlyphCache) == unhintedCache_) {
            ftRegisterGlobalObject(kFtUnhintedGlyphCache, nullptr);
        }
    }
    if (bitmapCache_ != nullptr) {
        bitmapCache_->Destroy(cacheFiles_);
    }
    if (advanceCache_ != nullptr) {
        advanceCache_->Destroy(cacheFiles_);
    }
    delete advanceCache_;
    delete mappingCache_;
    advanceCache_ = nullptr;
    mappingCache_ = nullptr;
    delete glyphCache_;
    delete unhintedCache_;
    delete unhintedSlot_;
    delete bitmapCache_;
    delete[] cacheBlock_;
    delete cacheFiles_;
    delete config_;
    glyphCache_ = unhintedCache_ = nullptr;
    unhintedSlot_ = nullptr;
    bitmapCache_ = nullptr;
    cacheBlock_ = nullptr;
    cacheFiles_ = nullptr;
    config_ = nullptr;
    delete ownSlot_;
    ownSlot_ = nullptr;
    delete fallbackFont_;
    fallbackFont_ = nullptr;
    font_ = nullptr;
    face_ = nullptr;
    size_ = nullptr;
    selected_ = {};
    created_ = false;
}

FT_Int32 ftGlyphLoader::ConvertFlag(uint8_t) { return FT_LOAD_TARGET_LIGHT; }

bool ftGlyphLoader::EnsureWorkBuffer(size_t bytes)
{
    if (bytes <= workBytes_) {
        return true;
    }
    auto* grown = new (std::nothrow) unsigned char[bytes];
    if (grown == nullptr) {
        return false;
    }
    delete[] work_.buffer;
    work_.buffer = grown;
    workBytes_ = bytes;
    work_.num_grays = 256;
    work_.pixel_mode = FT_PIXEL_MODE_GRAY;
    return true;
}

int ftGlyphLoader::SelectFont(ST_FONT_STRUCT* font)
{
    if (font == nullptr) {
        font_ = nullptr;
        face_ = nullptr;
        size_ = nullptr;
        selected_ = {};
        return 1;
    }
    if (library_ == nullptr || font->face == nullptr) {
        return 0;
    }
    font_ = font;
    transformed_ = !IsIdentity(font->matrix);
    const Selection wanted{font->face->key, font->size, transformed_, true};
    face_ = font->face->face;
    size_ = font->face->size;
    if (selected_.valid && selected_.key == wanted.key && selected_.size == wanted.size &&
        selected_.transformed == wanted.transformed) {
        return 1;
    }
    selected_ = {};
    // The request carries ten bits of pixels: larger sizes are the largest it can carry rather
    // than their low bits.
    const int32_t pixels = font->size > ftglyph::kLargestPixelSize ? ftglyph::kLargestPixelSize : font->size;
    if (FT_Activate_Size(size_) != 0 || FT_Set_Char_Size(face_, pixels * 64, pixels * 64, 72, 72) != 0) {
        return 0;
    }
    selected_ = wanted;
    if (glyphCache_ != nullptr) {
        glyphCache_->SelectFont(wanted.key, font->size);
    }
    if (bitmapCache_ != nullptr) {
        bitmapCache_->SelectFont(font);
    }
    if (unhintedCache_ != nullptr) {
        unhintedCache_->SelectFont(wanted.key, 0);
    }
    if (advanceCache_ != nullptr) {
        advanceCache_->SelectFont(wanted.key, font->size, 0);
    }
    if (mappingCache_ != nullptr) {
        mappingCache_->SelectFont(wanted.key);
    }
    return 1;
}

void ftGlyphLoader::SetTransform(const int32_t matrix[4])
{
    if (font_ == nullptr || matrix == nullptr) {
        return;
    }
    if (IsIdentity(matrix)) {
        if (transformed_) {
            std::memcpy(font_->matrix, kIdentity, sizeof kIdentity);
            transformed_ = false;
        }
        return;
    }
    std::memcpy(font_->matrix, matrix, sizeof font_->matrix);
    transformed_ = true;
}

uint32_t ftGlyphLoader::GetGlyphIndex(int32_t code)
{
    if (font_ == nullptr || face_ == nullptr) {
        return 0;
    }
    uint32_t cached = 0;
    if (mappingCache_ != nullptr && mappingCache_->LoadGlyphIndex(code, &cached) == ftglyph::kSuccess) {
        return cached;
    }
    const ftFaceRec* face = font_->face;
    int32_t mapped = code;
    if (face->unicode == 0) {
        if (face->converter == nullptr) {
            return 0;
        }
        mapped = face->converter(code);
    }
    const uint32_t glyph = mapped < 0 ? 0 : FT_Get_Char_Index(face_, static_cast<FT_ULong>(mapped));
    if (glyph != 0 && mappingCache_ != nullptr) {
        mappingCache_->AddGlyphIndex(code, glyph);
    }
    return glyph;
}

FT_Matrix ftGlyphLoader::FontMatrix() const
{
    return FT_Matrix{font_->matrix[0], font_->matrix[1], font_->matrix[2], font_->matrix[3]};
}

void ftGlyphLoader::ApplyStyle(FT_Outline* outline, EVE_FONT_STYLE_PRIVATE style) const
{
    if ((style & kEveStyleBold) != 0) {
        FT_Outline_Embolden(outline, font_->size * 2);
    }
    if ((style & kEveStyleItalic) != 0) {
        FT_Outline_Transform(outline, &shear_);
    }
}

uint32_t ftGlyphLoader::LoadSpecialSymbolGlyph(uint32_t key)
{
    if (ownSlot_ == nullptr || font_ == nullptr || !WriteSymbolOutline(*ownSlot_, key)) {
        return ftglyph::kFailure;
    }
    const int32_t size = font_->size;
    const FT_Fixed scale = static_cast<FT_Fixed>(size * (65536.0 / 2048.0));
    const FT_Matrix scaling{scale, 0, 0, scale};
    FT_Outline_Transform(&ownSlot_->outline, &scaling);
    ownSlot_->advance = {((1071 * size + 1024) / 2048) * 64, ((2048 * size + 1024) / 2048) * 64};
    ownSlot_->format = FT_GLYPH_FORMAT_OUTLINE;
    ApplyStyle(&ownSlot_->outline, font_->syntheticStyle);
    currentIsOwnSlot_ = true;
    return ftglyph::kSuccess;
}

uint32_t ftGlyphLoader::LoadGlyph(uint32_t glyph)
{
    if (font_ == nullptr || face_ == nullptr) {
        return ftglyph::kFailure;
    }
    const EVE_FONT_STYLE_PRIVATE style = font_->syntheticStyle;
    bool styled = false;
    currentIsOwnSlot_ = false;
    if (glyphCache_ != nullptr && style != 0 && glyphCache_->LoadGlyph(glyph, ownSlot_, style) == ftglyph::kSuccess) {
        currentIsOwnSlot_ = styled = true;
    } else if (glyphCache_ != nullptr && glyphCache_->LoadGlyph(glyph, ownSlot_, 0) == ftglyph::kSuccess) {
        currentIsOwnSlot_ = true;
    } else {
        if (FT_Load_Glyph(face_, glyph, loadFlags_) != 0) {
            return ftglyph::kFailure;
        }
        if (glyphCache_ != nullptr) {
            const FT_GlyphSlot slot = face_->glyph;
            const ftGlyphOutline loaded{slot->format, slot->advance, &slot->outline};
            glyphCache_->AddGlyph(glyph, &loaded, 0);
        }
    }
    FT_Outline* outline = LoadedOutline();
    if (outline != nullptr && !styled && style != 0) {
        ApplyStyle(outline, style);
        if (glyphCache_ != nullptr) {
            const ftGlyphOutline done{FT_GLYPH_FORMAT_OUTLINE,
                                      currentIsOwnSlot_ ? ownSlot_->advance : face_->glyph->advance, outline};
            glyphCache_->AddGlyph(glyph, &done, style);
        }
    }
    if (outline != nullptr && transformed_) {
        const FT_Matrix matrix = FontMatrix();
        FT_Outline_Transform(outline, &matrix);
    }
    return ftglyph::kSuccess;
}

FT_Outline* ftGlyphLoader::LoadedOutline()
{
    if (currentIsOwnSlot_) {
        return ownSlot_->format == FT_GLYPH_FORMAT_OUTLINE ? &ownSlot_->outline : nullptr;
    }
    return face_->glyph->format == FT_GLYPH_FORMAT_OUTLINE ? &face_->glyph->outline : nullptr;
}

const FT_Outline* ftGlyphLoader::CurrentOutline() const
{
    if (currentIsOwnSlot_) {
        return ownSlot_->format == FT_GLYPH_FORMAT_OUTLINE ? &ownSlot_->outline : nullptr;
    }
    return face_ != nullptr && face_->glyph->format == FT_GLYPH_FORMAT_OUTLINE ? &face_->glyph->outline : nullptr;
}

bool ftGlyphLoader::RenderOutline(FT_Outline* outline)
{
    FT_BBox box;
    FT_Outline_Get_CBox(outline, &box);
    box.xMin = PixelFloor(box.xMin);
    box.yMin = PixelFloor(box.yMin);
    box.xMax = PixelCeil(box.xMax);
    box.yMax = PixelCeil(box.yMax);
    const long width = (box.xMax - box.xMin + 63) / 64;
    const long rows = (box.yMax - box.yMin + 63) / 64;
    const long pitch = (width + 7) & ~7L;
    if (width > INT16_MAX || rows > INT16_MAX || pitch > INT16_MAX ||
        !EnsureWorkBuffer(static_cast<size_t>(rows * pitch))) {
        return false;
    }
    FT_Outline_Translate(outline, -box.xMin, -box.yMin);
    image_.width = static_cast<int16_t>(width);
    image_.rows = static_cast<int16_t>(rows);
    image_.pitch = static_cast<int16_t>(pitch);
    image_.left = static_cast<int16_t>(box.xMin >> 6);
    image_.top = static_cast<int16_t>(-(box.yMax >> 6));
    std::memset(work_.buffer, 0, static_cast<size_t>(rows * pitch));
    work_.width = static_cast<unsigned>(width);
    work_.rows = static_cast<unsigned>(rows);
    work_.pitch = static_cast<int>(pitch);
    const bool drawn = rows == 0 || width == 0 || FT_Outline_Get_Bitmap(library_, outline, &work_) == 0;
    image_.pixels = work_.buffer;
    return drawn;
}

bool ftGlyphLoader::CopyBitmap(const FT_GlyphSlot slot)
{
    const FT_Bitmap& bitmap = slot->bitmap;
    const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    if (bitmap.width > INT16_MAX || bitmap.rows > INT16_MAX || pitch > INT16_MAX ||
        !EnsureWorkBuffer(static_cast<size_t>(bitmap.rows) * pitch)) {
        return false;
    }
    image_.width = static_cast<int16_t>(bitmap.width);
    image_.rows = static_cast<int16_t>(bitmap.rows);
    image_.pitch = static_cast<int16_t>(pitch);
    image_.left = static_cast<int16_t>(slot->bitmap_left);
    image_.top = static_cast<int16_t>(-slot->bitmap_top);
    const size_t bytes = static_cast<size_t>(bitmap.rows) * pitch;
    std::memset(work_.buffer, 0, bytes);
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bytes > 0) {
        std::memcpy(work_.buffer, bitmap.buffer, bytes);
    }
    image_.pixels = work_.buffer;
    return true;
}

int32_t ftGlyphLoader::FreeTypeAdvance(uint32_t glyph)
{
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face_, glyph, loadFlags_, &advance) != 0) {
        return 0;
    }
    return static_cast<int32_t>((advance + 0x8000) >> 16);
}

uint32_t ftGlyphLoader::GlyphWithFallback(int32_t code, bool* fellBack)
{
    *fellBack = false;
    uint32_t glyph = GetGlyphIndex(code);
    if (glyph == 0 && ownFallback_ && GetOtherFont(code) != 0) {
        ST_FONT_STRUCT* requested = font_;
        if (SelectFont(fallbackFont_) != 0) {
            *fellBack = true;
            glyph = GetGlyphIndex(code);
        } else {
            SelectFont(requested);
        }
    }
    return glyph;
}

// The symbols are keyed by the characters they draw, not by glyph indices, which in a large
// face name unrelated glyphs.
bool ftGlyphLoader::DrawnSymbol(int32_t code)
{
    return !fonts_->SpecialSymbolsOff() && glyphCache_ != nullptr && code > 0 &&
           LoadSpecialSymbolGlyph(static_cast<uint32_t>(code)) == ftglyph::kSuccess;
}

bool ftGlyphLoader::BitmapCached() const
{
    return bitmapCache_ != nullptr && !transformed_ && font_->size <= ftglyph::kLargestCachedBitmapSize;
}

const ST_FT_GLYPH_IMAGE* ftGlyphLoader::LoadGlyphImage(int32_t code, int32_t)
{
    if (!created_ || font_ == nullptr) {
        return nullptr;
    }
    if (BitmapCached()) {
        const int32_t index = bitmapCache_->LoadGlyphIndex(code, font_->syntheticStyle);
        image_.pixels = work_.buffer;
        if (index >= 0 && bitmapCache_->LoadGlyph(&image_, index) == ftglyph::kSuccess) {
            return &image_;
        }
    }
    if (DrawnSymbol(code)) {
        const bool drawn = RenderOutline(&ownSlot_->outline);
        image_.advance = static_cast<int16_t>((ownSlot_->advance.x + 32) >> 6);
        return drawn ? &image_ : nullptr;
    }
    ST_FONT_STRUCT* requested = font_;
    bool fellBack = false;
    const uint32_t glyph = GlyphWithFallback(code, &fellBack);
    bool drawn = glyph != 0 && LoadGlyph(glyph) == ftglyph::kSuccess;
    if (drawn) {
        FT_Outline* outline = LoadedOutline();
        if (outline != nullptr) {
            drawn = RenderOutline(outline);
        } else {
            drawn = !currentIsOwnSlot_ && face_->glyph->format == FT_GLYPH_FORMAT_BITMAP && CopyBitmap(face_->glyph);
        }
    }
    if (drawn) {
        image_.advance = static_cast<int16_t>(FreeTypeAdvance(glyph));
        if (BitmapCached()) {
            bitmapCache_->SaveGlyph(code, &image_, font_->syntheticStyle);
        }
    }
    if (fellBack) {
        SelectFont(requested);
    }
    return drawn ? &image_ : nullptr;
}

int32_t ftGlyphLoader::GetGlyphAdvance(int32_t code, int32_t)
{
    if (font_ == nullptr) {
        return 0;
    }
    if (DrawnSymbol(code)) {
        return static_cast<int32_t>((ownSlot_->advance.x + 32) >> 6);
    }
    ST_FONT_STRUCT* requested = font_;
    bool fellBack = false;
    const uint32_t glyph = GlyphWithFallback(code, &fellBack);
    int32_t advance = 0;
    const bool cached = advanceCache_ != nullptr && !transformed_;
    if (glyph != 0 && (!cached || advanceCache_->LoadGlyphOption(glyph, &advance) != ftglyph::kSuccess)) {
        advance = FreeTypeAdvance(glyph);
        if (cached) {
            advanceCache_->AddGlyphOption(glyph, advance);
        }
    }
    if (fellBack) {
        SelectFont(requested);
    }
    return advance;
}

void ftGlyphLoader::GetGlyphMetrics(uint32_t glyph)
{
    if (LoadGlyph(glyph) != ftglyph::kSuccess) {
        return;
    }
    const FT_Pos advance = currentIsOwnSlot_ ? ownSlot_->advance.x : face_->glyph->advance.x;
    lastAdvance_ = static_cast<int32_t>((advance + 63) >> 6);
}

bool ftGlyphLoader::HaveCharacter(const ftFaceRec* face, int32_t code)
{
    if (face == nullptr || face->face == nullptr) {
        return false;
    }
    int32_t mapped = code;
    if (face->unicode == 0) {
        if (face->converter == nullptr) {
            return false;
        }
        mapped = face->converter(code);
    }
    return mapped >= 0 && FT_Get_Char_Index(face->face, static_cast<FT_ULong>(mapped)) != 0;
}

int ftGlyphLoader::GetOtherFont(int32_t code)
{
    if (!ownFallback_ || fallbackFont_ == nullptr || font_ == nullptr || fonts_ == nullptr) {
        return 0;
    }
    const EVE_FONT_STYLE_PRIVATE style = font_->syntheticStyle;
    for (int32_t i = 0; i < fonts_->FamilyCount(); ++i) {
        EVE_FONT_STYLE_PRIVATE actual = 0;
        ftFaceRec* face = fonts_->GetFont(i, style, &actual);
        if (face == nullptr || face == font_->face || !HaveCharacter(face, code)) {
            continue;
        }
        fallbackFont_->face = face;
        fallbackFont_->syntheticStyle = actual == style ? 0 : style;
        fallbackFont_->size = font_->size;
        fallbackFont_->unitsPerEm = face->face->units_per_EM;
        fallbackFont_->ascent = font_->size * 6 / 7;
        fallbackFont_->descent = font_->size / 7;
        return 1;
    }
    return 0;
}
