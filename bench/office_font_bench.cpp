// The engine's font manager beside FreeType alone, in one run: drawing 10,000 mixed Hangul
// and Latin glyphs with a warm glyph cache against rendering each glyph with FreeType
// directly (the same face, size and flags), and measuring lines of 1,000 characters.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <random>
#include <string>

#include "fonts/font_api.h"
#include "rt/testing/engine_floor.h"

namespace {

constexpr int kGlyphs = 10000;
constexpr int kLine = 1000;
constexpr int kPixels = 24;
const char* const kFace = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

// Korean text with Latin words between: syllables from the common range, letters, spaces.
std::u16string MixedText(size_t n)
{
    std::mt19937 random(7);
    std::u16string text;
    while (text.size() < n) {
        int kind = static_cast<int>(random() % 10);
        text += kind < 5   ? static_cast<char16_t>(0xAC00 + random() % 400 * 7)
                : kind < 9 ? static_cast<char16_t>(u'a' + random() % 26)
                           : u' ';
    }
    return text;
}

// Adds the glyph coverage up, so neither side's work can be left out.
class SummingTarget : public TqTextTarget {
public:
    int32_t targetWidth() const override { return 1 << 20; }
    int32_t targetHeight() const override { return 1 << 20; }
    void drawBitmapText(int32_t, int32_t, const FENNIK_BITMAP_FONT* glyph, uint32_t, uint16_t) override
    {
        sum += glyph->bits[0] + glyph->width;
    }
    uint64_t sum = 0;
};

void BM_DrawWarmCache(benchmark::State& state)
{
    rt_testing::StartEngineFloor();
    _TqFontManager* m = createFontManager();
    SetFontName_UTF(m, reinterpret_cast<const uint16_t*>(u"NanumGothic"), 11);
    SetFontSize_UTF(m, kPixels, 1000);
    std::u16string text = MixedText(kGlyphs);
    BString s(reinterpret_cast<const BChar*>(text.data()), static_cast<uint32_t>(text.size()));
    SummingTarget dc;
    DrawString_UTF(m, &dc, 0, 0, &s, kGlyphs, nullptr);  // warms the cache
    for (auto _ : state) {
        benchmark::DoNotOptimize(DrawString_UTF(m, &dc, 0, 0, &s, kGlyphs, nullptr));
    }
    benchmark::DoNotOptimize(dc.sum);
    state.SetItemsProcessed(state.iterations() * kGlyphs);
    EndFontManager(m);
    rt_testing::StopEngineFloor();
}
BENCHMARK(BM_DrawWarmCache)->Unit(benchmark::kMillisecond);

void BM_DrawFreeTypeDirect(benchmark::State& state)
{
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face face = nullptr;
    if (FT_New_Face(library, kFace, 0, &face) != 0) {
        state.SkipWithError("NanumGothic is not installed");
        return;
    }
    FT_Set_Pixel_Sizes(face, kPixels, kPixels);
    std::u16string text = MixedText(kGlyphs);
    uint64_t sum = 0;
    for (auto _ : state) {
        for (char16_t c : text) {
            if (c == u' ') {
                continue;
            }
            FT_Load_Char(face, c, FT_LOAD_NO_HINTING | FT_LOAD_RENDER);
            if (face->glyph->bitmap.buffer != nullptr) {
                sum += face->glyph->bitmap.buffer[0] + face->glyph->bitmap.width;
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kGlyphs);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_DrawFreeTypeDirect)->Unit(benchmark::kMillisecond);

void BM_MeasureLines(benchmark::State& state)
{
    rt_testing::StartEngineFloor();
    _TqFontManager* m = createFontManager();
    // An absent family (tables for Latin and Hangul) or a loaded face (glyphs measured).
    const std::u16string name = state.range(0) == 0 ? u"Arial" : u"NanumGothic";
    SetFontName_UTF(m, reinterpret_cast<const uint16_t*>(name.data()), static_cast<int32_t>(name.size()));
    SetFontSize_UTF(m, kPixels, 1000);
    std::u16string text = MixedText(kLine);
    BString s(reinterpret_cast<const BChar*>(text.data()), static_cast<uint32_t>(text.size()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetFontStringWidth_UTF(m, &s, kLine));
    }
    state.SetItemsProcessed(state.iterations() * kLine);
    EndFontManager(m);
    rt_testing::StopEngineFloor();
}
BENCHMARK(BM_MeasureLines)->Arg(0)->Arg(1)->ArgName("loadedFace")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
