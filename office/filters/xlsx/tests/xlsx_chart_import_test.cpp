// Charts of XLSX sheets read into the chart model: openpyxl's chart corpus read as openpyxl
// wrote it (the binary chart judge compares), and as our binary reader reads LibreOffice's
// ".xls" of the same books where the ".xls" keeps a thing; chart parts of our own, written
// into a corpus book, for the group settings, markers, style defaults and untrusted caches.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "biff_fixture.h"
#include "chartimport/xlsx_chart_import_space.h"
#include "chartimport/xlsx_chart_import_groups.h"
#include "graphics/dib.h"
#include "graphics/tq_bitmap.h"
#include "opc/fennik_package.h"
#include "../../../sheet/biff/tests/chart_dump.h"
#include "rt/engine_context.h"
#include "tools_common/run_command.h"
#include "sheetbiff/xls_book_file.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_marker.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_data_label.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_palette.h"
#include "sheetchart/xls_series.h"
#include "sheetformula/xls_cal_value.h"
#include "sheetframe/workbook_filters.h"
#include "sheetframe/xls_frame.h"
#include "sheetframe/xls_jbook.h"
#include "sheetmodel/xls_book.h"
#include "sheetshapes/xls_series_data.h"
#include "xlsx_fixture.h"

namespace {

using chart_testing::Dump;
using chart_testing::FirstChart;
using frame_testing::Record;
using xlsx_testing::OpenPage;
using xlsx_testing::XlsxTest;

// The chart of a book open in the frame: its sheets read, the last first.
xlsShapeChart* OpenChart()
{
    xlsBook* book = g_pXLSFrame->book();
    xlsShapeChart* chart = nullptr;
    for (int s = book->getSheetCount() - 1; chart == nullptr && s >= 0; --s) {
        int status = 1;
        g_pXLSFrame->readPage(s, &status);
        chart = FirstChart(book->getSheet(s));
    }
    return chart;
}

// Our binary reader's dump of a LibreOffice ".xls".
std::string BinaryDump(const std::string& path)
{
    xlsBook book;
    xlsBookFile file(&book);
    int error = 0;
    EXPECT_GT(file.read(biff_testing::FileBytes(path), &error), 0) << path;
    xlsShapeChart* chart = nullptr;
    for (int s = book.getSheetCount() - 1; chart == nullptr && s >= 0; --s) {
        int result = 1;
        file.readPage(s, &result);
        chart = FirstChart(book.getSheet(s));
    }
    return chart != nullptr ? Dump(chart) : std::string();
}

// The dump's lines of the kinds both files keep, "$" dropped, the series' numbers dropped
// (LibreOffice writes an area chart's series the other way round), sorted. LibreOffice's
// ".xls" writes its own legend size and placement, its own 3-D defaults and walls and no
// label format of its own, varies no colours where the part leaves them to the format's
// default (ours vary, as the format says; the model draws them varied for one series only)
// and loses a series name given as text (then no names are compared).
std::vector<std::string> KeptLines(const std::string& dump, bool names)
{
    static const std::set<std::string> kept = {"type",  "title", "series",     "values",      "categories",
                                               "shown", "log",   "axis-title", "value-format"};
    std::vector<std::string> lines;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        const std::string key = line.substr(0, line.find(' '));
        if (kept.count(key) == 0 || (!names && key == "shown")) {
            continue;
        }
        line.erase(std::remove(line.begin(), line.end(), '$'), line.end());
        if (key == "series" || key == "values" || key == "categories" || key == "shown") {
            const size_t number = line.find(' ') + 1;
            line.erase(number, line.find(' ', number) - number);
        }
        if (!names && key == "series") {
            line.erase(line.find("name="), line.find(" values=") - line.find("name="));
        }
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

class XlsxCharts : public XlsxTest {
protected:
    void TearDown() override
    {
        record.Release();
        XlsxTest::TearDown();
    }
    // Opens `path` and gives its chart.
    xlsShapeChart* Open(const std::string& path)
    {
        record.Release();
        DezizEvavido_Close_XlsX();
        EXPECT_EQ(OpenPage(path, 1, record), 1) << path << ": " << g_FennikThreadAtom.errorCode;
        return g_pXLSFrame != nullptr ? OpenChart() : nullptr;
    }
    // A corpus book whose chart part is `body` inside a chart space.
    std::string WithChart(const std::string& name, const std::string& body)
    {
        const std::string path = biff_testing::ScratchFolder() + "/" + name + ".xlsx";
        const std::string part = path + ".chart.xml";
        std::ofstream(part) << "<?xml version=\"1.0\"?><c:chartSpace "
                               "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
                               "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
                            << body << "</c:chartSpace>";
        const std::string script =
            "import sys, zipfile\n"
            "src, part, out = sys.argv[1:4]\n"
            "with zipfile.ZipFile(src) as z, zipfile.ZipFile(out, 'w') as o:\n"
            "    for n in z.namelist():\n"
            "        o.writestr(n, open(part, 'rb').read() if n == 'xl/charts/chart1.xml' else z.read(n))\n";
        std::ofstream(path + ".py") << script;
        const auto outcome = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " '" + path + ".py' '" +
                                                      biff_testing::ChartCorpus() + "/column_clustered.xlsx' '" + part +
                                                      "' '" + path + "'");
        EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
        return path;
    }
    Record record;
};

TEST_F(XlsxCharts, OpenpyxlChartsReadAsWrittenAndAsTheBinaryReaderReadsLibreOfficesXls)
{
    const std::string corpus = biff_testing::ChartCorpus();
    const std::vector<std::string> books = chart_testing::CorpusBooks(corpus);
    ASSERT_GE(books.size(), 10u);
    std::string dump;
    for (const std::string& xls : books) {
        const std::string stem = xls.substr(0, xls.size() - 4);
        xlsShapeChart* chart = Open(corpus + "/" + stem + ".xlsx");
        ASSERT_NE(chart, nullptr) << stem;
        if (stem == "column_varied") {
            EXPECT_TRUE(chart->getChart()->getPlot()->varyColors);
        }
        const std::string ours = Dump(chart);
        const std::string theirs = BinaryDump(corpus + "/" + xls);
        const bool names = theirs.find("name= ") == std::string::npos;
        EXPECT_EQ(KeptLines(ours, names), KeptLines(theirs, names)) << stem;
        // The judge asks whether the colours are drawn varied by point: the judge's books leave
        // the setting to the format's default, which varies them where one series is drawn.
        const bool drawnVaried = chart->getChart()->getPlot()->doVaryColors();
        std::istringstream lines(ours);
        dump += "== " + xls + "\n";
        for (std::string line; std::getline(lines, line);) {
            dump += line.rfind("vary ", 0) == 0 ? std::string("vary ") + (drawnVaried ? "1" : "0") + "\n" : line + "\n";
        }
    }
    const std::string path = biff_testing::ScratchFolder() + "/xlsx-charts.dump";
    std::ofstream(path) << dump;
    // The judge's books name a series given by text "seriesN", as LibreOffice's ".xls" loses
    // the text: the part's text is what we show.
    std::istringstream judged(biff_testing::RunJudge("chart_judge.py " + corpus + " " + path));
    std::string differences;
    for (std::string line; std::getline(judged, line);) {
        const bool lostText =
            line.find(" shown name '") != std::string::npos && line.find("', wanted 'series") != std::string::npos;
        differences += lostText ? "" : line + "\n";
    }
    EXPECT_EQ(differences, "") << dump;
}

// A category cache's format code makes the categories dates when the book holds it as a
// date's, or when it is one of the two date codes files give without one: the category axis
// of no format of its own labels them as dates. The codes are kept on the series' data, and a
// save writes them back where the points have no cell of their own.
TEST_F(XlsxCharts, CategoryCacheFormatsMakeTheCategoriesDates)
{
    struct Case {
        const char* code;
        const char* axisFormat;  // the category axis's own, or none
        const char* label;       // 45292 as the axis labels it (the format's "/" the locale's)
    };
    const std::vector<Case> cases = {
        {"m/d/yyyy", nullptr, "1-1-2024"}, {"yyyy/mm/dd", nullptr, "2024-01-01"},
        {"m/d/yy", nullptr, "1/1/24"},     {"General", nullptr, "45292"},
        {"0.00", nullptr, "45292"},        {"d mmm yyyy", nullptr, "45292"},
        {"m/d/yyyy", "0.0", "45292.0"},    {"m/d/yyyy", "General", "1-1-2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + (c.axisFormat != nullptr ? c.axisFormat : "-"));
        const std::string axisFormat =
            c.axisFormat != nullptr ? std::string("<c:numFmt formatCode=\"") + c.axisFormat + "\" sourceLinked=\"0\"/>"
                                    : "";
        xlsShapeChart* chart = Open(WithChart(
            "dates",
            "<c:chart><c:plotArea><c:lineChart><c:ser><c:idx val=\"0\"/><c:cat><c:numLit><c:formatCode>" +
                std::string(c.code) +
                "</c:formatCode><c:ptCount val=\"2\"/><c:pt idx=\"0\"><c:v>45292</c:v></c:pt><c:pt idx=\"1\">"
                "<c:v>45299</c:v></c:pt></c:numLit></c:cat><c:val><c:numLit><c:formatCode>0.0%</c:formatCode>"
                "<c:ptCount val=\"2\"/><c:pt idx=\"0\"><c:v>0.5</c:v></c:pt><c:pt idx=\"1\"><c:v>0.25</c:v></c:pt>"
                "</c:numLit></c:val></c:ser><c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart><c:catAx>"
                "<c:axId val=\"1\"/>" +
                axisFormat +
                "<c:crossAx val=\"2\"/></c:catAx><c:valAx><c:axId val=\"2\"/><c:crossAx val=\"1\"/>"
                "</c:valAx></c:plotArea></c:chart>"));
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(Utf8(chart->getSeriesData(0)->getCatFormatCodeStr()), c.code);
        EXPECT_EQ(Utf8(chart->getSeriesData(0)->getValFormatCodeStr()), "0.0%");
        xlsValue serial;
        serial.setValue(45292);
        xlsFormatBuffer label;
        chart->getChart()->getPlot()->getXAxis()->getScale()->value2Buffer(&serial, &label);
        EXPECT_EQ(Utf8(label.toString()), c.label);
    }
}

// A date axis's units: the counts the part gives, in days, months or years, each switching
// its automatic unit off; a count of none or below one leaves the axis its own, one past 16
// bits is held to them.
TEST_F(XlsxCharts, DateAxisUnitsAreReadWithTheirTimeUnits)
{
    struct Case {
        const char* name;
        const char* units;
        int16_t base, major, majorBase, minor, minorBase;
        bool autoMajor, autoMinor;
    };
    const std::vector<Case> cases = {
        {"months and days",
         "<c:baseTimeUnit val=\"months\"/><c:majorUnit val=\"2\"/><c:majorTimeUnit val=\"months\"/>"
         "<c:minorUnit val=\"10\"/><c:minorTimeUnit val=\"days\"/>",
         1, 2, 1, 10, 0, false, false},
        {"years, no minor unit",
         "<c:baseTimeUnit val=\"years\"/><c:majorUnit val=\"1\"/><c:majorTimeUnit val=\"years\"/>", 2, 1, 2, 1, 0,
         false, true},
        {"none", "", 0, 1, 0, 1, 0, true, true},
        {"zero and a half", "<c:majorUnit val=\"0\"/><c:minorUnit val=\"0.5\"/>", 0, 1, 0, 1, 0, true, true},
        {"past 16 bits", "<c:majorUnit val=\"1e9\"/>", 0, INT16_MAX, 0, 1, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        xlsShapeChart* chart = Open(WithChart(
            "dates",
            "<c:chart><c:plotArea><c:lineChart><c:ser><c:idx val=\"0\"/><c:cat><c:numLit><c:ptCount val=\"2\"/>"
            "<c:pt idx=\"0\"><c:v>45292</c:v></c:pt><c:pt idx=\"1\"><c:v>45400</c:v></c:pt></c:numLit></c:cat>"
            "<c:val><c:numLit><c:ptCount val=\"2\"/><c:pt idx=\"0\"><c:v>1</c:v></c:pt><c:pt idx=\"1\"><c:v>2</c:v>"
            "</c:pt></c:numLit></c:val></c:ser><c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart><c:dateAx>"
            "<c:axId val=\"1\"/><c:crossAx val=\"2\"/>" +
                std::string(c.units) +
                "</c:dateAx><c:valAx><c:axId val=\"2\"/><c:crossAx val=\"1\"/></c:valAx></c:plotArea></c:chart>"));
        ASSERT_NE(chart, nullptr);
        const auto* scale = dynamic_cast<const xlsCategoryScale*>(chart->getChart()->getPlot()->getXAxis()->getScale());
        ASSERT_NE(scale, nullptr);
        EXPECT_TRUE(scale->isDateAxis);
        EXPECT_EQ(scale->baseUnit, c.base);
        EXPECT_EQ(scale->majorUnit, c.major);
        EXPECT_EQ(scale->majorBase, c.majorBase);
        EXPECT_EQ(scale->minorUnit, c.minor);
        EXPECT_EQ(scale->minorBase, c.minorBase);
        EXPECT_EQ((scale->dateFlags & xlsCategoryScale::kAutoMajorUnit) != 0, c.autoMajor);
        EXPECT_EQ((scale->dateFlags & xlsCategoryScale::kAutoMinorUnit) != 0, c.autoMinor);
    }
}

TEST_F(XlsxCharts, GroupSettingsMarkersAndStyles)
{
    const std::string series =
        "<c:ser><c:idx val=\"0\"/><c:order val=\"0\"/><c:tx><c:strRef><c:f>Data!$B$1</c:f></c:strRef></c:tx>"
        "<c:marker><c:symbol val=\"circle\"/><c:size val=\"7\"/></c:marker>"
        "<c:val><c:numRef><c:f>Data!$B$2:$B$6</c:f></c:numRef></c:val></c:ser>";
    struct Case {
        const char* name;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"percent", "<c:chart><c:plotArea><c:barChart><c:barDir val=\"col\"/><c:grouping val=\"percentStacked\"/>" +
                        series + "<c:overlap val=\"100\"/></c:barChart></c:plotArea></c:chart>"},
        {"line", "<c:style val=\"42\"/><c:chart><c:plotArea><c:lineChart>" + series +
                     "<c:marker val=\"1\"/></c:lineChart></c:plotArea></c:chart>"},
    };
    xlsShapeChart* chart = Open(WithChart(cases[0].name, cases[0].body));
    ASSERT_NE(chart, nullptr);
    xlsPlot* plot = chart->getChart()->getPlot();
    EXPECT_EQ(chart->getChart()->getChartType(), xlsChartType::kColumn);
    EXPECT_TRUE(plot->stacked);
    EXPECT_TRUE(plot->percent);
    EXPECT_EQ(plot->barGapRatio, -100);

    chart = Open(WithChart(cases[1].name, cases[1].body));
    ASSERT_NE(chart, nullptr);
    plot = chart->getChart()->getPlot();
    EXPECT_EQ(chart->getChart()->getChartType(), xlsChartType::kLine);
    EXPECT_FALSE(plot->stacked);  // a line group without grouping stays standard
    ASSERT_NE(plot->findSeries(0), nullptr);
    const xlsMarker* marker = plot->findSeries(0)->getMarker();
    EXPECT_EQ(marker->style, 8);
    EXPECT_EQ(marker->size, 140);
    EXPECT_FALSE(marker->autoFormat);
    // Style 42 fills the chart area with palette colour 8 and writes the title in colour 9.
    EXPECT_EQ(chart->getChart()->style, 42);
    EXPECT_EQ(chart->getChart()->getChartArea()->getBrush()->getFillColor(), 8);
    EXPECT_EQ(chart->getChart()->getChartArea()->getBrush()->getPattern(), 1);
    // References to the chart's own sheet leave it without a data sheet of another's.
    EXPECT_TRUE(chart->getExternSheetName().isEmpty());
    // The series' values are its cells'.
    chart->validateData();
    EXPECT_EQ(chart_testing::PointText(chart, 0, 0, 0), "12");
}

// A combination of columns and a line, a legend at the top right placed by hand, a turned
// title of two runs, a percent-stacked value axis's unit, hidden labels and style 35's walls.
TEST_F(XlsxCharts, TitlesLegendsAxesAndCombinations)
{
    const std::string values = "<c:val><c:numRef><c:f>Data!$B$2:$B$6</c:f></c:numRef></c:val>";
    const std::string body =
        "<c:style val=\"35\"/><c:chart><c:title><c:tx><c:rich><a:bodyPr rot=\"-5400000\"/><a:p><a:r><a:t>Two</a:t>"
        "</a:r><a:r><a:t> runs</a:t></a:r></a:p></c:rich></c:tx></c:title><c:plotArea>"
        "<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"percentStacked\"/><c:ser><c:idx val=\"0\"/>"
        "<c:dLbls><c:showCatName val=\"1\"/><c:showPercent val=\"1\"/></c:dLbls>" +
        values +
        "</c:ser><c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>"
        "<c:lineChart><c:ser><c:idx val=\"1\"/>" +
        values +
        "</c:ser><c:axId val=\"1\"/><c:axId val=\"2\"/>"
        "</c:lineChart><c:catAx><c:axId val=\"1\"/><c:tickLblPos val=\"none\"/><c:crossAx val=\"2\"/></c:catAx>"
        "<c:valAx><c:axId val=\"2\"/><c:crossAx val=\"1\"/><c:majorUnit val=\"0.2\"/></c:valAx></c:plotArea>"
        "<c:legend><c:legendPos val=\"tr\"/><c:layout><c:manualLayout><c:x val=\"0.75\"/><c:y val=\"0.1\"/>"
        "</c:manualLayout></c:layout></c:legend></c:chart>";
    xlsShapeChart* chart = Open(WithChart("combined", body));
    ASSERT_NE(chart, nullptr);
    xlsChartChart* model = chart->getChart();
    EXPECT_EQ(model->getChartType(), xlsChartType::kCombination);
    xlsPlot* plot = model->getPlot();
    ASSERT_NE(plot->findSeries(1), nullptr);
    EXPECT_EQ(plot->findSeries(1)->seriesType, xlsChartType::kLine);
    EXPECT_EQ(plot->findSeries(0)->getDataLabel()->showFlags, 32);
    EXPECT_EQ(Utf8(model->getTitle()->getText()), "Two runs");
    EXPECT_EQ(model->getTitle()->GetAngle(), 90);
    EXPECT_EQ(model->getLegend()->getPlacement(), 1);
    EXPECT_EQ(model->getLegend()->getLocation()->m_x, 3000);
    EXPECT_EQ(plot->getXAxis()->labelPosition, 0);
    const auto* scale = dynamic_cast<const xlsValueScale*>(plot->getYAxis(0)->getScale());
    ASSERT_NE(scale, nullptr);
    EXPECT_DOUBLE_EQ(scale->majorUnit, 20);
    // Style 35 fills a flat plot area with its wall colour.
    EXPECT_EQ(g_pXLSFrame->book()->getPalette()->getRGB(plot->plotArea->getBrush()->getFillColor()), 0xEAEEF6);
}

// A cache's points outside 0 to its count less one are dropped, however their index is
// written, and a count past a sheet's rows sizes no cache past what a chart shows; a
// reference to another sheet names the chart's data sheet.
TEST_F(XlsxCharts, CachedPointsStayWithinTheirCount)
{
    const std::string body =
        "<c:chart><c:plotArea><c:barChart><c:ser><c:idx val=\"0\"/>"
        "<c:val><c:numLit><c:ptCount val=\"3\"/><c:pt idx=\"0\"><c:v>5</c:v></c:pt><c:pt idx=\"-1\"><c:v>6</c:v></c:pt>"
        "<c:pt idx=\"3\"><c:v>7</c:v></c:pt><c:pt idx=\"2\"><c:v>8</c:v></c:pt><c:pt idx=\"99999999999\"><c:v>9</c:v>"
        "</c:pt></c:numLit></c:val></c:ser><c:ser><c:idx val=\"1\"/><c:val><c:numLit><c:ptCount val=\"2000000000\"/>"
        "<c:pt idx=\"1999999999\"><c:v>1</c:v></c:pt></c:numLit></c:val></c:ser><c:ser><c:idx val=\"2\"/><c:val>"
        "<c:numRef><c:f>'Other data'!$B$2:$B$3</c:f><c:numCache><c:ptCount val=\"2\"/><c:pt idx=\"1\"><c:v>4</c:v>"
        "</c:pt></c:numCache></c:numRef></c:val></c:ser></c:barChart></c:plotArea></c:chart>";
    xlsShapeChart* chart = Open(WithChart("cache", body));
    ASSERT_NE(chart, nullptr);
    xlsCalValue* values = chart->getSeriesData(0)->getCalValue(xlsSeriesData::kValues);
    ASSERT_EQ(values->getCachedCount(), 3);
    EXPECT_EQ(formula_testing::ValueText(values->getCachedValue(0)), "5");
    EXPECT_TRUE(values->getCachedValue(1)->isEmpty());
    EXPECT_EQ(formula_testing::ValueText(values->getCachedValue(2)), "8");
    EXPECT_EQ(chart->getSeriesData(1)->getCalValue(xlsSeriesData::kValues)->getCachedCount(),
              xlsChartChart::kMaxDataPoints);
    // A reference to another sheet than the chart's own names the chart's data sheet; one the
    // book cannot resolve keeps its cache.
    EXPECT_EQ(Utf8(chart->getExternSheetName()), "Other data");
    xlsCalValue* other = chart->getSeriesData(2)->getCalValue(xlsSeriesData::kValues);
    ASSERT_EQ(other->getCachedCount(), 2);
    EXPECT_EQ(formula_testing::ValueText(other->getCachedValue(1)), "4");
}

// A reference naming another workbook keeps that book's number and sheet with its range, its
// points the file's cache; a reference the reader cannot take apart is left to the formulas.
TEST_F(XlsxCharts, ReferencesToAnotherWorkbookKeepItsBookAndSheet)
{
    struct Case {
        const char* formula;
        const char* book;  // null: not another book's
        const char* sheet;
    };
    const Case cases[] = {
        {"[1]Prices!$B$2:$B$3", "1", "Prices"},   {"'[2]My ''data'''!$C$5", "2", "My 'data'"},
        {"[1]Prices!nonsense", nullptr, nullptr}, {"[]Prices!$B$2", nullptr, nullptr},
        {"[1]!$B$2", nullptr, nullptr},           {"Data!$B$2:$B$3", nullptr, nullptr},
    };
    std::string body = "<c:chart><c:plotArea><c:barChart>";
    int index = 0;
    for (const Case& c : cases) {
        body += "<c:ser><c:idx val=\"" + std::to_string(index++) + "\"/><c:val><c:numRef><c:f>" +
                std::string(c.formula) +
                "</c:f><c:numCache><c:ptCount val=\"2\"/><c:pt idx=\"0\"><c:v>4</c:v></c:pt><c:pt idx=\"1\">"
                "<c:v>5</c:v></c:pt></c:numCache></c:numRef></c:val></c:ser>";
    }
    body += "</c:barChart></c:plotArea></c:chart>";
    xlsShapeChart* chart = Open(WithChart("other-book", body));
    ASSERT_NE(chart, nullptr);
    index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        ASSERT_NE(chart->getSeriesData(index), nullptr);
        xlsCalValue* values = chart->getSeriesData(index++)->getCalValue(xlsSeriesData::kValues);
        EXPECT_EQ(values->isExternal(), c.book != nullptr);
        if (c.book == nullptr) {
            continue;
        }
        EXPECT_EQ(Utf8(values->getExternalSource()), c.book);
        EXPECT_EQ(Utf8(values->getExternalSheet()), c.sheet);
        EXPECT_TRUE(values->isReference());
        ASSERT_EQ(values->getDataPointCount(), 2);
        EXPECT_EQ(formula_testing::ValueText(values->getDataPoint(1)), "5");
    }
    xlsTRange block;
    EXPECT_TRUE(chart->getLinkRange(xlsSeriesData::kFileSyntax, block).isEmpty())
        << "another book's cells are no block of the chart's sheet";
}

// A series of another book the user points at this book's cells shows those cells and is no
// longer the other book's: its points are not the old cache, nor is its reference saved with
// the other book's prefix.
TEST_F(XlsxCharts, AnotherWorkbooksSeriesPointedAtThisBookIsThisBooks)
{
    xlsShapeChart* chart = Open(WithChart(
        "other-book-edited",
        "<c:chart><c:plotArea><c:barChart><c:ser><c:idx val=\"0\"/><c:val><c:numRef><c:f>[1]Prices!$B$2:$B$3</c:f>"
        "<c:numCache><c:ptCount val=\"2\"/><c:pt idx=\"0\"><c:v>4</c:v></c:pt><c:pt idx=\"1\"><c:v>5</c:v></c:pt>"
        "</c:numCache></c:numRef></c:val></c:ser></c:barChart></c:plotArea></c:chart>"));
    ASSERT_NE(chart, nullptr);
    xlsSeriesData* data = chart->getSeriesData(0);
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->getCalValue(xlsSeriesData::kValues)->isExternal());
    ASSERT_EQ(data->string2Formula(BString("Data!$B$2:$B$3"), xlsSeriesData::kValues, xlsSeriesData::kFileSyntax), 1);
    data->recalc(chart->calcEngine(), true);
    xlsCalValue* values = data->getCalValue(xlsSeriesData::kValues);
    EXPECT_FALSE(values->isExternal());
    EXPECT_TRUE(values->getExternalSource().isEmpty());
    ASSERT_EQ(values->getDataPointCount(), 2);
    ASSERT_NE(values->getDataPoint(0), nullptr);
    EXPECT_EQ(formula_testing::ValueText(values->getDataPoint(0)), "12") << "the cell Data!B2, not the cache's 4";
}

// Labels of no number format of their own show the values in their cache's format code; a
// label's own format stands.
TEST_F(XlsxCharts, LabelsTakeTheFormatOfTheirValuesCache)
{
    const auto series = [](int index, const char* labelFormat) {
        return "<c:ser><c:idx val=\"" + std::to_string(index) + "\"/><c:dLbls>" + labelFormat +
               "<c:showVal val=\"1\"/></c:dLbls><c:val><c:numRef><c:f>Data!$B$2:$B$3</c:f><c:numCache>"
               "<c:formatCode>0.0%</c:formatCode><c:ptCount val=\"2\"/></c:numCache></c:numRef></c:val></c:ser>";
    };
    const std::string body = "<c:chart><c:plotArea><c:barChart>" + series(0, "") +
                             series(1, "<c:numFmt formatCode=\"0.000\" sourceLinked=\"0\"/>") +
                             "</c:barChart></c:plotArea></c:chart>";
    xlsShapeChart* chart = Open(WithChart("label-formats", body));
    ASSERT_NE(chart, nullptr);
    xlsBook* book = g_pXLSFrame->book();
    const xlsPlot* plot = chart->getChart()->getPlot();
    for (const auto& [index, code] : {std::pair<int, const char*>{0, "0.0%"}, {1, "0.000"}}) {
        SCOPED_TRACE(index);
        const xlsSeries* made = plot->findSeries(index);
        ASSERT_NE(made, nullptr);
        ASSERT_NE(made->getDataLabel(), nullptr);
        EXPECT_EQ(made->getDataLabel()->valueFormatIndex, book->getValueFormatIndex(BString(code)));
    }
}

// A chart of a document: the parsed chart part and its embedded workbook's bytes, as the
// package reader's chart loader hands them over.
class EmbeddedChart {
public:
    explicit EmbeddedChart(const std::string& workbook) : bytes(biff_testing::FileBytes(workbook))
    {
        EXPECT_EQ(package.InitEmbedPackageByMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        const tagCallbackParam param = {&space, 0, 0};
        EXPECT_EQ(package.ReadPackageByPartname("xl/charts/chart1.xml", &param), 1);
    }
    ChartLoadRequest Request(const _TqRect& target) const
    {
        ChartLoadRequest request{};
        request.target = target;
        request.chartPart = &space;
        request.package = bytes.data();
        request.packageBytes = static_cast<int32_t>(bytes.size());
        return request;
    }

private:
    std::vector<uint8_t> bytes;
    FennikPackage package;
    BCOfficeXChartSpace space{&package};
};

struct DrawnBitmap {
    int32_t width = 0;
    int32_t height = 0;
    int64_t inked = 0;  // pixels that are not white
};

// The bitmap's pixels as rows of red, green and blue bytes, top row first: the screen's
// 16-bit format is 5, 6 and 5 bits (empty for a format of fewer bits).
std::string RgbRows(const _TqBitmap* bitmap)
{
    DibLayout layout;
    std::string rows;
    if (bitmap == nullptr || !ReadDibLayout(bitmap->dib, &layout) || layout.bits < 16) {
        return rows;
    }
    auto scaled = [](uint32_t value, uint32_t top) { return static_cast<char>(value * 255 / top); };
    for (int32_t y = 0; y < layout.height; ++y) {
        for (int32_t x = 0; x < layout.width; ++x) {
            const uint8_t* pixel = DibPixelAddress(layout, x, y);
            if (layout.bits == 16) {
                const uint32_t word = pixel[0] | uint32_t{pixel[1]} << 8;
                rows += {scaled(word >> 11, 31), scaled((word >> 5) & 63, 63), scaled(word & 31, 31)};
            } else {
                rows += {static_cast<char>(pixel[2]), static_cast<char>(pixel[1]), static_cast<char>(pixel[0])};
            }
        }
    }
    return rows;
}

DrawnBitmap Drawn(_TqBitmap* bitmap)
{
    DrawnBitmap drawn;
    DibLayout layout;
    if (bitmap == nullptr || !ReadDibLayout(bitmap->dib, &layout)) {
        return drawn;
    }
    drawn.width = layout.width;
    drawn.height = layout.height;
    for (int32_t y = 0; y < layout.height; ++y) {
        for (int32_t x = 0; x < layout.width; ++x) {
            // White in the screen's format: every colour bit set (the reserved byte of 32 bits aside).
            const uint8_t* pixel = DibPixelAddress(layout, x, y);
            const int bytes = std::min(layout.bits / 8, 3);
            drawn.inked += std::any_of(pixel, pixel + bytes, [](uint8_t b) { return b != 0xFF; }) ? 1 : 0;
        }
    }
    free_TqBitmap(bitmap);
    delete bitmap;
    return drawn;
}

// Numbers of a part no chart can hold (not numbers, infinite, past 16 bits) become none of
// the model's undefined conversions, and the chart draws.
TEST_F(XlsxCharts, UnsoundNumbersStayWithinTheModel)
{
    const std::string body =
        "<c:chart><c:view3D><c:hPercent val=\"65535\"/><c:depthPercent val=\"40000\"/><c:rotY val=\"700\"/>"
        "</c:view3D><c:plotArea><c:layout><c:manualLayout><c:x val=\"nan\"/><c:y val=\"1e308\"/>"
        "<c:w val=\"-inf\"/><c:h val=\"inf\"/></c:manualLayout></c:layout><c:bar3DChart><c:ser><c:idx val=\"0\"/>"
        "<c:val><c:numRef><c:f>Data!$B$2:$B$6</c:f></c:numRef></c:val></c:ser><c:gapWidth val=\"65535\"/>"
        "<c:axId val=\"1\"/><c:axId val=\"2\"/><c:axId val=\"3\"/></c:bar3DChart>"
        "<c:catAx><c:axId val=\"1\"/><c:crossAx val=\"2\"/><c:crossesAt val=\"nan\"/></c:catAx>"
        "<c:valAx><c:axId val=\"2\"/><c:crossAx val=\"1\"/><c:scaling><c:min val=\"-1e308\"/><c:max val=\"inf\"/>"
        "<c:logBase val=\"1e300\"/></c:scaling><c:majorUnit val=\"inf\"/><c:minorUnit val=\"nan\"/></c:valAx>"
        "<c:serAx><c:axId val=\"3\"/><c:crossAx val=\"2\"/></c:serAx></c:plotArea>"
        "<c:legend><c:layout><c:manualLayout><c:x val=\"1e300\"/><c:w val=\"nan\"/></c:manualLayout></c:layout>"
        "</c:legend></c:chart>";
    xlsShapeChart* chart = Open(WithChart("unsound", body));
    ASSERT_NE(chart, nullptr);
    const xlsPlot* plot = chart->getChart()->getPlot();
    EXPECT_EQ(plot->view3D.heightPercent, 500);
    EXPECT_EQ(plot->view3D.depthPercent, 2000);
    EXPECT_NE(plot->zAxis, nullptr);
    EXPECT_EQ(plot->location->x, 0);
    EXPECT_EQ(chart->getChart()->getLegend()->getLocation()->m_x, 32000);
    chart->validateData();
    const EmbeddedChart embedded(WithChart("unsound-embedded", body));
    const ChartLoadRequest request = embedded.Request({0, 0, 400, 300});
    record.Release();
    DezizEvavido_Close_XlsX();
    EXPECT_GT(Drawn(DezizEvavido_LoadChart(&request)).inked, 0);
}

// A 2000 x 1000 target gives a 1000 x 500 bitmap holding the chart drawn from its embedded
// workbook; a target of no width or height a bitmap of one pixel a side at least; without a
// chart part or with nothing to draw on, none. No frame stays behind.
TEST_F(XlsxCharts, AnEmbeddedChartDrawsIntoABitmapOfItsTarget)
{
    record.Release();
    DezizEvavido_Close_XlsX();
    const EmbeddedChart chart(biff_testing::ChartCorpus() + "/column_clustered.xlsx");
    const ChartLoadRequest request = chart.Request({0, 0, 2000, 1000});
    const DrawnBitmap big = Drawn(DezizEvavido_LoadChart(&request));
    EXPECT_EQ(big.width, 1000);
    EXPECT_EQ(big.height, 500);
    EXPECT_GT(big.inked, 1000 * 500 / 20);
    EXPECT_EQ(g_pXLSFrame, nullptr);
    for (const _TqRect target : {_TqRect{0, 0, 0, 300}, _TqRect{0, 0, 300, 0}, _TqRect{10, 10, 5, 5}}) {
        const ChartLoadRequest thin = chart.Request(target);
        const DrawnBitmap small = Drawn(DezizEvavido_LoadChart(&thin));
        EXPECT_GE(small.width, 1);
        EXPECT_GE(small.height, 1);
    }
    ChartLoadRequest none = chart.Request({0, 0, 100, 100});
    none.chartPart = nullptr;
    EXPECT_EQ(DezizEvavido_LoadChart(&none), nullptr);
    EXPECT_EQ(g_pXLSFrame, nullptr);
}

// A document's chart drawn while a workbook is open draws from its own embedded workbook,
// not from the open one's cells of the same sheet name, and leaves the open one as it was.
TEST_F(XlsxCharts, AnEmbeddedChartDrawsFromItsOwnWorkbookWhileAnotherIsOpen)
{
    record.Release();
    DezizEvavido_Close_XlsX();
    const EmbeddedChart chart(biff_testing::ChartCorpus() + "/column_clustered.xlsx");
    const ChartLoadRequest request = chart.Request({0, 0, 400, 300});
    _TqBitmap* alone = DezizEvavido_LoadChart(&request);
    const std::string drawnAlone = RgbRows(alone);
    Drawn(alone);
    ASSERT_NE(Open(biff_testing::ChartCorpus() + "/line_markers.xlsx"), nullptr);
    xlsBook* open = g_pXLSFrame->book();
    ASSERT_EQ(Utf8(open->getSheet(0)->getName()), "Data");
    open->getSheet(0)->setNumber(1, 1, 1000);
    open->getSheet(0)->setNumber(2, 1, 1);
    const int formats = open->getValueFormatCount();
    const EmbeddedChart percent(WithChart(
        "percent-embedded",
        "<c:chart><c:plotArea><c:barChart><c:ser><c:idx val=\"0\"/><c:dLbls><c:showVal val=\"1\"/></c:dLbls>"
        "<c:val><c:numRef><c:f>Data!$B$2:$B$3</c:f><c:numCache><c:formatCode>0.0000%</c:formatCode>"
        "<c:ptCount val=\"2\"/></c:numCache></c:numRef></c:val></c:ser></c:barChart></c:plotArea></c:chart>"));
    const ChartLoadRequest percentRequest = percent.Request({0, 0, 400, 300});
    EXPECT_GT(Drawn(DezizEvavido_LoadChart(&percentRequest)).inked, 0);
    _TqBitmap* lent = DezizEvavido_LoadChart(&request);
    EXPECT_TRUE(RgbRows(lent) == drawnAlone) << "drawn from the open workbook's cells";
    Drawn(lent);
    EXPECT_EQ(g_pXLSFrame->book(), open);
    EXPECT_EQ(open->getValueFormatCount(), formats);
}

// The chart of a DOCX and a PPTX (its part and its embedded workbook) drawn where LibreOffice
// draws the documents' charts: the IoU of the pixels drawn 0.9 at least.
TEST_F(XlsxCharts, AnEmbeddedChartIsDrawnAsLibreOfficeDrawsItsDocuments)
{
    record.Release();
    DezizEvavido_Close_XlsX();
    const std::string folder = biff_testing::ScratchFolder() + "/embedded";
    vorn::tools::run_command("mkdir -p '" + folder + "'");
    const std::string judge = std::string(VORN_SYSTEM_PYTHON) + " " XLSX_TESTS_DIR "/embedded_chart_judge.py ";
    ASSERT_EQ(vorn::tools::run_command(judge + "make '" + folder + "'").exit_code, 0);
    const EmbeddedChart chart(folder + "/chart.xlsx");
    constexpr int32_t kWidth = 600, kHeight = 400;
    const ChartLoadRequest request = chart.Request({0, 0, kWidth, kHeight});
    _TqBitmap* bitmap = DezizEvavido_LoadChart(&request);
    ASSERT_NE(bitmap, nullptr);
    const std::string rows = RgbRows(bitmap);
    Drawn(bitmap);
    ASSERT_EQ(rows.size(), size_t{kWidth} * kHeight * 3) << "a bitmap of 16, 24 or 32 bits a pixel";
    std::ofstream(folder + "/ours.rgb", std::ios::binary) << rows;
    const auto outcome = vorn::tools::run_command(judge + "judge '" + folder + "' '" + folder + "/ours.rgb' " +
                                                  std::to_string(kWidth) + " " + std::to_string(kHeight));
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
    EXPECT_NE(outcome.out.find("\nok"), std::string::npos) << outcome.out;
}

}  // namespace

namespace {

// A column chart of as many series as a chart holds, each of `content`.
std::string EverySeries(const std::string& content)
{
    std::string body = "<c:chart><c:plotArea><c:barChart>";
    for (int s = 0; s < xlsChartChart::kMaxSeries; ++s) {
        body += "<c:ser><c:idx val=\"" + std::to_string(s) + "\"/>" + content + "</c:ser>";
    }
    return body + "</c:barChart></c:plotArea></c:chart>";
}

}  // namespace

// Counts alone, a few bytes each, make no chart hold more points than a chart shows: the
// caches of a kind hold 256,000 points over all the series together, the first full ones.
TEST_F(XlsxCharts, CountsAloneHoldNoMoreThanAChartShows)
{
    xlsShapeChart* chart =
        Open(WithChart("counts", EverySeries("<c:cat><c:strLit><c:ptCount val=\"2000000000\"/></c:strLit></c:cat>"
                                             "<c:val><c:numLit><c:ptCount val=\"2000000000\"/></c:numLit></c:val>")));
    ASSERT_NE(chart, nullptr);
    for (const int part : {xlsSeriesData::kValues, xlsSeriesData::kCategories}) {
        SCOPED_TRACE(part);
        EXPECT_EQ(chart->getSeriesData(0)->getCalValue(part)->getCachedCount(), xlsChartChart::kMaxDataPoints);
        int64_t held = 0;
        for (int s = 0; s < xlsChartChart::kMaxSeries; ++s) {
            held +=
                chart->getSeriesData(s) != nullptr ? chart->getSeriesData(s)->getCalValue(part)->getCachedCount() : 0;
        }
        EXPECT_EQ(held, 256000);
    }
}

// Indexes of single points and labels make no chart hold more points than it shows: a point's
// table reaches its index, so a series' table reaches no further than its values (a point
// past them is never shown), and the tables hold 64,000 points over the chart, the first
// series first. Counted as the reader leaves the chart, before its data is validated (which
// cuts the tables to the values' points and would hide the fault), on a book of the corpus.
TEST_F(XlsxCharts, PointIndexesHoldNoMoreThanAChartShows)
{
    constexpr int kLast = xlsChartChart::kMaxDataPoints - 1;
    const std::string points = "<c:dPt><c:idx val=\"" + std::to_string(kLast) +
                               "\"/><c:explosion val=\"5\"/></c:dPt><c:dLbls><c:dLbl><c:idx val=\"" +
                               std::to_string(kLast - 1) + "\"/><c:showVal val=\"1\"/></c:dLbl></c:dLbls>";
    struct Case {
        const char* name;
        std::string values;
        int64_t held;     // over the chart
        int firstPoints;  // of the first series
    };
    const std::vector<Case> cases = {
        {"indexes alone", "", 0, 0},
        {"past a cache of three", "<c:val><c:numLit><c:ptCount val=\"3\"/></c:numLit></c:val>", 0, 0},
        {"within a cache", "<c:val><c:numLit><c:ptCount val=\"" + std::to_string(kLast + 1) + "\"/></c:numLit></c:val>",
         64000, kLast + 1},
        {"a column the reference names",
         "<c:val><c:numRef><c:f>Data!$B$1:$B$" + std::to_string(kLast + 1) + "</c:f></c:numRef></c:val>", 64000,
         kLast + 1},
    };
    ASSERT_NE(Open(biff_testing::ChartCorpus() + "/column_clustered.xlsx"), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text =
            "<?xml version=\"1.0\"?><c:chartSpace "
            "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">" +
            EverySeries(c.values + points) + "</c:chartSpace>";
        BCOfficeXChartSpace space(nullptr);
        ASSERT_TRUE(ParseChartSpaceText(&space, text.data(), text.size(), "/xl/charts/chart1.xml"));
        ChartLoadRequest request{};
        request.target = {0, 0, 400, 300};
        request.chartPart = &space;
        std::unique_ptr<xlsShapeChart> chart(
            xlsJBook::registeredOoxmlReader()->readChart(g_pXLSFrame->book(), &request, false));
        ASSERT_NE(chart, nullptr);
        xlsPlot* plot = chart->getChart()->getPlot();
        int64_t held = 0;
        for (int s = 0; s < plot->getSeriesCount(); ++s) {
            held += plot->findSeries(s)->getDataPointCount();
        }
        EXPECT_EQ(held, c.held);
        ASSERT_EQ(plot->getSeriesCount(), xlsChartChart::kMaxSeries) << "the pool refused the chart";
        xlsSeries* first = plot->findSeries(0);
        ASSERT_EQ(first->getDataPointCount(), c.firstPoints);
        if (c.firstPoints == kLast + 1) {
            EXPECT_EQ(first->findDataPoint(kLast)->explosion, 5);
            EXPECT_TRUE(first->findDataPoint(kLast - 1)->getLabel()->hasOwnSettings);
        }
    }
}
