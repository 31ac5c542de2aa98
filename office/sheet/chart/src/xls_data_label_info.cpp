// Data labels placed by their placement codes beside bars, points and pie slices, a user's move
// kept in thousandths of the plot's size, every label clamped inside the chart.
#include "sheetchart/xls_data_label_info.h"

#include <algorithm>
#include <cmath>

#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_lines.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_location.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_plot_info.h"
#include "sheetchart/xls_series.h"
#include "sheetchart/xls_series_info.h"
#include "sheetview/xls_window_dc.h"
#include "xls_chart_pixels.h"

namespace {

// Rounded half away from zero.
int32_t Nearest(double value) { return static_cast<int32_t>(std::lround(value)); }

using namespace xlsLabelPlacement;
using xlsChartPixels::FractionOf;

}  // namespace

// ---- the point layout's entries ----

xlsDataPointInfo::~xlsDataPointInfo() = default;

xlsDataLabelInfo* xlsDataPointInfo::checkLabelInfo()
{
    xlsDataLabel* label = point != nullptr ? point->getLabel() : nullptr;
    if (label == nullptr || !label->isVisible()) {
        labelInfo.reset();
        return nullptr;
    }
    if (labelInfo == nullptr) {
        labelInfo = std::make_unique<xlsDataLabelInfo>(this);
    }
    labelInfo->init(label);
    return labelInfo.get();
}

void xlsDataPointInfo::layoutLabel4Bar(xlsWindowDC* dc, const xlsRectangle* bar, bool negative)
{
    if (xlsDataLabelInfo* info = checkLabelInfo()) {
        info->layout4Bar(dc, bar, negative);
    }
}

void xlsDataPointInfo::layoutLabel4Point(xlsWindowDC* dc, int x, int y, int extra)
{
    if (xlsDataLabelInfo* info = checkLabelInfo()) {
        info->layout4Point(dc, x, y, extra);
    }
}

void xlsDataPointInfo::layoutLabel4Polygon(xlsWindowDC* dc, int x1, int y1, int x2, int y2)
{
    if (xlsDataLabelInfo* info = checkLabelInfo()) {
        info->layout4Polygon(dc, x1, y1, x2, y2);
    }
}

// ---- the label layout ----

void xlsDataLabelInfo::init(xlsDataLabel* bound)
{
    label = bound;
    const xlsPlot* plot = getPainter() != nullptr ? getPainter()->getPlot() : nullptr;
    const bool lines = plot != nullptr && plot->labelLine != nullptr && plot->labelLine->isVisible();
    if (!lines) {
        lineInfo.reset();
    } else if (lineInfo == nullptr) {
        lineInfo = std::make_unique<xlsLineInfo>();
    }
}

xlsDataPoint* xlsDataLabelInfo::getDataPoint() const { return pointInfo != nullptr ? pointInfo->getPoint() : nullptr; }

xlsSeriesInfo* xlsDataLabelInfo::getSeriesInfo() const
{
    return pointInfo != nullptr ? pointInfo->getSeriesInfo() : nullptr;
}

xlsChartPainter* xlsDataLabelInfo::getPainter() const
{
    const xlsSeriesInfo* series = getSeriesInfo();
    return series != nullptr ? series->getPainter() : nullptr;
}

bool xlsDataLabelInfo::isVisible() const { return label != nullptr && label->isVisible(); }

xlsLocation* xlsDataLabelInfo::getLocation() const { return label != nullptr ? label->getLocation() : nullptr; }

xlsObj* xlsDataLabelInfo::getSelectedItem() const { return label; }

bool xlsDataLabelInfo::isAutoLocation() const
{
    const xlsLocation* at = getLocation();
    return at == nullptr || at->isAutoLocation();
}

bool xlsDataLabelInfo::isHorizontal() const
{
    const xlsChartPainter* painter = getPainter();
    return painter != nullptr && painter->getChart()->getChartType() == xlsChartType::kBar;
}

bool xlsDataLabelInfo::isPie() const
{
    const xlsChartPainter* painter = getPainter();
    return painter != nullptr && painter->getChart()->getChartType() == xlsChartType::kPie;
}

int xlsDataLabelInfo::getDefaultPosition() const
{
    if (label == nullptr) {
        return kDefault;
    }
    return label->position != kDefault ? label->position : label->getDefaultPosition();
}

int32_t xlsDataLabelInfo::halfMarginX() const { return getPainter() != nullptr ? getPainter()->getHalfMarginX() : 0; }

int32_t xlsDataLabelInfo::halfMarginY() const { return getPainter() != nullptr ? getPainter()->getHalfMarginY() : 0; }

void xlsDataLabelInfo::size(xlsWindowDC* dc, int percent)
{
    text.clear();
    xlsDataPoint* point = getDataPoint();
    xlsChartPainter* painter = getPainter();
    if (point == nullptr || painter == nullptr) {
        setSize(0, 0);
        return;
    }
    point->text2Buffer(&text);
    setSize(0, 0);
    painter->size2Text(dc, this, &text, label->getFontIndex(), percent);
}

void xlsDataLabelInfo::place(int32_t x, int32_t y, bool applyOffset)
{
    setLocation(x, y);
    autoX = x;
    autoY = y;
    if (applyOffset) {
        model2View();
    } else {
        view2Model(true, false);
    }
}

void xlsDataLabelInfo::layout4Bar(xlsWindowDC* dc, const xlsRectangle* bar, bool negativeBar)
{
    if (bar == nullptr) {
        return;
    }
    negative = negativeBar;
    size(dc);
    const bool across = isHorizontal();
    const xlsPlot* plot = getPainter()->getPlot();
    const bool stacked = plot != nullptr && (plot->stacked || plot->percent);
    const int32_t mx = halfMarginX();
    const int32_t my = halfMarginY();
    // Outside the value end first.
    int32_t x = across ? (negative ? bar->m_x - m_width - mx : bar->right() + mx) : bar->midX() - hw();
    int32_t y = across || stacked ? bar->midY() - hh() : (negative ? bar->bottom() + my : bar->m_y - m_height - my);
    const bool automatic = isAutoLocation();
    if (automatic) {
        switch (getDefaultPosition()) {
            case kCentre: (across ? x : y) = across ? bar->midX() - hw() : bar->midY() - hh(); break;
            case kInsideBase:
                if (across) {
                    x = negative ? bar->right() - m_width - mx : bar->m_x + mx;
                } else {
                    y = negative ? bar->m_y + my : bar->bottom() - m_height - my;
                }
                break;
            case kInsideEnd:
                if (across) {
                    x = negative ? bar->m_x + mx : bar->right() - m_width - mx;
                } else {
                    y = negative ? bar->bottom() - m_height - my : bar->m_y + my;
                }
                break;
            default: break;
        }
    }
    place(x, y, !automatic);
    if (lineInfo != nullptr) {
        if (across) {
            layoutLine(negative ? bar->m_x - 3 : bar->right() + 3, bar->midY());
        } else {
            layoutLine(bar->midX(), negative ? bar->bottom() + 3 : bar->m_y - 3);
        }
    }
}

void xlsDataLabelInfo::layout4Point(xlsWindowDC* dc, int x, int y, int extra, bool /*unused*/)
{
    const bool pie = isPie();
    if (!pie) {
        size(dc);
    }
    const int32_t mx = halfMarginX();
    const int32_t my = halfMarginY();
    // Right of the point first.
    int32_t px = x + mx + extra;
    int32_t py = y - hh();
    const bool automatic = isAutoLocation();
    const int code = getDefaultPosition();
    if (automatic) {
        switch (code) {
            case kCentre:
            case kOutsideEnd:
            case kInsideEnd:
                px = x - hw();
                py = y - hh();
                break;
            case kAbove:
                px = x - hw();
                py = y - m_height - my - extra;
                break;
            case kBelow:
                px = x - hw();
                py = y + my + extra;
                break;
            case kLeft: px = x - m_width - mx - extra; break;
            case kBestFit:
                if (pie) {
                    px = x - hw();
                    py = y - hh();
                }
                break;
            default: break;
        }
        place(px, py, false);
    } else if (pie) {
        // The pie put a moved label where it stays; an outside-end series without leader
        // lines keeps its labels centred on their places.
        const xlsSeries* series = getSeriesInfo()->getSeries();
        const xlsDataLabel* own = series != nullptr ? series->getDataLabel() : nullptr;
        const bool centred = own != nullptr && own->position == kOutsideEnd && lineInfo == nullptr;
        setLocation(x - hw(), y - hh());
        autoX = m_x;
        autoY = m_y;
        view2Model(centred, false);
    } else {
        place(px, py, true);
    }
    if (lineInfo == nullptr) {
        return;
    }
    if (!pie) {
        layoutLine(x, extra < 1 ? y - 3 : y);
    } else if (!automatic && code == kOutsideEnd && getLocation()->y != 0) {
        layoutLine(x, y);
    }
}

void xlsDataLabelInfo::layout4Polygon(xlsWindowDC* dc, int x1, int y1, int x2, int y2)
{
    size(dc);
    int32_t x = x2;
    int32_t y = y2;
    const bool automatic = isAutoLocation();
    if (automatic && getDefaultPosition() == kInsideEnd) {
        x = x1 + (x2 - x1) * 75 / 100;
        y = y1 + (y2 - y1) * 75 / 100;
    } else if (automatic && getDefaultPosition() == kCentre) {
        x = (x1 + x2) / 2;
        y = (y1 + y2) / 2;
    }
    place(x - hw(), y - hh(), !automatic);
    if (lineInfo != nullptr) {
        layoutLine(x2, y2);
    }
}

void xlsDataLabelInfo::layoutLine(int x, int y)
{
    if (lineInfo != nullptr) {
        lineInfo->set(x, y, midX(), midY());
    }
}

void xlsDataLabelInfo::model2View()
{
    xlsChartPainter* painter = getPainter();
    const xlsLocation* at = getLocation();
    const xlsPlotInfo* plot = painter != nullptr ? painter->getPlotInfo() : nullptr;
    if (at == nullptr || plot == nullptr) {
        return;
    }
    if (at->x != 0 || at->y != 0) {
        m_x += FractionOf(plot->m_width, at->x);
        m_y += FractionOf(plot->m_height, at->y);
    } else {
        // The offsets in thousandths of the plot's width and height, as view2Model stored them.
        m_x = autoX + FractionOf(plot->m_width, at->xTL / 1000.0, true);
        m_y = autoY + FractionOf(plot->m_height, at->yTL / 1000.0, true);
    }
    painter->checkBounds(this);
}

void xlsDataLabelInfo::view2Model(bool reset, bool withLine)
{
    xlsChartPainter* painter = getPainter();
    xlsLocation* at = getLocation();
    const xlsPlotInfo* plot = painter != nullptr ? painter->getPlotInfo() : nullptr;
    if (at == nullptr || plot == nullptr) {
        return;
    }
    painter->checkBounds(this);
    if (reset) {
        at->xTL = 0;
        at->yTL = 0;
    } else {
        at->xTL = plot->m_width > 0 ? Nearest((m_x - autoX) * 1000.0 / plot->m_width) : 0;
        at->yTL = plot->m_height > 0 ? Nearest((m_y - autoY) * 1000.0 / plot->m_height) : 0;
    }
    const int32_t w = painter->m_width;
    const int32_t h = painter->m_height;
    at->xBR = w > 0 ? static_cast<int32_t>((int64_t{m_width} * 4000 + w / 2) / w) : 0;
    at->yBR = h > 0 ? static_cast<int32_t>((int64_t{m_height} * 4000 + h / 2) / h) : 0;
    if (withLine && lineInfo != nullptr) {
        layoutLine(lineInfo->x1, lineInfo->y1);
    }
}

int xlsDataLabelInfo::draw(xlsWindowDC* dc, xlsChartSelection* selection)
{
    xlsChartPainter* painter = getPainter();
    if (painter == nullptr || !isVisible()) {
        return 0;
    }
    if (dc == nullptr) {
        const int hit = xlsLocationInfo::draw(dc, selection, label);
        if (hit != 0 && getSeriesInfo() != nullptr) {
            getSeriesInfo()->checkDataLabelSelection(selection);
        }
        return hit;
    }
    const xlsPlot* plot = painter->getPlot();
    // A label placed without a leader keeps a collapsed one: nothing to draw.
    const bool line = lineInfo != nullptr && (lineInfo->x1 != lineInfo->x2 || lineInfo->y1 != lineInfo->y2);
    if (line && plot != nullptr && plot->labelLine->getPen() != nullptr) {
        dc->getLineStyle() = *plot->labelLine->getPen();
        dc->drawLine(lineInfo->x1, lineInfo->y1, lineInfo->x2, lineInfo->y2);
    }
    xlsLocationInfo::draw(dc, selection, label);
    painter->drawText(dc, &text, label, this, xlsWindowDC::kWrap, 0);
    return 0;
}

void xlsDataLabelInfo::addLineRect2PaintRect(xlsRectangle* rect) const
{
    if (rect == nullptr || lineInfo == nullptr) {
        return;
    }
    const int32_t left = std::min(lineInfo->x1, lineInfo->x2);
    const int32_t top = std::min(lineInfo->y1, lineInfo->y2);
    rect->add(
        xlsRectangle(left, top, std::abs(lineInfo->x2 - lineInfo->x1) + 1, std::abs(lineInfo->y2 - lineInfo->y1) + 1));
}

// ---- the plot's labels ----

void xlsPlotInfo::drawLabels(xlsWindowDC* dc, xlsChartSelection* selection)
{
    for (const auto& series : seriesInfos) {
        for (int i = 0; series != nullptr && i < series->getSize(); ++i) {
            if (xlsDataLabelInfo* label = series->getPointInfo(i)->labelInfo.get()) {
                label->draw(dc, selection);
            }
        }
    }
}

void xlsPlotInfo::checkLabelLineInfo()
{
    const bool visible = plot != nullptr && plot->labelLine != nullptr && plot->labelLine->isVisible();
    labelLineInfo.clear();
    if (!visible) {
        return;
    }
    for (const auto& series : seriesInfos) {
        for (int i = 0; series != nullptr && i < series->getSize(); ++i) {
            const xlsDataLabelInfo* label = series->getPointInfo(i)->labelInfo.get();
            if (label != nullptr && label->getLineInfo() != nullptr) {
                labelLineInfo.push_back(label->getLineInfo());
            }
        }
    }
}
