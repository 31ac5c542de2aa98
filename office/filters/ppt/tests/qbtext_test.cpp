#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ppt/qbtext.h"
#include "libreoffice_presentations.h"
#include "python_judge.h"
#include "scratch_folder.h"
#include "slide_model_fixture.h"

namespace {

using ppt_test::Records;
using ppt_test::Text;

std::u16string Str(const BString& s)
{
    std::u16string out;
    for (uint32_t i = 0; i < s.length(); ++i) {
        out.push_back(static_cast<char16_t>(s.at(i).unicode));
    }
    return out;
}

// Roman numerals the plain way, as the judge of the numbering's hundreds, tens and units.
std::u16string Roman(int n)
{
    static const struct {
        int value;
        const char16_t* text;
    } kSteps[] = {{1000, u"M"}, {900, u"CM"}, {500, u"D"}, {400, u"CD"}, {100, u"C"}, {90, u"XC"}, {50, u"L"},
                  {40, u"XL"},  {10, u"X"},   {9, u"IX"},  {5, u"V"},    {4, u"IV"},  {1, u"I"}};
    std::u16string out;
    for (const auto& step : kSteps) {
        for (; n >= step.value; n -= step.value) {
            out += step.text;
        }
    }
    return out;
}

using QbNumberTest = ppt_test::EngineFloorTest;

TEST_F(QbNumberTest, NumberingTexts)
{
    struct Row {
        int type;
        int number;
        std::u16string want;
    };
    const Row rows[] = {
        {4, 28, u"BB. "},       {3, 1987, u"MCMLXXXVII. "},
        {8, 3, u"\u2462 "},     {10, 105, u"\u4E00\u25CB\u4E94. "},
        {1, 7, u"7. "},         {2, 7, u"7) "},
        {5, 1, u"a) "},         {6, 27, u"aa. "},
        {7, 49, u"xlix. "},     {8, 10, u"\u2469 "},
        {8, 11, u"11 "},        {9, 20, u"\u4E8C\u25CB. "},
        {8, 32768, u"\u2460 "}, {12, 5, u" "},
        {4095, 5, u" "},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Str(QbNumber::makeBulletNumber(row.type, row.number)), row.want) << row.type << " " << row.number;
    }
    for (int n = 1; n < 4000; ++n) {
        ASSERT_EQ(Str(QbNumber::makeBulletNumber(3, n)), Roman(n) + u". ") << n;
    }
    const QbNumber number(6, 1, 2, 3, 80, 3);
    EXPECT_EQ(Str(number.text), u"c. ");
    EXPECT_EQ(number.color, QbColor(1, 2, 3));
}

TEST_F(QbNumberTest, HostileNumbersStayShort)
{
    EXPECT_LT(QbNumber::makeBulletNumber(3, INT32_MAX).length(), 64u);
    EXPECT_LT(QbNumber::makeBulletNumber(4, INT32_MAX).length(), 80u);
    EXPECT_EQ(Str(QbNumber::makeBulletNumber(1, -5)), u"1. ");
}

TEST_F(QbNumberTest, LineCopiesAndHyperlinks)
{
    QbTextLine line(3);
    line.lineSpacing = 90;
    line.setBullet(new QbBullet());
    line.hyperlinks.push_back(QbTextHyperlink{BString("http://a"), 1, 2});
    line.hyperlinks.push_back(QbTextHyperlink{BString("http://b"), 5, 1});
    line.wrapped = 1;
    QbTextLine copy;
    line.copyTo(copy);
    line.copyToHyperlink(copy, 1, 3);
    EXPECT_EQ(copy.lineSpacing, 90);
    ASSERT_NE(copy.bullet, nullptr);
    EXPECT_NE(copy.bullet, line.bullet);
    EXPECT_EQ(copy.wrapped, 0);
    ASSERT_EQ(copy.hyperlinks.size(), 1u);
    EXPECT_EQ(copy.hyperlinks[0].first, 0);
    EXPECT_EQ(Str(copy.GetHyperString(0)), u"http://a");
    EXPECT_TRUE(copy.GetHyperString(1).isEmpty());
    const QbTextLine made(2);
    EXPECT_EQ(made.lineSpacing, 29);
    EXPECT_EQ(made.spaceBefore, 14);
    EXPECT_EQ(made.alignment, 1);
    EXPECT_EQ(made.defaultTab, 576);
    EXPECT_EQ(made.length(), 2);
}

class ShapeTextTest : public ppt_test::SlideModelTest {
protected:
    // Lays the shape's text out on a fresh page; the page is the test's.
    KDWPage* Lay(QbShape& shape)
    {
        page = composer.AddPage();
        shape.makeKDWText(shape.shadow != nullptr, composer, page, env);
        return page;
    }
    std::vector<KDWTextLine*> Lines() { return Records<KDWTextLine>(page, kKDWTextLine); }

    KDWComposer composer;
    KDWPage* page = nullptr;
};

TEST_F(ShapeTextTest, SpacingInPointsAndTheFirstLineLosesItsSpaceBefore)
{
    const int32_t att = Att(24);
    QbTextLine* first = Paragraph(u"Hello", att);
    QbTextLine* second = Paragraph(u"World", att);
    first->spaceBefore = 50;
    second->spaceBefore = 50;
    std::unique_ptr<QbShape> shape(TextShape(BPoint(0, 0), 10000, 5000, {first, second}));
    Lay(*shape);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Text(*lines[0]), u"Hello");
    // 100 percent of 24 points is 28 points (x 20 twips); two lines shift by a sixth.
    EXPECT_EQ(lines[0]->y, 560 - 560 / 6);
    // The second keeps its space before: 50 percent of 24 points is 14 points.
    EXPECT_EQ(lines[1]->y, 560 + (28 + 14) * 20 - 560 / 6);
    EXPECT_EQ(lines[0]->x, 0);
}

TEST_F(ShapeTextTest, OneLineShiftsByATwelfth)
{
    const int32_t att = Att(24);
    std::unique_ptr<QbShape> shape(TextShape(BPoint(100, 200), 10000, 5000, {Paragraph(u"Hi", att)}));
    Lay(*shape);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->y, 200 + 560 - 560 / 12);
    EXPECT_EQ(lines[0]->x, 100);
    EXPECT_EQ(lines[0]->width, Width(u"Hi", 24));
    ASSERT_EQ(page->GetDataSize(), 1) << "no tag around a plain line";
}

TEST_F(ShapeTextTest, WordsMoveWholeAndOtherTextBreaksAtTheCharacter)
{
    const int32_t att = Att(20);
    std::unique_ptr<QbShape> words(TextShape(BPoint(0, 0), Width(u"abc ", 20) + 1, 5000, {Paragraph(u"abc def", att)}));
    Lay(*words);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Text(*lines[0]), u"abc ");
    EXPECT_EQ(Text(*lines[1]), u"def");
    EXPECT_GT(lines[1]->y, lines[0]->y);

    const std::u16string wide = u"\u0100\u0101\u0102\u0103";
    const int32_t two = Width(wide.substr(0, 2), 20);
    std::unique_ptr<QbShape> letters(TextShape(BPoint(0, 0), two + two / 4, 5000, {Paragraph(wide, att)}));
    Lay(*letters);
    lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Text(*lines[0]), wide.substr(0, 2));
    EXPECT_EQ(Text(*lines[1]), wide.substr(2));

    std::unique_ptr<QbShape> unwrapped(TextShape(BPoint(0, 0), 10, 5000, {Paragraph(u"abc def", att)}, /*wrap=*/false));
    Lay(*unwrapped);
    EXPECT_EQ(Lines().size(), 1u) << "without word wrap a paragraph stays one line";
}

TEST_F(ShapeTextTest, ALineFeedBreaksWithoutWrap)
{
    const int32_t att = Att(20);
    std::unique_ptr<QbShape> shape(TextShape(BPoint(0, 0), 10000, 5000, {Paragraph(u"ab\vcd", att)}, /*wrap=*/false));
    Lay(*shape);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Text(*lines[0]), u"ab");
    EXPECT_EQ(Text(*lines[1]), u"cd");
}

TEST_F(ShapeTextTest, AnchorsMoveTheLines)
{
    const int32_t att = Att(24);
    struct Row {
        uint16_t anchor;
        int32_t moved;
    };
    // One 28-point line in a box of 1560 twips leaves 1000 free.
    const Row rows[] = {{1, 0}, {3, 1000}, {2, 500}, {5, 500}, {6, 1000}, {8, 1000}, {4, 0}};
    for (const Row& row : rows) {
        std::unique_ptr<QbShape> shape(TextShape(BPoint(0, 0), 10000, 1560, {Paragraph(u"Hi", att)}));
        shape->textBox->anchor = row.anchor;
        Lay(*shape);
        const auto lines = Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]->y, 560 - 560 / 12 + row.moved) << row.anchor;
        const bool centred = row.anchor >= 4 && row.anchor <= 6;
        EXPECT_EQ(lines[0]->x, centred ? (10000 - Width(u"Hi", 24)) / 2 : 0) << row.anchor;
    }
}

TEST_F(ShapeTextTest, AlignmentOffsets)
{
    const int32_t att = Att(20);
    const int32_t w = Width(u"Hi", 20);
    const struct {
        uint16_t alignment;
        int32_t x;
    } rows[] = {{0, 0}, {1, (5000 - w) / 2}, {2, 5000 - w}, {3, 0}, {4, (5000 - w) / 2}};
    for (const auto& row : rows) {
        QbTextLine* p = Paragraph(u"Hi", att);
        p->alignment = row.alignment;
        std::unique_ptr<QbShape> shape(TextShape(BPoint(0, 0), 5000, 2000, {p}));
        Lay(*shape);
        ASSERT_EQ(Lines().size(), 1u);
        EXPECT_EQ(Lines()[0]->x, row.x) << row.alignment;
    }
}

TEST_F(ShapeTextTest, ABulletWithoutAGlyphIsAShape)
{
    const int32_t att = Att(20, QbColor(10, 20, 30));
    QbTextLine* p = Paragraph(u"Item", att);
    p->setBullet(new QbBullet());
    p->bulletPos = 0;
    p->textPos = 0;
    std::unique_ptr<QbShape> shape(TextShape(BPoint(0, 0), 10000, 5000, {p}));
    Lay(*shape);
    const auto shapes = Records<KDWTemplate>(page, kKDWTemplate);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0]->shapeType, 210);
    EXPECT_EQ(shapes[0]->width, 102) << "400 x 0.865 x 0.296";
    auto* bullet = ppt_test::Prop<KDWTmplPropBullet>(shapes[0], 22);
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->color, 0x1E140A) << "the bullet follows the text colour";
    EXPECT_EQ(bullet->bulletKind, 1);
    // Bullet and text positions equal: the text stands one bullet width right of them.
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->x, static_cast<int32_t>(400 * 0.296) + 10);
    // A bulleted paragraph is tagged.
    const auto tags = Records<KDWTag>(page, kKDWTag);
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0]->tagKind, 4u);
    ASSERT_NE(tags[0]->paragraph, nullptr);
    EXPECT_EQ(tags[0]->paragraph->values[0], 24 * 20) << "line spacing of 100 percent of 20 points";
    EXPECT_EQ(tags[1]->tagKind, 5u);
    EXPECT_EQ(tags[1]->x, tags[0]->x);
}

TEST_F(ShapeTextTest, ANumberMovesItsTextButABulletDoesNot)
{
    const int32_t att = Att(20);
    QbTextLine* numbered = Paragraph(u"First", att);
    numbered->setNumber(new QbNumber(1, 0, 0, 0, 100, 1));
    numbered->bulletPos = 0;
    numbered->textPos = 20;
    QbTextLine* bulleted = Paragraph(u"Second", att);
    auto* dash = new QbBullet();
    dash->ch = '-';
    bulleted->setBullet(dash);
    bulleted->bulletPos = 0;
    bulleted->textPos = 20;
    std::unique_ptr<QbShape> shape(TextShape(BPoint(0, 0), 10000, 5000, {numbered, bulleted}));
    Lay(*shape);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(Text(*lines[0]), u"1. ");
    EXPECT_EQ(lines[0]->IsBulletChar(), 1);
    const int32_t numberWidth = Width(u"1. ", 20) + Width(u" ", 20) / 2;
    EXPECT_EQ(lines[0]->width, numberWidth);
    EXPECT_EQ(Text(*lines[1]), u"First");
    EXPECT_EQ(lines[1]->x, numberWidth);
    EXPECT_EQ(Text(*lines[2]), u"-");
    EXPECT_EQ(Text(*lines[3]), u"Second");
    EXPECT_EQ(lines[3]->x, 20);
}

TEST_F(ShapeTextTest, TabsAdvanceToStopsAndSplitTheLine)
{
    const int32_t att = Att(20);
    QbTextLine* p = Paragraph(u"a\tb", att);
    p->defaultTab = 1000;
    std::unique_ptr<QbShape> shape(TextShape(BPoint(0, 0), 10000, 5000, {p}));
    Lay(*shape);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Text(*lines[1]), u"b");
    EXPECT_EQ(lines[1]->x, 1000);

    QbTextLine* stopped = Paragraph(u"a\tb", att);
    std::unique_ptr<QbShape> withStops(TextShape(BPoint(0, 0), 10000, 5000, {stopped}));
    withStops->textBox->tabCount = 1;
    withStops->textBox->tabs = new QbTab[1]{QbTab{2500, 0}};
    Lay(*withStops);
    lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]->x, 2500);
}

TEST_F(ShapeTextTest, VerticalDigitsStandTogetherWithFlagTwo)
{
    const int32_t att = Att(20);
    for (uint8_t flag : {uint8_t{2}, uint8_t{0}}) {
        std::unique_ptr<QbShape> shape(TextShape(BPoint(0, 0), 2000, 5000, {Paragraph(u"12", att)}, false));
        shape->textBox->vertical = 1;
        shape->textLineFlag = flag;
        Lay(*shape);
        const auto lines = Lines();
        if (flag == 2) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(Text(*lines[0]), u"12");
            EXPECT_EQ(lines[0]->width, 2 * Width(u"2", 20));
            EXPECT_EQ(lines[0]->rotation, 0);
        } else {
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0]->rotation, 90);
            EXPECT_EQ(lines[1]->rotation, 90);
        }
    }
}

TEST_F(ShapeTextTest, HyperlinksAndFontsReachTheViewerDocument)
{
    const int32_t plain = Att(20);
    const int32_t red = Att(20, QbColor(255, 0, 0));
    QbTextLine* p = Paragraph(u"ab", plain);
    p->text(1).attIndex = red;
    p->hyperlinks.push_back(QbTextHyperlink{BString("http://x.example/"), 1, 1});
    std::unique_ptr<QbShape> shape(TextShape(BPoint(0, 0), 10000, 5000, {p}));
    Lay(*shape);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0]->runs.count(), 2u);
    EXPECT_EQ(lines[0]->runs[0]->linkId, -1);
    EXPECT_EQ(lines[0]->runs[1]->linkId, 0);
    KDWFont* font = composer.doc.GetKDWFont(static_cast<uint32_t>(lines[0]->runs[1]->fontId));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->color, 0x0000FF);
    EXPECT_EQ(font->size, 400);
    EXPECT_EQ(composer.doc.GetHyperLinkSize(), 1);
}

TEST_F(ShapeTextTest, ShadowColoursFollowTheFillBehindTheText)
{
    struct Row {
        bool shapeFill;
        uint32_t fill;
        QbColor text;
        int32_t want;
    };
    const Row rows[] = {
        {true, 0xF8F8F8, QbColor(0, 0, 0), 0xC0C0C0}, {true, 0x404040, QbColor(0, 0, 0), 0xFFFFFF},
        {true, 0x404040, QbColor(1, 0, 0), 0},        {true, 0x000000, QbColor(255, 255, 255), 0x808080},
        {true, 0x000000, QbColor(1, 2, 3), 0xFFFFFF}, {false, 0, QbColor(0, 0, 0), 0xC0C0C0},
    };
    for (const Row& row : rows) {
        const int32_t att = Att(20, row.text);
        atts.Get(att).shadow = 1;
        std::unique_ptr<QbShape> shape(TextShape(BPoint(0, 0), 10000, 5000, {Paragraph(u"S", att)}));
        if (row.shapeFill) {
            shape->setFillStyle(385, row.fill);
        }
        Lay(*shape);
        EXPECT_EQ(atts.Get(att).shadowColor, row.want) << std::hex << row.fill;
    }
}

}  // namespace
TEST_F(ShapeTextTest, ALineStandsOnItsExtentsInTwips)
{
    // A 44-point line in a box at the top: its y by the layout's rows, its descent and ascent
    // words in twips like its height, so that the painter stands the glyphs a descent above y.
    const int32_t att = Att(44);
    std::unique_ptr<QbShape> shape(TextShape(BPoint(0, 0), 10000, 5000, {Paragraph(u"Item", att)}));
    Lay(*shape);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    const int32_t spacing = 44 * 100 / 83 * 20;
    EXPECT_EQ(lines[0]->y, spacing - spacing / 12);
    EXPECT_EQ(lines[0]->height, 880);
    const int32_t descent = lines[0]->descent;
    const int32_t ascent = lines[0]->descent2;
    EXPECT_GT(descent, 880 / 10) << "a face's descent is a fifth of its size or so";
    EXPECT_LT(descent, 880 / 3);
    EXPECT_GT(ascent + descent, 880 * 9 / 10);
    EXPECT_LT(ascent + descent, 880 * 14 / 10);
}

// Where each word of LibreOffice's presentations stands on the viewer's slide against its
// place on LibreOffice's PDF page (tests/text_place_judge.py).
TEST(LibreOfficeTextPlaces, EachWordStandsWhereLibreOfficeStandsIt)
{
    // Slides the judge is known to fail on, as "NAME:N", each with what is wrong.
    const std::vector<std::string> known = {
        // An ellipse's text laid out over its whole box (17.5 points above LibreOffice's, and
        // unbroken): LibreOffice lays it inside the ellipse's inner text rectangle.
        "shapes:2",
    };
    const base_testing::ScratchFolder scratch;
    const std::string line = ppt_test::JudgeLine(
        "text_place_judge.py", {ppt_test::LibreOfficePresentations(), VANTOR_RENDER, scratch.path()}, known);
    const auto outcome = base_testing::RunPythonJudge(line);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
}
