// A chart of fake rows laid out and drawn at a size on a device target, its legend and title
// off: what the layout tests of each chart type look at.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "base_fixture.h"
#include "device_target.h"
#include "fake_chart_source.h"
#include "fixed_text_layout.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_plot_info.h"
#include "sheetmodel/xls_font.h"
#include "sheetview/xls_window_dc.h"

class ChartDrawFixture : public base_testing::EngineBase {
protected:
    static constexpr int32_t kTargetWidth = 600;
    static constexpr int32_t kTargetHeight = 300;

    // The rows' chart of the type; `adjust` changes the plot and its points once the data is
    // read, which is read again after it.
    xlsPlotInfo* Draw(std::vector<FakeSeries> rows, int16_t type, void (*adjust)(xlsPlot*) = nullptr,
                      int32_t width = 400, int32_t height = 300)
    {
        painter.reset();
        made = std::make_unique<FakeChart>(std::move(rows), type);
        made->source.fonts.push_back(std::make_unique<xlsFont>());
        made->chart.setDefaults();
        made->chart.getLegend()->setVisible(false);
        made->chart.autoTitleDeleted = true;
        made->chart.validateData();
        if (adjust != nullptr) {
            adjust(made->chart.getPlot());
            made->chart.invalidateData();
            made->chart.validateData();
        }
        painter = std::make_unique<xlsChartPainter>(&made->chart, new FixedTextLayout());
        painter->setBounds(0, 0, width, height);
        target->Clear();
        painter->draw(dc.get());
        return painter->getPlotInfo();
    }

    void SetUp() override
    {
        EngineBase::SetUp();
        target = std::make_unique<view_testing::DeviceTarget>(kTargetWidth, kTargetHeight);
        dc = std::make_unique<xlsWindowDC>(nullptr, target->dc(), 96, 96);
    }
    // The chart's objects live in the engine's heap: gone before it stops.
    void TearDown() override
    {
        painter.reset();
        made.reset();
        dc.reset();
        target.reset();
        EngineBase::TearDown();
    }

    std::unique_ptr<view_testing::DeviceTarget> target;
    std::unique_ptr<xlsWindowDC> dc;
    std::unique_ptr<FakeChart> made;
    std::unique_ptr<xlsChartPainter> painter;
};
