#include "shell_graphics/pl_font.h"

#include "common/pl_results.h"
#include "shell_graphics/eveTextRenderer.h"

namespace {

constexpr const char* kDefaultFace = "Dream";

// `work` on the renderer, or kFailed without one.
template <class Work>
tqResult OnRenderer(Work work)
{
    eveTextRenderer* renderer = eveTextRenderer::Instance();
    if (renderer == nullptr) {
        return pl::kFailed;
    }
    work(*renderer);
    return pl::kOk;
}

tqResult Metric(void* font, int16_t* out, int (eveTextRenderer::*metric)(void*))
{
    if (out == nullptr) {
        return pl::kBadArgument;
    }
    return OnRenderer([&](eveTextRenderer& r) { *out = static_cast<int16_t>((r.*metric)(font)); });
}

uint32_t Hundreds(uint32_t weight) { return weight == 0 ? 400 : weight * 100; }

}  // namespace

extern "C" {

void* pl_IFont_CreateFont(PAL_FONT_STYLE* style)
{
    eveTextRenderer* renderer = eveTextRenderer::Instance();
    if (renderer == nullptr || style == nullptr) {
        return nullptr;
    }
    const bool named = style->faceName != nullptr && style->faceName[0] != '\0';
    return renderer->CreateFont(style, named ? style->faceName : kDefaultFace);
}

tqResult pl_IFont_Destroy(void* font)
{
    return OnRenderer([&](eveTextRenderer& r) { r.DestroyFont(font); });
}

tqResult pl_IFont_SetFontMatrix(void* font, const TQMATRIX* matrix)
{
    return OnRenderer([&](eveTextRenderer& r) { r.SetFontMatrix(font, matrix); });
}

tqResult pl_IFont_GetFontMatrix(void* font, TQMATRIX* matrix)
{
    return OnRenderer([&](eveTextRenderer& r) { r.GetFontMatrix(font, matrix); });
}

tqResult pl_IFont_SetFontStyle(void* font, int property, int value)
{
    return OnRenderer([&](eveTextRenderer& r) { r.SetFontStyle(font, property, value); });
}

tqResult pl_IFont_GetAscent(void* font, int16_t* out) { return Metric(font, out, &eveTextRenderer::GetFontAscent); }
tqResult pl_IFont_GetDescent(void* font, int16_t* out) { return Metric(font, out, &eveTextRenderer::GetFontDescent); }
tqResult pl_IFont_GetHeight(void* font, int16_t* out) { return Metric(font, out, &eveTextRenderer::GetFontHeight); }

tqResult pl_IFont_GetWidth(void* font, int16_t* out)
{
    if (out == nullptr) {
        return pl::kBadArgument;
    }
    return OnRenderer([&](eveTextRenderer& r) {
        uint16_t a[] = {'A'};
        tq_tagSIZE size{};
        r.MeasureUnicodeText(font, a, 0, 1, &size);
        *out = static_cast<int16_t>(size.cx);
    });
}

tqResult pl_IFont_GetFontStyle(void* font, PAL_FONT_STYLE* style)
{
    eveTextRenderer* renderer = eveTextRenderer::Instance();
    if (renderer == nullptr) {
        return 0;
    }
    renderer->GetFontStyle(font, style);
    return pl::kOk;
}

tqResult pl_IFont_IsSameStyle(void* font, const PAL_FONT_STYLE* style)
{
    eveTextRenderer* renderer = eveTextRenderer::Instance();
    if (renderer == nullptr) {
        return 0;
    }
    if (font == nullptr || style == nullptr) {
        return pl::kFailed;
    }
    PAL_FONT_STYLE own{};
    renderer->GetFontStyle(font, &own);
    const bool same = own.size == style->size && Hundreds(own.weight) == Hundreds(style->weight) &&
                      own.flags2[0] == style->flags2[0] && own.flags[0] == style->flags[0];
    return same ? pl::kOk : pl::kFailed;
}

tqResult pl_IFont_GetRelativeSize(int size, int step, int* out)
{
    if (out == nullptr) {
        return pl::kBadArgument;
    }
    int relative = size;
    if (size >= 16 && step == -1) {
        relative = 15;
    } else if (size >= 12 && size <= 15) {
        relative = step == -1 ? 11 : step == 1 ? 16 : size;
    } else if (size < 12 && step == 1) {
        relative = 12;
    }
    *out = relative;
    return pl::kOk;
}

}  // extern "C"
