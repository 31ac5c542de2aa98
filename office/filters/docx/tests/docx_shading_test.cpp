// A w:shd into a paragraph's border record (pattern and colours per value) and into a
// cell's fill.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "docx/docx_conv.h"
#include "docx/docx_util.h"
#include "base_fixture.h"
#include "wordproc/tables/table.h"

namespace docx_testing {
namespace {

class DocxShading : public base_testing::EngineBase {};

CDocxShd Shading(const char* val, const char* color, const char* fill)
{
    CDocxShd shd;
    DocxCopyText(shd.val, val);
    DocxCopyText(shd.color, color);
    DocxCopyText(shd.fill, fill);
    shd.hasVal = val[0] != 0;
    shd.hasColor = color[0] != 0;
    shd.hasFill = fill[0] != 0;
    return shd;
}

TEST_F(DocxShading, AParagraphsShadingGivesItsPatternAndColours)
{
    constexpr int kNone = 0xFFFF;
    struct Row {
        const char *val, *color, *fill;
        int pattern, fore, back;
    } rows[] = {
        {"solid", "auto", "", 255, 0, -1},
        {"solid", "FF0000", "00FF00", 255, 0x0000FF, -1},
        {"solid", "", "00FF00", 255, 0x00FF00, -1},  // without a colour, the fill
        {"solid", "", "auto", 255, 0, -1},
        {"solid", "", "", 255, 0, -1},
        {"clear", "auto", "auto", 255, -1, -1},
        {"clear", "auto", "FFFF00", 255, 0x00FFFF, -1},
        {"clear", "0000FF", "", 255, -1, 0xFF0000},
        {"pct25", "auto", "", kNone, 0xBFBFBF, 0xFFFFFF},
        {"pct50", "auto", "auto", kNone, 0x808080, 0xFFFFFF},
        {"pct12", "auto", "", kNone, 0xDFDFDF, 0xFFFFFF},
        {"pct50", "0000FF", "", 7, 0xFF0000, 0xFFFFFF},
        {"pct37", "000000", "FFFFFF", 6, 0, 0xFFFFFF},
        {"pct90", "000000", "", 29, 0, 0xFFFFFF},
        {"diagStripe", "FF0000", "0000FF", 40, 0x0000FF, 0xFF0000},
        {"thinDiagCross", "auto", "", 21, 0, 0xFFFFFF},
        // "nil" is no shading; a value without a pattern shows the fill, as "clear" does, never
        // a solid black fore colour over the text.
        {"nil", "auto", "FFFF00", 255, -1, -1},
        {"nil", "FF0000", "", 255, -1, -1},
        {"", "auto", "FFFF00", 255, 0x00FFFF, -1},
        {"horzStripes", "auto", "FFFF00", 255, 0x00FFFF, -1},
        {"horzStripes", "auto", "", 255, -1, -1},
        {"pct33", "000000", "", 255, -1, 0},
    };
    CDocxConv conv(nullptr, nullptr, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.val) + " " + row.color + " " + row.fill);
        const CDocxShd shd = Shading(row.val, row.color, row.fill);
        tagPARABORDER border{};
        border.shadePattern = 255;
        conv.getShadingPattern(&shd, border);
        EXPECT_EQ(border.shadePattern, row.pattern);
        EXPECT_EQ(border.shadeForeColor, row.fore);
        EXPECT_EQ(border.shadeBackColor, row.back);
    }
    // In a table cell the cell's shading shows: the paragraph takes none.
    conv.inCell = true;
    const CDocxShd shd = Shading("pct50", "0000FF", "");
    tagPARABORDER border{};
    conv.getShadingPattern(&shd, border);
    EXPECT_EQ(border.shadePattern, 255);
    EXPECT_EQ(border.shadeForeColor, -1);
    EXPECT_EQ(border.shadeBackColor, -1);
}

TEST_F(DocxShading, ACellsShadingGivesOneFillColour)
{
    constexpr int64_t kNone = -1;
    struct Row {
        const char *val, *color, *fill;
        int64_t colour;  // engine colour, or none
    } rows[] = {
        {"clear", "auto", "FFFF00", 0x00FFFF},
        {"clear", "auto", "auto", kNone},
        {"clear", "0000FF", "", kNone},
        {"solid", "auto", "FFFF00", 0},
        {"solid", "4080C0", "FFFF00", 0xC08040},
        {"pct25", "auto", "auto", 0xBFBFBF},  // the grey, whatever the fill
        {"pct25", "auto", "FF0000", 0xBFBFBF},
        // A per-cent of a colour is that share of it over the fill.
        {"pct50", "0000FF", "FFFFFF", 0xFF8080},
        {"pct50", "0000FF", "auto", 0xFF8080},
        {"pct12", "000000", "FFFFFF", 0xDFDFDF},  // 12.5 per cent
        {"pct90", "FF0000", "000000", 0x0000E6},
        // Stripes and crosses show a third of their colour over the fill; names without a
        // pattern show the fill as "clear" does.
        {"horzStripe", "000000", "FFFF00", 0x00AAAA},
        {"thinDiagCross", "FF0000", "00FF00", 0x00AA55},
        {"horzStripes", "auto", "FFFF00", 0x00FFFF},
        {"pct33", "auto", "FFFF00", 0x00FFFF},
        {"", "auto", "FFFF00", 0x00FFFF},
        {"nil", "auto", "FFFF00", 0x00FFFF},  // a cell's nil still shows the fill
        {"nil", "", "", kNone},
        {"bogus", "", "", kNone},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.val) + " " + row.color + " " + row.fill);
        const CDocxShd shd = Shading(row.val, row.color, row.fill);
        CBCell cell;
        ASSERT_TRUE(CDocxConv::setCellShapeData(&shd, &cell));
        if (row.colour == kNone) {
            EXPECT_TRUE(cell.m_pFillShape == nullptr || !cell.m_pFillShape->isShown());
            continue;
        }
        ASSERT_NE(cell.m_pFillShape, nullptr);
        EXPECT_TRUE(cell.m_pFillShape->isShown());
        EXPECT_EQ(cell.m_pFillShape->foreColor, static_cast<uint32_t>(row.colour));
    }
    // A shading showing nothing takes away a fill the cell had.
    CBCell cell;
    const CDocxShd yellow = Shading("clear", "auto", "FFFF00");
    const CDocxShd none = Shading("clear", "auto", "auto");
    ASSERT_TRUE(CDocxConv::setCellShapeData(&yellow, &cell));
    ASSERT_TRUE(CDocxConv::setCellShapeData(&none, &cell));
    EXPECT_TRUE(cell.m_pFillShape == nullptr || !cell.m_pFillShape->isShown());
}

// Whether automatic text turns white on a colour (0x00BBGGRR): the dark ones.
TEST_F(DocxShading, DarkColoursTurnAutomaticTextWhite)
{
    struct Row {
        uint32_t colour;
        bool dark;
    } rows[] = {
        {0x000000, true},  {0x3C3C3C, true},  {0x3D3C3C, false}, {0x800000, true},  // navy
        {0x0000CB, true},  {0x0000CC, false}, {0x00FF00, false}, {0x232323, true}, {0xFF2323, true},
        {0x006800, false}, {0x015000, true},  {0x025000, false}, {0x00007F, true}, {0x01007F, false},
        {0xFFFFFF, false}, {0xBFBFBF, false}, {0x333333, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CDocxConv::isChangeTextColor(row.colour), row.dark) << std::hex << row.colour;
    }
}

}  // namespace
}  // namespace docx_testing
