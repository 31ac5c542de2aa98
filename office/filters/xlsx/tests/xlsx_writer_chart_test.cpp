// Charts saved as chart parts: the binary chart corpus read and saved as XLSX, judged by
// openpyxl's chart reader against LibreOffice's own conversion of each source and by
// LibreOffice's print of ours; and the part's elements for settings the corpus lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_fixture.h"
#include "biff_fixture.h"
#include "chart_dump.h"
#include "ebase/bstring.h"
#include "python_judge.h"
#include "scratch_folder.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_location.h"
#include "sheetchart/xls_marker.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_scale_fit.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_pen.h"
#include "sheetshapes/xls_series_data.h"
#include "sheetshapes/xls_shape_chart.h"
#include "writer_fixture.h"
#include "xlsx/xlsx_writer.h"
#include "xlsx_writer_chart.h"

namespace chart_save {

using XlsxChartSave = base_testing::EngineBase;

int SaveXlsx(xlsBook* book, const std::string& path)
{
    CXlsxWriter writer(book);
    return writer.convertKdwtoXlsx(BString::fromLatin1(path.c_str()), nullptr);
}

std::string JudgeLine(const std::string& line)
{
    const auto outcome = base_testing::RunPythonJudge(line);
    EXPECT_EQ(outcome.exit_code, 0) << line << "\n" << outcome.out;
    return outcome.out;
}

// One part of a saved package.
std::string Part(const std::string& path, const std::string& name)
{
    return JudgeLine(XLSX_TESTS_DIR "/xlsx_writer_judge.py part " + path + " " + name);
}

// Each element's text stands in the part (or, `absent`, none does).
void ExpectElements(const std::string& part, const std::vector<const char*>& elements, bool absent = false)
{
    for (const char* element : elements) {
        EXPECT_EQ(part.find(element) == std::string::npos, absent) << element << "\n" << part;
    }
}

// The book saved as `name` in the folder; its path.
std::string Saved(xlsBook* book, const base_testing::ScratchFolder& folder, const std::string& name)
{
    const std::string path = folder.path() + "/" + name;
    EXPECT_EQ(SaveXlsx(book, path), 1);
    return path;
}

// A book of the corpus read whole.
struct Read {
    writer_testing::Opened opened;
    xlsShapeChart* chart = nullptr;

    explicit Read(const std::string& name) : opened(biff_testing::ChartCorpus() + "/" + name)
    {
        for (int s = 0; s < opened.book->getSheetCount() && chart == nullptr; ++s) {
            chart = chart_testing::FirstChart(opened.book->getSheet(s));
        }
    }
};

// Every chart of the binary corpus, and the further charts of the binary writer's judge (pies,
// a doughnut, a line on a secondary axis, labels, 3-D, a gradient), saved as XLSX.
TEST_F(XlsxChartSave, TheChartCorpusSavesAsLibreOfficeConvertsIt)
{
    base_testing::ScratchFolder folder;
    std::string pairs;
    for (const std::string& corpus : {biff_testing::ChartCorpus(), biff_testing::ChartCorpus() + "/saved"}) {
        const std::vector<std::string> names = chart_testing::CorpusBooks(corpus);
        ASSERT_FALSE(names.empty()) << corpus;
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            writer_testing::Opened opened(corpus + "/" + name);
            ASSERT_GT(opened.type, 0);
            const std::string ours = folder.path() + "/ours-" + name.substr(0, name.size() - 4) + ".xlsx";
            ASSERT_EQ(SaveXlsx(opened.book.get(), ours), 1);
            pairs += " " + corpus + "/" + name + " " + ours;
        }
    }
    EXPECT_EQ(JudgeLine(XLSX_TESTS_DIR "/xlsx_writer_chart_judge.py " + folder.path() + pairs), "");
}

// A column chart's part: its group, the axes it names, the series' references and caches.
TEST_F(XlsxChartSave, AColumnChartWritesItsGroupAxesAndSeries)
{
    Read source("column_clustered.xls");
    ASSERT_NE(source.chart, nullptr);
    base_testing::ScratchFolder folder;
    const std::string path = Saved(source.opened.book.get(), folder, "columns.xlsx");
    const std::string part = Part(path, "xl/charts/chart1.xml");
    ExpectElements(
        part,
        {"<c:barChart><c:barDir val=\"col\"></c:barDir><c:grouping val=\"clustered\"></c:grouping>",
         "<c:axId val=\"1111\"></c:axId><c:axId val=\"2222\"></c:axId></c:barChart><c:catAx><c:axId val=\"1111\">",
         "<c:valAx><c:axId val=\"2222\"></c:axId>", "<c:crossAx val=\"2222\"></c:crossAx>",
         "<c:tx><c:strRef><c:f>Data!$B$1</c:f><c:strCache><c:ptCount val=\"1\"></c:ptCount><c:pt idx=\"0\">"
         "<c:v>Sales</c:v></c:pt></c:strCache></c:strRef></c:tx>",
         "<c:cat><c:strRef><c:f>Data!$A$2:$A$6</c:f><c:strCache><c:ptCount val=\"5\"></c:ptCount><c:pt "
         "idx=\"0\"><c:v>north</c:v></c:pt>",
         "<c:val><c:numRef><c:f>Data!$B$2:$B$6</c:f><c:numCache><c:formatCode>General</c:formatCode><c:ptCount "
         "val=\"5\"></c:ptCount><c:pt idx=\"0\"><c:v>12</c:v></c:pt>",
         "<c:plotVisOnly val=\"1\"></c:plotVisOnly>"});
    EXPECT_EQ(part.find("<c:style "), std::string::npos) << "style 2 is the default";
    const std::string rels = Part(path, "xl/drawings/_rels/drawing1.xml.rels");
    EXPECT_NE(
        rels.find("Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart\" "
                  "Target=\"../charts/chart1.xml\""),
        std::string::npos)
        << rels;
    EXPECT_NE(Part(path, "[Content_Types].xml")
                  .find("PartName=\"/xl/charts/chart1.xml\" "
                        "ContentType=\"application/vnd.openxmlformats-officedocument.drawingml.chart+xml\""),
              std::string::npos);
}

// The format codes a file gave the caches are written where the points have no format of
// their own (the corpus cells are General): a scatter's X values in dates, its Y values in
// percent.
TEST_F(XlsxChartSave, CacheFormatsOfTheFileAreWrittenBack)
{
    Read source("scatter.xls");
    ASSERT_NE(source.chart, nullptr);
    xlsSeriesData* data = source.chart->getSeriesData(0);
    ASSERT_NE(data, nullptr);
    data->setCatFormatCodeStr(BString("m/d/yyyy"));
    data->setValFormatCodeStr(BString("0.0%"));
    base_testing::ScratchFolder folder;
    const std::string part = Part(Saved(source.opened.book.get(), folder, "formats.xlsx"), "xl/charts/chart1.xml");
    ExpectElements(part,
                   {"<c:xVal><c:numRef><c:f>Data!$B$2:$B$6</c:f><c:numCache><c:formatCode>m/d/yyyy</c:formatCode>",
                    "<c:yVal><c:numRef><c:f>Data!$C$2:$C$6</c:f><c:numCache><c:formatCode>0.0%</c:formatCode>"});
    // The codes are the file's cells' formats: values the user points at other cells show
    // those cells' own, and the categories keep theirs.
    source.chart->setYValueFormula(0, BString("Data!$B$2:$B$6"));
    const std::string edited = Part(Saved(source.opened.book.get(), folder, "edited.xlsx"), "xl/charts/chart1.xml");
    ExpectElements(edited,
                   {"<c:xVal><c:numRef><c:f>Data!$B$2:$B$6</c:f><c:numCache><c:formatCode>m/d/yyyy</c:formatCode>",
                    "<c:yVal><c:numRef><c:f>Data!$B$2:$B$6</c:f><c:numCache><c:formatCode>General</c:formatCode>"});
}

// LibreOffice's binary file of the area chart holds Costs as its first series, drawn first
// (behind), Sales second: the part keeps that order, which LibreOffice's own XLSX of the file
// reverses (the corpus judge checks every chart's order against the file's records).
TEST_F(XlsxChartSave, AnAreaChartKeepsTheFilesSeriesOrder)
{
    Read source("area.xls");
    ASSERT_NE(source.chart, nullptr);
    base_testing::ScratchFolder folder;
    const std::string part = Part(Saved(source.opened.book.get(), folder, "area.xlsx"), "xl/charts/chart1.xml");
    const size_t costs =
        part.find("<c:idx val=\"0\"></c:idx><c:order val=\"0\"></c:order><c:tx><c:strRef><c:f>Data!$C$1");
    const size_t sales =
        part.find("<c:idx val=\"1\"></c:idx><c:order val=\"1\"></c:order><c:tx><c:strRef><c:f>Data!$B$1");
    EXPECT_NE(costs, std::string::npos) << part;
    EXPECT_NE(sales, std::string::npos) << part;
    EXPECT_LT(costs, sales);
}

// Settings the corpus does not carry, made in the model: each as its element.
TEST_F(XlsxChartSave, SettingsOfTheModelAreWrittenAsTheirElements)
{
    Read source("line_markers.xls");
    ASSERT_NE(source.chart, nullptr);
    xlsChartChart* chart = source.chart->getChart();
    xlsPlot* plot = chart->getPlot();
    xlsSeries* first = plot->getOrderedSeries(0);
    ASSERT_NE(first, nullptr);
    first->getMarker()->style = xlsMarker::kNone;
    first->getBackDrop()->getPen()->set(xlsPen::kSolid, 0x020000FF, 20, false);  // red, one point
    xlsDataLabel* label = first->getDataLabel();
    ASSERT_NE(label, nullptr);
    label->showFlags = xlsDataLabel::kShowValue;
    xlsDataPoint* point = first->getDataPoint(1);
    ASSERT_NE(point, nullptr);
    if (point->label == nullptr) {
        point->label = new xlsDataLabel(chart, point);
    }
    point->label->showFlags = xlsDataLabel::kHidden | xlsDataLabel::kShowValue;
    point->label->hasOwnSettings = true;
    chart->getLegend()->setVisible(false);
    auto* values = dynamic_cast<xlsValueScale*>(plot->getYAxis(0)->getScale());
    ASSERT_NE(values, nullptr);
    values->setMinimum(0);
    values->setMaximum(40);
    values->autoScale = false;
    values->flags = 0;
    values->majorUnit = 10;
    base_testing::ScratchFolder folder;
    const std::string path = Saved(source.opened.book.get(), folder, "settings.xlsx");
    const std::string part = Part(path, "xl/charts/chart1.xml");
    ExpectElements(part, {"<c:marker><c:symbol val=\"none\"></c:symbol></c:marker>",
                          "<a:ln w=\"12700\"><a:solidFill><a:srgbClr val=\"ff0000\"></a:srgbClr></a:solidFill>"
                          "<a:prstDash val=\"solid\"></a:prstDash></a:ln>",
                          "<c:dLbl><c:idx val=\"1\"></c:idx><c:delete val=\"1\"></c:delete></c:dLbl>",
                          "<c:showVal val=\"1\"></c:showVal>",
                          "<c:scaling><c:orientation val=\"minMax\"></c:orientation><c:max val=\"40\"></c:max>"
                          "<c:min val=\"0\"></c:min></c:scaling>",
                          "<c:majorUnit val=\"10\"></c:majorUnit>"});
    EXPECT_EQ(part.find("<c:legend>"), std::string::npos) << "a hidden legend writes none";
}

// Settings of the model each as the part writes them: the chart's style, a step line's
// plot area of axes without a group, a 100 percent axis's fixed end in its fraction, a
// scatter's X axis a value axis below the plot, a date axis's unit, a sheet name in quotes
// and values in two ranges.
TEST_F(XlsxChartSave, EachSettingIsWrittenAsItsElement)
{
    struct Case {
        const char* name;
        const char* source;
        void (*change)(xlsShapeChart& chart);
        std::vector<const char*> elements;
        std::vector<const char*> absent;
    };
    const Case cases[] = {
        {"style 26",
         "column_clustered.xls",
         [](xlsShapeChart& c) { c.getChart()->style = 26; },
         {"<c:lang val=\"en-US\"></c:lang><c:style val=\"26\"></c:style><c:chart>"},
         {}},
        {"step line",
         "line_markers.xls",
         [](xlsShapeChart& c) { c.setChartType(xlsChartType::kStep); },
         {"<c:plotArea><c:layout></c:layout><c:catAx>", "<c:valAx>"},
         {"Chart>", "<c:ser>"}},
        {"fixed 100 percent",
         "column_percent.xls",
         [](xlsShapeChart& c) {
             auto* scale = dynamic_cast<xlsValueScale*>(c.getChart()->getPlot()->getYAxis(0)->getScale());
             scale->setMaximum(100);
             scale->flags &= ~xlsScaleFit::kAutoMax;
         },
         {"<c:grouping val=\"percentStacked\"></c:grouping>", "<c:max val=\"1\"></c:max>",
          "<c:overlap val=\"100\"></c:overlap>"},
         {}},
        {"scatter",
         "scatter.xls",
         [](xlsShapeChart&) {},
         {"<c:valAx><c:axId val=\"1111\"></c:axId><c:scaling><c:orientation val=\"minMax\"></c:orientation>"
          "</c:scaling><c:axPos val=\"b\"></c:axPos>",
          "<c:crossAx val=\"2222\"></c:crossAx>", "<c:xVal><c:numRef>", "<c:yVal><c:numRef>"},
         {"<c:catAx>"}},
        {"date axis",
         "line_markers.xls",
         [](xlsShapeChart& c) {
             auto* scale = dynamic_cast<xlsCategoryScale*>(c.getChart()->getPlot()->xAxis->getScale());
             scale->isDateAxis = true;
             scale->baseUnit = 1;
         },
         {"<c:dateAx><c:axId val=\"1111\"></c:axId>", "<c:baseTimeUnit val=\"months\"></c:baseTimeUnit>"},
         {"<c:catAx>"}},
        {"a date axis of automatic ends",
         "line_markers.xls",
         [](xlsShapeChart& c) {
             auto* scale = dynamic_cast<xlsCategoryScale*>(c.getChart()->getPlot()->xAxis->getScale());
             scale->isDateAxis = true;
             scale->minDate = 45292, scale->maxDate = 45320;
         },
         {"<c:dateAx><c:axId val=\"1111\"></c:axId><c:scaling><c:orientation val=\"minMax\"></c:orientation>"
          "</c:scaling>"},
         {"<c:min ", "<c:max ", "<c:majorUnit ", "<c:minorUnit "}},
        {"a date axis of fixed ends",
         "line_markers.xls",
         [](xlsShapeChart& c) {
             auto* scale = dynamic_cast<xlsCategoryScale*>(c.getChart()->getPlot()->xAxis->getScale());
             scale->isDateAxis = true;
             scale->dateFlags &= ~(xlsCategoryScale::kAutoMinDate | xlsCategoryScale::kAutoMaxDate |
                                   xlsCategoryScale::kAutoMajorUnit | xlsCategoryScale::kAutoMinorUnit);
             scale->minDate = 45292, scale->maxDate = 45320;
             scale->majorUnit = 7, scale->minorUnit = 1, scale->minorBase = 0;
         },
         {"<c:max val=\"45320\"></c:max><c:min val=\"45292\"></c:min></c:scaling>",
          "<c:majorUnit val=\"7\"></c:majorUnit><c:majorTimeUnit val=\"days\"></c:majorTimeUnit><c:minorUnit "
          "val=\"1\"></c:minorUnit><c:minorTimeUnit val=\"days\"></c:minorTimeUnit></c:dateAx>"},
         {}},
        {"quoted sheet",
         "column_clustered.xls",
         [](xlsShapeChart& c) { c.getSheet()->setName(BString("My Data")); },
         {"<c:f>'My Data'!$B$1</c:f>", "<c:f>'My Data'!$B$2:$B$6</c:f>"},
         {}},
        {"a sheet name of quotes and markup",
         "column_clustered.xls",
         [](xlsShapeChart& c) { c.getSheet()->setName(BString("O'Brien & <Co>")); },
         {"<c:f>'O''Brien &amp; &lt;Co&gt;'!$B$1</c:f>", "<c:f>'O''Brien &amp; &lt;Co&gt;'!$B$2:$B$6</c:f>"},
         {}},
        {"a line on the secondary axes",
         "saved/columns_secondary_line.xls",
         [](xlsShapeChart&) {},
         {"<c:barChart><c:barDir val=\"col\"></c:barDir><c:grouping val=\"clustered\"></c:grouping>",
          "<c:lineChart><c:grouping val=\"standard\"></c:grouping>",
          "<c:axId val=\"4444\"></c:axId><c:axId val=\"5555\"></c:axId></c:lineChart>",
          "<c:valAx><c:axId val=\"5555\"></c:axId>", "<c:axPos val=\"r\"></c:axPos>",
          "<c:crosses val=\"max\"></c:crosses>",
          "<c:catAx><c:axId val=\"4444\"></c:axId><c:scaling><c:orientation val=\"minMax\"></c:orientation>"
          "</c:scaling><c:delete val=\"1\"></c:delete>"},
         {}},
        {"placed by hand",
         "column_clustered.xls",
         [](xlsShapeChart& c) {
             xlsLocation* plot = c.getChart()->getPlot()->location;
             plot->setAuto(false);
             plot->wXMode = plot->wYMode = 1;
             plot->x = 0.125, plot->y = 0.25, plot->dx = 0.5, plot->dy = 0.625;
             plot->innerTarget = true;
             xlsLegend* legend = c.getChart()->getLegend();
             legend->setPlacement(xlsLegendPosition::kLeft);
             legend->autoFlag = 0;
             xlsLocation* at = legend->getLocation();
             at->setAuto(false);
             at->wXMode = at->wYMode = at->wWidthMode = at->wHeightMode = 2;
             at->x = 0.5, at->y = 0.25, at->dx = 0.75, at->dy = 0.75;
         },
         {"<c:plotArea><c:layout><c:manualLayout><c:layoutTarget val=\"inner\"></c:layoutTarget><c:xMode "
          "val=\"factor\"></c:xMode><c:yMode val=\"factor\"></c:yMode><c:x val=\"0.125\"></c:x><c:y "
          "val=\"0.25\"></c:y><c:w val=\"0.5\"></c:w><c:h val=\"0.625\"></c:h></c:manualLayout></c:layout>",
          "<c:legendPos val=\"l\"></c:legendPos><c:layout><c:manualLayout><c:xMode val=\"edge\"></c:xMode><c:yMode "
          "val=\"edge\"></c:yMode><c:x val=\"0.5\"></c:x><c:y val=\"0.25\"></c:y><c:w val=\"0.25\"></c:w><c:h "
          "val=\"0.5\"></c:h></c:manualLayout></c:layout>"},
         {}},
        {"two ranges",
         "column_clustered.xls",
         [](xlsShapeChart& c) { c.setYValueFormula(0, BString("(Data!$B$2:$B$4,Data!$D$2:$D$4)")); },
         {"<c:f>(Data!$B$2:$B$4,Data!$D$2:$D$4)</c:f>"},
         {}},
    };
    base_testing::ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read source(c.source);
        ASSERT_NE(source.chart, nullptr);
        c.change(*source.chart);
        const std::string part = Part(Saved(source.opened.book.get(), folder, "case.xlsx"), "xl/charts/chart1.xml");
        ExpectElements(part, c.elements);
        ExpectElements(part, c.absent, true);
    }
}

// A pie's frame names its part; the part has no axes and no walls.
TEST_F(XlsxChartSave, APieIsFramedAndWritesNoAxesOrWalls)
{
    Read source("saved/pie.xls");
    ASSERT_NE(source.chart, nullptr);
    base_testing::ScratchFolder folder;
    const std::string path = Saved(source.opened.book.get(), folder, "pie.xlsx");
    const std::string drawing = Part(path, "xl/drawings/drawing1.xml");
    EXPECT_NE(drawing.find("<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                           "r:id=\"rId1\">"),
              std::string::npos)
        << drawing;
    const std::string part = Part(path, "xl/charts/chart1.xml");
    EXPECT_EQ(part.find("<c:catAx>"), std::string::npos) << "a pie has no axes";
    EXPECT_EQ(part.find("<c:backWall>"), std::string::npos) << "nor walls";
}

TEST_F(XlsxChartSave, RotationsColoursAndDatesAreWrittenInTheFormatsUnits)
{
    EXPECT_EQ(CXlsxChartWriter::rotationOf(45), "-2700000");
    EXPECT_EQ(CXlsxChartWriter::rotationOf(135), "2700000");
    EXPECT_EQ(CXlsxChartWriter::rotationOf(255), "0");
    EXPECT_EQ(CXlsxChartWriter::rotationOf(200), "-12000000");
    EXPECT_EQ(CXlsxChartWriter::colourText(0xFF0000), "ff0000");
    EXPECT_EQ(CXlsxChartWriter::colourText(0x0A0B0C), "0a0b0c");
    EXPECT_EQ(CXlsxChartWriter::serialDayOf(BString("2010/03/15")), "40252");
    EXPECT_EQ(CXlsxChartWriter::serialDayOf(BString("2012/02/29")), "40968");
    EXPECT_EQ(CXlsxChartWriter::serialDayOf(BString("1900-03-01")), "61");
    EXPECT_EQ(CXlsxChartWriter::serialDayOf(BString("2012/2/29")), "");
    EXPECT_EQ(CXlsxChartWriter::serialDayOf(BString("north")), "");
}

}  // namespace chart_save
