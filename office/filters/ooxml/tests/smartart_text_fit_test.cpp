// Fitting a diagram node's text: the size its height allows, the shrink to its width by the
// engine's widths of the face the page draws it with (Carlito unless the diagram names another),
// judged by fontTools, and boxes with no room at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts/font_api.h"
#include "fonts/font_seams.h"
#include "ooxml/drawingml_text_body.h"
#include "ooxml/smartart_text_fit.h"
#include "smartart_diagram_builder.h"
#include "../src/smartart_engine.h"
#include "ooxml_fixture.h"
#include "scratch_folder.h"

namespace {

constexpr const char* kCarlito = "/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf";
constexpr const char* kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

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

// A run shrunk to a size between two points is drawn at the smaller: the larger would not
// fit the room it was shrunk for.
TEST(SmartArtTextFitTest, ARunShrunkBetweenTwoPointsTakesTheSmaller)
{
    _tagXTXFONT_INFO info = Info(1300, 4056);
    for (double& margin : info.margin)
        margin = 0.3;
    const auto run = [](int32_t size) { return static_cast<int32_t>(size * 3300LL / 1300); };
    // Room at 1300: 4056 - 780 = 3276, short of 3300; 1300 x 3276 / 3300 = 1290 fits.
    const BCOfficeXDiagramFontInfo fitted = FitDiagramFont(info, run);
    EXPECT_EQ(fitted.points, 64) << "1290 twentieths";
    EXPECT_GT(run(65 * 20), 4056 - 2 * 0.3 * 65 * 20) << "65 points would not fit";
    EXPECT_EQ(FitDiagramFont(Info(1290, 20000), run).points, 65) << "a size that fits is rounded as it is";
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
        fonts_testing::SetPlatformFontFiles({kCarlito, kLiberationSans});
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

// A text node of `paragraphs` lines of `text` in a box `width` x `height`, laid out.
void TextNode(smartart_testing::DiagramBuilder& d, int paragraphs, const char* text)
{
    d.Points("root", 1, smartart_point::kDocument);
    d.Points("node", 1);
    auto body = std::make_unique<BCOfficeXShapeText>(nullptr);
    for (int k = 0; k < paragraphs; ++k) {
        body->paragraphs.push_back(std::make_unique<BCOfficeXTextParagraph>(nullptr));
        auto run = std::make_unique<BCOfficeXTextParagraph::ParagraphTextRun>(body->paragraphs.back().get());
        run->text = BString(text);
        body->paragraphs.back()->runs.push_back(std::move(run));
    }
    d.Text(std::move(body));
    BCOfficeXLayoutNode* root = d.Node("root", smartart_algorithm::kComposite);
    d.Node("node", smartart_algorithm::kText, root);
    root->constraints[0].push_back(d.Constraint(kXConstW, "node", kXConstW));
    root->constraints[0].push_back(d.Constraint(kXConstH, "node", kXConstH));
    ASSERT_EQ(d.root->MakeLayoutUnit(), 1);
}

// A diagram whose page draws its text in Liberation Sans, wider than Carlito, is fitted by
// Liberation Sans: a word Carlito fits at the base size shrinks until its own run fits.
TEST_F(SmartArtFaceTest, TextIsFittedByTheFaceThePageDrawsItWith)
{
    constexpr int32_t kWidth = 4900;
    smartart_testing::DiagramBuilder carlito(kWidth, 20000);
    TextNode(carlito, 1, "Upper");
    smartart_testing::DiagramBuilder liberation(kWidth, 20000);
    liberation.model.textFace = BString("Liberation Sans");
    TextNode(liberation, 1, "Upper");
    EXPECT_EQ(carlito.model.GetPresFrame(1)->fontSize, 65);
    const int32_t size = liberation.model.GetPresFrame(1)->fontSize * 20;
    EXPECT_LT(size, 1300);
    EXPECT_LE(MeasureDiagramText(BString("Liberation Sans"), size, BString("Upper")), kWidth - 2 * 0.56 * size);
    EXPECT_GT(MeasureDiagramText(BString("Liberation Sans"), 1300, BString("Upper")), kWidth - 2 * 0.56 * 1300);
}

TEST_F(SmartArtFaceTest, TwoParagraphsShareTheHeightOfTheirBox)
{
    smartart_testing::DiagramBuilder d(20000, 2000);
    TextNode(d, 2, "ab");
    const BCOfficeXDMPresFrame* frame = d.model.GetPresFrame(1);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->textFlags & BCOfficeXDMPresFrame::kDefaultFont, 0);
    EXPECT_EQ(frame->fontSize, 17) << "349 twentieths: 2000 / (2.12 x 1.35 x 2)";
    EXPECT_EQ(frame->insets[kXMarginTop], static_cast<int32_t>(0.56 * 349));
    EXPECT_EQ(frame->anchor, 3);
    EXPECT_EQ(frame->alignment, 1);
}

TEST_F(SmartArtFaceTest, ABoxOfHeightZeroGetsTheSmallestSize)
{
    smartart_testing::DiagramBuilder d(20000, 0);
    TextNode(d, 1, "Diagram");
    EXPECT_EQ(d.model.GetPresFrame(1)->fontSize, 1);
    smartart_testing::DiagramBuilder narrow(0, 2000);
    TextNode(narrow, 1, "Diagram");
    EXPECT_EQ(narrow.model.GetPresFrame(1)->fontSize, 1);
}

TEST_F(SmartArtFaceTest, AFrameOfManyLinesIsMeasuredOnce)
{
    smartart_testing::DiagramBuilder d(20000, 2000);
    TextNode(d, 100000, "ab");
    const BCOfficeXDMPresFrame* frame = d.model.GetPresFrame(1);
    EXPECT_EQ(frame->fontSize, 1) << "100,000 lines in 2000 twips";
    EXPECT_GT(GetMaxAreaText(*frame, 240), 0);
}

TEST(SmartArtBaseFontTest, FontSizeChainsEndEvenWhenTheyCloseOnThemselves)
{
    smartart_testing::DiagramBuilder d(1000, 1000);
    d.Points("a", 1);
    d.Points("b", 1);
    BCOfficeXDMPresFrame& a = *d.model.GetPresFrame(0);
    BCOfficeXDMPresFrame& b = *d.model.GetPresFrame(1);
    _tagXCONST absolute;
    absolute.type = kXConstPrimFontSz;
    absolute.kind = kXConstAbsolute;
    absolute.value = 24;
    b.AddConst(0, absolute);
    _tagXCONST half = absolute;
    half.kind = kXConstRelative;
    half.value = 0.5;
    half.source = MakeConstSource(1, kXConstPrimFontSz);
    const _tagXCONST* chained = a.AddConst(0, half);
    EXPECT_EQ(OfficeX_GetBaseFontSize(d.model, chained), 240) << "0.5 x 24 points, in twentieths";
    EXPECT_EQ(OfficeX_GetBaseFontSize(d.model, nullptr), 20);
    // b refers back to a: the chain is cut after as many steps as there are frames.
    _tagXCONST* back = b.GetConst(0, kXConstPrimFontSz, false);
    back->kind = kXConstRelative;
    back->value = 2;
    back->source = MakeConstSource(0, kXConstPrimFontSz);
    EXPECT_GT(OfficeX_GetBaseFontSize(d.model, chained), 0);
}

}  // namespace
