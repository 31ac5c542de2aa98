// Charts of binary workbooks: LibreOffice's charts of openpyxl's workbooks read as openpyxl
// wrote them (the judge compares), their series following the cells; and chart substreams of
// our own, whose records point outside what the chart holds or end early.
#include <gtest/gtest.h>
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "biff_fixture.h"
#include "ebase/tq_units.h"
#include "formula_fixture.h"
#include "sheet_text.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_marker.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_series.h"
#include "sheetformula/xls_cal_value.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_value_format.h"
#include "sheetshapes/xls_series_data.h"
#include "sheetshapes/xls_shape_chart.h"

namespace {

using Bytes = std::vector<uint8_t>;
using biff_testing::Record;
using biff_testing::Words;
using formula_testing::ValueText;
using ChartReader = base_testing::EngineBase;

xlsShapeChart* FirstChart(xlsSheet* sheet)
{
    for (xlsGRObject* object = sheet->getObjList()->getFirstObj(); object != nullptr;
         object = object->getNextObject()) {
        if (auto* chart = dynamic_cast<xlsShapeChart*>(object)) {
            return chart;
        }
    }
    return nullptr;
}

std::string PointText(xlsShapeChart* chart, int series, int point, int slot)
{
    xlsBaseArray out;
    out.setSize(slot + 1, true);
    chart->getData(series, point, &out);
    return ValueText(static_cast<xlsValue*>(out.getObject(slot)));
}

// The reader's account of a chart in the judge's lines.
std::string Dump(xlsShapeChart* object)
{
    std::string out;
    xlsChartChart* chart = object->getChart();
    out += "type " + std::to_string(chart->getChartType()) + "\n";
    if (chart->getLegend()->isVisible()) {
        xlsLegend* legend = chart->getLegend();
        out += "legend " + std::to_string(legend->getPlacement()) + "\n";
        if (legend->hasStoredPosition) {
            out += "legend-stored " + std::to_string(legend->getLocation()->m_x) + " " +
                   std::to_string(legend->getLocation()->m_y) + "\n";
        }
    }
    out += "title " + Utf8(chart->getTitle()->getText()) + "\n";
    xlsPlot* plot = chart->getPlot();
    if (plot->getXAxis() != nullptr && plot->getXAxis()->title != nullptr) {
        out += "axis-title 0 " + Utf8(plot->getXAxis()->title->getText()) + "\n";
    }
    xlsYAxis* values = plot->getYAxisCount() > 0 ? plot->getYAxis(0) : nullptr;
    if (values != nullptr && values->title != nullptr) {
        out += "axis-title 1 " + Utf8(values->title->getText()) + "\n";
    }
    if (values != nullptr && !values->formatLinked) {
        if (const xlsValueFormat* format = object->getValueFormat(values->valueFormatIndex)) {
            xlsCharBuffer code;
            format->unparse(nullptr, 0, &code);
            out += "value-format " + Utf8(code.toString()) + "\n";
        }
    }
    if (auto* scale = values != nullptr ? dynamic_cast<xlsValueScale*>(values->getScale()) : nullptr) {
        out += std::string("log ") + (scale->logarithmic ? "1" : "0") + "\n";
    }
    object->validateData();
    for (int s = 0; s < object->getSeriesCount(); ++s) {
        xlsSeriesData* data = object->getSeriesData(s);
        if (data == nullptr) {
            continue;
        }
        const int syntax = xlsSeriesData::kFileSyntax;
        out += "series " + std::to_string(s) + " name=" + Utf8(data->getNameFormula(syntax)) +
               " values=" + Utf8(object->getYValueFormula(s)) + " categories=" + Utf8(object->getXValueFormula(s)) +
               " sizes=" + Utf8(object->getZValueFormula(s)) + "\n";
        std::string values = "values " + std::to_string(s) + " ";
        std::string categories = "categories " + std::to_string(s) + " ";
        for (int p = 0; p < object->getDataPointCount(s); ++p) {
            values += (p > 0 ? "\t" : "") + PointText(object, s, p, 0);
            categories += (p > 0 ? "\t" : "") + PointText(object, s, p, 1);
        }
        out += values + "\n" + categories + "\n";
    }
    return out;
}

std::vector<std::string> CorpusBooks(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xls") == 0) {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ChartReader, LibreOfficeChartsReadAsOpenpyxlWroteThem)
{
    const std::string corpus = biff_testing::ChartCorpus();
    const std::vector<std::string> books = CorpusBooks(corpus);
    ASSERT_GE(books.size(), 10u);
    std::string dump;
    for (const std::string& name : books) {
        biff_testing::LoadedBook loaded(biff_testing::FileBytes(corpus + "/" + name));
        ASSERT_EQ(loaded.result, 1) << name;
        xlsShapeChart* chart = FirstChart(loaded.sheet());
        ASSERT_NE(chart, nullptr) << name;
        dump += "== " + name + "\n" + Dump(chart);
    }
    const std::string path = biff_testing::ScratchFolder() + "/charts.dump";
    std::ofstream(path) << dump;
    EXPECT_EQ(biff_testing::RunJudge("chart_judge.py " + corpus + " " + path), "") << dump;
}

TEST_F(ChartReader, SeriesOfAReadChartFollowTheirCells)
{
    biff_testing::LoadedBook loaded(biff_testing::FileBytes(biff_testing::ChartCorpus() + "/column_clustered.xls"));
    xlsShapeChart* chart = FirstChart(loaded.sheet());
    ASSERT_NE(chart, nullptr);
    chart->validateData();
    EXPECT_EQ(PointText(chart, 0, 1, 0), "30");
    loaded.sheet()->initCell(2, 1)->setValue(99.5);  // B3
    loaded.book.invalidateRecalc();
    chart->invalidate();
    chart->validateData();
    EXPECT_EQ(PointText(chart, 0, 1, 0), "99.5");
}

// ---- substreams of our own ----

// A workbook whose sheet holds one chart object and its substream of these records.
Bytes ChartBook(const std::function<void(Bytes&)>& records, bool ended = true)
{
    return biff_testing::Workbook([](Bytes&) {},
                                  [&](Bytes& s) {
                                      Record(s, 0x005D, biff_testing::ObjRecord(xlsGRObject::kChart, 1));
                                      Record(s, 0x0809, biff_testing::Bof(0x0600, 0x0020));
                                      records(s);
                                      if (ended) {
                                          Record(s, 0x000A, {});
                                      }
                                  });
}

Bytes ChartBook5(const std::function<void(Bytes&)>& records)
{
    return biff_testing::Workbook([](Bytes&) {},
                                  [&](Bytes& s) {
                                      Bytes obj = biff_testing::ObjRecord(xlsGRObject::kChart, 1);
                                      obj.resize(36, 0);  // the Excel 5 anchor after the header
                                      Record(s, 0x005D, obj);
                                      Record(s, 0x0809, biff_testing::Bof(0x0500, 0x0020));
                                      records(s);
                                      Record(s, 0x000A, {});
                                  },
                                  false);
}

Bytes Fixed(int points) { return Words({0, points}); }

void ChartFrame(Bytes& s)
{
    Bytes frame;
    for (int v : {0, 0, 400, 300}) {
        const Bytes f = Fixed(v);
        frame.insert(frame.end(), f.begin(), f.end());
    }
    Record(s, 0x1002, frame);
}

// Series n of the file: its Series record, its own format, and its chart group.
void SeriesRecords(Bytes& s, int fileIndex, const std::function<void(Bytes&)>& format = {})
{
    Record(s, 0x1003, Words({1, 1, 3, 3, 1, 0}));
    Record(s, 0x1033, {});
    Record(s, 0x1006, Words({0xFFFF, fileIndex, fileIndex, 0}));
    Record(s, 0x1033, {});
    if (format) {
        format(s);
    }
    Record(s, 0x1034, {});
    Record(s, 0x1045, Words({0}));
    Record(s, 0x1034, {});
}

void ColumnGroup(Bytes& s) { Record(s, 0x1017, Words({0, 150, 0})); }

struct Read {
    biff_testing::LoadedBook loaded;
    xlsShapeChart* chart;
    explicit Read(const Bytes& bytes) : loaded(bytes), chart(FirstChart(loaded.sheet())) {}
    xlsChartChart* model() const { return chart->getChart(); }
    xlsPlot* plot() const { return chart->getChart()->getPlot(); }
};

TEST_F(ChartReader, KindFiveObjectsBecomeCharts)
{
    Read read(ChartBook([](Bytes& s) {
        ChartFrame(s);
        SeriesRecords(s, 0);
        SeriesRecords(s, 1);
        Record(s, 0x1014, Bytes(20, 0));
        ColumnGroup(s);
    }));
    ASSERT_EQ(read.loaded.result, 1);
    ASSERT_NE(read.chart, nullptr);
    EXPECT_EQ(read.model()->getChartType(), xlsChartType::kColumn);
    EXPECT_EQ(read.plot()->getOrderedSeriesCount(), 2);
    EXPECT_EQ(read.chart->getSeriesCount(), 2);
    EXPECT_EQ(read.model()->width, 400 << 16) << "the frame in 16.16 points";
    EXPECT_EQ(read.model()->refWidth, getResolution() * (400 - 8) / 72);
    EXPECT_EQ(read.model()->refHeight, getResolution() * (300 - 8) / 72);
}

// Each record's index into the model is checked against what the chart holds: a record
// pointing elsewhere is ignored rather than growing the model to the index it names.
TEST_F(ChartReader, RecordsPointingOutsideTheChartAreIgnored)
{
    struct Case {
        const char* what;
        std::function<void(Bytes&)> records;
        std::function<void(Read&)> check;
    };
    const Case cases[] = {
        {"a series number past the chart's most series",
         [](Bytes& s) {
             SeriesRecords(s, 0);
             Record(s, 0x1003, Words({1, 1, 3, 3, 1, 0}));
             Record(s, 0x1006, Words({0xFFFF, 0xFFFE, 0, 0}));
             Record(s, 0x1045, Words({0}));
         },
         [](Read& r) { EXPECT_LE(r.plot()->getSeriesCount(), 1); }},
        {"a point index past the chart's longest series",
         [](Bytes& s) {
             SeriesRecords(s, 0, [](Bytes& f) {
                 Record(f, 0x1006, Words({40000, 0, 0, 0}));
                 Record(f, 0x100B, Words({25}));
             });
         },
         [](Read& r) { EXPECT_LE(r.plot()->getOrderedSeries(0)->getDataPointCount(), xlsChartChart::kMaxDataPoints); }},
        {"far points of many series",
         [](Bytes& s) {
             for (int n = 0; n < 20; ++n) {
                 SeriesRecords(s, n, [](Bytes& f) { Record(f, 0x1006, Words({31999, 0, 0, 0})); });
             }
         },
         [](Read& r) {
             int points = 0;
             for (int n = 0; n < r.plot()->getOrderedSeriesCount(); ++n) {
                 points += r.plot()->getOrderedSeries(n)->getDataPointCount();
             }
             EXPECT_LE(points, xlsChartChart::kMaxDataPoints);
         }},
        {"more value axes than a chart has", [](Bytes& s) { Record(s, 0x1046, Words({60000})); },
         [](Read& r) { EXPECT_LE(r.plot()->getYAxisCount(), 2); }},
        {"an axis of an axis group the chart lacks",
         [](Bytes& s) {
             Record(s, 0x1041, Bytes(18, 0));
             Record(s, 0x1041, Words({7, 0, 0, 0, 0, 0, 0, 0, 0}));
             Record(s, 0x101D, Bytes(18, 0));
             Record(s, 0x101E, Bytes(30, 0));
         },
         [](Read& r) { EXPECT_LE(r.plot()->getYAxisCount(), 2); }},
        {"literal values of a series and a point the chart lacks",
         [](Bytes& s) {
             SeriesRecords(s, 0);
             Record(s, 0x1065, Words({1}));
             Bytes far = Words({0, 9, 0});
             const double v = 5;
             far.resize(far.size() + 8);
             std::memcpy(far.data() + 6, &v, 8);
             Record(s, 0x0203, far);
             Bytes deep = Words({60000, 0, 0});
             deep.resize(deep.size() + 8);
             std::memcpy(deep.data() + 6, &v, 8);
             Record(s, 0x0203, deep);
         },
         [](Read& r) {
             EXPECT_EQ(r.chart->getSeriesCount(), 1);
             EXPECT_FALSE(r.chart->isUseCachedValues());
         }},
        {"a data label of a point past the longest series",
         [](Bytes& s) {
             SeriesRecords(s, 0);
             Record(s, 0x1025, Bytes(32, 0));
             Record(s, 0x1027, Words({4, 0, 50000}));
         },
         [](Read& r) { EXPECT_LE(r.plot()->getOrderedSeries(0)->getDataPointCount(), xlsChartChart::kMaxDataPoints); }},
        {"a trend line of a series the chart lacks",
         [](Bytes& s) { SeriesRecords(s, 0, [](Bytes& f) { Record(f, 0x104A, Words({300})); }); },
         [](Read& r) { EXPECT_EQ(r.plot()->getOrderedSeries(0)->parent, nullptr); }},
        {"a series never connected to a chart group",
         [](Bytes& s) {
             Record(s, 0x1003, Words({1, 1, 3, 3, 1, 0}));
             Record(s, 0x1006, Words({0xFFFF, 0, 0, 0}));
             Record(s, 0x1006, Words({2, 0, 0, 0}));
             Record(s, 0x100B, Words({25}));
         },
         [](Read& r) {
             EXPECT_EQ(r.plot()->getOrderedSeriesCount(), 0);
             EXPECT_EQ(r.chart->getSeriesCount(), 0);
         }},
        {"series numbers with a gap, closed by the sheet properties",
         [](Bytes& s) {
             Record(s, 0x1006, Words({0xFFFF, 0, 0, 0}));  // no Series record before it
             SeriesRecords(s, 1);
             SeriesRecords(s, 2);
             Record(s, 0x1044, Words({0x0A, 0}));
         },
         [](Read& r) {
             ASSERT_EQ(r.plot()->getSeriesCount(), 2);
             EXPECT_EQ(r.plot()->findSeries(0), r.plot()->getOrderedSeries(0));
             EXPECT_EQ(r.plot()->findSeries(1), r.plot()->getOrderedSeries(1));
             EXPECT_EQ(r.plot()->getOrderedSeries(1)->getSeriesNumber(), 1);
             EXPECT_EQ(r.chart->getSeriesCount(), 2);
         }},
        {"a legend entry of a point the series lacks",
         [](Bytes& s) {
             SeriesRecords(s, 0);
             Record(s, 0x1043, Words({9999, 2}));
         },
         [](Read& r) { EXPECT_EQ(r.plot()->getOrderedSeries(0)->legendExceptions.size(), 1u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read read(ChartBook([&](Bytes& s) {
            ChartFrame(s);
            c.records(s);
            Record(s, 0x1014, Bytes(20, 0));
            ColumnGroup(s);
        }));
        ASSERT_EQ(read.loaded.result, 1);
        ASSERT_NE(read.chart, nullptr);
        c.check(read);
    }
}

// A substream without its EOF keeps what was read; the sheet says its stream ended early.
TEST_F(ChartReader, ASubstreamCutShortKeepsWhatWasRead)
{
    Read read(ChartBook(
        [](Bytes& s) {
            ChartFrame(s);
            SeriesRecords(s, 0);
            Record(s, 0x1014, Bytes(20, 0));
            Record(s, 0x1018, Words({0}));
        },
        false));
    ASSERT_NE(read.chart, nullptr);
    EXPECT_EQ(read.model()->getChartType(), xlsChartType::kLine);
    EXPECT_EQ(read.plot()->getOrderedSeriesCount(), 1);
}

TEST_F(ChartReader, GroupsGiveTheChartType)
{
    struct Case {
        std::vector<int> groups;  // record ids in file order
        int type;
    };
    const Case cases[] = {
        {{0x1017}, xlsChartType::kColumn},       {{0x1017, 0x1018}, xlsChartType::kCombination},
        {{0x1018, 0x1017}, xlsChartType::kLine}, {{0x101A}, xlsChartType::kArea},
        {{0x103E}, xlsChartType::kRadar},
    };
    for (const Case& c : cases) {
        Read read(ChartBook([&](Bytes& s) {
            ChartFrame(s);
            SeriesRecords(s, 0);
            for (size_t g = 0; g < c.groups.size(); ++g) {
                Record(s, 0x1014, [&] {
                    Bytes format(16, 0);
                    const Bytes tail = Words({0, static_cast<int>(g)});
                    format.insert(format.end(), tail.begin(), tail.end());
                    return format;
                }());
                Record(s, c.groups[g], Words({0, 150, 0}));
            }
        }));
        ASSERT_NE(read.chart, nullptr);
        EXPECT_EQ(read.model()->getChartType(), c.type) << c.groups.size() << " groups";
    }
}

// A dot line of a series keeps its pattern: it is not read as dash-dot.
TEST_F(ChartReader, DotLinesStayDots)
{
    Read read(ChartBook([](Bytes& s) {
        ChartFrame(s);
        SeriesRecords(s, 0, [](Bytes& f) { Record(f, 0x1007, Words({0, 0, 2, 0, 0, 8})); });
        Record(s, 0x1014, Bytes(20, 0));
        ColumnGroup(s);
    }));
    ASSERT_NE(read.chart, nullptr);
    EXPECT_EQ(read.plot()->getOrderedSeries(0)->getBackDrop()->getPen()->getStyle(), xlsPen::kRoundDot);
}

// A line's width in the DrawingML shape properties of a later record wins over the
// LineFormat's coarse weight.
TEST_F(ChartReader, ShapePropertiesSetTheLineWidth)
{
    const std::string xml = "<c:spPr xmlns:c=\"c\" xmlns:a=\"a\"><a:ln w=\"25400\"/></c:spPr>";
    Read read(ChartBook([&](Bytes& s) {
        ChartFrame(s);
        SeriesRecords(s, 0, [&](Bytes& f) {
            Record(f, 0x1007, Words({0, 0, 0, 0, 0, 8}));
            Bytes props(12, 0);
            const Bytes head = Words({0, 0, 0, 0, static_cast<int>(xml.size()), 0});
            props.insert(props.end(), head.begin(), head.end());
            props.insert(props.end(), xml.begin(), xml.end());
            Record(f, 0x08A4, props);
        });
        Record(s, 0x1014, Bytes(20, 0));
        ColumnGroup(s);
    }));
    ASSERT_NE(read.chart, nullptr);
    EXPECT_EQ(read.plot()->getOrderedSeries(0)->getBackDrop()->getPen()->getWeight(), (25400 + 317) / 635);
}

// Excel 5 colours are RGB values: the palette gains the line's colour, and a marker takes the
// entry nearest its own.
TEST_F(ChartReader, Excel5ColoursComeFromThePalette)
{
    Read read(ChartBook5([](Bytes& s) {
        ChartFrame(s);
        SeriesRecords(s, 0, [](Bytes& f) {
            Record(f, 0x1007, {0x12, 0x34, 0x56, 0, 0, 0, 0, 0, 0, 0});
            Record(f, 0x1009, {0xFF, 0, 0, 0, 0, 0, 0xFF, 0, 2, 0, 0, 0});
        });
        Record(s, 0x1014, Bytes(20, 0));
        Record(s, 0x1018, Words({0}));
    }));
    ASSERT_EQ(read.loaded.result, 1);
    ASSERT_NE(read.chart, nullptr);
    xlsSeries* series = read.plot()->getOrderedSeries(0);
    ASSERT_NE(series, nullptr);
    xlsPalette* palette = read.chart->getPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->getRGB(series->getBackDrop()->getPen()->getColor()), 0x123456);
    EXPECT_EQ(palette->getRGB(series->getMarker()->foreColorIndex), 0xFF0000);
    EXPECT_EQ(series->getMarker()->size, 100) << "Excel 5 markers are of the default size";
}

// The rules of the reading state: chart-group defaults, literal values, data tables, the
// End record and generated data labels.
TEST_F(ChartReader, ReadingStateRules)
{
    struct Case {
        const char* what;
        std::function<void(Bytes&)> records;
        std::function<void(Read&)> check;
    };
    const Case cases[] = {
        {"a group's default line goes to the series that set none",
         [](Bytes& s) {
             SeriesRecords(s, 0, [](Bytes& f) { Record(f, 0x1007, Words({0, 0, 2, 0, 0, 8})); });
             SeriesRecords(s, 1);
             Record(s, 0x1014, Bytes(20, 0));
             ColumnGroup(s);
             Record(s, 0x1006, Words({0, 0, 0xFFFD, 0}));
             Record(s, 0x1007, Words({0, 0, 1, 0, 0, 8}));
         },
         [](Read& r) {
             EXPECT_EQ(r.plot()->getOrderedSeries(0)->getBackDrop()->getPen()->getStyle(), xlsPen::kRoundDot);
             EXPECT_EQ(r.plot()->getOrderedSeries(1)->getBackDrop()->getPen()->getStyle(), xlsPen::kDash);
         }},
        {"literal zeros leave their points unset",
         [](Bytes& s) {
             SeriesRecords(s, 0);
             Record(s, 0x1014, Bytes(20, 0));
             ColumnGroup(s);
             Record(s, 0x1065, Words({1}));
             Record(s, 0x0203, biff_testing::Number(0, 0, 5));
             Record(s, 0x0203, biff_testing::Number(1, 0, 0.0));
             Record(s, 0x0203, biff_testing::Number(2, 0, 7));
         },
         [](Read& r) {
             EXPECT_TRUE(r.chart->isUseCachedValues());
             xlsCalValue* values = r.chart->getSeriesData(0)->getCalValue(xlsSeriesData::kValues);
             ASSERT_EQ(values->getCachedCount(), 3);
             EXPECT_EQ(values->getCachedValue(0)->getNumber(), 5);
             EXPECT_TRUE(values->getCachedValue(1)->isEmpty());
             EXPECT_EQ(values->getCachedValue(2)->getNumber(), 7);
         }},
        {"a legend of a data table leaves the chart's",
         [](Bytes& s) {
             SeriesRecords(s, 0);
             Record(s, 0x1014, Bytes(20, 0));
             ColumnGroup(s);
             Record(s, 0x1063, Words({0}));
             Record(s, 0x1033, {});
             Record(s, 0x1015, Bytes(20, 0));
             Record(s, 0x1034, {});
         },
         [](Read& r) { EXPECT_FALSE(r.model()->getLegend()->isVisible()); }},
        {"an End after the series' chart group ends the series",
         [](Bytes& s) {
             SeriesRecords(s, 0);
             Record(s, 0x100D, {0, 0, 4, 0, 'N', 'e', 'x', 't'});
             Record(s, 0x1014, Bytes(20, 0));
             ColumnGroup(s);
             Record(s, 0x1027, Words({1, 0, 0}));
         },
         [](Read& r) { EXPECT_TRUE(r.model()->getTitle()->getText() == "Next"); }},
        {"the legend's docked position, then its layout's",
         [](Bytes& s) {
             Bytes legend(20, 0);
             legend[16] = 2;  // top
             Record(s, 0x1015, legend);
             Record(s, 0x1033, {});
             Record(s, 0x1034, {});
         },
         [](Read& r) {
             EXPECT_TRUE(r.model()->getLegend()->isVisible());
             EXPECT_EQ(r.model()->getLegend()->getPlacement(), xlsLegendPosition::kTop);
         }},
        {"a legend placed by its layout record",
         [](Bytes& s) {
             Bytes legend(20, 0);
             legend[16] = 7;  // not docked
             Record(s, 0x1015, legend);
             Record(s, 0x1033, {});
             Bytes layout = Words({0x089D, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0});
             layout.resize(layout.size() + 32, 0);
             Record(s, 0x089D, layout);
             Record(s, 0x1034, {});
         },
         [](Read& r) { EXPECT_EQ(r.model()->getLegend()->getPlacement(), xlsLegendPosition::kLeft); }},
        {"a value axis of fixed units",
         [](Bytes& s) {
             SeriesRecords(s, 0);
             Record(s, 0x1041, Bytes(18, 0));
             Record(s, 0x1033, {});
             Record(s, 0x101D, Words({1, 0, 0, 0, 0, 0, 0, 0, 0}));
             Record(s, 0x1033, {});
             Bytes range;
             for (double v : {0.0, 100.0, 20.0, 5.0, 0.0}) {
                 const size_t at = range.size();
                 range.resize(at + 8);
                 std::memcpy(range.data() + at, &v, 8);
             }
             range.insert(range.end(), {0x10, 0});
             Record(s, 0x101F, range);
             Record(s, 0x1034, {});
             Record(s, 0x1034, {});
         },
         [](Read& r) {
             auto* scale = dynamic_cast<xlsValueScale*>(r.plot()->getYAxis(0)->getScale());
             ASSERT_NE(scale, nullptr);
             EXPECT_EQ(scale->majorCount, 5);
             EXPECT_EQ(scale->minorCount, 4);
             EXPECT_FALSE(scale->autoScale);
         }},
        {"a generated data label keeps its show flags",
         [](Bytes& s) {
             SeriesRecords(s, 0);
             Record(s, 0x1014, Bytes(20, 0));
             ColumnGroup(s);
             Bytes text(32, 0);
             text[24] = 0x24;
             Record(s, 0x1025, text);
             Record(s, 0x1027, Words({4, 0, 0xFFFF}));
         },
         [](Read& r) { EXPECT_EQ(r.plot()->getOrderedSeries(0)->getDataLabel()->showFlags & 0x3F, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read read(ChartBook([&](Bytes& s) {
            ChartFrame(s);
            c.records(s);
        }));
        ASSERT_EQ(read.loaded.result, 1);
        ASSERT_NE(read.chart, nullptr);
        c.check(read);
    }
}

TEST_F(ChartReader, TitleTexts)
{
    auto title = [](const std::function<void(Bytes&)>& before) {
        Read read(ChartBook([&](Bytes& s) {
            ChartFrame(s);
            Record(s, 0x1014, Bytes(20, 0));
            ColumnGroup(s);
            before(s);
            Record(s, 0x1027, Words({1, 0, 0}));
        }));
        return Utf8(read.model()->getTitle()->getText());
    };
    EXPECT_EQ(title([](Bytes& s) { Record(s, 0x100D, {0, 0, 3, 0, 'T', 'o', 'p'}); }), "Top");
    EXPECT_EQ(title([](Bytes&) {}), "Chart Title");
    EXPECT_EQ(title([](Bytes& s) {
                  Bytes deleted(32, 0);
                  deleted[24] = 0x40;
                  Record(s, 0x1025, deleted);
                  Record(s, 0x100D, {0, 0, 3, 0, 'T', 'o', 'p'});
              }),
              "");
}

}  // namespace
