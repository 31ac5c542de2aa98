// The DrawingML writer's tables and chart references: each record as the XML it makes,
// spans and merged cells as their records say, and a table inside its graphic frame read
// back by xml.etree.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dml_written.h"
#include "ooxml/dml_shape.h"
#include "ooxml/dml_table_records.h"
#include "ooxml/dml_writer.h"
#include "ooxml_fixture.h"

namespace {

using ooxml_testing::A;
using ooxml_testing::DmlWritten;
using ooxml_testing::Holds;
using ooxml_testing::OoxmlTest;

class DmlTable : public OoxmlTest {};

constexpr const char* kStyle = "{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}";

std::unique_ptr<CTqDMLTableCell> TableCellRecord(const char* text)
{
    auto cell = std::make_unique<CTqDMLTableCell>();
    cell->properties = std::make_unique<CTqDMLTableCellProperty>();
    if (text != nullptr) {
        cell->textBody = std::make_unique<CTqDMLTextBody>();
        auto paragraph = std::make_unique<CTqDMLParagraph>();
        auto run = std::make_unique<CTqDMLTextRun>();
        run->text = std::make_unique<CTqXmlElement>("a:t");
        run->text->setContent(text);
        paragraph->runs.push_back(std::move(run));
        cell->textBody->paragraphs.push_back(std::move(paragraph));
    }
    return cell;
}

std::unique_ptr<CTqDMLTable> TableRecord(int columns)
{
    auto table = std::make_unique<CTqDMLTable>();
    table->properties = std::make_unique<CTqDMLTableProperty>();
    table->properties->firstRow = 1;
    table->properties->bandRow = 1;
    table->properties->styleId = kStyle;
    table->grid = std::make_unique<CTqDMLTableGrid>();
    table->grid->columnWidths.assign(static_cast<size_t>(columns), 3048000);
    return table;
}

TEST_F(DmlTable, TablesAsTheirRecordsSay)
{
    struct Row {
        const char* what;
        std::function<void(CTqDMLTable&)> make;
        int result;
        const char* written;
    };
    const Row rows[] = {
        {"without rows", [](CTqDMLTable&) {}, 1,
         "<a:tbl><a:tblPr firstRow=\"1\" bandRow=\"1\"><a:tableStyleId>{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}"
         "</a:tableStyleId></a:tblPr><a:tblGrid><a:gridCol w=\"3048000\" /><a:gridCol w=\"3048000\" /></a:tblGrid>"
         "</a:tbl>"},
        {"a two-column span and the cell it covers",
         [](CTqDMLTable& t) {
             auto row = std::make_unique<CTqDMLTableRow>();
             row->height = 370840;
             row->cells.push_back(TableCellRecord("ab"));
             row->cells.back()->gridSpan = 2;
             row->cells.push_back(TableCellRecord(nullptr));
             row->cells.back()->hMerge = 1;
             t.rows.push_back(std::move(row));
         },
         1,
         "<a:tbl><a:tblPr firstRow=\"1\" bandRow=\"1\"><a:tableStyleId>{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}"
         "</a:tableStyleId></a:tblPr><a:tblGrid><a:gridCol w=\"3048000\" /><a:gridCol w=\"3048000\" /></a:tblGrid>"
         "<a:tr h=\"370840\"><a:tc gridSpan=\"2\"><a:txBody><a:bodyPr /><a:lstStyle /><a:p><a:r><a:t>ab</a:t>"
         "</a:r></a:p></a:txBody><a:tcPr anchor=\"t\"></a:tcPr></a:tc><a:tc hMerge=\"1\"><a:tcPr anchor=\"t\">"
         "</a:tcPr></a:tc></a:tr></a:tbl>"},
        {"a row span over the row below",
         [](CTqDMLTable& t) {
             t.properties.reset();
             t.grid.reset();
             for (int r = 0; r < 2; ++r) {
                 auto row = std::make_unique<CTqDMLTableRow>();
                 row->cells.push_back(std::make_unique<CTqDMLTableCell>());
                 row->cells.back()->rowSpan = r == 0 ? 2 : -1;
                 row->cells.back()->vMerge = r == 1 ? 1 : 0;
                 t.rows.push_back(std::move(row));
             }
         },
         1, "<a:tbl><a:tr><a:tc rowSpan=\"2\"></a:tc></a:tr><a:tr><a:tc vMerge=\"1\"></a:tc></a:tr></a:tbl>"},
        {"a missing cell stops its row and the table",
         [](CTqDMLTable& t) {
             t.properties.reset();
             t.grid.reset();
             auto row = std::make_unique<CTqDMLTableRow>();
             row->cells.push_back(std::make_unique<CTqDMLTableCell>());
             row->cells.push_back(nullptr);
             row->cells.push_back(std::make_unique<CTqDMLTableCell>());
             t.rows.push_back(std::move(row));
             t.rows.push_back(std::make_unique<CTqDMLTableRow>());
         },
         0, "<a:tbl><a:tr><a:tc></a:tc></a:tr></a:tbl>"},
        {"a missing row stops the table",
         [](CTqDMLTable& t) {
             t.properties->styleId.clear();
             t.grid->columnWidths.clear();
             t.rows.push_back(std::make_unique<CTqDMLTableRow>());
             t.rows.push_back(nullptr);
             t.rows.push_back(std::make_unique<CTqDMLTableRow>());
         },
         0, "<a:tbl><a:tblPr firstRow=\"1\" bandRow=\"1\" /><a:tblGrid></a:tblGrid><a:tr></a:tr></a:tbl>"},
    };
    for (const Row& row : rows) {
        DmlWritten written;
        const auto table = TableRecord(2);
        row.make(*table);
        EXPECT_EQ(written.dml.writeTable(written.root, table.get()), row.result) << row.what;
        EXPECT_EQ(written.Fragment(), row.written) << row.what;
    }
    DmlWritten none;
    EXPECT_EQ(none.dml.writeTable(none.root, nullptr), 0);
    EXPECT_EQ(none.dml.writeTableRow(none.root, nullptr), 0);
    EXPECT_EQ(none.dml.writeTblCell(none.root, nullptr), 0);
    EXPECT_EQ(none.dml.writeTblCellProperty(none.root, nullptr), 0);
    EXPECT_EQ(none.dml.writeTableProperty(none.root, nullptr), 0);
    EXPECT_EQ(none.dml.writeTableGrid(none.root, nullptr), 0);
    EXPECT_EQ(none.Fragment(), "");
}

TEST_F(DmlTable, CellProperties)
{
    const auto border = [](const char* name, int32_t color) {
        auto line = std::make_unique<CTqDMLStroke>();
        line->elementName = name;
        line->width = 12700;
        line->color = color;
        line->presetDash = "solid";
        return line;
    };
    struct Row {
        const char* what;
        std::function<void(CTqDMLTableCellProperty&)> make;
        const char* written;
    };
    const Row rows[] = {
        {"fresh: the top anchor only", [](CTqDMLTableCellProperty&) {}, "<a:tcPr anchor=\"t\"></a:tcPr>"},
        {"margins in their order, centred",
         [](CTqDMLTableCellProperty& p) {
             p.marginBottom = 4;
             p.marginTop = 3;
             p.marginRight = 2;
             p.marginLeft = 1;
             p.anchor = kDMLCellCentre;
         },
         "<a:tcPr marL=\"1\" marR=\"2\" marT=\"3\" marB=\"4\" anchor=\"ctr\"></a:tcPr>"},
        {"bottom", [](CTqDMLTableCellProperty& p) { p.anchor = kDMLCellBottom; }, "<a:tcPr anchor=\"b\"></a:tcPr>"},
        {"an anchor of no kind", [](CTqDMLTableCellProperty& p) { p.anchor = 5; }, "<a:tcPr></a:tcPr>"},
        {"borders as lines of the frame, then the fill",
         [&](CTqDMLTableCellProperty& p) {
             p.borders.push_back(border("a:lnL", 255));
             p.borders.push_back(nullptr);
             p.borders.push_back(border("a:lnB", 0));
             p.fill = std::make_unique<CTqDMLFill>();
             p.fill->foreColor = 0xFFFFFF;
         },
         "<a:tcPr anchor=\"t\"><a:lnL w=\"12700\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\"><a:solidFill>"
         "<a:srgbClr val=\"FF0000\" /></a:solidFill><a:prstDash val=\"solid\" /><a:round />"
         "<a:headEnd type=\"none\" w=\"med\" len=\"med\" /><a:tailEnd type=\"none\" w=\"med\" len=\"med\" />"
         "</a:lnL><a:lnB w=\"12700\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\"><a:solidFill><a:srgbClr val=\"000000\" />"
         "</a:solidFill><a:prstDash val=\"solid\" /><a:round /><a:headEnd type=\"none\" w=\"med\" len=\"med\" />"
         "<a:tailEnd type=\"none\" w=\"med\" len=\"med\" /></a:lnB><a:solidFill><a:srgbClr val=\"FFFFFF\" />"
         "</a:solidFill></a:tcPr>"},
    };
    for (const Row& row : rows) {
        DmlWritten written;
        written.dml.graphicFrame = 1;  // as the frame that holds the table sets it
        CTqDMLTableCellProperty properties;
        row.make(properties);
        EXPECT_EQ(written.dml.writeTblCellProperty(written.root, &properties), 1) << row.what;
        EXPECT_EQ(written.Fragment(), row.written) << row.what;
    }
}

TEST_F(DmlTable, ChartReferences)
{
    constexpr const char* kNameSpaces =
        "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    DmlWritten written;
    CTqDMLChart chart;
    EXPECT_EQ(chart.dataKind, CTqDMLGraphicData::kChartData);
    EXPECT_EQ(written.dml.writeChart(written.root, &chart), 1);
    chart.relationshipId = "rId2";
    EXPECT_EQ(written.dml.writeChart(written.root, &chart), 1);
    EXPECT_EQ(written.dml.writeChart(written.root, nullptr), 0);
    EXPECT_EQ(written.Fragment(),
              std::string("<c:chart ") + kNameSpaces + " /><c:chart " + kNameSpaces + " r:id=\"rId2\" />");
}

// The table in the frame the slide writers make: the frame's flag reaches the borders, and
// the part parses with the span and the covered cell where LibreOffice reads them.
TEST_F(DmlTable, ATableInItsGraphicFrame)
{
    DmlWritten written;
    CTqDMLGraphicFrame frame;
    frame.nonVisualGraphicFramePro = std::make_unique<CTqDMLNonVisualGraphicFramePro>();
    frame.graphic = std::make_unique<CTqDMLGraphic>();
    auto table = TableRecord(2);
    table->uri = "http://schemas.openxmlformats.org/drawingml/2006/table";
    auto row = std::make_unique<CTqDMLTableRow>();
    row->cells.push_back(TableCellRecord("a & b"));
    row->cells.back()->gridSpan = 2;
    row->cells.back()->properties->borders.push_back(std::make_unique<CTqDMLStroke>());
    row->cells.back()->properties->borders.back()->elementName = "a:lnT";
    row->cells.push_back(TableCellRecord(nullptr));
    row->cells.back()->hMerge = 1;
    table->rows.push_back(std::move(row));
    frame.graphic->graphicData = std::move(table);
    ASSERT_EQ(written.dml.convertGraphicFrame(written.root, &frame), 1);
    EXPECT_EQ(written.dml.graphicFrame, 0);
    const std::vector<std::string> judged = written.Judged();
    EXPECT_TRUE(Holds(judged, A("tc") + " gridSpan='2' text=None")) << ::testing::PrintToString(judged);
    EXPECT_TRUE(Holds(judged, A("tc") + " hMerge='1' text=None"));
    EXPECT_TRUE(Holds(judged, A("t") + " text='a & b'"));
    EXPECT_TRUE(Holds(judged, A("lnT") + " cap='flat' cmpd='sng' algn='ctr' text=None"));
    EXPECT_TRUE(Holds(judged, A("tableStyleId") + " text='" + kStyle + "'"));
}

}  // namespace
