// Glyphs of the UI's fonts against freetype-py's rendering of the same face, size, synthetic
// style and matrix (coverage within one level in 16 pixel by pixel, advances equal); the four
// drawn symbols; sizes beyond the character-size request's ten bits; glyphs a face lacks.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "font_fixture.h"
#include "shell_graphics/eveFreeTypePort.h"
#include "shell_graphics/ftGlobalObjectMgr.h"
#include "shell_graphics/ftGlyphLoader.h"

namespace ui_glyph_loading {

namespace fs = std::filesystem;

constexpr const char* kNanum = kNanumFace;
constexpr const char* kDejaVu = kDejaVuFace;

struct GlyphCase {
    const char* family;  // in the font folder
    const char* file;    // the same face for the judge
    int size;
    char32_t code;
    EVE_FONT_STYLE_PRIVATE style;
    int32_t matrix[4];
};

constexpr int32_t kTurn = 46341;  // 0.7071 in 16.16: an eighth of a turn
const GlyphCase kCases[] = {
    {"hohanguel", kNanum, 10, U'A', 0, {0x10000, 0, 0, 0x10000}},
    {"hohanguel", kNanum, 13, U'\uAC00', 0, {0x10000, 0, 0, 0x10000}},
    {"hohanguel", kNanum, 17, U'\uD55C', 0, {0x10000, 0, 0, 0x10000}},
    {"hohanguel", kNanum, 24, U'g', 0, {0x10000, 0, 0, 0x10000}},
    {"hohanguel", kNanum, 48, U'\uAE00', 0, {0x10000, 0, 0, 0x10000}},
    {"DejaVuArabic", kDejaVu, 11, U'W', 0, {0x10000, 0, 0, 0x10000}},
    {"DejaVuArabic", kDejaVu, 31, U'&', 0, {0x10000, 0, 0, 0x10000}},
    {"DejaVuArabic", kDejaVu, 40, U'\u0628', 0, {0x10000, 0, 0, 0x10000}},
    {"DejaVuArabic", kDejaVu, 20, U'R', kEveStyleBold, {0x10000, 0, 0, 0x10000}},
    {"DejaVuArabic", kDejaVu, 20, U'R', kEveStyleItalic, {0x10000, 0, 0, 0x10000}},
    {"hohanguel", kNanum, 22, U'\uD55C', kEveStyleBold | kEveStyleItalic, {0x10000, 0, 0, 0x10000}},
    {"DejaVuArabic", kDejaVu, 26, U'L', 0, {kTurn, -kTurn, kTurn, kTurn}},
    {"hohanguel", kNanum, 26, U'\uAC00', kEveStyleItalic, {0, -0x10000, 0x10000, 0}},
};

// Per case: the advance, then every covered pixel as column, row (from the pen and baseline,
// rows down) and level.
constexpr const char* kGlyphJudge = R"(
import sys, ctypes, freetype
from freetype.raw import FT_Outline_Embolden, FT_Outline_Transform
for line in sys.stdin:
    path, size, code, style, xx, xy, yx, yy = line.split()
    size, code, style = int(size), int(code), int(style)
    face = freetype.Face(path)
    face.set_char_size(size * 64, size * 64, 72, 72)
    face.load_glyph(face.get_char_index(code), freetype.FT_LOAD_TARGET_LIGHT)
    slot = face.glyph._FT_GlyphSlot.contents
    advance = (face.glyph.advance.x + 32) >> 6
    outline = ctypes.byref(slot.outline)
    if style & 1:
        FT_Outline_Embolden(outline, size * 2)
    if style & 2:
        FT_Outline_Transform(outline, ctypes.byref(freetype.FT_Matrix(0x10000, 13932, 0, 0x10000)))
    FT_Outline_Transform(outline, ctypes.byref(freetype.FT_Matrix(int(xx), int(xy), int(yx), int(yy))))
    face.glyph.render(freetype.FT_RENDER_MODE_NORMAL)
    b = face.glyph.bitmap
    cells = [f"{x + face.glyph.bitmap_left},{y - face.glyph.bitmap_top},{b.buffer[y * b.pitch + x]}"
             for y in range(b.rows) for x in range(b.width) if b.buffer[y * b.pitch + x]]
    print(advance, " ".join(cells))
)";

using Coverage = std::map<std::pair<int, int>, int>;

Coverage Parse(std::istream& cells)
{
    Coverage coverage;
    std::string cell;
    while (cells >> cell) {
        int x = 0, y = 0, level = 0;
        if (std::sscanf(cell.c_str(), "%d,%d,%d", &x, &y, &level) == 3) {
            coverage[{x, y}] = level;
        }
    }
    return coverage;
}

Coverage Cells(const ST_FT_GLYPH_IMAGE& image)
{
    Coverage coverage;
    for (int y = 0; y < image.rows; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (const int level = image.pixels[y * image.pitch + x]; level != 0) {
                coverage[{x + image.left, y + image.top}] = level;
            }
        }
    }
    return coverage;
}

// The largest difference of level over both images' pixels.
int LargestDifference(const Coverage& a, const Coverage& b)
{
    int largest = 0;
    auto widen = [&largest](const Coverage& from, const Coverage& other) {
        for (const auto& [at, level] : from) {
            const auto found = other.find(at);
            const int difference = std::abs(level - (found != other.end() ? found->second : 0));
            largest = std::max(largest, difference);
        }
    };
    widen(a, b);
    widen(b, a);
    return largest;
}

class GlyphLoading : public FontDeviceTest {
protected:
    void SetUp() override { InstallDebianFaces(); }
    static ST_FONT_STRUCT Font(ftFontManager& fonts, const char* family, int size, EVE_FONT_STYLE_PRIVATE style)
    {
        ST_FONT_STRUCT font;
        EVE_FONT_STYLE_PRIVATE actual = 0;
        font.face = fonts.CreateFont(family, style, &actual);
        font.syntheticStyle = actual == style ? 0 : style;
        font.size = size;
        return font;
    }
};

TEST_F(GlyphLoading, GlyphsAreFreeTypePysWithinOneLevelInSixteen)
{
    std::ostringstream requests;
    for (const GlyphCase& c : kCases) {
        requests << c.file << " " << c.size << " " << static_cast<uint32_t>(c.code) << " " << int{c.style} << " "
                 << c.matrix[0] << " " << c.matrix[1] << " " << c.matrix[2] << " " << c.matrix[3] << "\n";
    }
    const auto judged =
        vorn::tools::run_command("printf %s " + vorn::tools::shell_quoted(requests.str()) + " | " +
                                 std::string(VORN_SYSTEM_PYTHON) + " -c " + vorn::tools::shell_quoted(kGlyphJudge));
    ASSERT_EQ(judged.exit_code, 0);
    std::istringstream lines(judged.out);
    WithLoader([&](ftFontManager& fonts, ftGlyphLoader& loader) {
        for (const GlyphCase& c : kCases) {
            std::string line;
            ASSERT_TRUE(std::getline(lines, line));
            std::istringstream judge(line);
            int advance = 0;
            judge >> advance;
            const Coverage theirs = Parse(judge);
            ST_FONT_STRUCT font = Font(fonts, c.family, c.size, c.style);
            ASSERT_NE(font.face, nullptr);
            ASSERT_EQ(loader.SelectFont(&font), 1);
            loader.SetTransform(c.matrix);
            const auto code = static_cast<int32_t>(c.code);
            const ST_FT_GLYPH_IMAGE* image = loader.LoadGlyphImage(code, 0);
            ASSERT_NE(image, nullptr) << line;
            char what[80];
            std::snprintf(what, sizeof what, "%s %d U+%04X style %d", c.family, c.size, static_cast<unsigned>(code),
                          c.style);
            EXPECT_FALSE(theirs.empty()) << what;
            EXPECT_LE(LargestDifference(Cells(*image), theirs), 16) << what;
            EXPECT_EQ(image->advance, advance) << what;
            EXPECT_EQ(image->pitch % 8, 0);
            EXPECT_EQ(loader.GetGlyphAdvance(code, 0), advance) << what;
            loader.SelectFont(nullptr);
            fonts.UnrefFace(font.face);
        }
    });
}

TEST_F(GlyphLoading, SizesBeyondTenBitsAreClamped)
{
    WithLoader([](ftFontManager& fonts, ftGlyphLoader& loader) {
        for (auto [asked, used] : {std::pair{1023, 1023}, {1024, 1023}, {1030, 1023}, {5000, 1023}, {64, 64}}) {
            ST_FONT_STRUCT font = Font(fonts, "DejaVuArabic", asked, 0);
            ASSERT_EQ(loader.SelectFont(&font), 1);
            EXPECT_EQ(font.face->face->size->metrics.x_ppem, used) << asked;
            loader.SelectFont(nullptr);
            fonts.UnrefFace(font.face);
        }
        // A glyph at the largest size outgrows the work buffer's first 40,000 bytes.
        ST_FONT_STRUCT font = Font(fonts, "DejaVuArabic", 2000, 0);
        ASSERT_EQ(loader.SelectFont(&font), 1);
        const ST_FT_GLYPH_IMAGE* image = loader.LoadGlyphImage('M', 0);
        ASSERT_NE(image, nullptr);
        EXPECT_GT(image->rows, 600);
        EXPECT_GT(static_cast<long>(image->rows) * image->pitch, 40000L);
        EXPECT_EQ(image->pixels[(image->rows / 2) * image->pitch + 2], 255) << "the stem is drawn";
        loader.SelectFont(nullptr);
        fonts.UnrefFace(font.face);
    });
}

TEST_F(GlyphLoading, MissingGlyphsAndNoSelection)
{
    WithLoader([](ftFontManager& fonts, ftGlyphLoader& loader) {
        EXPECT_EQ(loader.LoadGlyphImage('A', 0), nullptr) << "no font selected";
        EXPECT_EQ(loader.GetGlyphAdvance('A', 0), 0);
        EXPECT_EQ(loader.LoadGlyph(36), ftglyph::kFailure);
        ST_FONT_STRUCT font = Font(fonts, "DejaVuArabic", 16, 0);
        ST_FONT_STRUCT noFace;
        EXPECT_EQ(loader.SelectFont(&noFace), 0);
        ASSERT_EQ(loader.SelectFont(&font), 1);
        EXPECT_EQ(loader.GetGlyphIndex(0xAC00), 0u) << "no Hangul in this face";
        EXPECT_EQ(loader.LoadGlyphImage(0xAC00, 0), nullptr);
        EXPECT_EQ(loader.GetGlyphAdvance(0xAC00, 0), 0);
        EXPECT_EQ(loader.GetGlyphIndex(-5), 0u);
        EXPECT_EQ(loader.LoadGlyph(0xFFFFFF), ftglyph::kFailure);
        const ST_FT_GLYPH_IMAGE* space = loader.LoadGlyphImage(' ', 0);
        ASSERT_NE(space, nullptr);
        EXPECT_EQ(space->width * space->rows, 0);
        EXPECT_GT(space->advance, 0);
        loader.GetGlyphMetrics(loader.GetGlyphIndex('m'));
        EXPECT_EQ(loader.LastAdvance(), loader.GetGlyphAdvance('m', 0)) << "hinted advances are whole pixels";
        EXPECT_EQ(ftGlyphLoader::ConvertFlag(0), FT_LOAD_TARGET_LIGHT);
        EXPECT_EQ(ftGlyphLoader::ConvertFlag(3), FT_LOAD_TARGET_LIGHT);
        loader.SelectFont(nullptr);
        fonts.UnrefFace(font.face);
    });
}

TEST_F(GlyphLoading, TransformSetAndCleared)
{
    WithLoader([](ftFontManager& fonts, ftGlyphLoader& loader) {
        ST_FONT_STRUCT font = Font(fonts, "DejaVuArabic", 20, 0);
        ASSERT_EQ(loader.SelectFont(&font), 1);
        const ST_FT_GLYPH_IMAGE* upright = loader.LoadGlyphImage('I', 0);
        ASSERT_NE(upright, nullptr);
        const int tall = upright->rows;
        const int32_t quarter[4] = {0, -0x10000, 0x10000, 0};
        loader.SetTransform(quarter);
        EXPECT_TRUE(loader.Transformed());
        EXPECT_EQ(font.matrix[1], -0x10000);
        const ST_FT_GLYPH_IMAGE* turned = loader.LoadGlyphImage('I', 0);
        ASSERT_NE(turned, nullptr);
        EXPECT_EQ(turned->width, tall) << "a quarter turn lays the stem down";
        const int32_t identity[4] = {0x10000, 0, 0, 0x10000};
        loader.SetTransform(identity);
        EXPECT_FALSE(loader.Transformed());
        EXPECT_EQ(font.matrix[1], 0);
        EXPECT_EQ(loader.LoadGlyphImage('I', 0)->rows, tall);
        loader.SelectFont(nullptr);
        fonts.UnrefFace(font.face);
    });
}

// The symbols in a 2048-unit em at 2048 pixels keep their numbers times 64.
TEST_F(GlyphLoading, DrawnSymbols)
{
    WithLoader([](ftFontManager& fonts, ftGlyphLoader& loader) {
        ST_FONT_STRUCT font = Font(fonts, "DejaVuArabic", 2048, 0);
        ASSERT_EQ(loader.SelectFont(&font), 1);
        struct Square {
            uint32_t key;
            int f, e;
        };
        for (const Square& s : {Square{9632, 180, 1000}, {9642, 380, 800}, {9726, 280, 900}}) {
            ASSERT_EQ(loader.LoadSpecialSymbolGlyph(s.key), ftglyph::kSuccess) << s.key;
            const FT_Outline& o = loader.OwnSlot().outline;
            ASSERT_EQ(o.n_points, 4);
            ASSERT_EQ(o.n_contours, 1);
            const FT_Vector want[4] = {{s.f * 64, (s.f + 110) * 64},
                                       {s.f * 64, s.e * 64},
                                       {(s.e - 110) * 64, s.e * 64},
                                       {(s.e - 110) * 64, (s.f + 110) * 64}};
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(o.points[i].x, want[i].x) << s.key << " point " << i;
                EXPECT_EQ(o.points[i].y, want[i].y) << s.key << " point " << i;
            }
            EXPECT_EQ(loader.OwnSlot().advance.x, 1071 * 64);
            EXPECT_EQ(loader.OwnSlot().advance.y, 2048 * 64);
        }
        ASSERT_EQ(loader.LoadSpecialSymbolGlyph(9702), ftglyph::kSuccess);
        const FT_Outline& ring = loader.OwnSlot().outline;
        ASSERT_EQ(ring.n_points, 24);
        EXPECT_EQ(ring.contours[0], 11);
        EXPECT_EQ(ring.contours[1], 23);
        // The inner ring is the outer one reversed, two thirds of the way from (535, 647).
        EXPECT_EQ(ring.points[12].x, (2 * (640 - 535) / 3 + 535) * 64);
        EXPECT_EQ(ring.points[12].y, (2 * (395 - 647) / 3 + 647) * 64);
        EXPECT_EQ(ring.tags[12] & 1, 0) << "a control point";
        EXPECT_EQ(ring.points[23].x, (2 * (537 - 535) / 3 + 535) * 64);
        EXPECT_EQ(ring.tags[23] & 1, 1);
        EXPECT_EQ(loader.LoadSpecialSymbolGlyph(9633), ftglyph::kFailure);
        loader.SelectFont(nullptr);

        // At 24 pixels the black square fills its inside, and bold grows it.
        font.size = 24;
        ASSERT_EQ(loader.SelectFont(&font), 1);
        ASSERT_EQ(loader.LoadSpecialSymbolGlyph(9632), ftglyph::kSuccess);
        FT_BBox plain;
        FT_Outline_Get_CBox(&loader.OwnSlot().outline, &plain);
        EXPECT_EQ(plain.xMin, 180 * 24 * 64 / 2048);
        font.syntheticStyle = kEveStyleBold;
        ASSERT_EQ(loader.LoadSpecialSymbolGlyph(9632), ftglyph::kSuccess);
        FT_BBox bold;
        FT_Outline_Get_CBox(&loader.OwnSlot().outline, &bold);
        EXPECT_EQ(bold.xMax - bold.xMin, plain.xMax - plain.xMin + 24 * 2) << "emboldened by size x 2";
        EXPECT_NE(loader.CurrentOutline(), nullptr);
        loader.SelectFont(nullptr);
        fonts.UnrefFace(font.face);
    });
}

TEST_F(GlyphLoading, RefusedBuffersFailCreation)
{
    OnDevice([] {
        ftFontManager fonts;
        ftGlyphLoader loader(&fonts);
        EXPECT_EQ(loader.Create(), ftglyph::kSuccess);
        EXPECT_EQ(loader.Create(), ftglyph::kSuccess) << "made again from nothing";
        loader.Destroy();
        EXPECT_EQ(loader.LoadGlyphImage('A', 0), nullptr) << "destroyed";
        EXPECT_EQ(ftGetGlobalObject(kFtUnhintedGlyphCache), nullptr) << "the loader took its cache back";
        ftReleaseGlobalObjects();
    });
}

}  // namespace ui_glyph_loading
