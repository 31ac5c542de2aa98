// DrawingML tables as read: the grid and row heights in twips, spans and merge marks, cell
// properties, the table properties with an embedded style or a style id, and hostile tables
// (more cells than columns, spans past the grid, no grid, repeated elements).
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ooxml/drawingml_effect.h"
#include "ooxml/drawingml_fill.h"
#include "ooxml/drawingml_graphic_frame.h"
#include "ooxml/drawingml_line.h"
#include "ooxml/drawingml_table.h"
#include "ooxml/drawingml_text_body.h"
#include "ooxml_fixture.h"
#include "table_fixture.h"

namespace {

using ooxml_testing::OoxmlTest;
using ooxml_testing::Utf8;
using table_testing::ReadTable;

using DrawingmlTableTest = OoxmlTest;

TEST_F(DrawingmlTableTest, GridWidthsAndRowHeightsBecomeTwips)
{
    auto table = ReadTable(
        "<a:tblGrid><a:gridCol w='914400'/><a:gridCol w='457200'><a:extLst/></a:gridCol><a:gridCol w='1'/>"
        "<a:gridCol w='-914400'/><a:gridCol w='2147483647'/></a:tblGrid>"
        "<a:tr h='370840'/><a:tr/><a:tr h='x'/><a:tr h='-370840'/>");
    EXPECT_EQ(table->gridColumns, (std::vector<int32_t>{1440, 720, 0, -1440, 3381864}));
    ASSERT_EQ(table->rows.size(), 4u);
    EXPECT_EQ(table->rows[0]->height, 584);
    EXPECT_EQ(table->rows[1]->height, 0) << "no h";
    EXPECT_EQ(table->rows[2]->height, 0);
    EXPECT_EQ(table->rows[3]->height, -584);
    EXPECT_EQ(table->properties, nullptr) << "no tblPr";
}

TEST_F(DrawingmlTableTest, AGridColumnCountsOnlyWithItsWidthFirst)
{
    auto table = ReadTable(
        "<a:tblGrid><a:gridCol x='1' w='914400'/><a:gridCol/><a:other w='914400'/><a:gridCol w='914400'/></a:tblGrid>"
        "<a:gridCol w='914400'/>");
    EXPECT_EQ(table->gridColumns, (std::vector<int32_t>{1440})) << "a gridCol outside tblGrid is not one either";
}

TEST_F(DrawingmlTableTest, SpansAndMergeMarks)
{
    struct Row {
        const char* attributes;
        int gridSpan, rowSpan, hMerge, vMerge;
    };
    const Row rows[] = {
        {"", 0, 0, 0, 0},
        {"gridSpan='2' rowSpan='3'", 2, 3, 0, 0},
        {"hMerge='on' vMerge='true'", 0, 0, 1, 1},
        {"hMerge='1' vMerge='0'", 0, 0, 1, 0},
        {"hMerge='false' vMerge='off'", 0, 0, 0, 0},
        {"hMerge='TRUE' vMerge='yes'", 0, 0, 0, 0},
        {"gridSpan='2147483647' rowSpan='-4'", INT32_MAX, -4, 0, 0},
        {"gridSpan='x'", 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        auto table = ReadTable(std::string("<a:tr><a:tc ") + row.attributes + "/></a:tr>");
        ASSERT_EQ(table->rows.size(), 1u);
        ASSERT_EQ(table->rows[0]->cells.size(), 1u) << row.attributes;
        const BCOfficeXTableCell& cell = *table->rows[0]->cells[0];
        EXPECT_EQ(cell.gridSpan, row.gridSpan) << row.attributes;
        EXPECT_EQ(cell.rowSpan, row.rowSpan) << row.attributes;
        EXPECT_EQ(cell.hMerge, row.hMerge) << row.attributes;
        EXPECT_EQ(cell.vMerge, row.vMerge) << row.attributes;
        EXPECT_EQ(cell.properties, nullptr);
        EXPECT_EQ(cell.textBody, nullptr);
    }
}

TEST_F(DrawingmlTableTest, CellPropertiesTakeTheirCodesAndMargins)
{
    struct Row {
        const char* attributes;
        int anchor, horzOverflow, vert, anchorCtr, marT, marL, marR, marB;
    };
    const Row rows[] = {
        {"", 0, 0, 0, 0, 0, 0, 0, 0},
        {"marL='91440'", 0, 0, 0, 0, 0, 144, 0, 0},
        {"marT='45720' marR='914400' marB='-91440'", 0, 0, 0, 0, 72, 0, 1440, -144},
        {"marL='99999999999999999999'", 0, 0, 0, 0, 0, INT32_MAX, 0, 0},
        {"anchor='b' horzOverflow='clip' vert='eaVert' anchorCtr='1'", 1, 1, 1, 1, 0, 0, 0, 0},
        {"anchor='ctr' horzOverflow='overflow' vert='horz' anchorCtr='true'", 2, 2, 2, 1, 0, 0, 0, 0},
        {"anchor='dist' vert='mongolianVert' anchorCtr='0'", 3, 0, 3, 0, 0, 0, 0, 0},
        {"anchor='just' vert='vert'", 4, 0, 4, 0, 0, 0, 0, 0},
        {"anchor='t' vert='vert270'", 5, 0, 5, 0, 0, 0, 0, 0},
        {"vert='wordArtVert'", 0, 0, 6, 0, 0, 0, 0, 0},
        {"vert='wordArtVertRtl'", 0, 0, 7, 0, 0, 0, 0, 0},
        {"anchor='middle' horzOverflow='x' vert='sideways'", 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        auto table = ReadTable(std::string("<a:tr><a:tc><a:tcPr ") + row.attributes + "/></a:tc></a:tr>");
        const auto* p = table->rows.at(0)->cells.at(0)->properties.get();
        ASSERT_NE(p, nullptr) << row.attributes;
        EXPECT_EQ(p->anchor, row.anchor) << row.attributes;
        EXPECT_EQ(p->horzOverflow, row.horzOverflow) << row.attributes;
        EXPECT_EQ(p->vert, row.vert) << row.attributes;
        EXPECT_EQ(p->anchorCtr, row.anchorCtr) << row.attributes;
        EXPECT_EQ(p->marT, row.marT) << row.attributes;
        EXPECT_EQ(p->marL, row.marL) << row.attributes;
        EXPECT_EQ(p->marR, row.marR) << row.attributes;
        EXPECT_EQ(p->marB, row.marB) << row.attributes;
    }
}

TEST_F(DrawingmlTableTest, CellFillBordersAndDiagonalsTakeTheFirstOfEach)
{
    auto table = ReadTable(
        "<a:tr><a:tc><a:txBody><a:bodyPr/><a:p><a:r><a:t>A1</a:t></a:r></a:p></a:txBody>"
        "<a:tcPr><a:lnB w='12700'><a:solidFill><a:srgbClr val='FF0000'/></a:solidFill></a:lnB>"
        "<a:lnB w='25400'/><a:lnT w='1'/><a:lnL w='2'/><a:lnR w='3'/>"
        "<a:lnBlToTr w='4'/><a:lnTlToBr w='5'/><a:lnTlToBr w='6'/>"
        "<a:solidFill><a:srgbClr val='00FF00'/></a:solidFill><a:gradFill/><a:extLst/></a:tcPr>"
        "<a:tcPr marL='91440'/><a:txBody><a:p><a:r><a:t>second</a:t></a:r></a:p></a:txBody></a:tc></a:tr>");
    const BCOfficeXTableCell& cell = *table->rows.at(0)->cells.at(0);
    ASSERT_NE(cell.properties, nullptr);
    const BCOfficeXTableCellProperty& p = *cell.properties;
    EXPECT_EQ(p.marL, 0) << "a second tcPr is skipped";
    ASSERT_NE(p.lnB, nullptr);
    EXPECT_EQ(p.lnB->width, 12700) << "the first lnB wins";
    ASSERT_NE(p.lnB->fill, nullptr);
    EXPECT_EQ(table_testing::Hex(p.lnB->fill.get()), "FF0000");
    ASSERT_NE(p.lnT, nullptr);
    ASSERT_NE(p.lnL, nullptr);
    ASSERT_NE(p.lnR, nullptr);
    ASSERT_NE(p.lnBlToTr, nullptr);
    ASSERT_NE(p.lnTlToBr, nullptr);
    EXPECT_EQ(p.lnT->width, 1);
    EXPECT_EQ(p.lnL->width, 2);
    EXPECT_EQ(p.lnR->width, 3);
    EXPECT_EQ(p.lnBlToTr->width, 4);
    EXPECT_EQ(p.lnTlToBr->width, 5);
    ASSERT_NE(p.fill, nullptr);
    EXPECT_EQ(p.fill->kind, BCOfficeXFillStyle::kSolid) << "the first fill wins";
    EXPECT_EQ(table_testing::Hex(p.fill.get()), "00FF00");
    ASSERT_NE(cell.textBody, nullptr);
    ASSERT_EQ(cell.textBody->paragraphs.size(), 1u) << "a second txBody is skipped";
    EXPECT_EQ(Utf8(cell.textBody->paragraphs[0]->runs.at(0)->text), "A1");
}

TEST_F(DrawingmlTableTest, TablePropertiesFlagsFillEffectsAndStyleId)
{
    auto table = ReadTable(
        "<a:tblPr firstRow='1' bandRow='true' lastCol='on' rtl='0' firstCol='false' bandCol='x' lastRow='1'>"
        "<a:solidFill><a:srgbClr val='0000FF'/></a:solidFill><a:noFill/>"
        "<a:effectLst><a:outerShdw blurRad='1'/></a:effectLst><a:effectDag/>"
        "<a:tableStyleId>{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}</a:tableStyleId><a:extLst/></a:tblPr>"
        "<a:tblPr bandCol='1'/>");
    ASSERT_NE(table->properties, nullptr);
    const BCOfficeXTableProperty& p = *table->properties;
    EXPECT_EQ(p.firstRow, 1);
    EXPECT_EQ(p.bandRow, 1);
    EXPECT_EQ(p.lastCol, 1);
    EXPECT_EQ(p.lastRow, 1);
    EXPECT_EQ(p.rtl, 0);
    EXPECT_EQ(p.firstCol, 0);
    EXPECT_EQ(p.bandCol, 0) << "a second tblPr is skipped";
    ASSERT_NE(p.fill, nullptr);
    EXPECT_EQ(table_testing::Hex(p.fill.get()), "0000FF");
    ASSERT_NE(p.effects, nullptr);
    EXPECT_EQ(p.effects->effects.size(), 1u);
    EXPECT_TRUE(p.effects->graphEffects.empty()) << "the first effect list wins";
    EXPECT_EQ(Utf8(p.tableStyleId), "{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}");
    EXPECT_EQ(p.tableStyle, nullptr);
}

TEST_F(DrawingmlTableTest, AnEmbeddedTableStyleKeepsItsIdNameAndParts)
{
    auto table = ReadTable(
        "<a:tblPr><a:tableStyle styleId='{X}' styleName='Mine'><a:tblBg><a:fill><a:solidFill><a:srgbClr "
        "val='445566'/></a:solidFill></a:fill></a:tblBg><a:wholeTbl><a:tcStyle><a:fill>"
        "<a:solidFill><a:srgbClr val='112233'/></a:solidFill></a:fill></a:tcStyle></a:wholeTbl></a:tableStyle>"
        "<a:tableStyle styleId='{Y}'/></a:tblPr>");
    ASSERT_NE(table->properties, nullptr);
    const BCOfficeXTableStyle* style = table->properties->tableStyle.get();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(Utf8(style->styleId), "{X}");
    EXPECT_EQ(Utf8(style->styleName), "Mine");
    ASSERT_EQ(style->cellStyles.size(), 1u);
    EXPECT_EQ(table_testing::Hex(table->GetTableCellFillStyle(0, 0, 1, 1)), "112233");
    EXPECT_EQ(table_testing::Hex(table->GetTableCellBgFillStyle()), "445566");
}

TEST_F(DrawingmlTableTest, AGraphicFrameReadsItsTable)
{
    auto frame = std::make_unique<BCOfficeXShapeGraphicFrame>(nullptr);
    ooxml_testing::Into into(frame.get());
    ASSERT_EQ(ooxml_testing::Parse("<p:graphicFrame xmlns:p='urn:p' xmlns:a='urn:a'><a:graphic><a:graphicData uri='u'>"
                                   "<a:tbl><a:tblGrid><a:gridCol w='914400'/></a:tblGrid>"
                                   "<a:tr h='370840'><a:tc/></a:tr></a:tbl></a:graphicData></a:graphic>"
                                   "</p:graphicFrame>",
                                   &into),
              1);
    ASSERT_NE(frame->graphicData, nullptr);
    ASSERT_EQ(frame->graphicData->kind, BCOfficeXGraphicData::kTable);
    const BCOfficeXTable* table = static_cast<BCOfficeXGraphicTable&>(*frame->graphicData).table.get();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->gridColumns, (std::vector<int32_t>{1440}));
    ASSERT_EQ(table->rows.size(), 1u);
    EXPECT_EQ(table->rows[0]->height, 584);
    EXPECT_EQ(table->rows[0]->cells.size(), 1u);
}

TEST_F(DrawingmlTableTest, HostileTablesReadAsWritten)
{
    // More cells than grid columns, no grid at all, elements where they do not belong and a
    // row nested in a cell: kept as written (or skipped), never an index past what exists.
    auto table = ReadTable(
        "<a:tblGrid><a:gridCol w='914400'/></a:tblGrid>"
        "<a:tr><a:tc gridSpan='1000000'/><a:tc/><a:tc/><a:tr/><a:p/></a:tr>"
        "<a:tr><a:tc><a:tr><a:tc/></a:tr><a:tbl/></a:tc></a:tr><a:tc/><a:p/>");
    ASSERT_EQ(table->rows.size(), 2u);
    EXPECT_EQ(table->rows[0]->cells.size(), 3u);
    EXPECT_EQ(table->rows[1]->cells.size(), 1u);
    for (int type = kCellStyleNone; type <= kCellStyleWholeTbl; ++type) {
        EXPECT_EQ(table->GetTableCellStyleByStyleType(static_cast<uint8_t>(type)), nullptr);
    }
    EXPECT_EQ(table->GetTableCellFillStyle(0, 2, 2, 1), nullptr) << "no properties: no style";
    EXPECT_EQ(table->GetCellBorder(1, 0, 2, 1, kCellBorderTop), nullptr);
    EXPECT_EQ(table->GetTableCellBgFillStyle(), nullptr);
    // Nesting past what the glue reads refuses the part; what was read stays whole.
    std::string deep;
    for (int i = 0; i < kTqXmlStackDepth + 10; ++i) {
        deep.insert(0, "<a:tc>").append("</a:tc>");
    }
    auto nested = std::make_unique<BCOfficeXTable>(nullptr);
    ooxml_testing::Into into(nested.get());
    EXPECT_EQ(ooxml_testing::ParseInto("<a:tbl><a:tr><a:tc/></a:tr><a:tr>" + deep + "</a:tr></a:tbl>", &into), 0);
    ASSERT_EQ(nested->rows.size(), 2u);
    EXPECT_EQ(nested->rows[0]->cells.size(), 1u);
    EXPECT_EQ(nested->rows[1]->cells.size(), 1u);
    auto empty = ReadTable("");
    EXPECT_TRUE(empty->gridColumns.empty());
    EXPECT_TRUE(empty->rows.empty());
}

}  // namespace
