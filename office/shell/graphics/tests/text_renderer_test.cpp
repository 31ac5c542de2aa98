// UI text through the text renderer: glyphs blended as freetype-py's coverage of the same face
// under the pen's formula, the clip cutting a glyph while the pen moves on, word and spare
// spacing, characters the font lacks drawn by the pool, and the font handles' metrics, styles
// and matrices.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "font_fixture.h"
#include "framework/common_ISingleton.h"
#include "shell_graphics/eveClassFactory.h"
#include "shell_graphics/eveFrameBuffer.h"
#include "shell_graphics/eveGraphicContext.h"
#include "shell_graphics/eveTextRenderer.h"
#include "shell_graphics/ftGlobalObjectMgr.h"
#include "shell_graphics/ftGlyphLoader.h"
#include "shell_graphics/pl_dc.h"
#include "shell_graphics/pl_font.h"
#include "common/pl_results.h"
#include "common/pl_shell.h"

namespace ui_text_renderer {

namespace fs = std::filesystem;

constexpr const char* kNanum = kNanumFace;
constexpr const char* kDejaVu = kDejaVuFace;
constexpr int kWidth = 96;
constexpr int kHeight = 40;
constexpr uint32_t kRed = 0xFF0000FFu;

TEST(TextBlend, PenOverPixel)
{
    struct Case {
        uint16_t pixel;
        uint32_t pen;
        uint8_t level;
        uint16_t result;
    };
    const Case cases[] = {
        {0xFFFF, kRed, 255, 0xF800},        {0xFFFF, kRed, 128, 0xFBEF},        {0xFFFF, kRed, 0, 0xFFFF},
        {0x1234, 0x000000FFu, 255, 0x1234}, {0x0000, 0xFFFFFFFFu, 255, 0xFFFF}, {0xF800, 0x80FF0000u, 255, 0x7810},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(evetext::Blend(c.pixel, c.pen, c.level), c.result)
            << std::hex << c.pixel << " " << c.pen << " " << int{c.level};
    }
}

// freetype-py's glyphs of the face at the size, placed from the pen at (x, y) with the ascent
// size x 6 / 7 and whole-pixel advances, blended red over white by the renderer's formula.
constexpr const char* kTextJudge = R"(
import sys
sys.path.insert(0, sys.argv[1])
from label_scene_judge import place_glyphs
path, size, x, y, text = sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), sys.argv[6]
W, H = 96, 40
canvas = [[0xFFFF] * W for _ in range(H)]
def blend(level):
    h = 255 - level
    out = []
    for p, d in ((255, 0xF8), (0, 0xFC), (0, 0xF8)):
        v = p - h * (p - d) / 255
        out.append(int(v))
    return (out[0] >> 3) << 11 | (out[1] >> 2) << 5 | (out[2] >> 3)
def put(px, py, level):
    if 0 <= px < W and 0 <= py < H:
        canvas[py][px] = blend(level)
place_glyphs(path, size, x, y, text, put)
print(" ".join(str(v) for row in canvas for v in row))
)";

class TextRendering : public FontDeviceTest {
protected:
    void SetUp() override { InstallDebianFaces(); }
    // Runs `work` with the renderer and a context over a white frame buffer.
    void WithRenderer(const std::function<void(eveTextRenderer&, eveGraphicContext&, std::vector<uint16_t>&)>& work)
    {
        OnDevice([&] {
            std::vector<uint16_t> pixels(kWidth * kHeight, 0xFFFF);
            auto* fb = new eveFrameBuffer(pixels.data(), kWidth, kHeight);
            auto* gc = new eveGraphicContext(fb);
            ST_EVE_PEN pen;
            pen.color = kRed;
            gc->SetPen(&pen);
            eveTextRenderer* renderer = eveTextRenderer::Instance();
            ASSERT_NE(renderer, nullptr);
            EXPECT_EQ(eveClassFactory::CreateTextRenderer(), renderer) << "the factory answers the renderer";
            work(*renderer, *gc, pixels);
            delete gc;
            framework::FreeAllSingletons();
            EXPECT_EQ(eveTextRenderer::GetIntance(), nullptr);
        });
    }
    static PAL_FONT_STYLE Style(uint32_t size, uint32_t weight = 0, uint8_t italic = 0)
    {
        PAL_FONT_STYLE style{};
        style.size = size;
        style.weight = weight;
        style.flags2[0] = italic;
        return style;
    }
    static std::vector<uint16_t> Judged(const char* face, int size, int x, int y, const std::string& text)
    {
        const auto judged = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " -c " +
                                                     vorn::tools::shell_quoted(kTextJudge) + " " + GRADIENT_JUDGES_DIR +
                                                     " " + face + " " + std::to_string(size) + " " + std::to_string(x) +
                                                     " " + std::to_string(y) + " " + vorn::tools::shell_quoted(text));
        EXPECT_EQ(judged.exit_code, 0);
        std::istringstream words(judged.out);
        std::vector<uint16_t> canvas;
        for (unsigned v = 0; words >> v;) {
            canvas.push_back(static_cast<uint16_t>(v));
        }
        return canvas;
    }
};

int FirstInk(const std::vector<uint16_t>& pixels);

int Mismatches(const std::vector<uint16_t>& ours, const std::vector<uint16_t>& theirs)
{
    int differ = 0;
    for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i) {
        differ += ours[i] != theirs[i] ? 1 : 0;
    }
    return ours.size() == theirs.size() ? differ : -1;
}

TEST_F(TextRendering, LabelsAreFreeTypePysGlyphsUnderThePen)
{
    const std::vector<uint16_t> latin = Judged(kDejaVu, 30, 3, 2, "Wag&");
    const std::vector<uint16_t> hangul = Judged(kNanum, 28, 1, 4, "\xED\x95\x9C\xEA\xB8\x80");  // 한글
    WithRenderer([&](eveTextRenderer& renderer, eveGraphicContext& gc, std::vector<uint16_t>& pixels) {
        PAL_FONT_STYLE style = Style(30);
        void* font = renderer.CreateFont(&style, "dejavuarabic");
        ASSERT_NE(font, nullptr);
        uint16_t text[] = {'x', 'W', 'a', 'g', '&'};
        EXPECT_EQ(renderer.DrawUnicodeText(&gc, font, 3, 2, text, 1, 4), 1);
        EXPECT_EQ(Mismatches(pixels, latin), 0);
        tq_tagSIZE size{};
        EXPECT_EQ(renderer.MeasureUnicodeText(font, text, 1, 4, &size), 1);
        EXPECT_EQ(size.cy, 30);
        renderer.DestroyFont(font);

        std::fill(pixels.begin(), pixels.end(), 0xFFFF);
        style = Style(28);
        font = renderer.CreateFont(&style, "hohanguel");
        ASSERT_NE(font, nullptr);
        uint16_t korean[] = {0xD55C, 0xAE00};
        EXPECT_EQ(renderer.DrawUnicodeText(&gc, font, 1, 4, korean, 0, 2), 1);
        EXPECT_EQ(Mismatches(pixels, hangul), 0);
        renderer.DestroyFont(font);
    });
}

// The porting call draws its whole text from the rectangle's top-left corner whatever its flag
// byte, and the context hands its start and count to the renderer as they are.
TEST_F(TextRendering, ThePortingCallAndTheContextDrawTheTextTheyAreGiven)
{
    const std::vector<uint16_t> latin = Judged(kDejaVu, 30, 3, 2, "Wag&");
    WithRenderer([&](eveTextRenderer& renderer, eveGraphicContext& gc, std::vector<uint16_t>& pixels) {
        PAL_FONT_STYLE style = Style(30);
        void* font = renderer.CreateFont(&style, "dejavuarabic");
        ASSERT_NE(font, nullptr);
        uint16_t whole[] = {'W', 'a', 'g', '&'};
        tq_tagRECT rect{3, 2, kWidth - 1, kHeight - 1};
        tq_tagSIZE alone{};
        renderer.MeasureUnicodeText(font, whole, 0, 4, &alone);
        for (const uint32_t flags : {0u, 1u, 0xFFu}) {
            std::fill(pixels.begin(), pixels.end(), 0xFFFF);
            EXPECT_EQ(pl_IDC_DrawUnicodeText(&gc, font, whole, 4, flags, &rect), pl::kOk);
            EXPECT_EQ(Mismatches(pixels, latin), 0) << "flags " << flags;
            tq_tagSIZE size{};
            EXPECT_EQ(pl_IDC_MeasureUnicodeText(&gc, font, whole, 4, flags, &size), pl::kOk);
            EXPECT_EQ(size.cx, alone.cx) << "flags " << flags;
            EXPECT_EQ(size.cy, 30);
        }
        std::fill(pixels.begin(), pixels.end(), 0xFFFF);
        uint16_t inside[] = {'x', 'W', 'a', 'g', '&', 'x'};
        EXPECT_EQ(gc.DrawUnicodeText(font, 3, 2, inside, 1, 4), 1);
        EXPECT_EQ(Mismatches(pixels, latin), 0) << "the context reads from text + start for count";
        std::fill(pixels.begin(), pixels.end(), 0xFFFF);
        EXPECT_EQ(pl_IDC_DrawUnicodeText(&gc, font, whole, 0, 1, &rect), pl::kOk);
        EXPECT_EQ(FirstInk(pixels), -1) << "an empty text draws nothing";
        EXPECT_EQ(pl_IDC_DrawUnicodeText(nullptr, font, whole, 4, 0, &rect), pl::kFailed);
        renderer.DestroyFont(font);
    });
}

TEST_F(TextRendering, ClipCutsTheGlyphThePenMovesOn)
{
    WithRenderer([](eveTextRenderer& renderer, eveGraphicContext& gc, std::vector<uint16_t>& pixels) {
        PAL_FONT_STYLE style = Style(30);
        void* font = renderer.CreateFont(&style, "DejaVuArabic");
        uint16_t text[] = {'M', 'M'};
        renderer.DrawUnicodeText(&gc, font, 2, 2, text, 0, 2);
        const std::vector<uint16_t> whole = pixels;
        std::fill(pixels.begin(), pixels.end(), 0xFFFF);
        const tq_tagRECT clip{0, 0, 12, kHeight - 1};
        gc.SetClipRect(&clip);
        gc.ReleaseClipRect(nullptr);
        gc.SetClipRect(&clip);
        renderer.DrawUnicodeText(&gc, font, 2, 2, text, 0, 2);
        int inside = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint16_t got = pixels[y * kWidth + x];
                if (x <= 12) {
                    EXPECT_EQ(got, whole[y * kWidth + x]) << x << "," << y;
                    inside += got != 0xFFFF ? 1 : 0;
                } else {
                    ASSERT_EQ(got, 0xFFFF) << "cut at right + 1: " << x << "," << y;
                }
            }
        }
        EXPECT_GT(inside, 20);
        renderer.DestroyFont(font);
    });
}

// The first inked column of a row band, or -1.
int FirstInk(const std::vector<uint16_t>& pixels)
{
    for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < kHeight; ++y) {
            if (pixels[y * kWidth + x] != 0xFFFF) {
                return x;
            }
        }
    }
    return -1;
}

// Pens at the ends of the 32-bit range: the glyphs past the buffer draw nothing and the pen
// moves on without wrapping into it.
TEST_F(TextRendering, PensAtTheEndsOfTheRangeDrawNothing)
{
    WithRenderer([](eveTextRenderer& renderer, eveGraphicContext& gc, std::vector<uint16_t>& pixels) {
        PAL_FONT_STYLE style = Style(16);
        void* font = renderer.CreateFont(&style, "DejaVuArabic");
        uint16_t text[] = {'W', ' ', 'W', 'W'};
        struct Case {
            int32_t x, y;
        };
        const Case cases[] = {
            {INT32_MAX - 5, 0}, {0, INT32_MAX - 5}, {INT32_MIN, 0}, {0, INT32_MIN}, {INT32_MAX, INT32_MAX},
        };
        for (const Case& c : cases) {
            renderer.DrawUnicodeText(&gc, font, c.x, c.y, text, 0, 4);
            const int32_t xs[] = {c.x};
            const int32_t ys[] = {c.y};
            PAL_DC_TEXTALIGN align{xs, 1, ys, 1, nullptr, 0};
            renderer.DrawUnicodeTextEx(&gc, font, nullptr, text, 0, 4, nullptr, &align);
            EXPECT_EQ(FirstInk(pixels), -1) << c.x << "," << c.y;
        }
        const int32_t xs[] = {INT32_MIN, INT32_MAX};
        const int32_t ys[] = {0};
        PAL_DC_TEXTALIGN spread{xs, 2, ys, 1, nullptr, 0};
        tq_tagSIZE size{};
        renderer.MeasureUnicodeTextEx(font, text, 0, 4, &size, &spread);
        EXPECT_EQ(size.cx, INT32_MAX) << "a width beyond 32 bits is the largest";
        renderer.SetLetterSpace(INT32_MAX);
        renderer.MeasureUnicodeText(font, text, 0, 4, &size);
        EXPECT_EQ(size.cx, INT32_MAX) << "letter spacing beyond 32 bits";
        renderer.DrawUnicodeText(&gc, font, 0, 0, text, 0, 4);
        renderer.SetLetterSpace(INT32_MIN);
        renderer.MeasureUnicodeText(font, text, 0, 4, &size);
        EXPECT_EQ(size.cx, INT32_MIN);
        renderer.SetLetterSpace(0);
        renderer.DestroyFont(font);
    });
}

TEST_F(TextRendering, WordAndSpareSpacing)
{
    WithRenderer([](eveTextRenderer& renderer, eveGraphicContext& gc, std::vector<uint16_t>& pixels) {
        PAL_FONT_STYLE style = Style(16);
        void* font = renderer.CreateFont(&style, "DejaVuArabic");
        uint16_t text[] = {' ', ' ', ' ', 'I'};
        renderer.DrawUnicodeText(&gc, font, 0, 0, text, 3, 1);
        const int alone = FirstInk(pixels);
        ASSERT_GE(alone, 0);
        tq_tagSIZE space{};
        renderer.MeasureUnicodeText(font, text, 0, 1, &space);
        std::fill(pixels.begin(), pixels.end(), 0xFFFF);
        renderer.SetWordSpace(2);
        renderer.SetSpareWordSpace(2);
        renderer.DrawUnicodeText(&gc, font, 0, 0, text, 0, 4);
        EXPECT_EQ(FirstInk(pixels), alone + 3 * space.cx + 3 + 3 + 2);
        EXPECT_EQ(renderer.SpareWordSpace(), 0);
        tq_tagSIZE measured{};
        renderer.MeasureUnicodeText(font, text, 0, 3, &measured);
        EXPECT_EQ(measured.cx, 3 * space.cx) << "word spacing is not measured";
        renderer.SetLetterSpace(5);
        renderer.MeasureUnicodeText(font, text, 0, 3, &measured);
        EXPECT_EQ(measured.cx, 3 * space.cx + 15);
        renderer.SetLetterSpace(0);
        renderer.SetWordSpace(0);
        renderer.DestroyFont(font);
    });
}

TEST_F(TextRendering, TheShellsFontPathsAreTheRenderers)
{
    WithRenderer([](eveTextRenderer& renderer, eveGraphicContext&, std::vector<uint16_t>&) {
        ASSERT_NE(renderer.GetDefaultFontPath(), nullptr);
        EXPECT_STREQ(pl_IShell_GetDefaultFontPathString(), renderer.GetDefaultFontPath());
        std::vector<std::vector<char>> buffers(10, std::vector<char>(1025, '\0'));
        char* own[10];
        for (size_t i = 0; i < buffers.size(); ++i) {
            own[i] = buffers[i].data();
        }
        int32_t owned = 10;
        ASSERT_EQ(renderer.GetFontPath(&owned, own), 1);
        int32_t count = 10;
        const char* paths[10] = {};
        ASSERT_EQ(pl_IShell_GetFontPathRef(&count, paths), 1);
        ASSERT_EQ(count, owned);
        for (int32_t i = 0; i < count; ++i) {
            EXPECT_STREQ(paths[i], own[i]);
        }
    });
    EXPECT_STREQ(pl_IShell_GetDefaultFontPathString(), "") << "the renderer gone, its paths go with it";
}

TEST_F(TextRendering, PoolDrawsWhatTheFontLacks)
{
    WithRenderer([](eveTextRenderer& renderer, eveGraphicContext& gc, std::vector<uint16_t>& pixels) {
        EXPECT_EQ(renderer.SetSysCurrentFont("fontresource/DejaVuSans.ttf"), 1);
        EXPECT_STREQ(renderer.GetSysCurrentFontFaceName(), "DejaVuSans");
        EXPECT_STREQ(renderer.GetDefaultFontPath(), "fontresource/hohanguel.ttf");
        PAL_FONT_STYLE style = Style(30);  // above the sizes whose images are kept at four bits
        void* latin = renderer.CreateFont(&style, "DejaVuArabic");
        ASSERT_NE(latin, nullptr);
        EXPECT_EQ(renderer.PoolCount(), 2) << "the default family joins once the current font is set";
        void* korean = renderer.CreateFont(&style, "hohanguel");
        uint16_t han[] = {0xD55C};
        tq_tagSIZE fromPool{}, own{};
        renderer.MeasureUnicodeText(latin, han, 0, 1, &fromPool);
        renderer.MeasureUnicodeText(korean, han, 0, 1, &own);
        EXPECT_GT(own.cx, 0);
        EXPECT_EQ(fromPool.cx, own.cx);
        renderer.DrawUnicodeText(&gc, latin, 0, 0, han, 0, 1);
        const std::vector<uint16_t> pooled = pixels;
        std::fill(pixels.begin(), pixels.end(), 0xFFFF);
        renderer.DrawUnicodeText(&gc, korean, 0, 0, han, 0, 1);
        EXPECT_EQ(pooled, pixels) << "the pool font at the requested size";
        uint16_t missing[] = {0x0378, 'I'};  // unassigned
        std::fill(pixels.begin(), pixels.end(), 0xFFFF);
        renderer.DrawUnicodeText(&gc, latin, 0, 0, missing, 0, 2);
        const int after = FirstInk(pixels);
        std::fill(pixels.begin(), pixels.end(), 0xFFFF);
        renderer.DrawUnicodeText(&gc, latin, 0, 0, missing, 1, 1);
        EXPECT_EQ(after, FirstInk(pixels)) << "a character nobody has does not move the pen";
        renderer.DestroyFont(latin);
        renderer.DestroyFont(korean);
    });
}

TEST_F(TextRendering, FontHandles)
{
    WithRenderer([](eveTextRenderer& renderer, eveGraphicContext&, std::vector<uint16_t>&) {
        EXPECT_EQ(renderer.CreateFont(nullptr, "hohanguel"), nullptr);
        PAL_FONT_STYLE style = Style(10, 7);
        void* font = renderer.CreateFont(&style, "no such family");
        ASSERT_NE(font, nullptr);
        auto* record = static_cast<ST_FONT_STRUCT*>(font);
        EXPECT_EQ(record->syntheticStyle, kEveStyleBold) << "the family has only a regular face";
        EXPECT_EQ(record->descent, 1);
        EXPECT_EQ(renderer.GetFontAscent(font), 8);
        EXPECT_EQ(renderer.GetFontHeight(font), 10);
        EXPECT_EQ(renderer.GetFontDescent(font), 2);
        EXPECT_EQ(record->descent, 2);
        PAL_FONT_STYLE got{};
        renderer.GetFontStyle(font, &got);
        EXPECT_EQ(got.weight, static_cast<uint32_t>(record->unitsPerEm / 48));
        EXPECT_EQ(got.flags2[0], 1);
        EXPECT_EQ(renderer.SetFontStyle(font, 0, 0), 1);
        EXPECT_EQ(renderer.SetFontStyle(font, 2, 1), 1);
        EXPECT_EQ(record->syntheticStyle, 0) << "property 2 after 0 leaves no synthetic bold";
        renderer.GetFontStyle(font, &got);
        EXPECT_EQ(got.flags[1], 1);
        EXPECT_EQ(got.flags[0], 0);
        EXPECT_EQ(renderer.SetFontStyle(nullptr, 0, 0), 0);
        EXPECT_EQ(renderer.SetFontStyle(font, 4, 90), 1);
        EXPECT_EQ(record->matrix[0], 0);
        EXPECT_EQ(record->matrix[1], -65536);
        TQMATRIX half{{0.5f, 2.75f, -1.5f, 1.0f, 3.0f, 0.25f}};
        renderer.SetFontMatrix(font, &half);
        EXPECT_EQ(record->matrix[1], 2 * 65536 + 49152);
        TQMATRIX back{};
        renderer.GetFontMatrix(font, &back);
        EXPECT_EQ(back.m[0], 0.0f) << "only the integer part comes back";
        EXPECT_EQ(back.m[1], 2.0f);
        EXPECT_EQ(back.m[2], -2.0f) << "the signed upper half";
        EXPECT_EQ(back.m[4], 3.0f);
        EXPECT_EQ(back.m[5], 0.0f);
        const TQMATRIX identity{{1, 0, 0, 1, 0, 0}};
        renderer.SetFontMatrix(font, &identity);
        uint16_t a[] = {'A'};
        tq_tagSIZE size{};
        renderer.MeasureUnicodeText(font, a, 0, 1, &size);
        EXPECT_EQ(renderer.GetFontWidth(font), size.cx);
        record->size = 0;
        renderer.MeasureUnicodeText(font, a, 0, 1, &size);
        EXPECT_EQ(size.cx + size.cy, 0) << "a size below 1 measures nothing";
        record->size = 10;
        renderer.DestroyFont(font);
        renderer.DestroyFont(nullptr);
    });
}

TEST_F(TextRendering, PositionedText)
{
    WithRenderer([](eveTextRenderer& renderer, eveGraphicContext& gc, std::vector<uint16_t>& pixels) {
        PAL_FONT_STYLE style = Style(16);
        void* font = renderer.CreateFont(&style, "DejaVuArabic");
        uint16_t text[] = {'I', 'I', 'I'};
        const int32_t xs[] = {4, 30};
        const int32_t ys[] = {0};
        PAL_DC_TEXTALIGN align{xs, 2, ys, 1, nullptr, 0};
        tq_tagSIZE size{};
        renderer.MeasureUnicodeTextEx(font, text, 0, 3, &size, &align);
        uint16_t one[] = {'I'};
        tq_tagSIZE glyph{};
        renderer.MeasureUnicodeText(font, one, 0, 1, &glyph);
        // x: 4, then 4 (position 0), then 30 (position 1), then 30 + advance.
        EXPECT_EQ(size.cx, 30 + glyph.cx - 4);
        EXPECT_EQ(size.cy, 16);
        EXPECT_EQ(renderer.DrawUnicodeTextEx(&gc, font, nullptr, text, 0, 3, nullptr, &align), 1);
        EXPECT_GE(FirstInk(pixels), 4);
        const int32_t angle[] = {90};
        PAL_DC_TEXTALIGN turned{xs, 2, ys, 1, angle, 1};
        renderer.DrawUnicodeTextEx(&gc, font, nullptr, text, 0, 1, nullptr, &turned);
        const auto* record = static_cast<ST_FONT_STRUCT*>(font);
        EXPECT_EQ(record->matrix[0], 0x10000) << "the font's matrix is back";
        EXPECT_EQ(record->matrix[1], 0);
        PAL_DC_TEXTALIGN none{nullptr, 0, ys, 1, nullptr, 0};
        renderer.MeasureUnicodeTextEx(font, text, 0, 3, &size, &none);
        EXPECT_EQ(size.cx + size.cy, 0);
        renderer.DestroyFont(font);
    });
}

}  // namespace ui_text_renderer

namespace ui_porting_fonts {

TEST(PortingFonts, RelativeSizes)
{
    struct Case {
        int size, step, result;
    };
    for (const Case& c : {Case{20, -1, 15},
                          {16, -1, 15},
                          {16, 1, 16},
                          {15, -1, 11},
                          {12, 1, 16},
                          {13, 0, 13},
                          {11, 1, 12},
                          {11, -1, 11},
                          {5, 1, 12}}) {
        int out = -1;
        EXPECT_EQ(pl_IFont_GetRelativeSize(c.size, c.step, &out), pl::kOk);
        EXPECT_EQ(out, c.result) << c.size << " " << c.step;
    }
    EXPECT_EQ(pl_IFont_GetRelativeSize(12, 1, nullptr), pl::kBadArgument);
}

TEST(PortingFonts, NoRenderer)
{
    PAL_FONT_STYLE style{};
    style.size = 12;
    EXPECT_EQ(pl_IFont_CreateFont(&style), nullptr);
    EXPECT_EQ(pl_IFont_Destroy(nullptr), pl::kFailed);
    EXPECT_EQ(pl_IFont_GetFontStyle(nullptr, &style), 0u);
    EXPECT_EQ(pl_IFont_IsSameStyle(nullptr, &style), 0u);
    int16_t height = 0;
    EXPECT_EQ(pl_IFont_GetHeight(nullptr, &height), pl::kFailed);
}

class PortingFontHandles : public ui_text_renderer::TextRendering {};

TEST_F(PortingFontHandles, HandlesThroughTheRenderer)
{
    WithRenderer([](eveTextRenderer& renderer, eveGraphicContext&, std::vector<uint16_t>&) {
        PAL_FONT_STYLE style{};
        style.size = 14;
        void* font = pl_IFont_CreateFont(&style);
        ASSERT_NE(font, nullptr) << "no face name: the default family";
        EXPECT_EQ(style.faceName, nullptr) << "the caller's record is left as it was";
        int16_t ascent = 0, descent = 0, height = 0, width = 0;
        EXPECT_EQ(pl_IFont_GetAscent(font, &ascent), pl::kOk);
        EXPECT_EQ(pl_IFont_GetDescent(font, &descent), pl::kOk);
        EXPECT_EQ(pl_IFont_GetHeight(font, &height), pl::kOk);
        EXPECT_EQ(pl_IFont_GetWidth(font, &width), pl::kOk);
        EXPECT_EQ(ascent, 12);
        EXPECT_EQ(descent, 2);
        EXPECT_EQ(height, 14);
        EXPECT_EQ(width, renderer.GetFontWidth(font));
        EXPECT_GT(width, 0);
        EXPECT_EQ(pl_IFont_GetAscent(font, nullptr), pl::kBadArgument);
        struct Case {
            const char* what;
            uint32_t size, weight;
            uint8_t italic, underline;
            bool same;
        };
        const Case cases[] = {
            {"the style it was made from", 14, 0, 0, 0, true},
            {"weight 4 is the default 400", 14, 4, 0, 0, true},
            {"another size", 15, 0, 0, 0, false},
            {"bold", 14, 7, 0, 0, false},
            {"italic", 14, 0, 1, 0, false},
            {"underlined", 14, 0, 0, 1, false},
        };
        for (const Case& c : cases) {
            PAL_FONT_STYLE asked{};
            asked.size = c.size;
            asked.weight = c.weight;
            asked.flags2[0] = c.italic;
            asked.flags[0] = c.underline;
            EXPECT_EQ(pl_IFont_IsSameStyle(font, &asked), c.same ? pl::kOk : pl::kFailed) << c.what;
        }
        EXPECT_EQ(pl_IFont_SetFontStyle(font, 1, 1), pl::kOk);
        PAL_FONT_STYLE underlined{};
        underlined.size = 14;
        underlined.flags[0] = 1;
        EXPECT_EQ(pl_IFont_IsSameStyle(font, &underlined), pl::kOk);
        PAL_FONT_STYLE got{};
        EXPECT_EQ(pl_IFont_GetFontStyle(font, &got), pl::kOk);
        EXPECT_EQ(got.flags[0], 1);
        const TQMATRIX doubled{{2, 0, 0, 2, 0, 0}};
        EXPECT_EQ(pl_IFont_SetFontMatrix(font, &doubled), pl::kOk);
        TQMATRIX back{};
        EXPECT_EQ(pl_IFont_GetFontMatrix(font, &back), pl::kOk);
        EXPECT_EQ(back.m[3], 2.0f);
        EXPECT_EQ(pl_IFont_IsSameStyle(font, nullptr), pl::kFailed);
        EXPECT_EQ(pl_IFont_Destroy(font), pl::kOk);
    });
}

}  // namespace ui_porting_fonts
