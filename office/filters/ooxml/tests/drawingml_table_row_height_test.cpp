// Rows grown to their cells' text: one line that fits, text wrapped character by character in
// a column too narrow for any, spacing by percent and points, spans across rows and columns,
// bullets' indents, sizes from the list styles, and the cells that measure nothing (covered,
// past the grid or the last row, without text).
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "fonts/bfont.h"
#include "fonts/font_api.h"
#include "fonts/font_seams.h"
#include "ooxml/drawingml_paragraph_style.h"
#include "ooxml/drawingml_table.h"
#include "ooxml/drawingml_text_body.h"
#include "ooxml_fixture.h"
#include "scratch_folder.h"
#include "table_fixture.h"

namespace {

using table_testing::ReadTable;

constexpr const char* kFaces = "/usr/share/fonts/truetype/liberation2/";

// Twips of EMU, for writing grid widths.
std::string Emu(int twips) { return std::to_string(static_cast<int64_t>(twips) * 635); }

class DrawingmlTableRowHeightTest : public ooxml_testing::OoxmlTest {
protected:
    void SetUp() override
    {
        OoxmlTest::SetUp();
        fonts_testing::SetPlatformFontFiles(
            {std::string(kFaces) + "LiberationSans-Regular.ttf", std::string(kFaces) + "LiberationSans-Bold.ttf"});
        manager = createFontManager();
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override
    {
        EndFontManager(manager);
        fonts_testing::SetPlatformFontFiles({});
        OoxmlTest::TearDown();
    }

    // The heights of a table of `columns` (twips) and rows (twips, and the cells' XML each)
    // after growing, with `listStyle` (a list style's children) as the first list style.
    std::vector<int32_t> Grown(const std::vector<int>& columns, const std::vector<std::pair<int, std::string>>& rows,
                               const std::string& listStyle = "", bool asSecond = false)
    {
        std::string xml = "<a:tblGrid>";
        for (int width : columns) {
            xml += "<a:gridCol w='" + Emu(width) + "'/>";
        }
        xml += "</a:tblGrid>";
        for (const auto& [height, cells] : rows) {
            xml += "<a:tr h='" + Emu(height) + "'>" + cells + "</a:tr>";
        }
        auto table = ReadTable(xml);
        std::unique_ptr<BCOfficeXTextStyle> style;
        if (!listStyle.empty()) {
            style = std::make_unique<BCOfficeXTextStyle>(nullptr);
            ooxml_testing::Into into(style.get());
            EXPECT_EQ(ooxml_testing::ParseInto("<a:lstStyle>" + listStyle + "</a:lstStyle>", &into), 1);
        }
        table->SetTableRowHeightAuto(asSecond ? nullptr : style.get(), asSecond ? style.get() : nullptr, {});
        std::vector<int32_t> heights;
        for (const auto& row : table->rows) {
            heights.push_back(row->height);
        }
        return heights;
    }

    _TqFontManager* manager = nullptr;
};

// A cell of one paragraph of `text` at `size` points in Liberation Sans, with `pPr` and the
// cell's own attributes.
std::string Cell(const std::string& text, int size = 18, const std::string& pPr = "",
                 const std::string& attributes = "", const std::string& tcPr = "")
{
    return "<a:tc " + attributes + "><a:txBody><a:bodyPr/><a:p>" + pPr + "<a:r><a:rPr lang='en-US' sz='" +
           std::to_string(size * 100) + "'><a:latin typeface='Liberation Sans'/></a:rPr><a:t>" + text +
           "</a:t></a:r></a:p></a:txBody>" + tcPr + "</a:tc>";
}

// One line of 18 points counts 360 twips; each character of "MMMM" in a column with no room
// for one ends a line but the last: four lines, 1440.
constexpr int kOneLine = 360;
constexpr int kFourWrapped = 1440;
constexpr int kInsets = 144;  // 72 above and below
constexpr int kNoRoom = 288;  // a column of only the left and right insets

TEST_F(DrawingmlTableRowHeightTest, TheMeasuringFontHasWidths)
{
    BFont font;
    font.setFontCoordinateType(1, 100, 96, 96);
    font.setFontName(reinterpret_cast<const uint16_t*>(u"Liberation Sans"), 15);
    font.setFontInfo(360, 0, 0, 0, 0, -1, 0, 0);
    const int32_t width = font.getBCharWidthExact(BChar(u'M'));
    EXPECT_GT(width, 0);
    EXPECT_LT(4 * width, 14400 - 288) << "the wide column holds MMMM";
}

TEST_F(DrawingmlTableRowHeightTest, OneLineThatFitsKeepsItsRowAndATallerOneGrowsIt)
{
    struct Row {
        int column, height, size;
        const char* pPr;
        int grown;
    };
    const Row rows[] = {
        {14400, 600, 18, "", 600},  // 360 needed, 456 left
        {14400, 300, 18, "", kOneLine + kInsets},
        {14400, 600, 24, "", 624},  // 480 needed
        {14400, 300, 18, "<a:pPr><a:spcBef><a:spcPts val='1000'/></a:spcBef></a:pPr>", kOneLine + 200 + kInsets},
        {14400, 300, 18, "<a:pPr><a:spcBef><a:spcPct val='50000'/></a:spcBef></a:pPr>", kOneLine + 180 + kInsets},
        {14400, 300, 18, "<a:pPr><a:spcAft><a:spcPts val='1000'/></a:spcAft></a:pPr>", kOneLine + kInsets},
        {kNoRoom, 600, 18, "", kFourWrapped + kInsets},
        {kNoRoom, 600, 18, "<a:pPr><a:lnSpc><a:spcPct val='150000'/></a:lnSpc></a:pPr>", 3 * 540 + 360 + kInsets},
        {kNoRoom, 600, 18, "<a:pPr><a:lnSpc><a:spcPts val='1000'/></a:lnSpc></a:pPr>", 3 * 200 + 360 + kInsets},
        {kNoRoom, 600, 18, "<a:pPr><a:spcBef><a:spcPts val='1000'/></a:spcBef></a:pPr>", kFourWrapped + 200 + kInsets},
        {kNoRoom, 3000, 18, "", 3000},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Grown({row.column}, {{row.height, Cell("MMMM", row.size, row.pPr)}}),
                  (std::vector<int32_t>{row.grown}))
            << row.column << " " << row.height << " " << row.pPr;
    }
}

// The width of `character` at `points` in a face of Liberation Sans, in twips, as fontTools
// reads the face's advance.
double JudgedWidth(const char* face, char character, int points)
{
    const std::string out =
        base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " " OOXML_TESTS_DIR "/font_widths_judge.py " +
                                   kFaces + face + " " + character);
    const std::vector<std::string> words = ooxml_testing::Words(out);
    EXPECT_EQ(words.size(), 2u) << out;
    return words.size() == 2 ? std::stod(words[1]) * points * 20 : 0;
}

TEST_F(DrawingmlTableRowHeightTest, LinesBreakWhereTheFacesWidthsSay)
{
    // At 72 points a line counts 1440 twips, two lines 2880 (as LibreOffice lays out a
    // wrapped cell's two lines in two line heights, not three). Columns fall half a character between the breaks, well
    // clear of the engine's rounding to pixels.
    const double m = JudgedWidth("LiberationSans-Regular.ttf", 'M', 72);
    const auto column = [](double textWidth) { return static_cast<int>(textWidth) + kNoRoom; };
    EXPECT_EQ(Grown({column(3.5 * m)}, {{600, Cell("MMMMMM", 72)}}), (std::vector<int32_t>{2880 + kInsets}));
    EXPECT_EQ(Grown({column(6.5 * m)}, {{600, Cell("MMMMMM", 72)}}), (std::vector<int32_t>{1440 + kInsets}))
        << "the last character never breaks: five fit";
    EXPECT_EQ(Grown({column(4.5 * m)}, {{600, Cell("MMMMMM", 72)}}), (std::vector<int32_t>{2880 + kInsets}));
    EXPECT_EQ(Grown({column(1.5 * m)}, {{600, Cell("MMMMMM", 72)}}), (std::vector<int32_t>{5 * 1440 + kInsets}))
        << "five lines";

    // Bold reaches the measuring font: seven b fit where they are regular and not in bold (the
    // engine emboldens the face it has, so its own widths place the column).
    const auto engineWidth = [](uint8_t weight) {
        BFont font;
        font.setFontCoordinateType(1, 100, 96, 96);
        font.setFontName(reinterpret_cast<const uint16_t*>(u"Liberation Sans"), 15);
        font.setFontInfo(1440, weight, 0, 0, 0, -1, 0, 0);
        return font.getBCharWidthExact(BChar(u'b'));
    };
    const int32_t regular = engineWidth(0);
    const int32_t bold = engineWidth(1);
    ASSERT_GT(bold, regular);
    EXPECT_NEAR(regular, JudgedWidth("LiberationSans-Regular.ttf", 'b', 72), 20);
    const int between = column(7 * (regular + bold) / 2.0);
    const auto b = [](const char* weight) {
        return std::string("<a:tc><a:txBody><a:bodyPr/><a:p><a:r><a:rPr sz='7200' ") + weight +
               "><a:latin typeface='Liberation Sans'/></a:rPr><a:t>bbbbbbbb</a:t></a:r></a:p></a:txBody></a:tc>";
    };
    EXPECT_EQ(Grown({between}, {{600, b("")}}), (std::vector<int32_t>{1440 + kInsets}));
    EXPECT_EQ(Grown({between}, {{600, b("b='0'")}}), (std::vector<int32_t>{1440 + kInsets}));
    EXPECT_EQ(Grown({between}, {{600, b("b='1'")}}), (std::vector<int32_t>{2880 + kInsets}));

    // Text past the size the font system is asked for is measured smaller and scaled.
    const double huge = JudgedWidth("LiberationSans-Regular.ttf", 'M', 4000);
    EXPECT_EQ(Grown({column(1.5 * huge)}, {{600, Cell("MMM", 4000)}}), (std::vector<int32_t>{2 * 80000 + kInsets}));
    EXPECT_EQ(Grown({column(2.5 * huge)}, {{600, Cell("MMM", 4000)}}), (std::vector<int32_t>{80000 + kInsets}));
}

TEST_F(DrawingmlTableRowHeightTest, ABulletedParagraphMeasuresAgainstTheWidthLessItsMargin)
{
    const std::string margin = std::to_string(static_cast<int64_t>(14400 - kNoRoom) * 635);
    EXPECT_EQ(Grown({14400}, {{600, Cell("MMMM", 18, "<a:pPr marL='" + margin + "'><a:buChar char='*'/></a:pPr>")}}),
              (std::vector<int32_t>{kFourWrapped + kInsets}));
    EXPECT_EQ(Grown({14400}, {{600, Cell("MMMM", 18, "<a:pPr marL='" + margin + "'><a:buNone/></a:pPr>")}}),
              (std::vector<int32_t>{600}));
    EXPECT_EQ(Grown({14400}, {{600, Cell("MMMM", 18, "<a:pPr marL='" + margin + "'/>")}}), (std::vector<int32_t>{600}));
}

TEST_F(DrawingmlTableRowHeightTest, CellMarginsReplaceTheBodyInsetsWhereGiven)
{
    // Margins of 0 keep the body's insets; a wide left margin leaves no room.
    const std::string wide = "<a:tcPr marL='" + Emu(14400 - 144) + "'/>";
    EXPECT_EQ(Grown({14400}, {{600, Cell("MMMM", 18, "", "", wide)}}), (std::vector<int32_t>{kFourWrapped + kInsets}));
    EXPECT_EQ(Grown({14400}, {{300, Cell("MMMM", 18, "", "", "<a:tcPr marT='" + Emu(10) + "' marB='0'/>")}}),
              (std::vector<int32_t>{kOneLine + 10 + 72}));
}

TEST_F(DrawingmlTableRowHeightTest, SpansMeasureTheirWholeAreaAndGrowTheirLastRow)
{
    const std::string narrow = Cell("MMMM");
    // Down: the cell of two rows of 300 grows the second; its covered cell is passed over.
    EXPECT_EQ(Grown({kNoRoom}, {{300, Cell("MMMM", 18, "", "rowSpan='2'")}, {300, Cell("MMMM", 18, "", "vMerge='1'")}}),
              (std::vector<int32_t>{300, kFourWrapped + kInsets - 300}));
    // Across: two columns together hold the text; the covered narrow cell is passed over,
    // and measured when it is not covered.
    EXPECT_EQ(
        Grown({14400, kNoRoom}, {{600, Cell("MMMM", 18, "", "gridSpan='2'") + Cell("MMMM", 18, "", "hMerge='1'")}}),
        (std::vector<int32_t>{600}));
    EXPECT_EQ(Grown({14400, kNoRoom}, {{600, Cell("MMMM", 18, "", "gridSpan='2'") + narrow}}),
              (std::vector<int32_t>{kFourWrapped + kInsets}));
    EXPECT_EQ(Grown({kNoRoom, 14400}, {{600, Cell("MMMM", 18, "", "gridSpan='2'")}}), (std::vector<int32_t>{600}));
    // Heights raised by an earlier cell count for the later ones.
    EXPECT_EQ(Grown({kNoRoom, kNoRoom}, {{600, narrow + narrow}}), (std::vector<int32_t>{kFourWrapped + kInsets}));
    // One cell spanning the whole grid, every other cell covered: two narrow columns still
    // wrap each character, and only the last row grows.
    EXPECT_EQ(Grown({kNoRoom, kNoRoom}, {{300, Cell("MMMM", 18, "", "gridSpan='2' rowSpan='2'") + "<a:tc hMerge='1'/>"},
                                         {300, "<a:tc gridSpan='2' vMerge='1'/><a:tc hMerge='1' vMerge='1'/>"}}),
              (std::vector<int32_t>{300, kFourWrapped + kInsets - 300}));
}

TEST_F(DrawingmlTableRowHeightTest, SeveralParagraphsCountTheirPercentSpacingOnly)
{
    const auto two = [](const std::string& pPr, const std::string& text) {
        const std::string paragraph = "<a:p>" + pPr +
                                      "<a:r><a:rPr sz='1800'><a:latin typeface='Liberation Sans'/></a:rPr><a:t>" +
                                      text + "</a:t></a:r></a:p>";
        return "<a:tc><a:txBody><a:bodyPr/>" + paragraph + paragraph + "</a:txBody></a:tc>";
    };
    const std::string points = "<a:pPr><a:lnSpc><a:spcPts val='1800'/></a:lnSpc></a:pPr>";
    EXPECT_EQ(Grown({kNoRoom}, {{300, two(points, "MMMMMMMM")}}), (std::vector<int32_t>{300}))
        << "spacing in points estimates 0";
    // 100 % of 18 points: 18 x 100 / 83 = 21 points a line, 420 twips; two paragraphs of a
    // line each need 840 where 456 are left.
    const std::string single = "<a:pPr><a:lnSpc><a:spcPct val='100000'/></a:lnSpc></a:pPr>";
    EXPECT_EQ(Grown({14400}, {{600, two(single, "Hi")}}), (std::vector<int32_t>{600 + 840 - 456}));
    EXPECT_EQ(Grown({14400}, {{600, two("", "Hi")}}), (std::vector<int32_t>{600 + 840 - 456}))
        << "no line spacing given is single spacing";
    // Four lines each, and 50 % before: (21 + 10) x 4 x 20 a paragraph.
    const std::string before =
        "<a:pPr><a:lnSpc><a:spcPct val='100000'/></a:lnSpc><a:spcBef><a:spcPct val='50000'/>"
        "</a:spcBef></a:pPr>";
    EXPECT_EQ(Grown({kNoRoom}, {{600, two(before, "MMMM")}}), (std::vector<int32_t>{600 + 2 * 31 * 4 * 20 - 456}));
}

TEST_F(DrawingmlTableRowHeightTest, EmptyParagraphsAndUnsizedRunsTakeTheirSizeFromTheStyles)
{
    const auto empty = [](const std::string& end) {
        return "<a:tc><a:txBody><a:bodyPr/><a:p>" + end + "</a:p></a:txBody></a:tc>";
    };
    EXPECT_EQ(Grown({14400}, {{600, empty("<a:endParaRPr sz='4000'/>")}}), (std::vector<int32_t>{800 + kInsets}));
    EXPECT_EQ(Grown({14400}, {{300, empty("")}}), (std::vector<int32_t>{kOneLine + kInsets})) << "18 points";
    const std::string unsized =
        "<a:tc><a:txBody><a:bodyPr/><a:p><a:r><a:rPr/><a:t>Hi</a:t></a:r></a:p></a:txBody></a:tc>";
    const std::string level = "<a:lvl1pPr><a:defRPr sz='2400'/></a:lvl1pPr>";
    EXPECT_EQ(Grown({14400}, {{300, unsized}}, level), (std::vector<int32_t>{480 + kInsets}));
    EXPECT_EQ(Grown({14400}, {{300, unsized}}, level, true), (std::vector<int32_t>{480 + kInsets}))
        << "the second list style when there is no first";
    EXPECT_EQ(Grown({14400}, {{300, unsized}}, "<a:defPPr><a:defRPr sz='3000'/></a:defPPr>" + level),
              (std::vector<int32_t>{600 + kInsets}))
        << "the default paragraph's size first";
    EXPECT_EQ(Grown({14400}, {{300, unsized}}), (std::vector<int32_t>{kOneLine + kInsets}));
}

TEST_F(DrawingmlTableRowHeightTest, TheParagraphsSpacingComesFromItselfThenTheListStyles)
{
    const auto paragraph = [](const std::string& xml) {
        auto body = std::make_unique<BCOfficeXShapeText>(nullptr);
        ooxml_testing::Into into(body.get());
        EXPECT_EQ(ooxml_testing::ParseInto("<a:txBody>" + xml + "</a:txBody>", &into), 1);
        return body;
    };
    const auto style = [](const std::string& xml) {
        auto made = std::make_unique<BCOfficeXTextStyle>(nullptr);
        ooxml_testing::Into into(made.get());
        EXPECT_EQ(ooxml_testing::ParseInto("<a:lstStyle>" + xml + "</a:lstStyle>", &into), 1);
        return made;
    };
    auto first = style(
        "<a:lvl2pPr><a:lnSpc><a:spcPct val='90000'/></a:lnSpc><a:defRPr sz='1200'/></a:lvl2pPr>"
        "<a:lvl1pPr><a:defRPr sz='1000'/></a:lvl1pPr>");
    auto second = style(
        "<a:lvl2pPr><a:spcBef><a:spcPts val='600'/></a:spcBef><a:lnSpc><a:spcPct val='80000'/>"
        "</a:lnSpc></a:lvl2pPr><a:lvl1pPr/>");
    auto body = paragraph(
        "<a:p><a:pPr lvl='1'><a:spcAft><a:spcPts val='300'/></a:spcAft></a:pPr></a:p>"
        "<a:p><a:pPr lvl='40'/></a:p><a:p/>");
    ParaInfoToCalcHeight info;
    const BCOfficeXTextRunProp* D =
        BCOfficeXTable::GetParaInfoToCalcHeight(info, *body->paragraphs[0], first.get(), second.get());
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->size, 12) << "the level's defaults";
    EXPECT_EQ(info.defaultSize, 12);
    EXPECT_EQ(info.lineSpacing.kind, 1);
    EXPECT_EQ(info.lineSpacing.value, 90) << "the first list style before the second";
    EXPECT_EQ(info.spaceBefore.value, 6) << "the second where the first gives none";
    EXPECT_EQ(info.spaceAfter.value, 3) << "the paragraph's own";

    D = BCOfficeXTable::GetParaInfoToCalcHeight(info, *body->paragraphs[1], first.get(), second.get());
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->size, 10) << "a level past the nine keeps level 1's defaults";
    EXPECT_EQ(info.defaultSize, 18) << "no style has a size of that level";
    D = BCOfficeXTable::GetParaInfoToCalcHeight(info, *body->paragraphs[2], nullptr, nullptr);
    EXPECT_EQ(D, nullptr);
    EXPECT_EQ(info.defaultSize, 18);
    EXPECT_EQ(info.lineSpacing.kind, 255) << "not given";
}

TEST_F(DrawingmlTableRowHeightTest, CellsWithNothingToMeasureLeaveTheirRows)
{
    const std::string narrow = Cell("MMMM");
    struct Row {
        const char* name;
        std::vector<int> columns;
        std::vector<std::pair<int, std::string>> rows;
        std::vector<int32_t> heights;
    };
    const Row rows[] = {
        {"past the grid", {14400}, {{600, Cell("x") + narrow}}, {600}},
        {"no grid", {}, {{600, narrow}}, {600}},
        {"no text body", {kNoRoom}, {{600, "<a:tc/><a:tc><a:tcPr/></a:tc>"}}, {600}},
        {"a row span past the last row",
         {kNoRoom},
         {{300, Cell("MMMM", 18, "", "rowSpan='3'")}, {300, ""}},
         {300, 300}},
        {"a negative row span", {kNoRoom}, {{300, Cell("MMMM", 18, "", "rowSpan='-2'")}}, {300}},
        {"a huge column span",
         {kNoRoom},
         {{600, Cell("MMMM", 18, "", "gridSpan='2147483647'")}},
         {kFourWrapped + kInsets}},
        {"a huge row span", {kNoRoom}, {{600, Cell("MMMM", 18, "", "rowSpan='2147483647'")}}, {600}},
        {"no rows", {kNoRoom}, {}, {}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Grown(row.columns, row.rows), row.heights) << row.name;
    }
}

TEST_F(DrawingmlTableRowHeightTest, HugeSizesAndLongTextsAreMeasuredWithinBounds)
{
    // Sizes past what the format writes count as its largest, 4000 points; text that large
    // is measured at a smaller size and scaled (in milliseconds, not the seconds the font
    // system takes to draw each glyph that large).
    EXPECT_EQ(Grown({14400}, {{600, Cell("M", 4000)}}), (std::vector<int32_t>{80000 + kInsets}));
    EXPECT_EQ(Grown({14400}, {{600, Cell("M", 4000000)}}), (std::vector<int32_t>{80000 + kInsets}));
    EXPECT_EQ(Grown({kNoRoom}, {{600, Cell(std::string(2000, 'W'), 4000)}}),
              (std::vector<int32_t>{80000 * 2000 + kInsets}));
    EXPECT_EQ(Grown({kNoRoom}, {{600, Cell(std::string(20000, 'M'))}}),
              (std::vector<int32_t>{kOneLine * 20000 + kInsets}));
    EXPECT_EQ(Grown({kNoRoom}, {{600, Cell(std::string(200000, 'M'), 4000)}}), (std::vector<int32_t>{INT32_MAX}))
        << "held to 32 bits";
}

}  // namespace
