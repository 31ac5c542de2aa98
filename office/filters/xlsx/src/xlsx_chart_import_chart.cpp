// A chart part of the package read into the chart object's model: chart area, style, title,
// legend, 3-D view, floor and walls, and the style's default colours; the plot area and the
// series follow in their own files.
#include <algorithm>
#include <cmath>

#include "chartimport/xlsx_chart_import_series.h"
#include "ooxml/drawingml_shape.h"
#include "ooxml/drawingml_text_body.h"
#include "opc/fennik_package.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_location.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_sheet.h"
#include "xlsx/xlsx_book.h"
#include "xlsx/xlsx_chart.h"
#include "xlsx_chart_import_text.h"

namespace {

// The walls' and floor's colours of style groups 5 and 6 (0xRRGGBB), by the style's place in
// its group.
constexpr int32_t kWallColours[8] = {0x3F3F3F, 0xE8E8E8, 0xEAEEF6, 0xF6EAEA, 0xF0F5EB, 0xEEEBF1, 0xEAF2F7, 0xFFF0EA};
constexpr int32_t kFloorColours[8] = {0x303030, 0xB0B0B0, 0xB2B5BA, 0xBAB2B2, 0xB6B9B3, 0xB5B3B7, 0xB2B8BB, 0xC1B6B2};
constexpr int kTintedGroup = 5;
constexpr int kChartAreaLine = 23;
constexpr int kTitleTwips = 360;
constexpr int kLegendTwips = 200;

// The wall or floor colour of a style: entry 1 for the first two of a group, then one on.
int32_t StyleColour(const int32_t (&table)[8], int style)
{
    const int e = style % 8;
    return table[e == 0 ? 7 : e <= 2 ? 1 : e - 1];
}

xlsBackDrop* BackDrop(xlsBackDrop*& slot)
{
    if (slot == nullptr) {
        slot = new xlsBackDrop();
    }
    return slot;
}

}  // namespace

// ---- the chart object ----

xlsxShapeChart::xlsxShapeChart(xlsSheet* sheet, FennikPackage* package) : xlsShapeChart(sheet), m_package(package) {}

bool xlsxShapeChart::ReadXlsxChart(const char* partName)
{
    if (m_package == nullptr || m_chartId.isEmpty()) {
        return false;
    }
    BCOfficeXChartSpace space(m_package);
    const tagCallbackParam param = {&space, 0, 0};
    if (m_package->ReadEmbedChart(&param, partName, m_chartId.latin1()) == 0) {
        return false;
    }
    ReadXlsxChart(&space, _TqRect{0, 0, 4000, 4000});
    return true;
}

void xlsxShapeChart::ReadXlsxChart(const BCOfficeXChartSpace* space, const _TqRect& rect)
{
    auto* book = dynamic_cast<xlsxBook*>(getSheet() != nullptr ? getSheet()->getBook() : nullptr);
    if (book == nullptr || space == nullptr) {
        return;
    }
    xlsChartChart* chart = getChart();
    chart->setOOXMLBook(true);
    xlsLabel* area = chart->getChartArea();
    area->getPen()->set(xlsPen::kSolid, kChartAreaLine, 0, false);
    if (const BCOfficeXShapeProperty* property = space->shapeProperties.get()) {
        xlsx_chart::ApplyFormat(book, property, area->getBrush(), area->getPen());
        if (property->line == nullptr) {
            area->getPen()->setStyle(xlsPen::kSolid);
        }
        if (property->fill == nullptr && property->noFill == 0) {
            area->getBrush()->setPattern(1);
        }
    }
    chart->style = static_cast<int32_t>(std::min<uint32_t>(space->style, 48));
    xlsxChartChart reader(this, book);
    reader.VerifyLabelFormat();
    reader.ReadXlsxChartChart(space->chart.get(), rect);
    invalidate();
}

// ---- chart, title, legend ----

xlsxChartChart::xlsxChartChart(xlsxShapeChart* object, xlsxBook* book)
    : m_object(object), m_chart(object->getChart()), m_book(book)
{}

int xlsxChartChart::StyleGroup(int style) { return static_cast<int>(std::lround((style + 3) / 8.0 - 0.0001)); }

void xlsxChartChart::ReadXlsxChartChart(const BCOfficeXChart* chart, const _TqRect& /*rect*/)
{
    if (chart == nullptr) {
        return;
    }
    m_chart->autoTitleDeleted = chart->autoTitleDeleted;
    xlsPlot* plot = m_chart->getPlot();
    plot->setPlotVisOnly(chart->plotVisOnly);
    auto wall = [&](const BCOfficeXSurface* surface, xlsBackDrop*& slot, int penStyle) {
        if (surface == nullptr) {
            return;
        }
        xlsBackDrop* drop = BackDrop(slot);
        drop->getPen()->set(penStyle, kChartAreaLine, 0, true);
        xlsx_chart::ApplyFormat(m_book, surface->shapeProperties.get(), drop->getBrush(), drop->getPen());
    };
    wall(chart->floor.get(), plot->valueSideArea, xlsPen::kSolid);
    wall(chart->backWall.get(), plot->categorySideArea, xlsPen::kNoLine);
    wall(chart->sideWall.get(), plot->categorySideArea, xlsPen::kNoLine);
    if (const BCOfficeXView3D* view = chart->view3D.get()) {
        xlsPlot3DView& stored = plot->view3D;
        stored.rotation = static_cast<int16_t>(view->rotY % 360);
        stored.elevation = view->rotX;
        stored.distance = view->perspective;
        // Held to the model's ranges: the part's 16 bits would turn negative.
        stored.heightPercent = static_cast<int16_t>(std::clamp<int>(view->hPercent, 5, 500));
        stored.depthPercent = static_cast<int16_t>(std::clamp<int>(view->depthPercent, 20, 2000));
        stored.perspective = !view->rAngAx;
        stored.autoScaling = false;
        stored.changedBits = 1 | 2 | 4 | 8 | 16;
    }
    if (chart->plotArea != nullptr) {
        xlsxPlot(m_object, m_book).ReadXlsxPlot(chart->plotArea.get());
    }
    ReadXlsxTitle(chart->title.get());
    xlsTitle* title = m_chart->getTitle();
    if (chart->title != nullptr && (chart->title->text == nullptr || title->getText().isEmpty())) {
        const BString name = FirstSeriesName(chart->plotArea.get());
        if (!name.isEmpty()) {
            title->setText(name);
        }
    }
    ReadXlsxLegend(chart->legend.get());
}

BString xlsxChartChart::FirstSeriesName(const BCOfficeXPlotArea* plotArea)
{
    if (plotArea == nullptr || plotArea->chartTypes.empty() || plotArea->chartTypes.front()->series.empty()) {
        return BString();
    }
    const BCOfficeXSeriesText* text = plotArea->chartTypes.front()->series.front()->text.get();
    if (text == nullptr) {
        return BString();
    }
    if (!text->value.isEmpty()) {
        return text->value;
    }
    const BCOfficeXStringReference* reference = text->stringReference.get();
    if (reference != nullptr && reference->cache != nullptr && !reference->cache->points.empty()) {
        return reference->cache->points.front()->value;
    }
    return BString();
}

void xlsxChartChart::ReadXlsxTitle(const BCOfficeXTitle* record)
{
    if (record == nullptr) {
        return;
    }
    xlsTitle* title = m_chart->getTitle();
    title->setText(title->getDefaultTitleText());
    const BCOfficeXShapeText* rich = record->text != nullptr ? record->text->richText.get() : nullptr;
    xlsx_chart::ApplyTextFormat(m_book, rich != nullptr ? rich : record->textProperties.get(), title, kTitleTwips,
                                true);
    if (StyleGroup(m_chart->style) == xlsx_chart::kDarkStyleGroup) {
        title->setFontColorIndex(xlsx_chart::kLightText);
    }
    if (rich != nullptr) {
        title->setText(xlsx_chart::TextOf(rich, false));
    } else if (record->text != nullptr && record->text->stringReference != nullptr) {
        const BCOfficeXStringReference& reference = *record->text->stringReference;
        if (reference.cache != nullptr && !reference.cache->points.empty()) {
            title->setText(reference.cache->points.front()->value);
        }
    }
    title->getBrush()->setPattern(0);
    title->getPen()->setStyle(xlsPen::kNoLine);
    xlsx_chart::ApplyFormat(m_book, record->shapeProperties.get(), title->getBrush(), title->getPen());
    xlsx_chart::ApplyLayout(record->layout.get(), title->getLocation(), false);
}

void xlsxChartChart::ReadXlsxLegend(const BCOfficeXLegend* record)
{
    xlsLegend* legend = m_chart->getLegend();
    if (record == nullptr) {
        legend->setVisible(false);
        return;
    }
    legend->setVisible(true);
    // Bottom, left, right, top and top right in the list's order.
    constexpr int16_t kPlacements[5] = {0, 4, 3, 2, 1};
    if (record->legendPos < 5) {
        legend->setPlacement(kPlacements[record->legendPos]);
    }
    legend->getBrush()->setPattern(0);
    legend->getPen()->setStyle(xlsPen::kNoLine);
    xlsx_chart::ApplyFormat(m_book, record->shapeProperties.get(), legend->getBrush(), legend->getPen());
    xlsx_chart::ApplyTextFormat(m_book, record->textProperties.get(), legend, kLegendTwips, false);
    legend->SetAngle(0, true);
    VerifyLegendFormat();
    if (record->layout != nullptr && record->layout->manualLayout != nullptr) {
        xlsx_chart::ApplyLayout(record->layout.get(), legend->getLocation(), true);
        legend->getLocation()->wXMode = legend->getLocation()->wYMode = 2;
        legend->autoFlag = 0;
        legend->hasStoredPosition = true;
    }
    // Deleted entries: a legend exception on the series (or, for pies, the point) they name.
    xlsPlot* plot = m_chart->getPlot();
    const bool byPoint =
        m_chart->getChartType() == xlsChartType::kPie || m_chart->getChartType() == xlsChartType::kDoughnut;
    for (const auto& entry : record->entries) {
        const int n = static_cast<int>(std::min<uint32_t>(entry->index, INT16_MAX));
        xlsSeries* series = plot->getOrderedSeries(byPoint ? 0 : n);
        if (series == nullptr || !entry->deleted) {
            continue;
        }
        auto exception = std::make_unique<_LegendException>();
        exception->entry = static_cast<int16_t>(byPoint ? n : -1);
        exception->flags = 1;
        series->legendExceptions.push_back(exception.release());
    }
}

// ---- the style's defaults ----

void xlsxChartChart::VerifyLabelFormat()
{
    if (StyleGroup(m_chart->style) != xlsx_chart::kDarkStyleGroup) {
        return;
    }
    xlsBrush* fill = m_chart->getChartArea()->getBrush();
    fill->set(1, xlsx_chart::kDarkFill, fill->getPatternColor(), false);
    m_chart->getTitle()->setFontColorIndex(xlsx_chart::kLightText);
}

void xlsxChartChart::VerifyLegendFormat()
{
    if (StyleGroup(m_chart->style) == xlsx_chart::kDarkStyleGroup) {
        m_chart->getLegend()->setFontColorIndex(xlsx_chart::kLightText);
    }
}

void xlsxChartChart::VerifyPlotFormat()
{
    const int group = StyleGroup(m_chart->style);
    if (group != xlsx_chart::kDarkStyleGroup && group != kTintedGroup) {
        return;
    }
    xlsPlot* plot = m_chart->getPlot();
    const int wall = xlsx_chart::PaletteOf(m_book, StyleColour(kWallColours, m_chart->style));
    const int floor = xlsx_chart::PaletteOf(m_book, StyleColour(kFloorColours, m_chart->style));
    const int16_t type = m_chart->getChartType();
    const bool round = type == xlsChartType::kPie || type == xlsChartType::kDoughnut;
    if (group == xlsx_chart::kDarkStyleGroup) {
        for (xlsAxis* axis : {static_cast<xlsAxis*>(plot->getXAxis()), static_cast<xlsAxis*>(plot->getYAxis(0))}) {
            if (axis != nullptr) {
                axis->setFontColorIndex(xlsx_chart::kLightText);
            }
        }
    }
    if (!plot->is3D) {
        const int fill = group == xlsx_chart::kDarkStyleGroup && round ? xlsx_chart::kDarkFill : wall;
        plot->plotArea->getBrush()->set(1, fill, 0, false);
        return;
    }
    if (group == xlsx_chart::kDarkStyleGroup) {
        plot->plotArea->getBrush()->set(1, xlsx_chart::kDarkFill, 0, false);
    }
    BackDrop(plot->categorySideArea)->getBrush()->set(1, wall, 0, false);
    BackDrop(plot->valueSideArea)->getBrush()->set(1, floor, 0, false);
}
