// Charts of binary workbooks: LibreOffice's charts of openpyxl's workbooks read as openpyxl
// wrote them (the judge compares), their series following the cells; and chart substreams of
// our own, whose records point outside what the chart holds or end early.
#include <gtest/gtest.h>
#include <dirent.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "biff_fixture.h"
#include "chart_dump.h"
#include "device_target.h"
#include "ebase/tq_units.h"
#include "formula_fixture.h"
#include "sheet_text.h"
#include "sheetbiff/xls_book_file.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_painter.h"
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
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_window_dc.h"

namespace {

using Bytes = std::vector<uint8_t>;
using biff_testing::Record;
using biff_testing::Words;
using formula_testing::ValueText;
using ChartReader = base_testing::EngineBase;
using chart_testing::CorpusBooks;
using chart_testing::Dump;
using chart_testing::FirstChart;
using chart_testing::PointText;

TEST_F(ChartReader, LibreOfficeChartsReadAsOpenpyxlWroteThem)
{
    const std::string corpus = biff_testing::ChartCorpus();
    const std::vector<std::string> books = CorpusBooks(corpus);
    ASSERT_GE(books.size(), 10u);
    std::string dump;
    for (const std::string& name : books) {
        xlsBook book;
        xlsBookFile file(&book);
        int error = 0;
        ASSERT_GT(file.read(biff_testing::FileBytes(corpus + "/" + name), &error), 0) << name;
        // The last sheet first: a chart sheet after the data's is read before the data, whose
        // sheet its reading reads.
        xlsShapeChart* chart = nullptr;
        for (int s = book.getSheetCount() - 1; chart == nullptr && s >= 0; --s) {
            int result = 1;
            ASSERT_EQ(file.readPage(s, &result), 1) << name;
            chart = FirstChart(book.getSheet(s));
        }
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

// A chart of one series in a column group, up to its axis group's AxisParent.
void ColumnChartWithAxes(Bytes& s)
{
    ChartFrame(s);
    SeriesRecords(s, 0);
    Record(s, 0x1014, Bytes(20, 0));
    ColumnGroup(s);
    Record(s, 0x1041, Bytes(18, 0));
}

Bytes Doubles(std::initializer_list<double> values)
{
    Bytes out;
    for (double v : values) {
        const size_t at = out.size();
        out.resize(at + 8);
        std::memcpy(out.data() + at, &v, 8);
    }
    return out;
}

// A series and the value axis of the chart's first axis group, its ValueRange of min, max,
// major, minor and crossing and the flags given.
void ValueAxis(Bytes& s, std::initializer_list<double> range, int grbit)
{
    SeriesRecords(s, 0);
    Record(s, 0x1041, Bytes(18, 0));
    Record(s, 0x1033, {});
    Record(s, 0x101D, Words({1, 0, 0, 0, 0, 0, 0, 0, 0}));
    Record(s, 0x1033, {});
    Bytes record = Doubles(range);
    record.insert(record.end(), {static_cast<uint8_t>(grbit), 0});
    Record(s, 0x101F, record);
    Record(s, 0x1034, {});
    Record(s, 0x1034, {});
}

struct Read {
    biff_testing::LoadedBook loaded;
    xlsShapeChart* chart;
    explicit Read(const Bytes& bytes) : loaded(bytes), chart(FirstChart(loaded.sheet())) {}
    xlsChartChart* model() const { return chart->getChart(); }
    xlsPlot* plot() const { return chart->getChart()->getPlot(); }
};

void Paint(xlsShapeChart* chart);

// A sheet whose substream is a chart's: the whole chart substream, no object record before it.
Bytes ChartSheetBook(const std::function<void(Bytes&)>& records)
{
    return biff_testing::Workbook([](Bytes&) {}, records, true, 0, xlsSheet::kChartSheet);
}

// A chart sheet is one chart object over B2:I15 read from the sheet's substream, a white box
// whose frame is automatic; a further chart in the substream after a line group leaves the
// first alone and marks the model.
TEST_F(ChartReader, AChartSheetIsOneChartOverTheSheet)
{
    Read read(ChartSheetBook([](Bytes& s) {
        ChartFrame(s);
        SeriesRecords(s, 0);
        Record(s, 0x1014, Bytes(20, 0));
        Record(s, 0x1018, Words({0}));  // a line group
        ChartFrame(s);                  // a further chart: what follows is not this chart's
        SeriesRecords(s, 1);
    }));
    ASSERT_EQ(read.loaded.result, 1);
    xlsSheet* sheet = read.loaded.sheet();
    EXPECT_TRUE(sheet->isChartSheet());
    EXPECT_TRUE(sheet->isLoadMarked());
    ASSERT_NE(read.chart, nullptr);
    EXPECT_EQ(sheet->getObjList()->getCount(), 1);
    const xlsPosRange& anchor = read.chart->getAnchor();
    EXPECT_EQ(anchor.getRow1(), 1);
    EXPECT_EQ(anchor.getCol1(), 1);
    EXPECT_EQ(anchor.getRow2(), 14);
    EXPECT_EQ(anchor.getCol2(), 8);
    EXPECT_EQ(read.chart->getBrush()->getFillColor(), 0xFFFFFF);
    EXPECT_TRUE(read.chart->getPen()->isAuto());
    EXPECT_EQ(read.model()->getChartType(), xlsChartType::kLine);
    EXPECT_EQ(read.plot()->getOrderedSeriesCount(), 1);
    EXPECT_EQ(read.model()->chartKind, 5);
    EXPECT_EQ(read.model()->refWidth, getResolution() * (400 - 8) / 72);
    // Drawn as the sheet draws it, at the zoom its own size gives the box (integer division).
    Paint(read.chart);
    read.model()->refWidth = 400;
    EXPECT_EQ(read.chart->chartSheetZoom(200, 96, 100), 50);
    EXPECT_EQ(read.chart->chartSheetZoom(999, 96, 100), 249);
    read.model()->refWidth = 0;  // no size of its own: the context's zoom
    EXPECT_EQ(read.chart->chartSheetZoom(200, 96, 75), 75);
    read.model()->refWidth = 400;
    sheet->setSubstreamType(0x0010);  // a chart on a worksheet keeps the sheet's zoom
    EXPECT_EQ(read.chart->chartSheetZoom(200, 96, 75), 75);
}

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
        {"a series of a chart group past the chart's value axes",
         [](Bytes& s) {
             Record(s, 0x1003, Words({1, 1, 3, 3, 1, 0}));
             Record(s, 0x1006, Words({0xFFFF, 0, 0, 0}));
             Record(s, 0x1045, Words({24576}));
         },
         [](Read& r) {
             EXPECT_LE(r.plot()->getYAxisCount(), 2);
             ASSERT_EQ(r.plot()->getOrderedSeriesCount(), 1);
             EXPECT_EQ(r.plot()->getOrderedSeries(0)->getYAxisIndex(), 0);
         }},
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
        {"a series number the sheet properties gave to another",
         [](Bytes& s) {
             SeriesRecords(s, 2);
             Record(s, 0x1044, Words({0x0A, 0}));  // series 2 becomes series 0
             SeriesRecords(s, 0);
         },
         [](Read& r) {
             ASSERT_EQ(r.plot()->getSeriesCount(), 2);
             EXPECT_EQ(r.chart->getSeriesCount(), 2);
             for (int n = 0; n < r.plot()->getSeriesCount(); ++n) {
                 EXPECT_EQ(r.plot()->findSeries(n)->getSeriesNumber(), n) << "the painter's way to its data";
             }
         }},
        {"one series number again and again",
         [](Bytes& s) {
             for (int n = 0; n < 300; ++n) {
                 SeriesRecords(s, 0);
             }
         },
         [](Read& r) {
             EXPECT_EQ(r.plot()->getSeriesCount(), xlsChartChart::kMaxSeries);
             EXPECT_EQ(r.chart->getSeriesCount(), xlsChartChart::kMaxSeries);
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
// LineFormat's coarse weight (20 twips here); a width past the widest line DrawingML has is
// none, and so is one that an entity of the stream would make.
TEST_F(ChartReader, ShapePropertiesSetTheLineWidth)
{
    auto line = [](const std::string& width, const std::string& before = "") {
        return before + "<c:spPr xmlns:c=\"c\" xmlns:a=\"a\"><a:ln w=\"" + width + "\"/></c:spPr>";
    };
    struct Case {
        std::string xml;
        int weight;
    };
    const Case cases[] = {
        {line("25400"), (25400 + 317) / 635},
        {line("20116800"), (20116800 + 317) / 635},
        {line("20116801"), 20},
        {line("2147483646"), 20},
        {line("-12700"), 20},
        {line("&w;", "<!DOCTYPE c:spPr [<!ENTITY w \"25400\">]>"), 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        const std::string& xml = c.xml;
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
        EXPECT_EQ(read.plot()->getOrderedSeries(0)->getBackDrop()->getPen()->getWeight(), c.weight);
    }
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

// The first axis group placed at x, y, width and height (1/4000 of the chart).
void PlotPosition(Bytes& s, std::array<int, 4> place)
{
    Record(s, 0x1041, Bytes(18, 0));
    Record(s, 0x1033, {});
    Record(s, 0x104F, Words({2, 2, place[0], 0, place[1], 0, place[2], 0, place[3], 0}));
    Record(s, 0x1034, {});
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
        {"a series named by the constant #N/A has no name and shows its default",
         [](Bytes& s) {
             SeriesRecords(s, 0, [](Bytes& f) { Record(f, 0x1051, {0, 2, 0, 0, 0, 0, 2, 0, 0x1C, 0x2A}); });
             SeriesRecords(s, 1, [](Bytes& f) { Record(f, 0x1051, {0, 2, 0, 0, 0, 0, 2, 0, 0x1C, 0x07}); });
             Record(s, 0x1014, Bytes(20, 0));
             ColumnGroup(s);
         },
         [](Read& r) {
             r.chart->validateData();
             r.model()->validateData();
             EXPECT_EQ(r.chart->getSeriesData(0)->getFormula(xlsSeriesData::kName), nullptr);
             EXPECT_EQ(Utf8(r.plot()->getOrderedSeries(0)->getFullName()), "series1");
             // Another error constant is a formula the file gave: the name shows it.
             EXPECT_NE(r.chart->getSeriesData(1)->getFormula(xlsSeriesData::kName), nullptr);
             EXPECT_EQ(Utf8(r.plot()->getOrderedSeries(1)->getFullName()), "#DIV/0!");
         }},
        {"a values formula naming a block is kept as the file gave it",
         [](Bytes& s) {
             // BRAI values, rt 2, cce 9: the area $A$1:$B$3.
             SeriesRecords(s, 0, [](Bytes& f) {
                 Record(f, 0x1051, {1, 2, 0, 0, 0, 0, 9, 0, 0x25, 0, 0, 2, 0, 0, 0, 1, 0});
             });
             Record(s, 0x1014, Bytes(20, 0));
             ColumnGroup(s);
         },
         [](Read& r) {
             ASSERT_NE(r.chart->getSeriesData(0)->getFormula(xlsSeriesData::kValues), nullptr);
             EXPECT_EQ(Utf8(r.chart->getYValueFormula(0)), "$A$1:$B$3");
         }},
        {"a plot placed past the chart's edge keeps its automatic place",
         [](Bytes& s) {
             PlotPosition(s, {1120, 4000, 4000, 4000});
         },
         [](Read& r) {
             EXPECT_TRUE(r.model()->isAutoLayout());
             EXPECT_FALSE(r.plot()->location->hasBounds());
         }},
        {"a plot placed inside the chart keeps its place",
         [](Bytes& s) {
             PlotPosition(s, {17, 525, 3442, 3390});
         },
         [](Read& r) {
             EXPECT_FALSE(r.model()->isAutoLayout());
             EXPECT_EQ(r.plot()->location->m_x, 17);
             EXPECT_EQ(r.plot()->location->m_height, 3390);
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
             ValueAxis(s, {0, 100, 20, 5, 0}, 0x10);
         },
         [](Read& r) {
             auto* scale = dynamic_cast<xlsValueScale*>(r.plot()->getYAxis(0)->getScale());
             ASSERT_NE(scale, nullptr);
             EXPECT_EQ(scale->majorCount, 5);
             EXPECT_EQ(scale->minorCount, 4);
             EXPECT_FALSE(scale->autoScale);
             // The data (none here) leave the fixed ends where the file put them.
             r.model()->validateData();
             scale->validate();
             EXPECT_EQ(scale->scaleMin, 0);
             EXPECT_EQ(scale->scaleMax, 100);
         }},
        {"fixed ends with automatic units",
         [](Bytes& s) {
             ValueAxis(s, {-50, 50, 0, 0, 0}, 0x1C);
         },
         [](Read& r) {
             auto* scale = dynamic_cast<xlsValueScale*>(r.plot()->getYAxis(0)->getScale());
             ASSERT_NE(scale, nullptr);
             r.model()->validateData();
             scale->valid = false;
             scale->validate();
             // The fitting picks the unit between the ends the file fixed: ten divisions of
             // 10, where a scale taken as fixed whole had one of 100.
             EXPECT_EQ(scale->scaleMin, -50);
             EXPECT_EQ(scale->scaleMax, 50);
             EXPECT_EQ(scale->step, 10);
             EXPECT_EQ(scale->majorCount, 10);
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

// Drawn as the sheet draws it onto the page: in the object's box, in a tiny one and in one
// far larger.
void Paint(xlsShapeChart* chart, view_testing::DeviceTarget& page)
{
    for (BRect box : {BRect(0, 0, 600, 400), BRect(-8, 4, 56, 60), BRect(-30000, -20000, 40000, 30000)}) {
        xlsWindowDC dc(nullptr, page.dc(), 96, 96);
        xlsSheetPainter painter;
        painter.init(&dc);
        BRect clip(0, 0, 64, 64);
        chart->paintOnSheet(&painter, box, clip);
    }
}

void Paint(xlsShapeChart* chart)
{
    view_testing::DeviceTarget page(64, 64);
    Paint(chart, page);
}

Bytes Ints(std::initializer_list<int32_t> values)
{
    Bytes out;
    for (int32_t v : values) {
        for (int b = 0; b < 4; ++b) {
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b)));
        }
    }
    return out;
}

Bytes Joined(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// A manual layout (CrtLayout12 of a legend or text) of these four fractions in every mode.
Bytes Layout12(double fraction)
{
    return Joined({Words({0x089D, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}),
                   Doubles({fraction, fraction, fraction, fraction}), Words({0})});
}

// Numbers no chart of a file should hold, where the file puts them: values, positions,
// sizes and fractions. Drawn, each stays within the chart; nothing converts outside the
// int range.
TEST_F(ChartReader, UnsoundNumbersOfAFileDrawWithinTheChart)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A stored plot area and a legend placed by a layout record of the fraction.
    auto legendLaidOut = [](Bytes& s, double fraction) {
        ColumnGroup(s);
        Record(s, 0x1041, Bytes(18, 0));
        Record(s, 0x104F, Joined({Words({2, 2}), Ints({100, 100, 3000, 3000})}));
        Record(s, 0x1015, Bytes(20, 0));
        Record(s, 0x1033, {});
        Record(s, 0x104F, Joined({Words({5, 2}), Ints({100, 100, 100, 100})}));
        Record(s, 0x089D, Layout12(fraction));
        Record(s, 0x1034, {});
    };
    // A column chart whose value axis divides its labels by the display unit.
    auto displayUnit = [](Bytes& s, double divisor) {
        ColumnGroup(s);
        Record(s, 0x1041, Bytes(18, 0));
        Record(s, 0x1033, {});
        Record(s, 0x101D, Words({1, 0, 0, 0, 0, 0, 0, 0, 0}));
        Record(s, 0x1033, {});
        Record(s, 0x0857, Joined({Words({0x0857, 0, 9}), Doubles({divisor}), Words({0})}));
        Record(s, 0x1034, {});
        Record(s, 0x1034, {});
    };
    struct Case {
        const char* what;
        std::function<void(Bytes&)> records;
    };
    const Case cases[] = {
        {"a display unit that is no number", [&](Bytes& s) { displayUnit(s, nan); }},
        {"a display unit of the least number", [&](Bytes& s) { displayUnit(s, 4.9e-324); }},
        {"a display unit past every value", [&](Bytes& s) { displayUnit(s, -1.7e308); }},
        {"a radar value that is no number",
         [&](Bytes& s) {
             Record(s, 0x1014, Bytes(20, 0));
             Record(s, 0x103E, Words({0}));
             Record(s, 0x1065, Words({1}));
             Record(s, 0x0203, biff_testing::Number(0, 0, 1));
             Record(s, 0x0203, biff_testing::Number(1, 0, nan));
             Record(s, 0x0203, biff_testing::Number(2, 0, 1e300));
         }},
        {"a stored plot area at the ends of the int range",
         [](Bytes& s) {
             ColumnGroup(s);
             Record(s, 0x1041, Bytes(18, 0));
             Record(s, 0x104F, Joined({Words({2, 2}), Ints({INT32_MIN + 1, INT32_MIN + 1, INT32_MAX, INT32_MAX})}));
         }},
        {"a stored legend of the widest size",
         [](Bytes& s) {
             ColumnGroup(s);
             Record(s, 0x1041, Bytes(18, 0));
             Record(s, 0x104F, Joined({Words({2, 2}), Ints({100, 100, 3000, 3000})}));
             Record(s, 0x1015, Bytes(20, 0));
             Record(s, 0x1033, {});
             Record(s, 0x104F, Joined({Words({5, 1}), Ints({INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX})}));
             Record(s, 0x1034, {});
         }},
        {"manual layouts of fractions that are no numbers", [&](Bytes& s) { legendLaidOut(s, nan); }},
        {"manual layouts of huge fractions", [&](Bytes& s) { legendLaidOut(s, 1e30); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read read(ChartBook([&](Bytes& s) {
            ChartFrame(s);
            SeriesRecords(s, 0);
            Record(s, 0x1065, Words({1}));
            Record(s, 0x0203, biff_testing::Number(0, 0, 2));
            c.records(s);
        }));
        ASSERT_NE(read.chart, nullptr);
        Paint(read.chart);
        xlsChartPainter* painter = read.chart->getPainter();
        ASSERT_NE(painter, nullptr);
    }
}

// A record that comes again replaces what the one before made; the current pen or text that
// the reader took from the old object goes with it, rather than staying on freed memory.
TEST_F(ChartReader, RecordsThatComeAgainLeaveNothingCurrentOnWhatTheyReplace)
{
    struct Case {
        const char* what;
        std::function<void(Bytes&)> records;
    };
    // A series axis, the pen of one of its lines (AxisLine id), a series axis again and a line.
    auto seriesAxisAgain = [](int line) {
        return [line](Bytes& s) {
            const Bytes seriesAxis = Joined({Words({2}), Bytes(16, 0)});
            Record(s, 0x101D, seriesAxis);
            Record(s, 0x1021, Words({line}));
            Record(s, 0x101D, seriesAxis);
            Record(s, 0x1007, Words({0, 0, 1, 0, 0, 8}));
        };
    };
    const Case cases[] = {
        {"a series axis after the line of the one before", seriesAxisAgain(0)},
        {"a series axis after the grid of the one before", seriesAxisAgain(1)},
        {"an axis title after the one before",
         [](Bytes& s) {
             Record(s, 0x1025, Bytes(32, 0));
             Record(s, 0x1027, Words({3, 0, 0}));
             Record(s, 0x1027, Words({3, 0, 0}));
             Record(s, 0x1026, Words({5}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read read(ChartBook([&](Bytes& s) {
            ColumnChartWithAxes(s);
            c.records(s);
        }));
        ASSERT_NE(read.chart, nullptr);
        Paint(read.chart);
    }
}

// One literal value far down makes its series' array as long as its row: the arrays a chart
// keeps stop at the most points a chart of the format holds, all series together.
TEST_F(ChartReader, LiteralValuesStayWithinTheChartsPoints)
{
    constexpr int kSeries = 20;
    Read read(ChartBook([](Bytes& s) {
        ChartFrame(s);
        for (int n = 0; n < kSeries; ++n) {
            SeriesRecords(s, n);
        }
        Record(s, 0x1014, Bytes(20, 0));
        Record(s, 0x1018, Words({0}));
        for (int kind : {1, 2}) {
            Record(s, 0x1065, Words({kind}));
            for (int n = 0; n < kSeries; ++n) {
                Record(s, 0x0203, biff_testing::Number(xlsChartChart::kMaxDataPoints - 1, n, 1.0));
            }
        }
    }));
    ASSERT_NE(read.chart, nullptr);
    int64_t values = 0;
    int arrays = 0;
    for (int n = 0; n < read.chart->getSeriesCount(); ++n) {
        for (int part : {xlsSeriesData::kValues, xlsSeriesData::kCategories}) {
            const int count = read.chart->getSeriesData(n)->getCalValue(part)->getCachedCount();
            values += count;
            arrays += count > 0 ? 1 : 0;
        }
    }
    EXPECT_LE(values, 256000);
    EXPECT_EQ(arrays, 256000 / xlsChartChart::kMaxDataPoints) << "whole arrays, as far as they go";
}

// A chart of every record the reader reads (the fuzz seed), read and drawn with each heap
// request refused in turn (a spread of one in 25 and the one that once caught a fault; every
// request with VORN_EVERY_CASE=ChartReadRefusals), both ways a refusal ends: the pool holds
// no block afterwards.
TEST_F(ChartReader, RefusedRequestsLeaveNothingUnowned)
{
    const Bytes bytes =
        biff_testing::FileBytes(SHEET_BIFF_TESTS_DIR "/../../../../fuzz/corpus/workbook/chart-records-of-every-kind");
    ASSERT_FALSE(bytes.empty());
    std::unique_ptr<xlsBook> book;
    std::unique_ptr<xlsBookFile> file;
    std::unique_ptr<view_testing::DeviceTarget> page;  // the screen, made before the refusals
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        book = std::make_unique<xlsBook>();
        file = std::make_unique<xlsBookFile>(book.get());
        page = std::make_unique<view_testing::DeviceTarget>(64, 64);
    };
    sweep.operation = [&] {
        int error = 0;
        if (file->read(bytes, &error) > 0) {
            int result = 0;
            file->readPage(0, &result);
            if (xlsShapeChart* chart = FirstChart(book->getSheet(0))) {
                Paint(chart, *page);
            }
        }
    };
    sweep.check = [] {};
    sweep.release = [&] {
        file.reset();
        book.reset();
        page.reset();
    };
    sweep.stride = 25;
    sweep.sample = "ChartReadRefusals";
    sweep.kept = {1261};  // inside the chart object's constructor: its model was left unowned
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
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

// A value range with automatic units after one whose major unit is a 250th of the data's span:
// the automatic record leaves no unit of the one before behind, and the chart draws, where the
// fitting of the labels once asked the old unit for fewer divisions without end.
TEST_F(ChartReader, AnAutomaticValueRangeLeavesNoEarlierUnitBehind)
{
    auto range = [](std::initializer_list<double> values, uint8_t grbit) {
        Bytes record = Doubles(values);
        record.insert(record.end(), {grbit, 0});
        return record;
    };
    Read read(ChartBook([&](Bytes& s) {
        ColumnChartWithAxes(s);
        Record(s, 0x1033, {});
        Record(s, 0x101D, Words({1, 0, 0, 0, 0, 0, 0, 0, 0}));
        Record(s, 0x1033, {});
        Record(s, 0x101F, range({0, 1, 0.004, 0.001, 0}, 0x03));
        Record(s, 0x101F, range({0, 1, 0, 0, 0}, 0x0F));
        Record(s, 0x1034, {});
        Record(s, 0x1034, {});
        Record(s, 0x1065, Words({1}));
        Record(s, 0x0203, biff_testing::Number(0, 0, 0.5));
        Record(s, 0x0203, biff_testing::Number(1, 0, 1));
    }));
    ASSERT_NE(read.chart, nullptr);
    auto* scale = dynamic_cast<xlsValueScale*>(read.plot()->getYAxis(0)->getScale());
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->majorUnit, 0);
    EXPECT_EQ(scale->minorUnit, 0);
    Paint(read.chart);
    EXPECT_LE(scale->getMajorDivisions(), 10);
}

// A series of the most points whose series format repeats its line record thousands of times:
// each record reached every point, so the reading took a minute. The points take the series
// format while a budget of a dozen copies for each of the chart's points lasts; the series'
// own format takes every record.
TEST_F(ChartReader, RepeatedSeriesFormatsDoNotRepeatOverEveryPoint)
{
    constexpr int kRepeats = 4000;
    Read read(ChartBook([](Bytes& s) {
        ChartFrame(s);
        Record(s, 0x1003, Words({1, 1, 3, 3, 1, 0}));
        Record(s, 0x1033, {});
        Record(s, 0x1006, Words({0xFFFF, 0, 0, 0}));
        Record(s, 0x1006, Words({xlsChartChart::kMaxDataPoints - 1, 0, 0, 0}));
        Record(s, 0x1006, Words({0xFFFF, 0, 0, 0}));
        for (int i = 0; i < kRepeats; ++i) {
            Record(s, 0x1007, Words({0, 0, i % 2 == 0 ? 2 : 3, 0, 0, 8}));
        }
        Record(s, 0x1007, Words({0, 0, 2, 1, 0, 8}));
        Record(s, 0x1034, {});
        Record(s, 0x1045, Words({0}));
        Record(s, 0x1014, Bytes(20, 0));
        ColumnGroup(s);
    }));
    ASSERT_NE(read.chart, nullptr);
    xlsSeries* series = read.plot()->getOrderedSeries(0);
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->getDataPointCount(), xlsChartChart::kMaxDataPoints);
    EXPECT_EQ(series->getBackDrop()->getPen()->getStyle(), xlsPen::kRoundDot) << "the last record's pattern";
    EXPECT_EQ(series->getBackDrop()->getPen()->getWeight(), 40) << "and its weight";
    const xlsPen* last = series->findDataPoint(xlsChartChart::kMaxDataPoints - 1)->getBackDrop()->getPen();
    EXPECT_TRUE(last->getStyle() == xlsPen::kRoundDot || last->getStyle() == xlsPen::kDashDot)
        << "the points took the records the budget held";
    EXPECT_EQ(last->getWeight(), 20) << "and none past it";
}

// Data labels linked to a series of the most points again and again: each whole-series link
// copied its label onto every point (47 s in this build), and each point's own link was
// looked for among all links before it. The copies come out of the series formats' budget,
// and a point linked on its own keeps its label however many links came before.
TEST_F(ChartReader, RepeatedDataLabelLinksDoNotRepeatOverEveryPoint)
{
    constexpr int kRepeats = 1400;
    auto linked = [](Bytes& s, int point, uint8_t hAlign) {
        Bytes text(32, 0);
        text[0] = hAlign;
        Record(s, 0x1025, text);
        Record(s, 0x1027, Words({4, 0, point}));
        Record(s, 0x1034, {});
    };
    Read read(ChartBook([&](Bytes& s) {
        ChartFrame(s);
        Record(s, 0x1003, Words({1, 1, 3, 3, 1, 0}));
        Record(s, 0x1033, {});
        Record(s, 0x1006, Words({0xFFFF, 0, 0, 0}));
        Record(s, 0x1006, Words({xlsChartChart::kMaxDataPoints - 1, 0, 0, 0}));
        Record(s, 0x1034, {});
        Record(s, 0x1045, Words({0}));
        Record(s, 0x1014, Bytes(20, 0));
        ColumnGroup(s);
        linked(s, 7, 3);
        for (int i = 0; i < kRepeats; ++i) {
            linked(s, i % 2 == 0 ? 0xFFFF : 5, 1);
        }
        linked(s, 0xFFFF, 2);
    }));
    ASSERT_NE(read.chart, nullptr);
    xlsSeries* series = read.plot()->getOrderedSeries(0);
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->getDataLabel()->hAlign, 2) << "the series' label takes every link";
    EXPECT_EQ(series->findDataPoint(7)->getLabel()->hAlign, 3) << "a point linked on its own keeps its label";
    EXPECT_EQ(series->findDataPoint(xlsChartChart::kMaxDataPoints - 1)->getLabel()->hAlign, 1)
        << "the points took the links the budget held, none past it";
}
