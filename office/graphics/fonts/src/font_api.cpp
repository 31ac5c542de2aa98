#include "fonts/font_api.h"

#include <algorithm>

#include <ft2build.h>
#include FT_MODULE_H

#include "fennik_ftsystem.h"

_TqFontManager* gpFontManager = nullptr;

namespace {

void CloseFreeTypeLibrary()
{
    if (gTTF_library != nullptr) {
        FT_Done_Library(gTTF_library);
        FENNIK_FT_Done_Memory(gTTF_memory);
        gTTF_library = nullptr;
        gTTF_memory = nullptr;
    }
}

}  // namespace

_TqFontManager* createFontManager()
{
    if (gpFontManager != nullptr) {
        return gpFontManager;
    }
    auto* record = static_cast<_TqFontManager*>(TqFontSysMalloc(sizeof(_TqFontManager)));
    if (record == nullptr) {
        return nullptr;
    }
    record->font = new FennikFont;
    record->currentFont = nullptr;
    // The glyph allocations reach the cache through the record while Init runs.
    gpFontManager = record;
    const bool hadLibrary = gTTF_library != nullptr;
    if (record->font == nullptr || record->font->glyphCache == nullptr || record->font->Init() == 0) {
        delete record->font;
        gpFontManager = nullptr;
        TqFontSysFree(record);
        // Nothing stays allocated: a library this call made goes too.
        if (!hadLibrary) {
            CloseFreeTypeLibrary();
        }
        return nullptr;
    }
    return record;
}

void EndFontManager(_TqFontManager* manager)
{
    if (manager != nullptr) {
        delete manager->font;
        manager->font = nullptr;
        if (gpFontManager == manager) {
            gpFontManager = nullptr;
        }
        TqFontSysFree(manager);
    }
    CloseFreeTypeLibrary();
}

void CloseTTFLibrary() {}

int32_t SetFontName_UTF(_TqFontManager* m, const uint16_t* name, int32_t count)
{
    if (count > 32) {
        return m->font->family;
    }
    int32_t n = 0;
    while (name != nullptr && n < count && name[n] != 0) {
        ++n;
    }
    return m->font->SetFontName(name, n);
}

int32_t SetFontName_UTF(_TqFontManager* m, BString name)
{
    uint32_t length = name.length();
    if (length < 1 || length > 32) {
        return m->font->family;
    }
    const auto* units = reinterpret_cast<const uint16_t*>(name.unicode());
    return SetFontName_UTF(m, units, static_cast<int32_t>(length));
}

void SetFontAttribute_UTF(_TqFontManager* m, int32_t size, int bold, int italic, uint8_t r, uint8_t g, uint8_t b,
                          int32_t scale)
{
    m->font->SetBold(bold != 0);
    m->font->SetItalic(italic != 0);
    SetFontSize_UTF(m, size, scale);
    m->font->SetColor(r, g, b);
}

void SetFontSize_UTF(_TqFontManager* m, int32_t size, int32_t scale)
{
    m->font->SetFontSize(static_cast<int32_t>(static_cast<int64_t>(size) * scale / 1000), size, scale != 1000);
}

void SetFontCoordinateType_UTF(_TqFontManager* m, uint8_t type, int16_t zoom, int16_t dpiX, int16_t dpiY)
{
    m->font->SetCoordinateType(type, zoom, dpiX, dpiY);
}

void SetFontColor_UTF(_TqFontManager* m, uint8_t r, uint8_t g, uint8_t b) { m->font->SetColor(r, g, b); }
void SetFontBackgroundColor_UTF(_TqFontManager* m, uint8_t r, uint8_t g, uint8_t b)
{
    m->font->SetBackgroundColor(r, g, b);
}
void SetFontOutline_UTF(_TqFontManager* m, int on) { m->font->SetOutline(on); }
void SetFontBold_UTF(_TqFontManager* m, int on) { m->font->SetBold(on != 0); }
void SetFontItalic_UTF(_TqFontManager* m, int on) { m->font->SetItalic(on != 0); }
void SetFontShadow_UTF(_TqFontManager* m, int32_t packed) { m->font->SetShadow(packed); }
void SetFontRotate_UTF(_TqFontManager* m, int32_t degrees) { m->font->SetRotateAngle(degrees); }
void SetFontEmboss_UTF(_TqFontManager* m, int on) { m->font->SetEmboss(static_cast<uint8_t>(on)); }
void SetFontEngrave_UTF(_TqFontManager* m, int on) { m->font->SetEngrave(static_cast<uint8_t>(on)); }
void SetFontWidthRatio_UTF(_TqFontManager* m, int32_t percent) { m->font->SetFontWidthbyRatio(percent); }
void SetFontCenter_UTF(_TqFontManager* m, TqPointI point) { m->font->SetFontCenter(point); }
void SetMatrixMode_UTF(_TqFontManager* m, int mode) { m->font->SetMatrixMode(mode); }
int IsAvailableThinMatrixMode_UTF(_TqFontManager*) { return FennikFont::IsAvailableThinMatrixMode(); }

void GetFontForegroundColor_UTF(_TqFontManager* m, uint8_t* r, uint8_t* g, uint8_t* b)
{
    *r = m->font->colourRGB[0];
    *g = m->font->colourRGB[1];
    *b = m->font->colourRGB[2];
}

const uint8_t* GetEmFontData_UTF(_TqFontManager* m, int type, int row, int32_t* size, int kind, int* outKind)
{
    return m->font->getEmFontData(type, row, size, kind, outKind);
}

int GetFontFamilyCount_UTF(_TqFontManager*) { return FennikFont::GetFamilyFontCout(); }
int GetFamilyFontNames_UTF(_TqFontManager* m, char** names) { return m->font->GetFamilyFontNames(names); }
int32_t GetFontBCharWidth_UTF(_TqFontManager* m, BChar c) { return m->font->GetCharWidth(c.unicode); }
int32_t GetFontCharWidth_UTF(_TqFontManager* m, uint8_t c) { return m->font->GetCharWidth(c); }
int64_t GetFontBCharWidthFine_UTF(_TqFontManager* m, BChar c) { return m->font->GetCharWidthFine(c.unicode); }
int32_t GetFontBCharWidthExact_UTF(_TqFontManager* m, BChar c) { return m->font->GetCharWidthExact(c.unicode); }
int32_t GetFontCharWidthForString(_TqFontManager* m, uint32_t c) { return m->font->GetCharWidthForString(c); }

int32_t GetFontStringWidth_UTF(_TqFontManager* m, const BString* text, int32_t n)
{
    if (text == nullptr || n <= 0) {
        return 0;
    }
    int32_t count = std::min(n, static_cast<int32_t>(text->length()));
    int32_t total = 0;
    for (int32_t i = 0; i < count; ++i) {
        total += m->font->GetCharWidth(text->at(static_cast<uint32_t>(i)).unicode);
    }
    return total;
}

int32_t GetRatiobyWidth_UTF(_TqFontManager* m, int32_t width, int32_t target)
{
    return m->font->GetFontRatiobyWidth(width, target);
}

int32_t GetFontCharHeight_UTF(_TqFontManager* m) { return m->font->GetCharHeight(); }
int32_t GetFontCharAscent_UTF(_TqFontManager* m) { return m->font->GetCharAscent(); }
int32_t GetFontCharDescent_UTF(_TqFontManager* m) { return m->font->GetCharDescent(); }
int32_t GetFontCharOutlineWidth_UTF(_TqFontManager* m, uint32_t c) { return m->font->GetCharOutlineWidth(c); }

int32_t GetCharGlyphOutline_UTF(_TqFontManager* m, _tTqOutlineInfo* record, uint32_t c)
{
    return m->font->GetCharGlyphOutline(record, c);
}

int32_t DrawChar_UTF(_TqFontManager* m, TqTextTarget* dc, int32_t x, int32_t y, uint32_t c)
{
    return m->font->DrawChar(dc, x, y, c);
}

int32_t DrawString_UTF(_TqFontManager* m, TqTextTarget* dc, int32_t x, int32_t y, const BString* text, int32_t count,
                       const int32_t* advances)
{
    if (text == nullptr || text->isNull()) {
        return 0;
    }
    int32_t n = std::min(count, static_cast<int32_t>(text->length()));
    return m->font->DrawString(dc, x, y, reinterpret_cast<const uint16_t*>(text->unicode()), n, advances);
}
