// Charts saved in binary workbooks: every chart of the chart corpus, read and saved by us,
// reads back as it was read, opens in LibreOffice as the source did and draws alike; the records of a saved chart in
// their order and groups.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "biff_fixture.h"
#include "chart_dump.h"
#include "sheetbiff/xls_book_file.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_chart_lines.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_location.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_pen.h"
#include "writer_fixture.h"

namespace {

using ChartWriter = base_testing::EngineBase;
using chart_testing::Dump;
using chart_testing::FirstChart;

// A workbook read whole, and its first chart.
struct ReadBook {
    xlsBook book;
    xlsBookFile file{&book};
    xlsShapeChart* chart = nullptr;

    explicit ReadBook(const std::vector<uint8_t>& bytes)
    {
        int error = 0;
        EXPECT_GT(file.read(bytes, &error), 0);
        // The last sheet first: a chart sheet's reading reads the data's sheet before it.
        for (int s = book.getSheetCount() - 1; s >= 0; --s) {
            int result = 1;
            EXPECT_EQ(file.readPage(s, &result), 1);
            if (chart == nullptr) {
                chart = FirstChart(book.getSheet(s));
            }
        }
    }
};

// Each book of the corpus read, saved and read again; the pairs of source and save for the
// LibreOffice judge.
std::string SaveEachChart(const std::string& corpus)
{
    std::string pairs;
    for (const std::string& name : chart_testing::CorpusBooks(corpus)) {
        SCOPED_TRACE(name);
        ReadBook source(biff_testing::FileBytes(corpus + "/" + name));
        if (source.chart == nullptr) {
            ADD_FAILURE() << "no chart read";
            continue;
        }
        const std::string before = Dump(source.chart);
        const std::string path = biff_testing::ScratchFolder() + "/saved-" + name;
        const auto saved = writer_testing::Save(&source.book, 11, path);
        EXPECT_EQ(saved.result, 1);
        ReadBook back(saved.bytes);
        if (back.chart == nullptr) {
            ADD_FAILURE() << "no chart saved";
            continue;
        }
        EXPECT_EQ(Dump(back.chart), before);
        pairs += " " + corpus + "/" + name + " " + path;
    }
    return pairs;
}

// The chart reader's corpus and, made in the same LibreOffice start, pies, doughnuts, a
// secondary axis, a trend line, data labels, 3-D columns (turned 20 degrees, raised 15) and a
// 3-D pie, and columns of a gradient fill.
TEST_F(ChartWriter, SavedChartsReadBackAsTheyWereRead)
{
    ASSERT_GE(chart_testing::CorpusBooks(biff_testing::ChartCorpus()).size(), 10u);
    const std::string further = biff_testing::ChartCorpus() + "/saved";
    ASSERT_EQ(chart_testing::CorpusBooks(further).size(), 9u);
    const std::string pairs = SaveEachChart(biff_testing::ChartCorpus()) + SaveEachChart(further);
    // LibreOffice opens our save as it opened the source, and the viewer draws it alike.
    EXPECT_EQ(biff_testing::RunJudge("saved_chart_judge.py " VANTOR_RENDER " " + biff_testing::ScratchFolder() + pairs),
              "");
}

// The record types of a saved book's first chart substream, in order.
std::vector<writer_testing::BiffRecord> SavedChartRecords(const std::vector<uint8_t>& file)
{
    // The globals, the sheet, then the chart inside the sheet.
    return writer_testing::Substream(writer_testing::WorkbookStream(file, 11), 2);
}

TEST_F(ChartWriter, ALineOnTheSecondaryAxisIsAChartGroupOfItsOwn)
{
    ReadBook source(biff_testing::FileBytes(biff_testing::ChartCorpus() + "/column_clustered.xls"));
    ASSERT_NE(source.chart, nullptr);
    xlsPlot* plot = source.chart->getChart()->getPlot();
    ASSERT_EQ(plot->getSeriesCount(), 3);
    source.chart->getChart()->setChartType(xlsChartType::kCombination);
    plot = source.chart->getChart()->getPlot();
    plot->setYAxisCount(2);
    xlsSeries* margin = plot->findSeries(2);
    ASSERT_NE(margin, nullptr);
    margin->setSeriesType(xlsChartType::kLine);
    margin->setYAxisIndex(1);
    const auto saved = writer_testing::Save(&source.book, 11, biff_testing::ScratchFolder() + "/combination.xls");
    ASSERT_EQ(saved.result, 1);

    const auto records = SavedChartRecords(saved.bytes);
    std::vector<int> groupOrder;  // axis group of each AxisParent, then the ChartFormat indexes after it
    std::vector<int> toGroups;
    int16_t groupRecordAfterFormat1 = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const auto& r = records[i];
        if (r.type == 0x1041) {
            groupOrder.push_back(100 + r.word(0));
        } else if (r.type == 0x1014) {
            groupOrder.push_back(r.word(18));
            if (r.word(18) == 1 && i + 2 < records.size()) {
                groupRecordAfterFormat1 = static_cast<int16_t>(records[i + 2].type);  // after its Begin
            }
        } else if (r.type == 0x1045) {
            toGroups.push_back(r.word(0));
        }
    }
    EXPECT_EQ(groupOrder, (std::vector<int>{100, 0, 101, 1}));
    EXPECT_EQ(toGroups, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(groupRecordAfterFormat1, 0x1018);  // Line

    ReadBook back(saved.bytes);
    ASSERT_NE(back.chart, nullptr);
    xlsPlot* read = back.chart->getChart()->getPlot();
    ASSERT_EQ(read->getSeriesCount(), 3);
    EXPECT_EQ(back.chart->getChart()->getChartType(), xlsChartType::kCombination);
    EXPECT_EQ(read->getYAxisCount(), 2);
    EXPECT_EQ(read->findSeries(2)->seriesType, xlsChartType::kLine);
    EXPECT_EQ(read->findSeries(2)->getYAxisIndex(), 1);
    EXPECT_EQ(read->findSeries(0)->seriesType, xlsChartType::kColumn);
}

// A surface of five bands: its value axis fixed at 0 to 50 by 10.
void MakeSurface(xlsChartChart* chart)
{
    chart->setChartType(xlsChartType::kSurface);
    auto* scale = dynamic_cast<xlsValueScale*>(chart->getPlot()->getYAxis(0)->getScale());
    ASSERT_NE(scale, nullptr);
    scale->autoScale = false;
    scale->flags = 0;
    scale->setMinimum(0);
    scale->setMaximum(50);
    scale->majorUnit = 10;
    scale->setMajorDivisions(5);
    scale->setMinorDivisions(1);
}

// What LibreOffice's files do not carry, made in the model: a surface with its colour bands, up
// and down bars on a line, drop lines, a plot and legend placed by hand. Each reads back from our save as
// it was saved, in the records that carry it.
TEST_F(ChartWriter, ChartsMadeInTheModelReadBackAsTheyWereSaved)
{
    struct Case {
        const char* source;
        void (*make)(xlsChartChart*);
        int record;  // a record the save must hold, and how many of it
        size_t count;
    };
    const Case cases[] = {
        {"column_clustered.xls", MakeSurface, 0x103F, 1},
        {"line_markers.xls",
         [](xlsChartChart* c) {
             c->getPlot()->upDownBarsVisible = true;
             c->getPlot()->fenniksetXGapRatio(120);
         },
         0x103D, 2},
        {"line_markers.xls",
         [](xlsChartChart* c) { c->getPlot()->dropLine->getPen()->set(xlsPen::kSolid, 8, 20, false); }, 0x101C, 1},
        {"column_clustered.xls",
         [](xlsChartChart* c) {
             for (xlsLocation* at : {c->getPlot()->location, c->getLegend()->getLocation()}) {
                 at->wXMode = at->wYMode = 1;
                 at->x = 0.125, at->y = 0.25, at->dx = 0.5, at->dy = 0.375;
             }
         },
         0x089D, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        ReadBook source(biff_testing::FileBytes(biff_testing::ChartCorpus() + "/" + c.source));
        ASSERT_NE(source.chart, nullptr);
        c.make(source.chart->getChart());
        const std::string before = Dump(source.chart);
        const auto saved = writer_testing::Save(&source.book, 11, biff_testing::ScratchFolder() + "/made.xls");
        ASSERT_EQ(saved.result, 1);
        EXPECT_EQ(writer_testing::OfType(SavedChartRecords(saved.bytes), c.record).size(), c.count);
        ReadBook back(saved.bytes);
        ASSERT_NE(back.chart, nullptr);
        EXPECT_EQ(Dump(back.chart), before);
    }
}

// A surface's bands are the first series' point formats, one a major division of its value
// axis; the other series write none.
TEST_F(ChartWriter, ASurfaceWritesItsBandsForTheFirstSeriesOnly)
{
    ReadBook source(biff_testing::FileBytes(biff_testing::ChartCorpus() + "/column_clustered.xls"));
    ASSERT_NE(source.chart, nullptr);
    xlsChartChart* chart = source.chart->getChart();
    MakeSurface(chart);
    const int bands = chart->getPlot()->getYAxis(0)->getScale()->getMajorDivisions();
    ASSERT_EQ(bands, 5);
    const auto saved = writer_testing::Save(&source.book, 11, biff_testing::ScratchFolder() + "/surface.xls");
    ASSERT_EQ(saved.result, 1);
    std::vector<int> pointsOf(3, 0);  // the point formats of each series, by its position
    for (const auto& r : writer_testing::OfType(SavedChartRecords(saved.bytes), 0x1006)) {
        if (r.word(0) != 0xFFFF && r.word(2) >= 0 && r.word(2) < 3) {
            ++pointsOf[static_cast<size_t>(r.word(2))];
        }
    }
    EXPECT_EQ(pointsOf, (std::vector<int>{bands, 0, 0}));
}

// The records as the format lays them out: the Area record its flags alone, no plot frame for a
// plot in the format one without it takes (LibreOffice writes none), the category axis's
// extension and label records, a value axis's title turned as it stands.
TEST_F(ChartWriter, RecordsKeepTheFormatsLayout)
{
    struct Case {
        const char* source;
        int record;
        size_t count;
        int bodySize;  // -1: any
    };
    const Case cases[] = {
        {"area.xls", 0x101A, 1, 2},
        {"column_clustered.xls", 0x1035, 0, -1},
        {"column_clustered.xls", 0x1062, 1, 18},
        {"column_clustered.xls", 0x0856, 1, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + std::to_string(c.record));
        ReadBook source(biff_testing::FileBytes(biff_testing::ChartCorpus() + "/" + c.source));
        ASSERT_NE(source.chart, nullptr);
        const auto saved = writer_testing::Save(&source.book, 11, biff_testing::ScratchFolder() + "/layout.xls");
        ASSERT_EQ(saved.result, 1);
        const auto found = writer_testing::OfType(SavedChartRecords(saved.bytes), c.record);
        ASSERT_EQ(found.size(), c.count);
        for (const auto& r : found) {
            if (c.bodySize >= 0) {
                EXPECT_EQ(r.data.size(), static_cast<size_t>(c.bodySize));
            }
        }
    }
    // The value axis's title of the bar chart, upright: its Text record carries the angle.
    ReadBook source(biff_testing::FileBytes(biff_testing::ChartCorpus() + "/bar.xls"));
    ASSERT_NE(source.chart, nullptr);
    xlsYAxis* values = source.chart->getChart()->getPlot()->getYAxis(0);
    ASSERT_NE(values->title, nullptr);
    values->title->SetAngle(90, false);
    const auto saved = writer_testing::Save(&source.book, 11, biff_testing::ScratchFolder() + "/turned.xls");
    ASSERT_EQ(saved.result, 1);
    ReadBook back(saved.bytes);
    ASSERT_NE(back.chart, nullptr);
    const xlsYAxis* read = back.chart->getChart()->getPlot()->getYAxis(0);
    ASSERT_NE(read->title, nullptr);
    EXPECT_EQ(read->title->GetAngle(), 90);
}

// A chart of literal values writes them after the SIIndex of their kind, the categories' texts
// as LABEL records, one a point of each series; they read back as literals.
TEST_F(ChartWriter, LiteralValuesFollowTheirIndex)
{
    ReadBook source(biff_testing::FileBytes(biff_testing::ChartCorpus() + "/column_clustered.xls"));
    ASSERT_NE(source.chart, nullptr);
    source.chart->setUseCachedValues(true);
    source.chart->setCachedCategories(true, false);
    const std::string before = Dump(source.chart);
    const auto saved = writer_testing::Save(&source.book, 11, biff_testing::ScratchFolder() + "/literal.xls");
    ASSERT_EQ(saved.result, 1);
    std::vector<int> order;  // SIIndex kinds, and 100 + the record type of the literals after each
    for (const auto& r : SavedChartRecords(saved.bytes)) {
        if (r.type == 0x1065) {
            order.push_back(r.word(0));
        } else if ((r.type == 0x0203 || r.type == 0x0204) && (order.empty() || order.back() < 100)) {
            order.push_back(100 + (r.type & 0xFF));
        }
    }
    EXPECT_EQ(order, (std::vector<int>{2, 104, 1, 103, 3}));
    EXPECT_EQ(writer_testing::OfType(SavedChartRecords(saved.bytes), 0x0203).size(), 15u);
    EXPECT_EQ(writer_testing::OfType(SavedChartRecords(saved.bytes), 0x0204).size(), 15u);
    ReadBook back(saved.bytes);
    ASSERT_NE(back.chart, nullptr);
    EXPECT_TRUE(back.chart->isUseCachedValues());
    EXPECT_TRUE(back.chart->hasCachedCategories());
    EXPECT_EQ(Dump(back.chart), before);
}

// A text's length field is a byte: a longer title goes cut to what it holds, never past it.
TEST_F(ChartWriter, ALongTitleIsCutToWhatItsRecordHolds)
{
    ReadBook source(biff_testing::FileBytes(biff_testing::ChartCorpus() + "/column_clustered.xls"));
    ASSERT_NE(source.chart, nullptr);
    std::string title(300, 'T');
    title.replace(250, 1, "x");
    source.chart->getChart()->getTitle()->setText(BString(title.c_str()));
    const auto saved = writer_testing::Save(&source.book, 11, biff_testing::ScratchFolder() + "/long-title.xls");
    ASSERT_EQ(saved.result, 1);
    const auto texts = writer_testing::OfType(SavedChartRecords(saved.bytes), 0x100D);
    ASSERT_FALSE(texts.empty());
    const auto& last = texts.back();  // the title's, after the series names
    EXPECT_EQ(last.data[2], 255);
    EXPECT_EQ(last.data.size(), 4u + 255u * 2u);
    ReadBook back(saved.bytes);
    ASSERT_NE(back.chart, nullptr);
    EXPECT_EQ(Utf8(back.chart->getChart()->getTitle()->getText()), title.substr(0, 255));
}

}  // namespace
