// Table styles as read (background, parts, borders, text styles) and the answers a table
// gives for its cells: which part gives the fill, the text colour and each border, by the
// table's flags, the cell's place and whether the style is embedded or listed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ooxml/drawingml_effect.h"
#include "ooxml/drawingml_line.h"
#include "ooxml/drawingml_shape.h"
#include "ooxml/drawingml_table.h"
#include "ooxml/drawingml_table_style.h"
#include "ooxml/theme.h"
#include "ooxml_fixture.h"
#include "table_fixture.h"

namespace {

using ooxml_testing::OoxmlTest;
using ooxml_testing::Utf8;
using table_testing::Hex;
using table_testing::ReadTable;
using table_testing::ReadTableStyles;

using DrawingmlTableStyleTest = OoxmlTest;

std::string Solid(const char* hex) { return std::string("<a:solidFill><a:srgbClr val='") + hex + "'/></a:solidFill>"; }

std::string Part(const char* name, const std::string& inner)
{
    return std::string("<a:") + name + ">" + inner + "</a:" + name + ">";
}

std::string FilledPart(const char* name, const char* hex, const std::string& borders = "")
{
    return Part(name, "<a:tcStyle>" + borders + "<a:fill>" + Solid(hex) + "</a:fill></a:tcStyle>");
}

std::string Border(const char* side, int width)
{
    return std::string("<a:") + side + "><a:ln w='" + std::to_string(width) + "'/></a:" + side + ">";
}

// A listed style of every part: whole table D0D0D0 with all six borders (widths 1 to 6) and
// text 000001, bands B1B1B1 and B2B2B2, first row F0F0F0 with white text and a bottom border
// 66, first and last column F5F5F5 and F7F7F7, last row F8F8F8, the north-east corner a left
// border 99.
const std::string& FullStyle()
{
    static const std::string style =
        "<a:tblStyle styleId='{S}' styleName='Medium'>"
        "<a:tblBg><a:fillRef idx='2'><a:srgbClr val='AAAAAA'/></a:fillRef></a:tblBg>" +
        Part("wholeTbl",
             "<a:tcTxStyle b='on'><a:font><a:latin typeface='Arial'/></a:font><a:srgbClr val='000001'/>"
             "</a:tcTxStyle><a:tcStyle><a:tcBdr>" +
                 Border("left", 1) + Border("top", 2) + Border("right", 3) + Border("bottom", 4) +
                 Border("insideH", 5) + Border("insideV", 6) + "</a:tcBdr><a:fill>" + Solid("D0D0D0") +
                 "</a:fill></a:tcStyle>") +
        FilledPart("band1H", "B1B1B1") + FilledPart("band1V", "B2B2B2") +
        Part("firstRow", "<a:tcTxStyle><a:srgbClr val='FFFFFF'/></a:tcTxStyle><a:tcStyle><a:fill>" + Solid("F0F0F0") +
                             "</a:fill><a:tcBdr>" + Border("bottom", 66) + "</a:tcBdr></a:tcStyle>") +
        FilledPart("firstCol", "F5F5F5") + FilledPart("lastCol", "F7F7F7") + FilledPart("lastRow", "F8F8F8") +
        Part("neCell", "<a:tcStyle><a:tcBdr>" + Border("left", 99) + "</a:tcBdr></a:tcStyle>") + "</a:tblStyle>";
    return style;
}

// A 3 x 3 table with the flags of `flags` (tblPr attributes) and style id `id`.
std::unique_ptr<BCOfficeXTable> Table3x3(const std::string& flags, const std::string& id = "{S}",
                                         const std::string& embedded = "")
{
    std::string xml = "<a:tblPr " + flags + ">" + embedded + "<a:tableStyleId>" + id + "</a:tableStyleId></a:tblPr>" +
                      "<a:tblGrid><a:gridCol w='914400'/><a:gridCol w='914400'/><a:gridCol w='914400'/></a:tblGrid>";
    for (int r = 0; r < 3; ++r) {
        xml += "<a:tr h='370840'><a:tc/><a:tc/><a:tc/></a:tr>";
    }
    return ReadTable(xml);
}

TEST_F(DrawingmlTableStyleTest, AStyleReadsItsBackgroundPartsBordersAndTextStyles)
{
    FennikOfficeXTableStyleList styles = ReadTableStyles(
        "<a:tblStyle styleId='{A}' styleName='First'>"
        "<a:tblBg><a:effect><a:effectLst><a:outerShdw/></a:effectLst></a:effect>"
        "<a:effectRef idx='3'><a:schemeClr val='accent1'/></a:effectRef>"
        "<a:fill>" +
        Solid("123456") + Solid("654321") +
        "</a:fill><a:fillRef idx='1'/><a:other/></a:tblBg>"
        "<a:wholeTbl><a:tcTxStyle i='on'><a:fontRef idx='minor'><a:srgbClr val='00FF00'/></a:fontRef>"
        "<a:font><a:latin typeface='Liberation Sans'/></a:font><a:prstClr val='red'/><a:bogus/></a:tcTxStyle>"
        "<a:tcStyle><a:tcBdr><a:left><a:lnRef idx='2'><a:srgbClr val='0000FF'/></a:lnRef><a:ln w='7'/>"
        "<a:ln w='8'/></a:left><a:diagonal/><a:tl2br/><a:tr2bl/></a:tcBdr>"
        "<a:fillRef idx='9'><a:srgbClr val='ABCDEF'/></a:fillRef><a:cell3D/><a:fill>" +
        Solid("0A0B0C") +
        "</a:fill></a:tcStyle><a:tcStyle/></a:wholeTbl>"
        "<a:seCell/><a:unknown/><a:swCell/><a:nwCell/>"
        "</a:tblStyle><a:tblStyle styleId='{B}'/>");
    ASSERT_EQ(styles.size(), 2u);
    const BCOfficeXTableStyle& style = *styles[0];
    EXPECT_EQ(Utf8(style.styleId), "{A}");
    EXPECT_EQ(Utf8(style.styleName), "First");
    ASSERT_NE(style.bgEffects, nullptr);
    EXPECT_EQ(style.bgEffects->effects.size(), 1u) << "the background's effect list is read";
    EXPECT_EQ(Hex(style.bgFill.get()), "123456") << "the first background fill";
    ASSERT_EQ(style.bgRefs.size(), 2u);
    EXPECT_EQ(style.bgRefs[0]->kind, kSpStyleRefEffect);
    EXPECT_EQ(style.bgRefs[0]->idx, 3);
    EXPECT_EQ(style.bgRefs[1]->kind, kSpStyleRefFill);
    EXPECT_EQ(style.bgRefs[1]->idx, 1);

    ASSERT_EQ(style.cellStyles.size(), 4u) << "an unknown part is skipped";
    EXPECT_EQ(style.cellStyles[1]->type, kCellStyleSeCell);
    EXPECT_EQ(style.cellStyles[2]->type, kCellStyleSwCell);
    EXPECT_EQ(style.cellStyles[3]->type, kCellStyleNwCell);
    const BCOfficeXTableCellStyle& whole = *style.cellStyles[0];
    EXPECT_EQ(whole.type, kCellStyleWholeTbl);
    ASSERT_NE(whole.textStyle, nullptr);
    ASSERT_NE(whole.textStyle->fontRef, nullptr);
    EXPECT_EQ(whole.textStyle->fontRef->kind, kSpStyleRefFont);
    EXPECT_EQ(whole.textStyle->fontRef->fontIndex, "minor");
    EXPECT_EQ(Hex(&whole.textStyle->fontRef->color), "00FF00");
    ASSERT_NE(whole.textStyle->font, nullptr);
    EXPECT_EQ(Utf8(whole.textStyle->font->latin), "Liberation Sans");
    EXPECT_EQ(Hex(whole.textStyle->color.get()), "FF0000");
    ASSERT_NE(whole.cellStyle, nullptr);
    const BCOfficeXCellStyle& cell = *whole.cellStyle;
    EXPECT_EQ(Hex(cell.fill.get()), "0A0B0C");
    ASSERT_NE(cell.fillRef, nullptr);
    EXPECT_EQ(cell.fillRef->kind, kSpStyleRefFill);
    EXPECT_EQ(cell.fillRef->idx, -1) << "a cell style's fill reference keeps no index";
    EXPECT_EQ(Hex(&cell.fillRef->color), "ABCDEF");
    ASSERT_EQ(cell.borders.size(), 3u) << "diagonal is no border";
    EXPECT_EQ(cell.borders[0]->type, kCellBorderLeft);
    EXPECT_EQ(cell.borders[1]->type, kCellBorderTl2br);
    EXPECT_EQ(cell.borders[2]->type, kCellBorderTr2bl);
    ASSERT_NE(cell.borders[0]->line, nullptr);
    EXPECT_EQ(cell.borders[0]->line->width, 7) << "the first line";
    ASSERT_NE(cell.borders[0]->lineRef, nullptr);
    EXPECT_EQ(cell.borders[0]->lineRef->kind, kSpStyleRefLine);
    EXPECT_EQ(cell.borders[0]->lineRef->idx, 2);
    EXPECT_EQ(Hex(&cell.borders[0]->lineRef->color), "0000FF");
    EXPECT_EQ(Utf8(styles[1]->styleId), "{B}");
    EXPECT_TRUE(styles[1]->cellStyles.empty());
}

TEST_F(DrawingmlTableStyleTest, FillTypesFollowTheFlagsAndTheCellsPlace)
{
    struct Row {
        const char* flags;
        int rows, columns;
        std::vector<std::vector<int>> types;
    };
    const Row rows[] = {
        {"firstRow='1' bandRow='1'", 3, 3, {{6, 6, 6}, {1, 1, 1}, {0, 0, 0}}},
        {"bandRow='1'", 3, 3, {{1, 1, 1}, {0, 0, 0}, {1, 1, 1}}},
        {"firstCol='1' bandCol='1'", 3, 3, {{5, 2, 0}, {5, 2, 0}, {5, 2, 0}}},
        {"bandCol='1'", 2, 3, {{2, 0, 2}, {2, 0, 2}}},
        {"firstRow='1' lastRow='1' firstCol='1' lastCol='1'", 3, 3, {{6, 6, 6}, {5, 0, 7}, {8, 8, 8}}},
        {"firstCol='1' lastCol='1' bandRow='1' bandCol='1'", 3, 3, {{5, 1, 7}, {5, 2, 7}, {5, 1, 7}}},
        // One column: the first and last rows try the last column when the first does not
        // apply; the rows between do not.
        {"lastCol='1'", 3, 1, {{7}, {0}, {7}}},
        {"lastRow='1'", 1, 2, {{0, 0}}},
        {"", 2, 2, {{0, 0}, {0, 0}}},
    };
    for (const Row& row : rows) {
        auto table = Table3x3(row.flags);
        for (int r = 0; r < row.rows; ++r) {
            for (int c = 0; c < row.columns; ++c) {
                EXPECT_EQ(table->GetCellStyleTypeForFill(r, c, row.rows, row.columns),
                          row.types[static_cast<size_t>(r)][static_cast<size_t>(c)])
                    << row.flags << " at " << r << ", " << c;
            }
        }
    }
}

TEST_F(DrawingmlTableStyleTest, CellFillsComeFromTheListedStyleOfTheTablesId)
{
    const FennikOfficeXTableStyleList styles = ReadTableStyles(
        "<a:tblStyle styleId='{other}'>" + FilledPart("wholeTbl", "999999") + "</a:tblStyle>" + FullStyle());
    struct Row {
        const char* flags;
        std::vector<const char*> rowFills;  // column 1 of each row
    };
    const Row rows[] = {
        {"firstRow='1' bandRow='1'", {"F0F0F0", "B1B1B1", "D0D0D0"}},
        {"bandRow='1'", {"B1B1B1", "D0D0D0", "B1B1B1"}},
        {"firstRow='1' lastRow='1'", {"F0F0F0", "D0D0D0", "F8F8F8"}},
        {"bandCol='1'", {"D0D0D0", "D0D0D0", "D0D0D0"}},
    };
    for (const Row& row : rows) {
        auto table = Table3x3(row.flags);
        table->tableStyleList = &styles;
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(Hex(table->GetTableCellFillStyle(r, 1, 3, 3)), row.rowFills[static_cast<size_t>(r)])
                << row.flags << " row " << r;
        }
    }
    auto columns = Table3x3("firstCol='1' bandCol='1' lastCol='1'");
    columns->tableStyleList = &styles;
    EXPECT_EQ(Hex(columns->GetTableCellFillStyle(1, 0, 3, 3)), "F5F5F5");
    EXPECT_EQ(Hex(columns->GetTableCellFillStyle(1, 1, 3, 3)), "B2B2B2");
    EXPECT_EQ(Hex(columns->GetTableCellFillStyle(1, 2, 3, 3)), "F7F7F7");
    EXPECT_EQ(Hex(columns->GetTableCellBgFillStyle()), "AAAAAA") << "the background's fill reference colour";

    auto unknown = Table3x3("firstRow='1'", "{nobody}");
    unknown->tableStyleList = &styles;
    EXPECT_EQ(unknown->GetTableCellFillStyle(0, 0, 3, 3), nullptr);
    EXPECT_EQ(unknown->GetTableCellTextFillColor(0, 0, 3, 3), nullptr);
    EXPECT_EQ(unknown->GetTableCellBgFillStyle(), nullptr);
    auto unlisted = Table3x3("firstRow='1'");
    EXPECT_EQ(unlisted->GetTableCellFillStyle(0, 0, 3, 3), nullptr) << "no list handed over";
}

TEST_F(DrawingmlTableStyleTest, APartWithoutAFillFallsBackInAListedStyleButNotInAnEmbeddedOne)
{
    // The first row's part gives text only; banded rows have no part of their own in the
    // second style of the id, which the search reaches when the first has no first row.
    const std::string parts = Part("firstRow", "<a:tcTxStyle><a:srgbClr val='FFFFFF'/></a:tcTxStyle>") +
                              FilledPart("band1V", "B2B2B2") + FilledPart("wholeTbl", "D0D0D0");
    const FennikOfficeXTableStyleList styles =
        ReadTableStyles("<a:tblStyle styleId='{S}'>" + FilledPart("lastRow", "F8F8F8") +
                        "</a:tblStyle><a:tblStyle styleId='{S}'>" + parts + "</a:tblStyle>");
    auto listed = Table3x3("firstRow='1'");
    listed->tableStyleList = &styles;
    EXPECT_EQ(Hex(listed->GetTableCellFillStyle(0, 0, 3, 3)), "D0D0D0") << "the whole table's fill";
    EXPECT_EQ(Hex(listed->GetTableCellTextFillColor(0, 0, 3, 3)), "FFFFFF");
    auto banded = Table3x3("firstRow='1' bandCol='1'");
    banded->tableStyleList = &styles;
    EXPECT_EQ(Hex(banded->GetTableCellFillStyle(0, 0, 3, 3)), "B2B2B2") << "the column band's fill";
    EXPECT_EQ(Hex(banded->GetTableCellFillStyle(0, 1, 3, 3)), "D0D0D0");

    auto embedded = Table3x3("firstRow='1'", "{S}", "<a:tableStyle styleId='{E}'>" + parts + "</a:tableStyle>");
    embedded->tableStyleList = &styles;
    EXPECT_EQ(embedded->GetTableCellFillStyle(0, 0, 3, 3), nullptr) << "embedded: no fallback";
    EXPECT_EQ(Hex(embedded->GetTableCellFillStyle(1, 0, 3, 3)), "D0D0D0");
    EXPECT_EQ(Hex(embedded->GetTableCellTextFillColor(0, 0, 3, 3)), "FFFFFF");
    EXPECT_EQ(embedded->GetTableCellTextFillColor(1, 0, 3, 3), nullptr) << "its whole table has no text style";
    EXPECT_EQ(Hex(embedded->GetTableCellFillStyle(2, 0, 3, 3)), "D0D0D0");
    auto embeddedLastRow = Table3x3("lastRow='1'", "{S}", "<a:tableStyle>" + parts + "</a:tableStyle>");
    embeddedLastRow->tableStyleList = &styles;
    EXPECT_EQ(Hex(embeddedLastRow->GetTableCellFillStyle(2, 0, 3, 3)), "F8F8F8")
        << "a part the embedded style lacks is looked for in the list";
}

TEST_F(DrawingmlTableStyleTest, TextColoursComeFromThePartOrTheFirstBandWithText)
{
    const FennikOfficeXTableStyleList styles = ReadTableStyles(FullStyle());
    auto table = Table3x3("firstRow='1' bandRow='1'");
    table->tableStyleList = &styles;
    EXPECT_EQ(Hex(table->GetTableCellTextFillColor(0, 0, 3, 3)), "FFFFFF");
    EXPECT_EQ(table->GetTableCellTextFillColor(1, 0, 3, 3), nullptr) << "the band has no text style";
    EXPECT_EQ(Hex(table->GetTableCellTextFillColor(2, 0, 3, 3)), "000001");
    EXPECT_EQ(Utf8(table->GetTableCellWholeStyle()->textStyle->font->latin), "Arial");
}

TEST_F(DrawingmlTableStyleTest, BordersComeFromTheEdgePartsTheBandsOrTheWholeTable)
{
    const FennikOfficeXTableStyleList styles = ReadTableStyles(FullStyle());
    struct Row {
        const char* flags;
        int r, c;
        uint8_t border;
        int width;  // of the answer's line; 0 for none
    };
    const Row rows[] = {
        {"", 2, 1, kCellBorderTop, 5},  // insideH
        {"", 0, 1, kCellBorderTop, 2},
        {"", 1, 0, kCellBorderLeft, 1},
        {"", 1, 1, kCellBorderLeft, 6},  // insideV
        {"", 1, 2, kCellBorderRight, 3},
        {"", 1, 1, kCellBorderRight, 6},
        {"", 2, 1, kCellBorderBottom, 4},
        {"", 1, 1, kCellBorderBottom, 5},
        {"", 1, 1, kCellBorderTl2br, 0},
        {"", 1, 1, 0, 0},
        {"", 1, 1, 9, 0},
        {"firstRow='1'", 0, 1, kCellBorderBottom, 66},
        {"firstRow='1'", 0, 1, kCellBorderTop, 2},  // the first row's part has no top: the whole table's
        {"firstRow='1' lastCol='1'", 0, 2, kCellBorderLeft, 99},
        {"lastCol='1'", 0, 2, kCellBorderLeft, 6},  // the last column's part, without a left
        {"firstRow='1' lastCol='1'", 1, 2, kCellBorderLeft, 6},
    };
    for (const Row& row : rows) {
        auto table = Table3x3(row.flags);
        table->tableStyleList = &styles;
        const BCOfficeXCellBorder* border = table->GetCellBorder(row.r, row.c, 3, 3, row.border);
        const int width = border != nullptr && border->line != nullptr ? border->line->width : 0;
        EXPECT_EQ(width, row.width) << row.flags << " at " << row.r << ", " << row.c << " border " << int{row.border};
    }
}

TEST_F(DrawingmlTableStyleTest, TheBorderPartOfEachEdgeAndCorner)
{
    // Corner parts answer only where they have the border asked for.
    const FennikOfficeXTableStyleList styles = ReadTableStyles(
        "<a:tblStyle styleId='{S}'>" + FilledPart("wholeTbl", "D0D0D0") + FilledPart("band1H", "B1B1B1") +
        FilledPart("band1V", "B2B2B2") + FilledPart("firstRow", "F0F0F0") + FilledPart("lastRow", "F8F8F8") +
        FilledPart("firstCol", "F5F5F5") + FilledPart("lastCol", "F7F7F7") +
        FilledPart("nwCell", "A1A1A1", "<a:tcBdr>" + Border("right", 1) + Border("bottom", 1) + "</a:tcBdr>") +
        FilledPart("neCell", "A2A2A2", "<a:tcBdr>" + Border("left", 1) + Border("bottom", 1) + "</a:tcBdr>") +
        FilledPart("seCell", "A3A3A3", "<a:tcBdr>" + Border("left", 1) + Border("top", 1) + "</a:tcBdr>") +
        FilledPart("swCell", "A4A4A4", "<a:tcBdr>" + Border("right", 1) + Border("top", 1) + "</a:tcBdr>") +
        "</a:tblStyle>");
    const char* all = "firstRow='1' lastRow='1' firstCol='1' lastCol='1' bandRow='1' bandCol='1'";
    struct Row {
        const char* flags;
        int r, c;
        uint8_t border;
        const char* part;  // the fill of the part answered
    };
    const Row rows[] = {
        {all, 0, 0, kCellBorderRight, "A1A1A1"},
        {all, 0, 0, kCellBorderBottom, "A1A1A1"},
        {all, 0, 0, kCellBorderLeft, "F5F5F5"},
        {all, 0, 0, kCellBorderTop, "F0F0F0"},
        {all, 0, 2, kCellBorderLeft, "A2A2A2"},
        {all, 0, 2, kCellBorderBottom, "A2A2A2"},
        {all, 0, 2, kCellBorderRight, "F7F7F7"},
        {all, 2, 2, kCellBorderLeft, "A3A3A3"},
        {all, 2, 2, kCellBorderTop, "A3A3A3"},
        {all, 2, 2, kCellBorderBottom, "F8F8F8"},
        {all, 2, 0, kCellBorderRight, "A4A4A4"},
        {all, 2, 0, kCellBorderTop, "A4A4A4"},
        {all, 1, 0, kCellBorderRight, "F5F5F5"},
        {all, 1, 2, kCellBorderLeft, "F7F7F7"},
        {all, 1, 1, kCellBorderLeft, "B2B2B2"},  // with firstCol the odd columns are the band
        {all, 1, 1, kCellBorderTop, "B1B1B1"},
        {"bandRow='1' bandCol='1'", 1, 1, kCellBorderLeft, "none"},
        {"bandRow='1' bandCol='1'", 2, 2, kCellBorderLeft, "B2B2B2"},
        {"bandRow='1' bandCol='1'", 0, 0, kCellBorderLeft, "D0D0D0"},  // an edge without its flag
        {"bandRow='1' bandCol='1'", 1, 1, kCellBorderTop, "none"},
        {"bandRow='1'", 2, 1, kCellBorderTop, "B1B1B1"},
        {"firstRow='1'", 0, 1, kCellBorderBottom, "F0F0F0"},
        {"", 0, 1, kCellBorderBottom, "none"},
    };
    for (const Row& row : rows) {
        auto table = Table3x3(row.flags);
        table->tableStyleList = &styles;
        const BCOfficeXTableCellStyle* part = table->GetTableCellStyleForBorder(row.r, row.c, 3, 3, row.border);
        const std::string fill =
            part != nullptr && part->cellStyle != nullptr ? Hex(part->cellStyle->fill.get()) : std::string("none");
        EXPECT_EQ(fill, row.part) << row.flags << " at " << row.r << ", " << row.c << " border " << int{row.border};
    }
    EXPECT_TRUE(
        BCOfficeXTable::HasBorderType(styles[0]->CellStyleOfType(kCellStyleNwCell)->cellStyle.get(), kCellBorderRight));
    EXPECT_FALSE(
        BCOfficeXTable::HasBorderType(styles[0]->CellStyleOfType(kCellStyleNwCell)->cellStyle.get(), kCellBorderLeft));
    EXPECT_FALSE(BCOfficeXTable::HasBorderType(nullptr, kCellBorderLeft));
}

TEST_F(DrawingmlTableStyleTest, LongListsAndRepeatedPartsAreLookedThroughWithinBounds)
{
    // The style of the id behind 5,000 others is found; of 20 styles of one id only the first
    // 16 are looked through, and a style keeps 16 parts of a type.
    std::string others;
    for (int i = 0; i < 5000; ++i) {
        others +=
            "<a:tblStyle styleId='{" + std::to_string(i) + "}'>" + FilledPart("firstRow", "999999") + "</a:tblStyle>";
    }
    const FennikOfficeXTableStyleList late = ReadTableStyles(others + FullStyle());
    auto table = Table3x3("firstRow='1'");
    table->tableStyleList = &late;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(Hex(table->GetTableCellFillStyle(r, c, 3, 3)), r == 0 ? "F0F0F0" : "D0D0D0");
        }
    }
    std::string same;
    for (int i = 0; i < 19; ++i) {
        same += "<a:tblStyle styleId='{S}'>" + FilledPart("lastRow", "999999") + "</a:tblStyle>";
    }
    const FennikOfficeXTableStyleList repeated = ReadTableStyles(same + FullStyle());
    table->tableStyleList = &repeated;
    EXPECT_EQ(table->GetTableCellFillStyle(0, 0, 3, 3), nullptr) << "the twentieth style of the id is not reached";
    EXPECT_EQ(Hex(Table3x3("lastRow='1'")->GetTableCellFillStyle(2, 0, 3, 3)), "none") << "no list handed over";

    std::string parts;
    for (int i = 0; i < 40; ++i) {
        parts += FilledPart("band1H", i == 0 ? "B1B1B1" : "999999");
    }
    const FennikOfficeXTableStyleList many =
        ReadTableStyles("<a:tblStyle styleId='{S}'>" + parts + FilledPart("wholeTbl", "D0D0D0") + "</a:tblStyle>");
    ASSERT_EQ(many.size(), 1u);
    EXPECT_EQ(many[0]->cellStyles.size(), BCOfficeXTableStyle::kPartsOfAType + 1);
    auto banded = Table3x3("bandRow='1'");
    banded->tableStyleList = &many;
    EXPECT_EQ(Hex(banded->GetTableCellFillStyle(0, 0, 3, 3)), "B1B1B1");
    EXPECT_EQ(Hex(banded->GetTableCellFillStyle(1, 0, 3, 3)), "D0D0D0");
}

TEST_F(DrawingmlTableStyleTest, PlacesOutsideTheTableAskNothingOutOfIt)
{
    const FennikOfficeXTableStyleList styles = ReadTableStyles(FullStyle());
    auto table = Table3x3("firstRow='1' lastRow='1' firstCol='1' lastCol='1' bandRow='1' bandCol='1'");
    table->tableStyleList = &styles;
    for (int r : {-1, 0, 5, INT32_MAX}) {
        for (int c : {-3, 0, 7, INT32_MAX}) {
            for (int n : {0, 1, 3}) {
                table->GetTableCellFillStyle(r, c, n, n);
                table->GetTableCellTextFillColor(r, c, n, n);
                for (uint8_t b = 0; b <= 9; ++b) {
                    table->GetCellBorder(r, c, n, n, b);
                }
            }
        }
    }
}

}  // namespace
