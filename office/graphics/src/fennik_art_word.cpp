#include "graphics/fennik_art_word.h"

#include <algorithm>

#include "ebase/tq_units.h"
#include "fonts/bfont.h"
#include "graphics/fennik_wa_char.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_shape_wordart_info.h"
#include "rt/mem_pool.h"
#include "tq_pool_object.h"

namespace {

// Outlines are made at this font size at most (twips, so about 200 pixels at 96 dpi).
constexpr int32_t kMaxOutlineFontSize = 200;

struct FontRestore {
    TqDC* dc;
    BFont* previous;
    ~FontRestore()
    {
        if (previous != nullptr) {
            dc->setFont(previous);
        } else {
            dc->curFont = nullptr;
        }
    }
};

struct PolyWordFree {
    _tagPOLYWORD& word;
    ~PolyWordFree() { FreePolyWord(&word); }
};

}  // namespace

void* FennikArtWord::operator new(size_t size) { return PoolBlockOrThrow(size); }

void FennikArtWord::operator delete(void* block) { TqFree(block); }

FennikArtWord::FennikArtWord() : texture(NewPoolObject<FennikWATexture>()) {}

FennikArtWord::~FennikArtWord() { DeletePoolObject(texture); }

void FennikArtWord::SetClipRect(const _TqRect* r)
{
    if (r == nullptr) {
        return;
    }
    int32_t left = std::min(r->left, r->right);
    int32_t right = std::max(r->left, r->right);
    int32_t top = std::min(r->top, r->bottom);
    int32_t bottom = std::max(r->top, r->bottom);
    clip = {Device2twips(left, coordinates.zoom, coordinates.dpiX),
            Device2twips(top, coordinates.zoom, coordinates.dpiY),
            Device2twips(right, coordinates.zoom, coordinates.dpiX),
            Device2twips(bottom, coordinates.zoom, coordinates.dpiY)};
}

int FennikArtWord::SetDrawInfo(TqDC* dc, const _TqRect* deviceRect, TqShapeWordartInfo* info,
                               _TqShapeShadowInfo* shadow, int32_t dpiX, int32_t dpiY, int32_t zoom)
{
    if (dpiX <= 0 || dpiY <= 0 || zoom <= 0) {
        return 0;
    }
    coordinates.dpiX = dpiX;
    coordinates.dpiY = dpiY;
    coordinates.zoom = zoom;
    SetClipRect(deviceRect);
    return SetTextInfo(dc, info, shadow);
}

int FennikArtWord::SetTextInfo(TqDC* dc, TqShapeWordartInfo* info, _TqShapeShadowInfo* shadow)
{
    return SetWordArtInfo(dc, texture, info, shadow) != 0 ? 1 : 0;
}

int FennikArtWord::SetWordArtInfo(TqDC* dc, FennikWATexture* target, TqShapeWordartInfo* info,
                                  _TqShapeShadowInfo* shadow)
{
    if (dc == nullptr || target == nullptr || info == nullptr) {
        return 0;
    }
    _tagARTCHAROPTION options{};
    options.shapeType = info->shapeType;
    options.alignment = 2;
    options.fontSize = info->fontSize;
    options.italic = info->italic;
    options.bold = info->bold;
    options.styleByte1 = info->underline;
    options.styleByte2 = info->strikeOut;
    options.styleValue = info->alignment;
    if (target->SetTextInfo(info, &options) == 0) {
        return 0;
    }
    BFont font;
    int n = 0;
    while (n < BFont::kMaxName && info->faceName[n] != 0) {
        ++n;
    }
    if (n > 0) {
        font.setFontName(info->faceName, n);
    }
    int32_t size = std::min(Device2twips(info->fontSize, 100, coordinates.dpiX), kMaxOutlineFontSize);
    font.setFontAttribute(size, info->bold, info->italic, 0, 0, 0, 1000);
    FontRestore fontRestore{dc, dc->curFont};
    dc->setFont(&font);

    FennikWAChar characters;
    if (characters.SetText(target->text, target->textLength, &options, static_cast<char>(info->flag), coordinates.dpiX,
                           coordinates.dpiY) <= 0) {
        return 0;
    }
    _tagPOLYWORD word{0, nullptr, nullptr};
    PolyWordFree wordFree{word};
    if (characters.GetPolyWord(dc->curFont, &word, &clip) == 0) {
        return 0;
    }
    if (target->SetCoordinate(word.points, word.flags, word.count, 0, &clip) == 0) {
        return 0;
    }
    return target->SetTemplateShadow3D(dc, &word, shadow);
}

int FennikArtWord::DrawObj(TqDC* dc, FennikWATexture* target, _TqRect rect, int32_t offsetX, int32_t offsetY,
                           char shadowPass)
{
    if (dc == nullptr || target == nullptr) {
        return 0;
    }
    if (shadowPass != 0 && target->nglIsValidShadowInfo() == 0) {
        return 0;
    }
    coordinates.offsetX = offsetX;
    coordinates.offsetY = offsetY;
    if (target->Resize(BRect(rect), 0) != 0) {
        target->rebuild = 1;
    }
    target->SetRealZoomFactor(coordinates.zoom);
    target->Draw(dc, BRect(rect), coordinates, 0, shadowPass);
    return 1;
}

int FennikArtWord::Draw(TqDC* dc, char shadowPass) { return DrawObj(dc, texture, clip, 0, 0, shadowPass); }
