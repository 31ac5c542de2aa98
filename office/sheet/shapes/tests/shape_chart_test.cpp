// The chart object on a sheet: series bound to cell ranges through the link range, values,
// names and categories fetched for the painter and following the cells, the series
// formulas, copies, and the drawing object's identity.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "formula_fixture.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetformula/xls_cal_value.h"
#include "sheetmodel/xls_region.h"
#include "sheetmodel/xls_trange.h"
#include "sheetshapes/xls_series_data.h"
#include "sheetshapes/xls_shape_chart.h"

namespace {

using formula_testing::FormulaBook;
using formula_testing::ValueText;

struct ChartBook : FormulaBook {
    xlsShapeChart* chart;

    ChartBook()
    {
        chart = new xlsShapeChart(sheet);
        sheet->getObjList()->add(chart);
    }

    // The table A1:C4 of the link-range rows: A1 empty, names in B1 and C1, categories in A2:A4.
    void FillTable()
    {
        Set("B1", "North");
        Set("C1", "South");
        Set("A2", "Jan");
        Set("A3", "Feb");
        Set("A4", "Mar");
        Set("B2", "1");
        Set("B3", "2");
        Set("B4", "3");
        Set("C2", "10");
        Set("C3", "20");
        Set("C4", "30");
    }

    // Part `slot + 1` of point p of series s.
    std::string Point(int s, int p, int slot = 0)
    {
        xlsBaseArray out;
        out.setSize(slot + 1, true);
        chart->getData(s, p, &out);
        return ValueText(static_cast<xlsValue*>(out.getObject(slot)));
    }

    std::string Name(int s) { return ValueText(chart->getSeriesName(s)); }
    std::string Category(int p) { return ValueText(chart->getCategoryName(p)); }
    std::string Values(int s) { return Utf8(chart->getYValueFormula(s)); }
};

class SheetChartObject : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        book = std::make_unique<ChartBook>();
    }
    void TearDown() override
    {
        book.reset();
        EngineBase::TearDown();
    }
    std::unique_ptr<ChartBook> book;
};

TEST_F(SheetChartObject, IsAChartDrawingObject)
{
    EXPECT_EQ(book->chart->getType(), xlsGRObject::kChart);
    EXPECT_EQ(book->chart->getShapeType(), xlsShapeChart::kChartShapeType);
    EXPECT_TRUE(book->chart->instanceof (21));
    EXPECT_TRUE(book->chart->instanceof (111));
    EXPECT_FALSE(book->chart->instanceof (100));
    EXPECT_TRUE(book->chart->isDataInvalid());
    EXPECT_EQ(book->chart->getSeriesCount(), 0);
    ASSERT_NE(book->chart->getChart(), nullptr);
    EXPECT_EQ(book->chart->getChart()->getDataSource(), book->chart);
}

TEST_F(SheetChartObject, HitsItsFrameWithinTheTolerance)
{
    struct Row {
        int x, y;
        bool hits;
    } rows[] = {{0, 0, true},    {50, 20, true},   {-3, -3, true}, {102, 42, true},
                {-4, 10, false}, {103, 10, false}, {10, 43, false}};
    for (const Row& row : rows)
        EXPECT_EQ(book->chart->hit(nullptr, 100, 40, row.x, row.y, false) != 0, row.hits) << row.x << "," << row.y;
}

TEST_F(SheetChartObject, ChartTypesOutsideTheTableAreIgnored)
{
    book->chart->setChartType(xlsChartType::kLine);
    for (int16_t type : {int16_t(12), int16_t(-1), int16_t(0x7FFF)}) {
        book->chart->setChartType(type);
        EXPECT_EQ(book->chart->getChartType(), xlsChartType::kLine) << type;
    }
}

TEST_F(SheetChartObject, LinkRangeInColumnsNamesSeriesByTheTopRow)
{
    book->FillTable();
    ASSERT_EQ(book->chart->setLinkRange(BString("Sheet1!$A$1:$C$4"), false), 1);
    ASSERT_EQ(book->chart->getSeriesCount(), 2);
    EXPECT_EQ(book->Name(0), "North");
    EXPECT_EQ(book->Name(1), "South");
    EXPECT_EQ(book->chart->getDataPointCount(0), 3);
    EXPECT_EQ(book->Point(0, 0), "1");
    EXPECT_EQ(book->Point(1, 2), "30");
    EXPECT_EQ(book->Category(0), "Jan");
    EXPECT_EQ(book->Category(2), "Mar");
    EXPECT_NE(book->Values(0).find("$B$2:$B$4"), std::string::npos) << book->Values(0);
    EXPECT_NE(book->Values(1).find("$C$2:$C$4"), std::string::npos) << book->Values(1);
    EXPECT_NE(Utf8(book->chart->getXValueFormula(0)).find("$A$2:$A$4"), std::string::npos);
}

TEST_F(SheetChartObject, LinkRangeInRowsNamesSeriesByTheLeftColumn)
{
    book->FillTable();
    ASSERT_EQ(book->chart->setLinkRange(BString("Sheet1!$A$1:$C$4"), true), 1);
    ASSERT_EQ(book->chart->getSeriesCount(), 3);
    EXPECT_EQ(book->Name(0), "Jan");
    EXPECT_EQ(book->Name(2), "Mar");
    EXPECT_EQ(book->Point(1, 1), "20");
    EXPECT_EQ(book->Category(0), "North");
    EXPECT_TRUE(book->chart->isSeriesInRows());
}

TEST_F(SheetChartObject, NewChartFromASingleColumnTakesItsHeadAsName)
{
    book->Set("A1", "Sales");
    for (int i = 2; i <= 5; ++i)
        book->Set("A" + std::to_string(i), std::to_string(i * 100));
    xlsBRegion region;
    region.set(book->sheet, 0, 0, 4, 0);
    ASSERT_EQ(book->chart->parseRegion(region, true, book->sheet), 1);
    ASSERT_EQ(book->chart->getSeriesCount(), 1);
    EXPECT_EQ(book->Name(0), "Sales");
    EXPECT_EQ(book->chart->getDataPointCount(0), 4);
    EXPECT_EQ(book->Point(0, 3), "500");
}

TEST_F(SheetChartObject, SecondRangeOfARegionReusesTheFirstCategories)
{
    book->FillTable();
    book->Set("E1", "East");
    book->Set("E2", "5");
    book->Set("E3", "6");
    book->Set("E4", "7");
    ASSERT_EQ(book->chart->setLinkRange(BString("Sheet1!$A$1:$C$4,Sheet1!$E$1:$E$4"), false), 1);
    ASSERT_EQ(book->chart->getSeriesCount(), 3);
    EXPECT_EQ(book->Name(2), "East");
    EXPECT_EQ(book->Point(2, 1), "6");
    EXPECT_EQ(book->chart->getXValueFormula(2), book->chart->getXValueFormula(0));
}

TEST_F(SheetChartObject, LinkRangeThatDoesNotParseChangesNothing)
{
    book->FillTable();
    ASSERT_EQ(book->chart->setLinkRange(BString("Sheet1!$A$1:$C$4"), false), 1);
    EXPECT_EQ(book->chart->setLinkRange(BString("Sheet1!$A$1:"), true), 0);
    EXPECT_EQ(book->chart->getSeriesCount(), 2);
    EXPECT_FALSE(book->chart->isSeriesInRows());
}

// What a chart on a sheet promises: its series show the cells as they are now.
TEST_F(SheetChartObject, SeriesFollowTheirCells)
{
    book->FillTable();
    ASSERT_EQ(book->chart->setLinkRange(BString("Sheet1!$A$1:$C$4"), false), 1);
    EXPECT_EQ(book->Point(0, 1), "2");
    book->Set("B3", "42");
    EXPECT_EQ(book->Point(0, 1), "42");
    book->Set("B1", "West");
    EXPECT_EQ(book->Name(0), "West");
    book->Set("A2", "January");
    EXPECT_EQ(book->Category(0), "January");
    book->Set("B5", "4");
    book->chart->setYValueFormula(0, BString("Sheet1!$B$2:$B$5"));
    EXPECT_TRUE(book->chart->isDataInvalid());
    book->chart->validateData();
    EXPECT_EQ(book->chart->getDataPointCount(0), 4);
    EXPECT_EQ(book->Point(0, 3), "4");
}

// A series formula of a file may name whole columns (or rows); the chart reads the cells the
// sheet has, not a million empty points.
TEST_F(SheetChartObject, WholeColumnsReadExistingCellsOnly)
{
    book->FillTable();
    ASSERT_EQ(book->chart->setLinkRange(BString("Sheet1!$A$1:$C$4"), false), 1);
    book->chart->setYValueFormula(0, BString("Sheet1!$B$1:$B$1048576"));
    book->chart->validateData();
    EXPECT_EQ(book->chart->getDataPointCount(0), 4);
    EXPECT_EQ(book->Point(0, 0), "North");
    EXPECT_EQ(book->Point(0, 3), "3");
    EXPECT_EQ(book->Point(0, 4), "");
    book->chart->setYValueFormula(1, BString("Sheet1!$A$2:$XFD$2"));
    book->chart->validateData();
    EXPECT_EQ(book->chart->getDataPointCount(1), 3);
}

// A block a file gave as a series runs along its first row; the cells of that row bound its
// points, however long the rows below it are.
TEST_F(SheetChartObject, ABlockSeriesCountsTheCellsOfItsFirstRow)
{
    book->FillTable();
    book->Set("E3", "5");
    book->chart->addSeries();
    xlsSeriesData* series = book->chart->getSeriesData(0);
    series->setFormula(xlsSeriesData::kValues, series->parseFormula(BString("Sheet1!$A$1:$XFD$3")));
    book->chart->validateData();
    EXPECT_EQ(book->chart->getDataPointCount(0), 3);
    EXPECT_EQ(book->Point(0, 2), "South");
    EXPECT_EQ(book->Point(0, 3), "");
}

// A chart of an OOXML workbook has its formulas rebuilt from the ranges its values hold, as
// absolute references; a literal name stays, and a chart of a binary workbook keeps its own.
TEST_F(SheetChartObject, OoxmlSeriesFormulasAreRebuiltFromTheirRanges)
{
    book->FillTable();
    book->chart->addSeries();
    book->chart->setYValueFormula(0, BString("B2:B4"));
    book->chart->setXValueFormula(0, BString("A2:A4"));
    book->chart->setNameFormula(0, BString("B1"));
    book->chart->addSeries();
    book->chart->setYValueFormula(1, BString("C2:C4"));
    book->chart->getSeriesData(1)->setSeriesText(BString("Mine"));
    const auto name = [this](int s) { return Utf8(book->chart->getSeriesData(s)->getNameFormula(256)); };

    book->chart->validateData();
    EXPECT_EQ(book->Values(0), "B2:B4");
    book->chart->getChart()->setOOXMLBook(true);
    book->chart->invalidate();
    book->chart->validateData();
    EXPECT_EQ(book->Values(0), "Sheet1!$B$2:$B$4");
    EXPECT_EQ(Utf8(book->chart->getXValueFormula(0)), "Sheet1!$A$2:$A$4");
    EXPECT_EQ(name(0), "Sheet1!$B$1");
    EXPECT_EQ(book->Values(1), "Sheet1!$C$2:$C$4");
    EXPECT_EQ(name(1), "Mine");
    EXPECT_EQ(book->Point(0, 2), "3");
    EXPECT_EQ(book->Name(0), "North");
}

TEST_F(SheetChartObject, PointsOfHiddenRowsAreMarkedHidden)
{
    book->FillTable();
    ASSERT_EQ(book->chart->setLinkRange(BString("Sheet1!$A$1:$C$4"), false), 1);
    book->sheet->setRowHidden(2, 2, true);
    xlsBaseArray out;
    out.setSize(1, true);
    book->chart->getData(0, 1, &out);
    ASSERT_NE(out.getObject(0), nullptr);
    EXPECT_TRUE(static_cast<xlsValue*>(out.getObject(0))->getFlag(1));
    book->sheet->setRowHidden(2, 2, false);
    book->chart->getData(0, 1, &out);
    EXPECT_FALSE(static_cast<xlsValue*>(out.getObject(0))->getFlag(1));
}

// A sheet the series read goes: the chart reads nothing of it (its cells went with it).
TEST_F(SheetChartObject, SeriesOfADeletedSheetReadNothing)
{
    book->book->setNumSheets(2);
    xlsSheet* data = book->book->getSheet(1);
    data->initCell(0, 0)->setValue(5.0);
    data->initCell(1, 0)->setValue(6.0);
    book->chart->addSeries();
    book->chart->setYValueFormula(0, BString("Sheet2!$A$1:$A$2"));
    book->chart->setNameFormula(0, BString("Sheet2!$A$1"));
    book->chart->validateData();
    ASSERT_EQ(book->Point(0, 1), "6");
    ASSERT_EQ(book->book->deleteSheets(1, 1), 1);
    EXPECT_EQ(book->Point(0, 1), "");
    EXPECT_LE(book->chart->getDataPointCount(0), 1);
    book->Name(0);
    book->Category(0);
    book->chart->invalidate();
    book->chart->validateData();
    EXPECT_EQ(book->Point(0, 1), "");
}

std::vector<std::unique_ptr<xlsValue>> Cached(std::initializer_list<const char*> entries)
{
    std::vector<std::unique_ptr<xlsValue>> values;
    for (const char* entry : entries) {
        auto value = std::make_unique<xlsValue>();
        char* end = nullptr;
        double x = std::strtod(entry, &end);
        if (*entry != 0 && *end == 0)
            value->setValue(x);
        else
            value->setText(BString(entry));
        values.push_back(std::move(value));
    }
    return values;
}

// What a reader found cached in the file stands in for the cells while the chart says so.
TEST_F(SheetChartObject, CachedValuesStandInWhileTheReaderSaysSo)
{
    book->FillTable();
    ASSERT_EQ(book->chart->setLinkRange(BString("Sheet1!$A$1:$C$4"), false), 1);
    xlsSeriesData* series = book->chart->getSeriesData(0);
    series->getCalValue(xlsSeriesData::kValues)->setCachedArray(Cached({"7", "8", "9"}), false);
    series->getCalValue(xlsSeriesData::kCategories)->setCachedArray(Cached({"x", "y", "z"}), true);
    EXPECT_EQ(book->Point(0, 1), "2");
    book->chart->setUseCachedValues(true);
    EXPECT_EQ(book->Point(0, 1), "8");
    EXPECT_EQ(book->Category(2), "z");
    EXPECT_EQ(book->Category(5), "");
    // A cache shorter than its range is not the range's: the live cells are read.
    series->getCalValue(xlsSeriesData::kValues)->setCachedArray(Cached({"7"}), false);
    EXPECT_EQ(book->Point(0, 2), "3");
    EXPECT_FALSE(series->getCalValue(xlsSeriesData::kValues)->hasCachedArray());
}

// An empty cached point empties the cache for the live cells, but the values it handed out
// before stay: the plot's points still hold them until they are fetched again.
TEST_F(SheetChartObject, AnEmptiedCacheKeepsTheValuesItHandedOut)
{
    book->chart->addSeries();
    xlsCalValue* values = book->chart->getSeriesData(0)->getCalValue(xlsSeriesData::kValues);
    std::vector<std::unique_ptr<xlsValue>> cached = Cached({"7", "", "9"});
    cached[1]->setEmpty();
    values->setCachedArray(std::move(cached), false);
    book->chart->setUseCachedValues(true);
    xlsBaseArray first;
    first.setSize(1, true);
    book->chart->getData(0, 0, &first);
    const auto* held = static_cast<xlsValue*>(first.getObject(0));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(book->Point(0, 1), "");
    EXPECT_FALSE(values->hasCachedArray());
    EXPECT_EQ(held->getNumber(), 7);
}

TEST_F(SheetChartObject, TextPointsAreNumbersWithoutChangingTheCell)
{
    book->FillTable();
    ASSERT_EQ(book->chart->setLinkRange(BString("Sheet1!$A$1:$C$4"), false), 1);
    book->sheet->initCell(2, 1)->setText(BString("7"));
    EXPECT_EQ(book->Point(0, 1), "7");
    EXPECT_TRUE(book->sheet->getCell(2, 1)->isText());
    for (int i = 0; i < 100; ++i)
        book->Point(0, 1);
    EXPECT_LE(book->chart->getSeriesData(0)->getCalValue(xlsSeriesData::kValues)->getHandedOutCount(), 1);
}

TEST_F(SheetChartObject, ScatterXValuesThatAreNoNumbersBecomeTheirPlace)
{
    book->FillTable();
    ASSERT_EQ(book->chart->setLinkRange(BString("Sheet1!$A$1:$C$4"), false), 1);
    book->chart->setChartType(xlsChartType::kScatter);
    EXPECT_EQ(book->Point(0, 0, 1), "1");
    EXPECT_EQ(book->Point(0, 2, 1), "3");
    book->Set("A3", "2.5");
    EXPECT_EQ(book->Point(0, 1, 1), "2.5");
}

TEST_F(SheetChartObject, RemovedSeriesRenumberDefaultNames)
{
    book->FillTable();
    for (int i = 0; i < 3; ++i) {
        book->chart->addSeries();
        book->chart->setYValueFormula(i, BString("Sheet1!$B$2:$B$4"));
    }
    EXPECT_EQ(Utf8(book->chart->getSeriesData(2)->getDefaultSeriesText()), "series3");
    // Series named neither by cells nor by a text show their default names.
    EXPECT_EQ(book->Name(2), "series3");
    book->chart->removeSeries(1);
    ASSERT_EQ(book->chart->getSeriesCount(), 2);
    EXPECT_EQ(Utf8(book->chart->getSeriesData(1)->getDefaultSeriesText()), "series2");
    EXPECT_EQ(book->Name(1), "series2");
    EXPECT_TRUE(book->chart->getSeriesData(1)->getNameFormula(xlsSeriesData::kFileSyntax).isEmpty());
}

TEST_F(SheetChartObject, NameWhoseCellWentShowsTheCellBesideTheValues)
{
    book->FillTable();
    ASSERT_EQ(book->chart->setLinkRange(BString("Sheet1!$A$1:$C$4"), false), 1);
    book->chart->setNameFormula(0, BString("#REF!"));
    book->chart->validateData();
    EXPECT_EQ(book->Name(0), "North");
}

TEST_F(SheetChartObject, PartFormulasRefuseBlocks)
{
    book->FillTable();
    book->chart->addSeries();
    xlsSeriesData* series = book->chart->getSeriesData(0);
    EXPECT_EQ(series->string2Formula(BString("Sheet1!$B$2:$B$4"), xlsSeriesData::kValues, 256), 1);
    EXPECT_EQ(series->string2Formula(BString("Sheet1!$B$2:$C$4"), xlsSeriesData::kValues, 256), 0);
    EXPECT_NE(series->getFormula(xlsSeriesData::kValues), nullptr);
    EXPECT_EQ(series->string2Formula(BString("Sheet1!$B$2:"), xlsSeriesData::kValues, 256), 0);
    EXPECT_EQ(series->getFormula(xlsSeriesData::kValues), nullptr);
    series->setNameFormula(BString("Total"), 256);
    EXPECT_EQ(book->Name(0), "Total");
}

TEST_F(SheetChartObject, FormulasAreEnumeratedFromTheLastSeriesDown)
{
    book->FillTable();
    ASSERT_EQ(book->chart->setLinkRange(BString("Sheet1!$A$1:$C$4"), false), 1);
    ASSERT_EQ(book->chart->getFormulaCount(), 6);
    const xlsSeriesData* last = book->chart->getSeriesData(1);
    EXPECT_EQ(book->chart->getFormula(0), last->getFormula(xlsSeriesData::kCategories));
    EXPECT_EQ(book->chart->getFormula(2), last->getFormula(xlsSeriesData::kName));
    EXPECT_EQ(book->chart->getFormula(5), book->chart->getSeriesData(0)->getFormula(xlsSeriesData::kName));
    EXPECT_EQ(book->chart->getFormula(6), nullptr);
    EXPECT_EQ(book->chart->getFormulaContainer(6), nullptr);
    std::unique_ptr<xlsCalcFormulaContainer> container = book->chart->getFormulaContainer(1);
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(container->instanceof (100));
    EXPECT_EQ(container->getFormula(), last->getFormula(xlsSeriesData::kValues));
    EXPECT_EQ(container->getSheet(), book->sheet);
}

// Rows inserted above the table, as the insert action does: the series formulas follow
// their cells like the cells' own formulas.
TEST_F(SheetChartObject, SeriesFormulasFollowInsertedRows)
{
    book->FillTable();
    ASSERT_EQ(book->chart->setLinkRange(BString("Sheet1!$A$1:$C$4"), false), 1);
    using Block = xlsCalcEngine::FixupBlock;
    const int last = xlsSheet::kLastRow - 2;
    book->sheet->move(0, 0, last, xlsSheet::kLastCol, 2, 0, true);
    book->engine->fixup(Block{book->book.get(), 0, 0, 0, 0, last, xlsSheet::kLastCol},
                        Block{book->book.get(), 0, 2, 0, 0, xlsSheet::kLastRow, xlsSheet::kLastCol}, 0, nullptr);
    EXPECT_NE(book->Values(0).find("$B$4:$B$6"), std::string::npos) << book->Values(0);
    EXPECT_NE(Utf8(book->chart->getXValueFormula(1)).find("$A$4:$A$6"), std::string::npos);
    EXPECT_TRUE(book->chart->isDataInvalid());
    book->chart->validateData();
    EXPECT_EQ(book->Point(1, 2), "30");
    EXPECT_EQ(book->Name(0), "North");
    EXPECT_EQ(book->Category(0), "Jan");
}

TEST_F(SheetChartObject, LinkRangeReadsBackAsOneBlock)
{
    book->FillTable();
    for (bool inRows : {false, true}) {
        ASSERT_EQ(book->chart->setLinkRange(BString("Sheet1!$A$1:$C$4"), inRows), 1);
        xlsTRange range;
        BString text = book->chart->getLinkRange(range);
        EXPECT_EQ(range.getRow1(), 0) << inRows;
        EXPECT_EQ(range.getCol1(), 0) << inRows;
        EXPECT_EQ(range.getRow2(), 3) << inRows;
        EXPECT_EQ(range.getCol2(), 2) << inRows;
        EXPECT_EQ(book->chart->isSeriesInRows(), inRows);
        EXPECT_NE(Utf8(text).find("$A$1:$C$4"), std::string::npos) << Utf8(text);
    }
}

TEST_F(SheetChartObject, SeriesOutOfLineHaveNoLinkRange)
{
    book->FillTable();
    ASSERT_EQ(book->chart->setLinkRange(BString("Sheet1!$A$1:$C$4"), false), 1);
    book->chart->setYValueFormula(1, BString("Sheet1!$C$3:$C$4"));
    book->chart->validateData();
    xlsTRange range(7, 7, 7, 7);
    EXPECT_TRUE(book->chart->getLinkRange(range).isEmpty());
    EXPECT_EQ(range.getRow1(), 7);
}

// Blocks of every mix of empty, text and number cells split into series inside the block, and
// a link range read back lies inside it too.
TEST_F(SheetChartObject, AnyBlockSplitsIntoSeriesWithinIt)
{
    std::mt19937 random(26);
    for (int round = 0; round < 60; ++round) {
        ChartBook& b = *book;
        int rows = 1 + static_cast<int>(random() % 5), cols = 1 + static_cast<int>(random() % 5);
        for (int r = 0; r < 6; ++r) {
            for (int c = 0; c < 6; ++c) {
                int kind = static_cast<int>(random() % 3);
                std::string cell = std::string(1, char('A' + c)) + std::to_string(r + 1);
                if (kind == 0)
                    b.sheet->clear(r, c, r, c, true, 0, 3, false);
                else
                    b.Set(cell, kind == 1 ? "label" : std::to_string(r * 10 + c));
            }
        }
        bool inRows = (random() % 2) != 0;
        std::string text = "Sheet1!$A$1:$" + std::string(1, char('A' + cols - 1)) + "$" + std::to_string(rows);
        SCOPED_TRACE(text + (inRows ? " in rows" : " in columns"));
        ASSERT_EQ(b.chart->setLinkRange(BString(text.c_str()), inRows), 1);
        b.chart->validateData();
        // A block of labels only leaves no series: each was a label row the rules took for values.
        for (int s = 0; s < b.chart->getSeriesCount(); ++s) {
            xlsTRange values(-1, -1, -1, -1);
            b.chart->getYValueRange(s, values);
            EXPECT_GE(values.getRow1(), 0);
            EXPECT_LE(values.getRow2(), rows - 1);
            EXPECT_LE(values.getCol2(), cols - 1);
            b.Point(s, 0);
            b.Name(s);
        }
        xlsTRange back(-1, -1, -1, -1);
        if (!b.chart->getLinkRange(back).isEmpty()) {
            EXPECT_GE(back.getRow1(), 0);
            EXPECT_GE(back.getCol1(), 0);
            EXPECT_LE(back.getRow2(), rows - 1);
            EXPECT_LE(back.getCol2(), cols - 1);
        }
    }
}

TEST_F(SheetChartObject, CopiesKeepOrientationFlagsAndOwnTheirSeries)
{
    book->FillTable();
    ASSERT_EQ(book->chart->setLinkRange(BString("Sheet1!$A$1:$C$4"), true), 1);
    book->chart->setUseCachedValues(true);
    book->chart->setCachedCategories(true, true);
    std::unique_ptr<xlsGRObject> clone(book->chart->clone(book->sheet, nullptr));
    auto* copy = dynamic_cast<xlsShapeChart*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isSeriesInRows());
    EXPECT_TRUE(copy->isUseCachedValues());
    EXPECT_TRUE(copy->hasCachedCategories());
    EXPECT_TRUE(copy->isCachedCategoriesNumeric());
    ASSERT_EQ(copy->getSeriesCount(), 3);
    EXPECT_NE(copy->getSeriesData(0), book->chart->getSeriesData(0));
    book->chart->setYValueFormula(0, BString("Sheet1!$C$2:$C$4"));
    EXPECT_EQ(copy->getYValueFormula(0), BString("Sheet1!$B$2:$C$2"));
    EXPECT_TRUE(copy->isDataInvalid());
}

TEST_F(SheetChartObject, AxesFindTheBooksNumberFormatsByTheirText)
{
    xlsAxis* axis = book->chart->getChart()->getPlot()->getYAxis(0);
    int index = book->book->getValueFormatIndex(BString("0.00"));
    ASSERT_GT(index, 0);
    EXPECT_EQ(axis->getValueFormatIndex(BString("0.00")), index);
    EXPECT_EQ(axis->getValueFormatString(index), BString("0.00"));
    EXPECT_EQ(axis->getValueFormatIndex(BString("no such format")), 0);
    EXPECT_EQ(axis->getValueFormatString(100000), BString());
}

TEST_F(SheetChartObject, ChangesMarkTheBookModified)
{
    int before = book->book->getModificationCount();
    book->chart->getChart()->fireModified();
    EXPECT_GT(book->book->getModificationCount(), before);
}

}  // namespace
