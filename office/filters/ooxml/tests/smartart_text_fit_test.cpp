// Fitting a diagram node's text: the size its height allows, the shrink to its width by the
// engine's widths of Carlito (the face the viewer page draws the theme's body text with),
// judged by fontTools, and boxes with no room at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts/font_api.h"
#include "fonts/font_seams.h"
#include "ooxml/smartart_text_fit.h"
#include "ooxml_fixture.h"
#include "scratch_folder.h"

namespace {

constexpr const char* kCarlito = "/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf";

TEST(SmartArtTextFitTest, TheHeightSharesItselfAmongTheParagraphs)
{
    struct Row {
        int32_t height;
        double top, bottom;
        int32_t paragraphs, base, expected;
    };
    const Row rows[] = {
        {2000, 0.56, 0.56, 2, 1300, 349},
        {2000, 0.56, 0.56, 1, 1300, 698},
        {20000, 0.56, 0.56, 1, 1300, 1300},  // the base size is the most
        {2000, 0, 0, 1, 1300, 1300},
        {0, 0.56, 0.56, 2, 1300, kXDiagramMinFontSize},  // no room: the smallest size
        {-500, 0.56, 0.56, 2, 1300, kXDiagramMinFontSize},
        {2000, 0.56, 0.56, 0, 1300, 698},
        {2000, -1, 0, 1, 1300, 1300},  // a sum of 0 divides nothing
    };
    for (const Row& row : rows)
        EXPECT_EQ(DiagramFontSizeForHeight(row.height, row.top, row.bottom, row.paragraphs, row.base), row.expected)
            << row.height << " " << row.paragraphs;
}

_tagXTXFONT_INFO Info(int32_t size, int32_t width)
{
    _tagXTXFONT_INFO info;
    info.fontSize = size;
    info.width = width;
    return info;
}

TEST(SmartArtTextFitTest, AWideRunShrinksProportionallyThenToTheLargestSizeThatFits)
{
    int calls = 0;
    const auto fiveEms = [&calls](int32_t size) {
        ++calls;
        return 5 * size;
    };
    // Room at 1300: 10000 - 2 x 0.56 x 1300; the run fits and keeps the size.
    BCOfficeXDiagramFontInfo fits = FitDiagramFont(Info(1300, 10000), fiveEms);
    EXPECT_EQ(fits.points, 65);
    EXPECT_EQ(fits.insets[kXMarginLeft], 728);
    EXPECT_EQ(fits.insets[kXMarginBottom], 728);
    // 3000 wide: 1300 x 1544 / 6500 = 308, which fits; it grows in points while 5 s <= 3000 - 1.12 s.
    BCOfficeXDiagramFontInfo shrunk = FitDiagramFont(Info(1300, 3000), fiveEms);
    EXPECT_EQ(shrunk.points, 24);  // 488 twentieths
    EXPECT_EQ(shrunk.insets[kXMarginRight], 273);

    _tagXTXFONT_INFO absolute = Info(1300, 3000);
    absolute.marginKind[kXMarginLeft] = absolute.marginKind[kXMarginRight] = 5;
    absolute.margin[kXMarginLeft] = absolute.margin[kXMarginRight] = 100;
    EXPECT_EQ(FitDiagramFont(absolute, fiveEms).points, 28) << "5 s <= 2800";
    EXPECT_EQ(FitDiagramFont(absolute, fiveEms).insets[kXMarginLeft], 100);
    EXPECT_EQ(FitDiagramFont(Info(1300, 3000), [](int32_t) { return 0; }).points, 65) << "no text";
}

TEST(SmartArtTextFitTest, ABoxWithNoRoomStopsAtTheSmallestSize)
{
    for (int32_t width : {0, -100, 1, INT32_MIN}) {
        int calls = 0;
        const BCOfficeXDiagramFontInfo info = FitDiagramFont(Info(1300, width), [&calls](int32_t size) {
            ++calls;
            return size > 0 ? 5 * size : 1;
        });
        EXPECT_EQ(info.points, 1) << width;
        EXPECT_LT(calls, 100) << width;
    }
    EXPECT_EQ(FitDiagramFont(Info(0, 1000), [](int32_t s) { return s; }).points, 1);
    EXPECT_EQ(FitDiagramFont(Info(INT32_MAX, INT32_MAX), [](int32_t s) { return s; }).points, 800);
}

class SmartArtFaceTest : public ooxml_testing::OoxmlTest {
protected:
    void SetUp() override
    {
        OoxmlTest::SetUp();
        fonts_testing::SetPlatformFontFiles({kCarlito});
        manager = createFontManager();
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override
    {
        EndFontManager(manager);
        fonts_testing::SetPlatformFontFiles({});
        OoxmlTest::TearDown();
    }

    // The text's width at `points` as fontTools reads Carlito's advances, in twips.
    static double JudgedWidth(const std::string& text, int points)
    {
        const std::string out =
            base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " " OOXML_TESTS_DIR "/font_widths_judge.py " +
                                       kCarlito + " '" + text + "'");
        const std::vector<std::string> words = ooxml_testing::Words(out);
        double em = 0;
        for (size_t k = 1; k < words.size(); k += 2)
            em += std::stod(words[k]);
        return em * points * 20;
    }

    _TqFontManager* manager = nullptr;
};

TEST_F(SmartArtFaceTest, TextIsMeasuredAndFittedWithTheViewersFace)
{
    const BString face("Carlito");
    const BString text("Diagram");
    const int32_t measured = MeasureDiagramText(face, 18 * 20, text);
    EXPECT_NEAR(measured, JudgedWidth("Diagram", 18), 7 * 15) << "within a pixel a character";

    // A box a little narrower than the run at 18 points: the fitted size is the largest whole
    // point size whose run fits the room.
    _tagXTXFONT_INFO info = Info(18 * 20, measured);
    const auto widest = [&](int32_t size) { return MeasureDiagramText(face, size, text); };
    const BCOfficeXDiagramFontInfo fitted = FitDiagramFont(info, widest);
    const int32_t size = fitted.points * 20;
    ASSERT_LT(size, 18 * 20);
    EXPECT_LE(widest(size), measured - 2 * 0.56 * size);
    EXPECT_GT(widest(size + 20), measured - 2 * 0.56 * (size + 20));
}

}  // namespace
