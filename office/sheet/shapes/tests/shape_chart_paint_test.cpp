// The chart object drawn through the sheet painter: its chart painter made once, laid out for
// the object's box at the context's zoom (the screen's and a printed page's), and the chart
// area and plot area drawn in the box.
#include <gtest/gtest.h>

#include <memory>

#include "base_fixture.h"
#include "device_target.h"
#include "formula_fixture.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_plot_info.h"
#include "sheetshapes/xls_shape_chart.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_window_dc.h"

namespace {

using view_testing::DeviceTarget;

constexpr int32_t kInk = 0x02000000;

class SheetChartPainting : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        book = std::make_unique<formula_testing::FormulaBook>();
        chart = new xlsShapeChart(book->sheet);
        book->sheet->getObjList()->add(chart);
        book->Set("B1", "North");
        book->Set("A2", "Jan");
        book->Set("A3", "Feb");
        book->Set("B2", "1");
        book->Set("B3", "2");
        ASSERT_EQ(chart->setLinkRange(BString("Sheet1!$A$1:$B$3"), false), 1);
        chart->validateData();
        // Device colours: what is drawn shows whatever the palette.
        for (xlsBackDrop* backDrop :
             {static_cast<xlsBackDrop*>(chart->getChart()->getChartArea()), chart->getChart()->getPlot()->plotArea}) {
            backDrop->getPen()->set(xlsPen::kSolid, kInk, 0, false);
            backDrop->getBrush()->set(0, 0, 0, false);
        }
    }
    void TearDown() override
    {
        book.reset();
        EngineBase::TearDown();
    }

    // Painted through a sheet painter over a device of the size at the dpi and zoom.
    xlsChartPainter* Paint(DeviceTarget& device, int dpi, int zoom, BRect box)
    {
        xlsWindowDC dc(nullptr, device.dc(), dpi, dpi);
        xlsSheetPainter painter;
        painter.init(&dc);
        // The sheet's zoom, as the painter's layout sets it.
        dc.setZoom(zoom);
        BRect clip = box;
        EXPECT_TRUE(chart->paintOnSheet(&painter, box, clip));
        return chart->getPainter();
    }

    std::unique_ptr<formula_testing::FormulaBook> book;
    xlsShapeChart* chart = nullptr;
};

TEST_F(SheetChartPainting, DrawsTheChartAreaAndThePlotInTheObjectsBox)
{
    DeviceTarget device(300, 200);
    xlsChartPainter* painter = Paint(device, 96, 100, BRect(50, 40, 250, 190));
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->m_x, 50);
    EXPECT_EQ(painter->m_y, 40);
    EXPECT_EQ(painter->m_width, 200);
    EXPECT_EQ(painter->m_height, 150);
    const xlsPlotInfo* plot = painter->getPlotInfo();
    EXPECT_EQ(plot->m_x, 60);
    EXPECT_EQ(plot->m_y, 50);
    const auto inked = [&device](int x, int y) { return device.Pixel(x, y) != view_testing::kWhite; };
    // The frames' thin lines lie on the pixel row (column) before their edges.
    EXPECT_TRUE(inked(150, 39) || inked(150, 40));  // the chart area's frame
    EXPECT_TRUE(inked(49, 100) || inked(50, 100));
    EXPECT_FALSE(inked(150, 30));  // nothing outside the box
    EXPECT_FALSE(inked(260, 100));
    EXPECT_FALSE(inked(150, 45));  // between the frames
    // The plot area's frame, inside the axes' labels.
    const xlsAxesInfo* axes = static_cast<const xlsAxisPlotInfo*>(plot)->getAxesInfo(0);
    ASSERT_NE(axes, nullptr);
    EXPECT_GE(axes->m_y, 50);
    EXPECT_TRUE(inked(150, axes->m_y - 1) || inked(150, axes->m_y));
}

// A printed page: 600 dpi at 50 %, the margins 144 twips there (30 pixels), and the painter
// kept for the next drawing, laid out afresh for that one's zoom.
TEST_F(SheetChartPainting, APrintedPageLaysTheChartOutAtItsZoom)
{
    DeviceTarget page(1200, 900);
    xlsChartPainter* painter = Paint(page, 600, 50, BRect(100, 100, 1100, 800));
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->getZoom(), 50);
    EXPECT_EQ(painter->getMarginX(), 30);
    EXPECT_EQ(painter->getPlotInfo()->m_x, 130);
    EXPECT_EQ(painter->getPlotInfo()->m_y, 130);

    DeviceTarget screen(300, 200);
    EXPECT_EQ(Paint(screen, 96, 200, BRect(0, 0, 200, 150)), painter);
    EXPECT_EQ(painter->getMarginX(), 19);
    EXPECT_EQ(painter->getPlotInfo()->m_x, 19);
}

// A box with no room, or none an int can measure, draws nothing.
TEST_F(SheetChartPainting, ABoxWithoutRoomDrawsNothing)
{
    DeviceTarget device(100, 100);
    for (BRect box : {BRect(20, 20, 20, 80), BRect(20, 80, 80, 20), BRect(INT32_MIN + 10, 20, INT32_MAX - 10, 60)}) {
        Paint(device, 96, 100, box);
        EXPECT_EQ(device.Pixel(50, 50), view_testing::kWhite);
        EXPECT_EQ(device.Pixel(20, 50), view_testing::kWhite);
    }
}

}  // namespace
