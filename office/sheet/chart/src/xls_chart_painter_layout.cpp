// The chart's layout in device pixels: margins at the zoom, the plot, title and legend
// rectangles placed automatically or from their stored locations, and the conversions
// between pixels and the model's 1/4000 of the chart.
#include <algorithm>
#include <cmath>

#include "ebase/tq_units.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_data_source.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_location.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_plot_info.h"
#include "sheetchart/xls_title_legend_info.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_text_layout.h"
#include "sheetview/xls_window_dc.h"

namespace {

constexpr int32_t kRelativeUnits = 4000;
// The title's bold 18-point default.
constexpr int32_t kTitleFontTwips = 360;
// Points in 16.16 fixed point: 72 x 65536.
constexpr int64_t kFixedPointsPerInch = 4718592;

// Stored positions and sizes come from files: in device pixels they are kept within this
// distance of the chart, so that no sum of a position and a size leaves the int range.
constexpr int64_t kFarPixels = int64_t{1} << 24;

int32_t Near(int64_t pixels) { return static_cast<int32_t>(std::clamp(pixels, -kFarPixels, kFarPixels)); }

int32_t Scaled(int32_t size, int64_t value, int64_t divisor) { return Near(int64_t{size} * value / divisor); }

// A manual layout's fraction of a size, in pixels; a fraction that is no number is none.
int32_t FractionOf(int32_t size, double fraction)
{
    const double pixels = size * fraction;
    return std::isfinite(pixels) ? Near(static_cast<int64_t>(std::clamp(pixels, -1e18, 1e18))) : 0;
}

int32_t ToRelative(int32_t value, int32_t size) { return Scaled(kRelativeUnits, value, std::max(size, 1)); }

}  // namespace

void xlsChartPainter::MarginsFor(xlsWindowDC* dc)
{
    dpiX = std::max(1, dc->getLogPixelsX());
    dpiY = std::max(1, dc->getLogPixelsY());
    marginX = twips2DeviceX(kMarginTwips, zoom, dpiX);
    marginY = twips2DeviceY(kMarginTwips, zoom, 0, dpiY);
    if (chart->getChartType() == xlsChartType::kBar) {
        marginX = std::min(marginX, m_width / 20);
    }
    halfMarginX = marginX / 2;
    halfMarginY = marginY / 2;
    gap = twips2DeviceX(kGapTwips, zoom, dpiX);
}

void xlsChartPainter::layout(xlsWindowDC* dc)
{
    init();
    if (!dirty || dc == nullptr || chart == nullptr) {
        return;
    }
    MarginsFor(dc);
    plotInfo->init();
    const bool automatic = chart->isAutoLayout();
    if (automatic) {
        autoLayout(dc);
        MakeRoomForAxisTitles(dc);
    } else {
        manualLayout(dc);
    }
    xlsLocation* location = plotInfo->getLocation();
    if (location != nullptr && (location->isAuto() || !location->hasBounds())) {
        view2Model(plotInfo.get());
    }
    if (plot != nullptr && !plot->alwaysAutoPlotArea) {
        StoreChartSize();
    }
    plotInfo->checkLayout(dc);
    dirty = false;
    // A surface's legend lists the bands of the value axis, which is scaled after the legend
    // took its room: once they change, the chart is laid out once more around the new legend.
    if (legendInfo != nullptr && legendInfo->listsStaleBands() && !relayingBands) {
        relayingBands = true;
        invalidate();
        layout(dc);
        relayingBands = false;
    }
}

void xlsChartPainter::StoreChartSize()
{
    const int z = std::max(zoom, 1);
    chart->width = static_cast<int32_t>(int64_t{m_width - 1} * 100 / z * kFixedPointsPerInch / dpiX);
    chart->height = static_cast<int32_t>(int64_t{m_height - 1} * 100 / z * kFixedPointsPerInch / dpiY);
}

void xlsChartPainter::AutoPlotRect()
{
    int m = 1;
    if (chart->getChartType() == xlsChartType::kPie) {
        m = plot != nullptr && plot->pieOfPie.kind != 0 ? 4 : 2;
    }
    plotInfo->setBounds(m_x + m * marginX, m_y + m * marginY, m_width - 2 * m * marginX, m_height - 2 * m * marginY);
}

void xlsChartPainter::MakeTitleFont()
{
    xlsDataSource* source = getDataSource();
    if (title == nullptr || title->fontIndex >= 1 || source == nullptr || source->getFont(0) == nullptr) {
        return;
    }
    xlsFont font(*source->getFont(0));
    font.m_height = kTitleFontTwips;
    font.m_bold = true;
    const int index = source->makeFontIndex(&font);
    if (index >= 0) {
        title->setFontIndex(index);
    }
}

void xlsChartPainter::autoLayout(xlsWindowDC* dc)
{
    AutoPlotRect();
    if (titleInfo != nullptr) {
        MakeTitleFont();
        titleInfo->layout(dc);
        const int32_t lowest = m_y + m_height * 3 / 7;
        if (titleInfo->bottom() > lowest) {
            titleInfo->m_height = std::max(0, lowest - titleInfo->m_y);
        }
        const xlsPen* pen = title->getPen();
        const int32_t border =
            pen->getStyle() == xlsPen::kNoLine ? 0 : pen->getWeight() * 96 / std::max(dpiY, 1) * zoom / 200;
        const int32_t top = titleInfo->bottom() + border + marginY;
        const int32_t bottom = plotInfo->bottom();
        plotInfo->m_y = top;
        plotInfo->m_height = bottom - top;
        view2Model(titleInfo.get());
    }
    layoutLegend(dc, true);
}

void xlsChartPainter::MakeRoomForAxisTitles(xlsWindowDC* dc)
{
    if (plot == nullptr) {
        return;
    }
    const int16_t placement = legendInfo != nullptr ? legend->getPlacement() : -1;
    xlsRectangle& plotRect = *plotInfo;
    for (xlsAxis* axis : {static_cast<xlsAxis*>(plot->getXAxis()), static_cast<xlsAxis*>(plot->getYAxis(0))}) {
        if (axis == nullptr || axis->title == nullptr || !axis->isTitleVisible()) {
            continue;
        }
        int width = 0;
        int height = 0;
        int halfW = 0;
        int halfH = 0;
        axis->title->getExtent(dc, this, width, height, halfW, halfH);
        if (axis->isVertical()) {
            const int32_t s = placement == xlsLegendPosition::kLeft ? halfW + marginX / 2
                                                                    : halfW + 2 * marginX - (plotRect.m_x - m_x);
            if (s > 0 && s < plotRect.m_width) {
                plotRect.m_x += s;
                plotRect.m_width -= s;
            }
        } else {
            const bool above = placement == xlsLegendPosition::kBottom || placement == xlsLegendPosition::kTop;
            const int32_t s = above ? halfH + marginY / 2 : halfH + 2 * marginY + plotRect.bottom() - bottom();
            if (s > 0 && s < plotRect.m_height) {
                plotRect.m_height -= s;
            }
        }
    }
}

void xlsChartPainter::manualLayout(xlsWindowDC* dc)
{
    xlsLocation* location = plotInfo->getLocation();
    const bool plotAuto = location == nullptr || location->isAuto();
    if (plotAuto) {
        AutoPlotRect();
    } else {
        model2View(plotInfo.get());
    }
    if (titleInfo != nullptr) {
        MakeTitleFont();
        xlsLocation* stored = titleInfo->getLocation();
        if (stored == nullptr || !stored->hasBounds() || stored->isAutoSize()) {
            titleInfo->setBounds(0, 0, 0, 0);
            titleInfo->layout(dc);
            view2Model(titleInfo.get());
        } else {
            titleInfo->layout(dc);
            model2View(titleInfo.get());
        }
        const int32_t wanted = titleInfo->bottom() + marginY;
        if (plotAuto && plotInfo->m_y < wanted) {
            plotInfo->m_height -= wanted - plotInfo->m_y;
            plotInfo->m_y = wanted;
        }
    }
    layoutLegend(dc, plotAuto);
}

void xlsChartPainter::layoutLegend(xlsWindowDC* dc, bool plotAuto)
{
    if (legendInfo != nullptr) {
        xlsLocation* location = legendInfo->getLocation();
        // A docked legend is placed by its position: its location automatic, or the file's
        // legend saying so itself (the files then store no rectangle worth placing).
        const bool docked =
            location == nullptr || location->isAutoLocation() || !location->hasBounds() || (legend->autoFlag & 1) != 0;
        if (docked) {
            PlaceAutoLegend(dc, plotAuto);
        } else {
            PlaceManualLegend(dc, plotAuto);
        }
    }
    MendNegativePlotSize();
}

void xlsChartPainter::PlaceAutoLegend(xlsWindowDC* dc, bool plotAuto)
{
    xlsLegendInfo& info = *legendInfo;
    xlsPlotInfo& plotRect = *plotInfo;
    info.setBounds(0, 0, 0, 0);
    info.layout(dc);
    const int32_t w = info.m_width;
    const int32_t h = info.m_height;
    const int16_t position = legend->getPlacement();
    switch (position) {
        case xlsLegendPosition::kBottom:
            info.setLocation(m_x + (m_width - w) / 2, m_y + m_height - h - marginY);
            if (plotAuto) {
                plotRect.m_height -= marginY + h;
            }
            break;
        case xlsLegendPosition::kCorner:
            info.setLocation(m_x + m_width - w - marginX, plotRect.m_y);
            if (plotAuto) {
                plotRect.m_width -= marginX + w;
            }
            break;
        case xlsLegendPosition::kTop:
            if (plotAuto) {
                info.setLocation(m_x + (m_width - w) / 2, plotRect.m_y);
                plotRect.m_y += marginY + h;
                plotRect.m_height -= marginY + h;
            } else {
                // A stored plot keeps its place: the legend stands above it rather than over
                // its top, below the title when there is one.
                const int32_t ceiling = titleInfo != nullptr ? titleInfo->bottom() : m_y;
                info.setLocation(m_x + (m_width - w) / 2,
                                 std::max(ceiling + halfMarginY, plotRect.m_y - halfMarginY - h));
            }
            break;
        case xlsLegendPosition::kLeft:
            info.setLocation(m_x + marginX, m_y + (m_height - h) / 2);
            if (plotAuto) {
                plotRect.m_x += marginX + w;
                plotRect.m_width -= marginX + w;
            }
            break;
        default:
            info.setLocation(m_x + m_width - w - marginX, plotRect.m_y + (plotRect.m_height - h) / 2);
            if (plotAuto) {
                plotRect.m_width -= marginX + w;
            }
            break;
    }
    const bool side = position == xlsLegendPosition::kLeft || position == xlsLegendPosition::kRight ||
                      position == xlsLegendPosition::kCorner;
    if (side && (info.m_y < plotRect.m_y || info.m_height > plotRect.m_height)) {
        info.m_y = plotRect.m_y;
        info.m_height = plotRect.m_height;
    } else if (!side && info.m_x < plotRect.m_x) {
        info.m_x = plotRect.m_x;
        info.m_width = plotRect.m_width;
    }
    info.moveItems();
    view2Model(&info);
}

void xlsChartPainter::PlaceManualLegend(xlsWindowDC* dc, bool plotAuto)
{
    xlsLegendInfo& info = *legendInfo;
    xlsPlotInfo& plotRect = *plotInfo;
    model2View(&info);
    if (info.bottom() > bottom()) {
        info.m_height = bottom() - marginY - info.m_y;
    }
    if (info.right() > right()) {
        info.m_width = right() - halfMarginX - info.m_x;
    }
    info.layout(dc);
    info.moveItems();
    if (!plotAuto) {
        return;
    }
    xlsLocation* location = plotRect.getLocation();
    const bool autoSized = location == nullptr || location->isAutoSize();
    const bool autoPlaced = location == nullptr || location->isAutoLocation();
    const auto startBelow = [&]() {
        if (plotRect.m_y < info.bottom() && autoPlaced) {
            plotRect.m_height -= info.bottom() - plotRect.m_y;
            plotRect.m_y = info.bottom();
        }
    };
    switch (legend->getPlacement()) {
        case xlsLegendPosition::kBottom:
            if (plotRect.bottom() > info.m_y && autoSized) {
                plotRect.m_height = info.m_y - plotRect.m_y;
            }
            break;
        case xlsLegendPosition::kCorner:
            if (plotRect.right() > info.m_x && autoSized) {
                plotRect.m_width = info.m_x - plotRect.m_x;
            }
            startBelow();
            break;
        case xlsLegendPosition::kTop: startBelow(); break;
        case xlsLegendPosition::kLeft:
            if (plotRect.m_x < info.right() && autoPlaced) {
                plotRect.m_width -= info.right() - plotRect.m_x;
                plotRect.m_x = info.right();
            }
            break;
        default: {
            const int32_t d = plotRect.right() - info.m_x;
            if (d >= 1 && autoSized) {
                plotRect.m_width -= marginX + d;
            }
            break;
        }
    }
}

void xlsChartPainter::MendNegativePlotSize()
{
    xlsPlotInfo& plotRect = *plotInfo;
    const int32_t legendWidth = legendInfo != nullptr ? legendInfo->m_width : 0;
    if (plotRect.m_width < 0) {
        const int32_t width = m_width - 3 * marginX - legendWidth;
        plotRect.m_width = width > marginX ? width : marginX + 1;
    }
    if (plotRect.m_height < 0 && titleInfo != nullptr) {
        const int32_t height = m_height - 2 * marginX - titleInfo->m_height;
        plotRect.m_height = height > marginY ? height : marginY + 1;
    }
}

void xlsChartPainter::getLayoutRect(xlsWindowDC* dc, BRect& rect)
{
    rect = BRect(m_x, m_y, right(), bottom());
    if (legendInfo != nullptr) {
        xlsTextLayout* layout = getTextLayout(dc, legend->getFontIndex());
        const int32_t lh = layout != nullptr ? layout->getLineHeight() : legendInfo->getLineHeight();
        const int32_t w = std::min(legendInfo->getWidestEntry(), static_cast<int32_t>(m_width * 0.33));
        const int16_t position = legend->getPlacement();
        rect.left = position == xlsLegendPosition::kLeft ? std::max(0, legendInfo->right()) : m_x;
        rect.top = position == xlsLegendPosition::kTop ? std::max(0, legendInfo->bottom()) : std::max(0, m_y);
        if (position == xlsLegendPosition::kBottom && legendInfo->m_y < bottom()) {
            rect.bottom = legendInfo->m_y;
        }
        const int32_t rightEdge = right() - lh / 3 - legendInfo->getHeaderWidth() - w;
        if (position == xlsLegendPosition::kRight && rightEdge < rect.right) {
            rect.right = rightEdge;
        }
    }
    xlsLocation* location = titleInfo != nullptr ? titleInfo->getLocation() : nullptr;
    if (location != nullptr && location->isAutoSize()) {
        rect.top = std::max(rect.top, titleInfo->bottom());
    }
}

void xlsChartPainter::model2View(xlsLocationInfo* info)
{
    xlsLocation* location = info != nullptr ? info->getLocation() : nullptr;
    if (location == nullptr) {
        return;
    }
    const int32_t W = m_width;
    const int32_t H = m_height;
    const int type = info->getSelectionType();
    const int32_t relX = Scaled(W, location->m_x, kRelativeUnits);
    const int32_t relY = Scaled(H, location->m_y, kRelativeUnits);
    if (type == kPlotAreaSelection) {
        if (location->topLeftMode == 2 && location->bottomRightMode == 2) {
            info->setBounds(m_x + relX, m_y + relY, Scaled(W, location->m_width, kRelativeUnits),
                            Scaled(H, location->m_height, kRelativeUnits));
        }
    } else if (type == kLegendSelection) {
        if (location->topLeftMode == 5 && location->bottomRightMode == 1) {
            info->setBounds(m_x + relX, m_y + relY, Near(int64_t{dpiX} * legend->widthPt / 72 * zoom / 100),
                            Near(int64_t{textDpi} * legend->heightPt / 72 * zoom / 100));
        } else if (location->topLeftMode == 5 && location->bottomRightMode == 2) {
            info->setBounds(m_x + relX, m_y + relY, 0, 0);
        } else if (location->topLeftMode == 3 && location->bottomRightMode == 2) {
            info->setBounds(0, 0, 0, 0);
        } else {
            info->setBounds(m_x + relX, m_y + relY, Scaled(W, location->m_width, kRelativeUnits),
                            Scaled(H, location->m_height, kRelativeUnits));
        }
    } else if (type == kTitleSelection) {
        info->m_x += relX;
        info->m_y += relY;
    }
    // The manual layout's fractions win over the stored rectangle.
    if (location->wXMode == 1 || location->wXMode == 2) {
        info->m_x = m_x + FractionOf(W, location->x);
    }
    if (location->wYMode == 1 || location->wYMode == 2) {
        info->m_y = m_y + FractionOf(H, location->y);
    }
    if (location->wWidthMode == 2) {
        info->m_width = FractionOf(W, location->dx) - (info->m_x - m_x);
    } else if (location->wWidthMode == 1) {
        info->m_width = FractionOf(W, location->dx);
    }
    if (location->wHeightMode == 2) {
        info->m_height = FractionOf(H, location->dy) - (info->m_y - m_y);
    } else if (location->wHeightMode == 1) {
        info->m_height = FractionOf(H, location->dy);
    }
    if (info->right() > right()) {
        info->m_width = right() - 1 - info->m_x;
    }
    if (info->bottom() > bottom()) {
        info->m_height = bottom() - 1 - info->m_y;
    }
}

void xlsChartPainter::checkBounds(xlsRectangle* rect)
{
    if (rect == nullptr) {
        return;
    }
    if (rect->m_y < m_y + halfMarginY) {
        rect->m_y = m_y + halfMarginY;
    } else if (rect->bottom() > bottom() - halfMarginY) {
        rect->m_y = bottom() - halfMarginY - rect->m_height;
    }
    if (rect->m_x < m_x + halfMarginX) {
        rect->m_x = m_x + halfMarginX;
    } else if (rect->right() > right() - halfMarginX) {
        rect->m_x = right() - halfMarginX - rect->m_width;
    }
}

void xlsChartPainter::view2Model(xlsLocationInfo* info)
{
    xlsLocation* location = info != nullptr ? info->getLocation() : nullptr;
    if (location == nullptr) {
        return;
    }
    checkBounds(info);
    if (info->getSelectionType() == kTitleSelection) {
        location->setBounds(0, 0, ToRelative(info->m_width, m_width), ToRelative(info->m_height, m_height));
        return;
    }
    location->setBounds(ToRelative(info->m_x - m_x, m_width), ToRelative(info->m_y - m_y, m_height),
                        ToRelative(info->m_width, m_width), ToRelative(info->m_height, m_height));
}
