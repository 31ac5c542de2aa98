// The chart object on a sheet: series bound to cell ranges through the link range, values,
// names and categories fetched for the painter and following the cells, the series
// formulas, copies, and the drawing object's identity.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "formula_fixture.h"
#include "sheetchart/xls_chart_chart.h"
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
    book->chart->removeSeries(1);
    ASSERT_EQ(book->chart->getSeriesCount(), 2);
    EXPECT_EQ(Utf8(book->chart->getSeriesData(1)->getDefaultSeriesText()), "series2");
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

TEST_F(SheetChartObject, ChangesMarkTheBookModified)
{
    int before = book->book->getModificationCount();
    book->chart->getChart()->fireModified();
    EXPECT_GT(book->book->getModificationCount(), before);
}

}  // namespace
