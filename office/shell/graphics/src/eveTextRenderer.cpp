#include "shell_graphics/eveTextRenderer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "common/component.h"
#include "common/pl_shell.h"
#include "common/tq_string.h"
#include "framework/palCGlVarList.h"
#include "shell_graphics/eveFreeTypePort.h"
#include "shell_graphics/eveIFrameBuffer.h"
#include "shell_graphics/eveIGraphicContext.h"
#include "shell_graphics/eve_types.h"
#include "shell_graphics/ftFontManager.h"
#include "shell_graphics/ftGlyphLoader.h"

namespace {

constexpr int32_t kIdentity[4] = {0x10000, 0, 0, 0x10000};
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// A width counted in 64 bits, as the 32-bit size that holds it or the nearest end.
int32_t Within32Bits(int64_t width) { return static_cast<int32_t>(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX)); }

ST_FONT_STRUCT* FontOf(void* handle) { return static_cast<ST_FONT_STRUCT*>(handle); }

void RotateTrasform(int32_t degrees, int32_t out[4])
{
    const double c = std::cos(degrees * kDegrees);
    const double s = std::sin(degrees * kDegrees);
    out[0] = static_cast<int32_t>(c * 65536.0);
    out[1] = static_cast<int32_t>(-s * 65536.0);
    out[2] = static_cast<int32_t>(s * 65536.0);
    out[3] = static_cast<int32_t>(c * 65536.0);
}

// The 2 x 2 product `left` x `right` in 16.16.
void MergeTransform(const int32_t left[4], const int32_t right[4], int32_t out[4])
{
    out[0] = static_cast<int32_t>(FT_MulFix(left[0], right[0]) + FT_MulFix(left[1], right[2]));
    out[1] = static_cast<int32_t>(FT_MulFix(left[0], right[1]) + FT_MulFix(left[1], right[3]));
    out[2] = static_cast<int32_t>(FT_MulFix(left[2], right[0]) + FT_MulFix(left[3], right[2]));
    out[3] = static_cast<int32_t>(FT_MulFix(left[2], right[1]) + FT_MulFix(left[3], right[3]));
}

void SetFontSize(ST_FONT_STRUCT& font, int32_t size)
{
    font.size = size;
    font.ascent = size * 6 / 7;
    font.descent = size / 7;
}

// Restores a font's matrix when a positioned call is done with it.
class MatrixKeeper {
public:
    explicit MatrixKeeper(ST_FONT_STRUCT& font) : font_(font) { std::copy(font.matrix, font.matrix + 4, kept_); }
    ~MatrixKeeper() { std::copy(kept_, kept_ + 4, font_.matrix); }
    MatrixKeeper(const MatrixKeeper&) = delete;
    MatrixKeeper& operator=(const MatrixKeeper&) = delete;

private:
    ST_FONT_STRUCT& font_;
    int32_t kept_[4];
};

}  // namespace

namespace evetext {

uint16_t Blend(uint16_t pixel, uint32_t pen, uint8_t level)
{
    const int opacity = static_cast<int>(pen >> 24);
    const int h = 255 - level * opacity / 255;
    const int destination[3] = {(pixel >> 8) & 0xF8, (pixel >> 3) & 0xFC, (pixel << 3) & 0xF8};
    const int source[3] = {static_cast<int>(pen & 0xFF), static_cast<int>(pen >> 8 & 0xFF),
                           static_cast<int>(pen >> 16 & 0xFF)};
    int out[3];
    for (int i = 0; i < 3; ++i) {
        out[i] = source[i] - h * (source[i] - destination[i]) / 255;
    }
    return static_cast<uint16_t>((out[0] >> 3) << 11 | (out[1] >> 2) << 5 | (out[2] >> 3));
}

}  // namespace evetext

namespace {

// The shell's font-path calls, answered by the renderer while it lives.
const char* ShellDefaultFontPath()
{
    eveTextRenderer* renderer = eveTextRenderer::GetIntance();
    return renderer != nullptr ? renderer->GetDefaultFontPath() : nullptr;
}

int ShellFontPaths(int32_t* count, char** paths)
{
    eveTextRenderer* renderer = eveTextRenderer::GetIntance();
    return renderer != nullptr ? renderer->GetFontPath(count, paths) : 0;
}

constexpr pl_IShell_FontHooks kShellFontHooks{ShellDefaultFontPath, ShellFontPaths};

}  // namespace

eveTextRenderer* eveTextRenderer::GetIntance()
{
    void* found = nullptr;
    return common::Succeeded(palIGlVarMgr_GetVar(kGlVarTextRenderer, &found)) ? static_cast<eveTextRenderer*>(found)
                                                                              : nullptr;
}

eveTextRenderer* eveTextRenderer::Instance()
{
    if (eveTextRenderer* made = GetIntance()) {
        return made;
    }
    // Without the middleware's list of globals there would be a new renderer at every call.
    if (palCGlVarList::Instance() == nullptr) {
        return nullptr;
    }
    return new (std::nothrow) eveTextRenderer;
}

eveTextRenderer::eveTextRenderer() : common_ISingleton(framework::kMiddlewareScope)
{
    palIGlVarMgr_RegisterVar(kGlVarTextRenderer, this);
    pl_IShell_SetFontHooks(&kShellFontHooks);
    if (eveFT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
    }
    fonts_ = new (std::nothrow) ftFontManager;
    if (fonts_ == nullptr) {
        return;
    }
    fonts_->SetFtLibrary(library_);
    loader_ = new (std::nothrow) ftGlyphLoader(fonts_);
    if (loader_ != nullptr) {
        loader_->SetFtLibrary(library_);
        if (loader_->Create() != ftglyph::kSuccess) {
            delete loader_;
            loader_ = nullptr;
        }
    }
}

eveTextRenderer::~eveTextRenderer()
{
    for (int i = 0; i < poolCount_; ++i) {
        DestroyFont(pool_[i].font);
    }
    delete[] pool_;
    delete loader_;
    delete fonts_;
    eveFT_Done_FreeType(library_);
    pl_IShell_SetFontHooks(nullptr);
    void* registered = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarTextRenderer, &registered)) && registered == this) {
        palIGlVarMgr_UnRegisterVar(kGlVarTextRenderer);
    }
}

void eveTextRenderer::BuildFontPool(const PAL_FONT_STYLE* style)
{
    if (poolCount_ != 0 || fonts_ == nullptr) {
        return;
    }
    const int families = fonts_->FamilyCount();
    if (families - 1 <= 1) {
        poolCount_ = -1;
        return;
    }
    pool_ = new (std::nothrow) PoolFont[families];
    int made = 0;
    for (int i = skipDefault_ != 0 ? 1 : 0; pool_ != nullptr && i <= families - 2; ++i) {
        const char* name = fonts_->GetFontFaceName(i);
        ST_FONT_STRUCT* font = name != nullptr ? CreateFontEx(style, name) : nullptr;
        if (font != nullptr) {
            pool_[made++] = {font, 0};
        }
    }
    poolCount_ = made > 0 ? made : -1;
}

void* eveTextRenderer::CreateFont(const PAL_FONT_STYLE* style, const char* faceName)
{
    BuildFontPool(style);
    return CreateFontEx(style, faceName);
}

ST_FONT_STRUCT* eveTextRenderer::CreateFontEx(const PAL_FONT_STYLE* style, const char* faceName)
{
    if (style == nullptr || library_ == nullptr || fonts_ == nullptr) {
        return nullptr;
    }
    EVE_FONT_STYLE_PRIVATE wanted = style->weight > 6 ? kEveStyleBold : 0;
    if (style->flags2[0] == 1) {
        wanted |= kEveStyleItalic;
    }
    EVE_FONT_STYLE_PRIVATE actual = 0;
    ftFaceRec* face = fonts_->CreateFont(faceName, wanted, &actual);
    if (face == nullptr) {
        return nullptr;
    }
    auto* font = new (std::nothrow) ST_FONT_STRUCT;
    if (font == nullptr) {
        fonts_->UnrefFace(face);
        return nullptr;
    }
    font->face = face;
    font->syntheticStyle = actual == wanted ? 0 : wanted;
    font->unitsPerEm = face->face->units_per_EM;
    SetFontSize(*font, static_cast<int32_t>(style->size));
    return font;
}

void eveTextRenderer::DestroyFont(void* handle)
{
    ST_FONT_STRUCT* font = FontOf(handle);
    if (font == nullptr) {
        return;
    }
    if (loader_ != nullptr && loader_->CurrentFont() == font) {
        loader_->SelectFont(nullptr);
    }
    fonts_->UnrefFace(font->face);
    delete font;
}

void eveTextRenderer::SetFontMatrix(void* handle, const TQMATRIX* matrix)
{
    ST_FONT_STRUCT* font = FontOf(handle);
    if (font == nullptr || matrix == nullptr) {
        return;
    }
    for (int i = 0; i < 4; ++i) {
        font->matrix[i] = static_cast<int32_t>(matrix->m[i] * 65536.0f);
    }
    font->offset[0] = static_cast<int32_t>(matrix->m[4] * 65536.0f);
    font->offset[1] = static_cast<int32_t>(matrix->m[5] * 65536.0f);
}

void eveTextRenderer::GetFontMatrix(void* handle, TQMATRIX* matrix)
{
    const ST_FONT_STRUCT* font = FontOf(handle);
    if (font == nullptr || matrix == nullptr) {
        return;
    }
    const int32_t numbers[6] = {font->matrix[0], font->matrix[1], font->matrix[2],
                                font->matrix[3], font->offset[0], font->offset[1]};
    for (int i = 0; i < 6; ++i) {
        matrix->m[i] = static_cast<float>(numbers[i] >> 16);
    }
}

int eveTextRenderer::GetFontAscent(void* handle) { return FontOf(handle) != nullptr ? FontOf(handle)->ascent : 0; }

int eveTextRenderer::GetFontHeight(void* handle) { return FontOf(handle) != nullptr ? FontOf(handle)->size : 0; }

int eveTextRenderer::GetFontDescent(void* handle)
{
    ST_FONT_STRUCT* font = FontOf(handle);
    if (font == nullptr) {
        return 0;
    }
    font->descent = font->size - font->ascent;
    return font->descent;
}

int eveTextRenderer::GetFontWidth(void* handle)
{
    ST_FONT_STRUCT* font = FontOf(handle);
    if (font == nullptr || loader_ == nullptr || loader_->SelectFont(font) == 0) {
        return 0;
    }
    return loader_->GetGlyphAdvance('A', 0);
}

void eveTextRenderer::GetFontStyle(void* handle, PAL_FONT_STYLE* style)
{
    const ST_FONT_STRUCT* font = FontOf(handle);
    if (font == nullptr || style == nullptr) {
        return;
    }
    style->size = static_cast<uint32_t>(font->size);
    for (int bit = 0; bit < 3; ++bit) {
        style->flags[bit] = (font->decoration >> bit & 1) != 0 ? 1 : 0;
    }
    const bool bold = (font->syntheticStyle & kEveStyleBold) != 0;
    style->weight = bold ? static_cast<uint32_t>(font->unitsPerEm / 48) : 0;
    style->flags2[0] = font->syntheticStyle != 0 ? 1 : 0;
}

int eveTextRenderer::SetFontStyle(void* handle, int property, int value)
{
    ST_FONT_STRUCT* font = FontOf(handle);
    if (font == nullptr) {
        return 0;
    }
    font->syntheticStyle = 0;
    font->decoration = 0;
    if (property == 0) {
        font->syntheticStyle = kEveStyleBold;
    } else if (property >= 1 && property <= 3) {
        font->decoration = static_cast<uint8_t>(1 << (property - 1));
    } else if (property == 4 && value != 0) {
        RotateTrasform(value, font->matrix);
    }
    return 1;
}

const char* eveTextRenderer::GetDefaultFontPath() { return fonts_ != nullptr ? fonts_->DefaultFontPath() : nullptr; }

int eveTextRenderer::GetFontPath(int32_t* count, char** paths)
{
    return fonts_ != nullptr ? fonts_->GetFontPath(count, paths) : 0;
}

int eveTextRenderer::SetSysCurrentFont(const char* path)
{
    const int set = fonts_ != nullptr ? fonts_->SetSysCurrentFont(path) : 0;
    if (set != 0) {
        skipDefault_ = 0;
    }
    return set;
}

const char* eveTextRenderer::GetSysCurrentFontFaceName()
{
    return fonts_ != nullptr ? fonts_->GetSysCurrentFontFaceName() : nullptr;
}

bool eveTextRenderer::CanvasOf(eveIGraphicContext* gc, Canvas* canvas) const
{
    eveIFrameBuffer* fb = gc != nullptr ? gc->GetFrameBuffer() : nullptr;
    if (fb == nullptr || fb->GetBuffer() == nullptr || fb->GetBytePerPixel() != 2) {
        return false;
    }
    canvas->pixels = static_cast<uint16_t*>(fb->GetBuffer());
    canvas->width = fb->GetBytePerLine() / 2;
    canvas->height = fb->GetHeight();
    const tq_tagRECT* clip = gc->GetClipRect();
    canvas->left = std::max(0, clip != nullptr ? clip->left : 0);
    canvas->top = std::max(0, clip != nullptr ? clip->top : 0);
    canvas->right =
        std::min(std::min<int>(fb->GetWidth(), canvas->width) - 1, clip != nullptr ? clip->right : INT32_MAX);
    canvas->bottom = std::min(canvas->height - 1, clip != nullptr ? clip->bottom : INT32_MAX);
    const ST_EVE_PEN* pen = gc->GetPen();
    canvas->pen = pen != nullptr ? pen->color : 0xFF000000u;
    if (xorColor_ != nullptr) {
        canvas->pen ^= *xorColor_;
    }
    return true;
}

void eveTextRenderer::DrawGlyph(const Canvas& canvas, const ST_FT_GLYPH_IMAGE& image, int64_t x, int64_t y) const
{
    // Pens may stand anywhere in 32 bits: the glyph's rows and columns within the clip are
    // counted in 64, so that only a glyph inside it reaches the pixels.
    const int64_t rows = std::max<int64_t>(0, image.rows), columns = std::max<int64_t>(0, image.width);
    const auto firstRow = static_cast<int>(std::clamp<int64_t>(canvas.top - y, 0, rows));
    const auto lastRow = static_cast<int>(std::clamp<int64_t>(canvas.bottom - y + 1, 0, rows));
    const auto firstColumn = static_cast<int>(std::clamp<int64_t>(canvas.left - x, 0, columns));
    const auto lastColumn = static_cast<int>(std::clamp<int64_t>(canvas.right - x + 1, 0, columns));
    if (firstColumn >= lastColumn) {
        return;
    }
    for (int row = firstRow; row < lastRow; ++row) {
        const uint8_t* coverage = image.pixels + static_cast<ptrdiff_t>(row) * image.pitch;
        uint16_t* out = canvas.pixels + static_cast<ptrdiff_t>(y + row) * canvas.width + x;
        for (int column = firstColumn; column < lastColumn; ++column) {
            const uint8_t level = coverage[column];
            if (xorColor_ != nullptr && level != 0) {
                out[column] ^= static_cast<uint16_t>(*xorColor_ & 0xFFFF);
            }
            out[column] = evetext::Blend(out[column], canvas.pen, level);
        }
    }
}

void eveTextRenderer::PreparePoolFont(PoolFont& entry, const ST_FONT_STRUCT& like)
{
    if (entry.font->size != like.size) {
        SetFontSize(*entry.font, like.size);
        std::copy(kIdentity, kIdentity + 4, entry.font->matrix);
    }
    entry.prepared = 1;
}

const ST_FT_GLYPH_IMAGE* eveTextRenderer::PoolGlyph(ST_FONT_STRUCT* font, int32_t code, int32_t next)
{
    for (int i = 0; i < poolCount_; ++i) {
        PreparePoolFont(pool_[i], *font);
        if (loader_->SelectFont(pool_[i].font) == 0) {
            continue;
        }
        if (const ST_FT_GLYPH_IMAGE* image = loader_->LoadGlyphImage(code, next)) {
            return image;
        }
    }
    loader_->SelectFont(font);
    return nullptr;
}

int32_t eveTextRenderer::PoolAdvance(ST_FONT_STRUCT* font, int32_t code)
{
    int32_t advance = 0;
    for (int i = 0; i < poolCount_ && advance == 0; ++i) {
        PreparePoolFont(pool_[i], *font);
        if (loader_->SelectFont(pool_[i].font) != 0) {
            advance = loader_->GetGlyphAdvance(code, 0);
        }
    }
    loader_->SelectFont(font);
    return advance;
}

int eveTextRenderer::DrawUnicodeText(eveIGraphicContext* gc, void* handle, int x, int y, uint16_t* text, uint32_t start,
                                     uint32_t count)
{
    ST_FONT_STRUCT* font = FontOf(handle);
    Canvas canvas{};
    if (count == 0 || text == nullptr || font == nullptr || font->size < 1 || loader_ == nullptr ||
        !CanvasOf(gc, &canvas)) {
        return 1;
    }
    for (int i = 0; i < poolCount_; ++i) {
        pool_[i].prepared = 0;
    }
    if (loader_->SelectFont(font) == 0) {
        return 1;
    }
    const uint16_t* units = text + start;
    int64_t penX = x;
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t c = units[i];
        const int32_t n = i + 1 < count ? units[i + 1] : 0;
        const ST_FT_GLYPH_IMAGE* image = loader_->LoadGlyphImage(c, n);
        bool fromPool = false;
        if (image == nullptr && poolCount_ > 0) {
            image = PoolGlyph(font, c, n);
            fromPool = image != nullptr;
        }
        if (image != nullptr) {
            DrawGlyph(canvas, *image, penX + image->left, int64_t{y} + font->ascent + image->top);
            penX += int64_t{image->advance} + letterSpace_;
        }
        if (fromPool) {
            loader_->SelectFont(font);
        }
        if (IsWhiteSpaceW(static_cast<uint16_t>(c))) {
            penX += wordSpace_;
            if (spareWordSpace_ > 0) {
                ++penX;
                --spareWordSpace_;
            }
        }
    }
    return 1;
}

int eveTextRenderer::MeasureUnicodeText(void* handle, uint16_t* text, uint32_t start, uint32_t count, tq_tagSIZE* size)
{
    ST_FONT_STRUCT* font = FontOf(handle);
    if (size == nullptr) {
        return 1;
    }
    *size = {0, 0};
    if (font == nullptr || font->size < 1 || text == nullptr || loader_ == nullptr || loader_->SelectFont(font) == 0) {
        return 1;
    }
    int64_t width = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t c = text[start + i];
        int32_t advance = loader_->GetGlyphAdvance(c, 0);
        if (advance == 0 && poolCount_ > 0) {
            advance = PoolAdvance(font, c);
        }
        width += int64_t{advance} + letterSpace_;
    }
    *size = {Within32Bits(width), font->size};
    return 1;
}

bool eveTextRenderer::MergedMatrix(const ST_FONT_STRUCT& font, const PAL_DC_TEXTALIGN& align, int32_t out[4]) const
{
    if (align.angles == nullptr || align.angleCount <= 0) {
        std::copy(font.matrix, font.matrix + 4, out);
        return false;
    }
    int32_t r[4];
    RotateTrasform(align.angles[0], r);
    MergeTransform(r, font.matrix, out);
    return true;
}

bool eveTextRenderer::Positioned(const ST_FONT_STRUCT* font, const PAL_DC_TEXTALIGN* align) const
{
    return font != nullptr && font->size >= 1 && loader_ != nullptr && align != nullptr && align->x != nullptr &&
           align->xCount > 0 && align->y != nullptr && align->yCount > 0;
}

bool eveTextRenderer::SelectPositioned(ST_FONT_STRUCT* font, const PAL_DC_TEXTALIGN& align)
{
    int32_t matrix[4];
    MergedMatrix(*font, align, matrix);
    if (loader_->SelectFont(font) == 0) {
        return false;
    }
    loader_->SetTransform(matrix);
    return true;
}

int eveTextRenderer::DrawUnicodeTextEx(eveIGraphicContext* gc, void* handle, tq_tagPOINT*, uint16_t* text,
                                       uint32_t start, uint32_t count, tq_tagRECT*, PAL_DC_TEXTALIGN* align)
{
    ST_FONT_STRUCT* font = FontOf(handle);
    Canvas canvas{};
    if (count == 0 || text == nullptr || !Positioned(font, align) || !CanvasOf(gc, &canvas)) {
        return 1;
    }
    MatrixKeeper kept(*font);
    if (!SelectPositioned(font, *align)) {
        return 1;
    }
    int64_t x = align->x[0];
    int64_t y = align->y[0];
    for (uint32_t u = 0; u < count; ++u) {
        const int32_t c = text[start + u];
        const ST_FT_GLYPH_IMAGE* image = loader_->LoadGlyphImage(c, 0);
        // A character without a glyph past the positions keeps the pen where it is.
        const int advance = image != nullptr ? image->advance : 0;
        const int rows = image != nullptr ? image->rows : 0;
        if (image != nullptr) {
            DrawGlyph(canvas, *image, x + image->left, y + font->ascent + image->top);
        }
        x = static_cast<int32_t>(u) < align->xCount ? align->x[u] : x + advance;
        y = static_cast<int32_t>(u) < align->yCount ? align->y[u] : y + font->ascent + rows;
        if (IsWhiteSpaceW(static_cast<uint16_t>(c)) && spareWordSpace_ > 0) {
            --spareWordSpace_;
        }
    }
    loader_->SetTransform(kIdentity);
    return 1;
}

int eveTextRenderer::MeasureUnicodeTextEx(void* handle, uint16_t* text, uint32_t start, uint32_t count,
                                          tq_tagSIZE* size, PAL_DC_TEXTALIGN* align)
{
    ST_FONT_STRUCT* font = FontOf(handle);
    if (size == nullptr) {
        return 1;
    }
    *size = {0, 0};
    if (text == nullptr || !Positioned(font, align)) {
        return 1;
    }
    MatrixKeeper kept(*font);
    if (!SelectPositioned(font, *align)) {
        return 1;
    }
    int64_t x = align->x[0];
    int64_t low = x;
    int64_t high = x;
    for (uint32_t u = 0; u < count; ++u) {
        const int64_t end = x + letterSpace_ + loader_->GetGlyphAdvance(text[start + u], 0);
        x = static_cast<int32_t>(u) < align->xCount ? align->x[u] : end;
        high = std::max({high, end, x});
        low = std::min(low, x);
    }
    loader_->SetTransform(kIdentity);
    *size = {Within32Bits(high - low), font->size};
    return 1;
}
