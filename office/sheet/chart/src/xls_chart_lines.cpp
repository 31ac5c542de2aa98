#include "sheetchart/xls_chart_lines.h"

#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_format.h"
#include "sheetchart/xls_plot.h"

xlsChartChart* xlsPlotLine::getChart() const { return plot != nullptr ? plot->getChart() : nullptr; }

void xlsPlotLine::invalidate()
{
    if (plot != nullptr) {
        plot->invalidate();
    }
}

void xlsPlotLine::init() { pen->set(xlsPen::kNoLine, 0, 0, false); }

bool xlsOpenCloseBar:: instanceof (const BString& name) const { return name == BString("OpenCloseBar"); }

xlsChartFormat* xlsOpenCloseBar::getFormat()
{
    auto* format = new xlsChartFormat(plot != nullptr ? plot->getChart() : nullptr);
    getFormatValues(format);
    return format;
}

void xlsOpenCloseBar::setFormat(xlsChartFormat* format)
{
    setFormatValues(format, nullptr);
    if (plot != nullptr) {
        plot->invalidate();
    }
}

void xlsOpenCloseBar::setDefaultFormat(int32_t fill)
{
    init(false);
    brush->set(1, fill, 0, false);
    pen->set(xlsPen::kSolid, 0, 0, false);
}
