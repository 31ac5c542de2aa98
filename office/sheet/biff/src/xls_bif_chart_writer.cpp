#include "sheetbiff/xls_bif_chart_writer.h"

#include <algorithm>
#include <limits>

#include "sheetbiff/xls_bif_chart_records.h"
#include "sheetbiff/xls_bif_writer.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_lines.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_location.h"
#include "sheetchart/xls_marker.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_pen.h"
#include "sheetshapes/xls_series_data.h"
#include "sheetshapes/xls_shape_chart.h"

namespace records = xls_chart_records;

namespace {

constexpr int kChartSubstreamType = 0x0020;
// The series, category and bubble-size data of a series record: numbers, as the format asks.
constexpr int kNumericData = 1;
constexpr int kAutoRange = 0x0F;  // both ends and both units of a value range automatic
constexpr int kTitleLink = 1, kValueTitleLink = 2, kCategoryTitleLink = 3;

}  // namespace

// ---- chart groups ----

int xlsChartGroup::axisGroupOf(const xlsSeries* series)
{
    const int index = series->getYAxisIndex();
    return index > 1 || index < 0 ? 0 : index;
}

xlsChartGroup::xlsChartGroup(xlsBifChartWriter& writer, xlsSeries* first)
    : m_writer(writer), m_members{first}, m_axisGroup(axisGroupOf(first)), m_type(first->seriesType)
{}

bool xlsChartGroup::addMember(xlsSeries* series)
{
    if (axisGroupOf(series) != m_axisGroup || series->seriesType != m_type) {
        return false;
    }
    m_members.push_back(series);
    return true;
}

void xlsChartGroup::writeChartFormat(int index)
{
    xlsBifWriter* out = m_writer.out();
    xlsPlot* plot = m_writer.chart().plot();
    out->start(records::kChartFormat);
    for (int i = 0; i < 4; ++i) {
        out->write(int32_t{0});
    }
    out->write(static_cast<int16_t>(plot->varyColors ? 1 : 0));
    out->write(static_cast<int16_t>(index));
    out->write();
    m_writer.writeEmpty(records::kBegin);
    switch (m_type) {
        case xlsChartType::kColumn:
        case xlsChartType::kBar: m_writer.writeChartGroup(records::kBar, static_cast<int16_t>(m_type)); break;
        case xlsChartType::kLine: m_writer.writeChartGroup(records::kLine, static_cast<int16_t>(m_type)); break;
        case xlsChartType::kArea:
        case 3: m_writer.writeChartGroup(records::kArea, static_cast<int16_t>(m_type)); break;
        case xlsChartType::kPie:
            m_writer.writeChartGroup(
                plot->pieOfPie.kind == 1 || plot->pieOfPie.kind == 2 ? records::kBopPop : records::kPie,
                static_cast<int16_t>(m_type));
            break;
        case xlsChartType::kDoughnut: m_writer.writeChartGroup(records::kPie, static_cast<int16_t>(m_type)); break;
        case xlsChartType::kScatter:
        case xlsChartType::kBubble: m_writer.writeChartGroup(records::kScatter, static_cast<int16_t>(m_type)); break;
        case xlsChartType::kRadar:
            m_writer.writeChartGroup(plot->radarKind == 4 ? records::kRadarArea : records::kRadar,
                                     static_cast<int16_t>(m_type));
            break;
        default: m_writer.writeChartGroup(records::kSurf, static_cast<int16_t>(m_type)); break;
    }
    if (plot->is3D) {
        m_writer.writeREC3D();
    }
    if (!m_writer.legendWritten()) {
        m_writer.writeLegend();
    }
    if (plot->upDownBarsVisible) {
        m_writer.writeDropBar(plot->upBars);
        m_writer.writeDropBar(plot->downBars);
    }
    // Drop, high-low and series lines; the leader lines of the first group's labels.
    const bool first = !m_writer.legendWritten();
    int lineId = 0;
    for (const xlsLine* line :
         {static_cast<const xlsLine*>(plot->dropLine), static_cast<const xlsLine*>(plot->highLowLine),
          static_cast<const xlsLine*>(plot->seriesLine), static_cast<const xlsLine*>(plot->labelLine)}) {
        if (line != nullptr && line->isVisible() && (lineId != 3 || first)) {
            m_writer.writeLine(records::kCrtLine, lineId, line->getPen(), false);
        }
        ++lineId;
    }
    m_writer.writeEmpty(records::kEnd);
    m_writer.setLegendWritten();
}

// ---- the writer ----

xlsBifChartWriter::xlsBifChartWriter(xlsShapeChart* object, xlsBifWriter* out)
    : m_chart(object, out->isBiff8(), false, false), m_out(out)
{
    m_chart.chart()->validateData();
}

void xlsBifChartWriter::write() { m_out->write(); }

void xlsBifChartWriter::writeEmpty(int16_t id)
{
    m_out->start(id);
    write();
}

void xlsBifChartWriter::writeBOF() { m_out->writeBof(kChartSubstreamType); }

void xlsBifChartWriter::writeChart()
{
    xlsChartChart* chart = m_chart.chart();
    writeBOF();
    m_out->start(records::kChart);
    for (int32_t fixed : {chart->x, chart->y, chart->width, chart->height}) {
        m_out->write(fixed);
    }
    write();
    writeEmpty(records::kBegin);
    m_out->start(records::kScl);
    m_out->write(static_cast<int16_t>(chart->zoomNumerator));
    m_out->write(static_cast<int16_t>(std::max<int>(chart->zoomDenominator, 1)));
    write();
    m_out->start(records::kPlotGrowth);
    m_out->write(int32_t{0x10000}), m_out->write(int32_t{0x10000});
    write();
    if (chart->getChartArea() != nullptr && !chart->getChartArea()->isNullFormat()) {
        writeFrame(chart->getChartArea());
    }
    createChartGroups();
    writeSeries();
    writeShtProps();
    xlsPlot* plot = m_chart.plot();
    const int axisGroups = std::min(plot->getYAxisCount(), xlsBifChart::kMaxAxisGroups);
    m_out->start(records::kAxesUsed);
    m_out->write(static_cast<int16_t>(std::max(axisGroups, 1)));
    write();
    for (int i = 0; i < std::max(axisGroups, 1); ++i) {
        const xlsLocation* place = plot->location;
        m_out->start(records::kAxisParent);
        m_out->write(static_cast<int16_t>(i));
        for (int32_t v : {place->m_x, place->m_y, place->m_width, place->m_height}) {
            m_out->write(v);
        }
        write();
        writeEmpty(records::kBegin);
        // A plot area placed by hand keeps its place.
        if (i == 0 && !chart->isAutoLayout()) {
            writePos(place->topLeftMode, place->bottomRightMode, place->m_x, place->m_y, place->m_width,
                     place->m_height);
        }
        if (i == 0 && plot->getXAxis() != nullptr) {
            writeAxis(plot->getXAxis());
        }
        if (i < plot->getYAxisCount()) {
            writeAxis(plot->getYAxis(i));
        }
        // A plot of automatic line and fill is what a plot without a frame reads as: it needs
        // none written, and a reader would take a written one for a format of its own.
        const xlsBackDrop* area = plot->plotArea;
        if (i == 0 && area != nullptr && !area->isNullFormat() &&
            !(area->getPen()->isAuto() && area->getBrush()->isAuto())) {
            writeEmpty(records::kPlotArea);
            writeFrame(plot->plotArea);
        }
        for (size_t g = 0; g < m_groups.size(); ++g) {
            if (m_groups[g].axisGroup() == i) {
                m_groups[g].writeChartFormat(static_cast<int>(g));
            }
        }
        writeEmpty(records::kEnd);
    }
    if (m_out->isBiff8()) {
        // The sheet properties' bits 3 and 4 (0x08 and 0x10) agree when the plot places itself.
        writeCrtLayout12A(plot->alwaysAutoPlotArea, plot->location->innerTarget);
    }
    if (chart->getTitle()->isVisible()) {
        writeText(chart->getTitle(), true, chart->getTitle()->getText(), kTitleLink, 0, 0);
    } else if (chart->autoTitleDeleted) {
        // Without it a reader gives a chart of one series its name as the title.
        constexpr int kDeletedText = 0xC1;
        writeTextRecord(kDeletedText, 0);
        writeEmpty(records::kBegin);
        writeObjectLink(kTitleLink, 0, 0);
        writeEmpty(records::kEnd);
    }
    writeDataLabels();
    writeEmpty(records::kEnd);
    writeDimensions();
    if (m_out->isBiff8()) {
        // The literal data, each kind after its index: the categories and values a chart of
        // literal values holds, and a bubble chart's sizes.
        xlsShapeChart* object = m_chart.object();
        writeSeriesIndex(xlsSeriesPart::kCategories);
        if (object->isUseCachedValues() && object->hasCachedCategories()) {
            writeLiterals(xlsSeriesPart::kCategories, object->isCachedCategoriesNumeric());
        }
        writeSeriesIndex(xlsSeriesPart::kValues);
        if (object->isUseCachedValues()) {
            writeLiterals(xlsSeriesPart::kValues, true);
        }
        writeSeriesIndex(xlsSeriesPart::kBubbleSizes);
        if (chart->getChartType() == xlsChartType::kBubble) {
            writeLiterals(xlsSeriesPart::kBubbleSizes, true);
        }
    }
    writeChartStyle(chart->style);
    writeEmpty(records::kEof);
}

void xlsBifChartWriter::createChartGroups()
{
    xlsPlot* plot = m_chart.plot();
    for (int i = 0; i < plot->getOrderedSeriesCount(); ++i) {
        xlsSeries* series = plot->getOrderedSeries(i);
        if (series == nullptr || series->isTrendLine) {
            continue;
        }
        const bool taken =
            std::any_of(m_groups.begin(), m_groups.end(), [&](xlsChartGroup& g) { return g.addMember(series); });
        if (!taken) {
            m_groups.emplace_back(*this, series);
        }
    }
}

int xlsBifChartWriter::getChartGroupIndex(const xlsSeries* series) const
{
    for (size_t g = 0; g < m_groups.size(); ++g) {
        const auto& members = m_groups[g].members();
        if (std::find(members.begin(), members.end(), series) != members.end()) {
            return static_cast<int>(g);
        }
    }
    return 0;
}

void xlsBifChartWriter::writeAI(int id, const xlsFormula* formula, bool literal)
{
    const int length = formula != nullptr && !literal ? m_out->prepareFormula(formula, 0, 0, 0) : 0;
    m_out->start(records::kBrai);
    m_out->write(static_cast<uint8_t>(id));
    m_out->write(static_cast<uint8_t>(length > 0 ? 2 : 1));  // 2 a reference, 1 literal values
    m_out->write(int16_t{0}), m_out->write(int16_t{0});
    m_out->write(static_cast<int16_t>(length));
    if (length > 0) {
        m_out->writeFormula();
    }
    write();
}

void xlsBifChartWriter::writeSeriesText(const BString& text)
{
    // The length field is a byte: a longer name is cut to what it holds.
    const BString cut = xlsBifWriter::cutText(text, 255);
    m_out->start(records::kSeriesText);
    m_out->write(int16_t{0});
    m_out->write(static_cast<uint8_t>(cut.length()));
    if (m_out->isBiff8()) {
        m_out->write(uint8_t{1});
        m_out->writeStringWord(cut);
    } else {
        m_out->writeStringByte(cut);
    }
    write();
}

void xlsBifChartWriter::writeDataFormat(int xi, int yi, int iss)
{
    m_out->start(records::kDataFormat);
    m_out->write(static_cast<int16_t>(xi)), m_out->write(static_cast<int16_t>(yi));
    m_out->write(static_cast<int16_t>(iss)), m_out->write(int16_t{0});
    write();
}

void xlsBifChartWriter::writeLineFormat(const xlsPen* pen, bool axis)
{
    const bool automatic = pen == nullptr || pen->isAuto();
    const int colour =
        automatic ? records::kAutoLineColour : records::unfixClr(pen->getColor(), records::kAutoLineColour);
    m_out->start(records::kLineFormat);
    // Readers take the colour from its red, green and blue, the palette index beside them aside.
    writeRGB(automatic ? -1 : pen->getColor());
    m_out->write(static_cast<int16_t>(automatic ? 0 : records::unfixLineStyle(pen->getStyle())));
    m_out->write(static_cast<int16_t>(automatic ? -1 : records::unfixLineWeight(pen->getWeight())));
    m_out->write(static_cast<int16_t>((automatic ? 1 : 0) | (axis ? 4 : 0)));
    if (m_out->isBiff8()) {
        m_out->write(static_cast<int16_t>(colour));
    }
    write();
}

void xlsBifChartWriter::writeAreaFormat(const xlsBrush* brush)
{
    const bool automatic = brush == nullptr || brush->isAuto();
    m_out->start(records::kAreaFormat);
    writeRGB(automatic ? -1 : brush->getFillColor());
    writeRGB(automatic ? -1 : brush->getPatternColor());
    m_out->write(static_cast<int16_t>(
        automatic ? 1 : records::unfixPatternInAreaFormat(records::unfixPattern(brush->getPattern()))));
    m_out->write(static_cast<int16_t>(automatic ? 1 : 0));
    if (m_out->isBiff8()) {
        m_out->write(static_cast<int16_t>(
            automatic ? records::kAutoAreaFore : records::unfixClr(brush->getFillColor(), records::kAutoAreaFore)));
        m_out->write(static_cast<int16_t>(
            automatic ? records::kAutoAreaBack : records::unfixClr(brush->getPatternColor(), records::kAutoAreaBack)));
    }
    write();
}

void xlsBifChartWriter::writeSeries()
{
    xlsPlot* plot = m_chart.plot();
    xlsShapeChart* object = m_chart.object();
    const int type = m_chart.chart()->getChartType();
    for (int i = 0; i < plot->getOrderedSeriesCount(); ++i) {
        xlsSeries* series = plot->getOrderedSeries(i);
        xlsSeriesData* data = series != nullptr ? object->getSeriesData(series->getSeriesNumber()) : nullptr;
        if (data == nullptr) {
            continue;
        }
        m_out->start(records::kSeries);
        for (int field : {kNumericData, kNumericData, 0, 0, kNumericData, 0}) {
            m_out->write(static_cast<int16_t>(field));
        }
        write();
        writeEmpty(records::kBegin);
        writeAI(xlsSeriesPart::kName, data->getFormula(xlsSeriesPart::kName), false);
        if (!data->isDefaultSeriesText() && !series->getName().isEmpty()) {
            writeSeriesText(series->getName());
        }
        writeAI(xlsSeriesPart::kValues, data->getFormula(xlsSeriesPart::kValues), false);
        writeAI(xlsSeriesPart::kCategories, data->getFormula(xlsSeriesPart::kCategories), false);
        if (m_out->isBiff8()) {
            // A bubble chart's sizes keep their cells: written as literal values alone, they
            // would no longer follow the sheet.
            const bool literal = type == xlsChartType::kArea;
            writeAI(xlsSeriesPart::kBubbleSizes, data->getFormula(xlsSeriesPart::kBubbleSizes), literal);
        }
        writeDataFormat(0xFFFF, i, series->getSeriesNumber());
        writeFormatBlock(series->getBackDrop(), series->explosion, series, series->getMarker(), series->getDataLabel());
        // A surface's bands are the first series' point formats.
        if (type == xlsChartType::kSurface && i == 0) {
            writeBandsFormat(i);
        }
        for (int p = 0; type != xlsChartType::kSurface && p < series->getDataPointCount(); ++p) {
            const xlsDataPoint* point = series->findDataPoint(p);
            // A slice drawn out of its pie keeps its own format though it is the series' format.
            if (point != nullptr && (!point->equalsSeriesDataFormat() || point->explosion != series->explosion)) {
                writeDataFormat(p, i, series->getSeriesNumber());
                writeFormatBlock(point->getBackDrop(), point->explosion, nullptr, point->getMarker(),
                                 point->getLabel());
            }
        }
        if (series->isTrendLine) {
            writeTrendLine(series);
        } else {
            m_out->start(records::kSerToCrt);
            m_out->write(static_cast<int16_t>(getChartGroupIndex(series)));
            write();
        }
        writeEmpty(records::kEnd);
    }
}

void xlsBifChartWriter::writeFormatBlock(const xlsBackDrop* format, int explosion, const xlsSeries* series,
                                         const xlsMarker* marker, const xlsDataLabel* label)
{
    writeEmpty(records::kBegin);
    if (series != nullptr && m_out->isBiff8()) {
        int riser = 0, taper = 0;
        records::unfixBarShape(m_chart.plot()->barShape, &riser, &taper);
        write3DShapeFormat(static_cast<int16_t>(riser), static_cast<int16_t>(taper));
    }
    writeLineFormat(format != nullptr ? format->getPen() : nullptr, false);
    writeAreaFormat(format != nullptr ? format->getBrush() : nullptr);
    writePieFormat(static_cast<int16_t>(explosion));
    writeSeriesFormat(series);
    const xlsBrush* brush = format != nullptr ? format->getBrush() : nullptr;
    if (m_out->isBiff8() && m_chart.plot()->hasFillEffects && checkGelFrame(brush)) {
        writeGelFrame(brush);
    }
    if (marker != nullptr) {
        writeMarkerFormat(marker);
    }
    if (label != nullptr) {
        writeAttachedLabel(label->showFlags);
    }
    writeEmpty(records::kEnd);
}

void xlsBifChartWriter::writePieFormat(int16_t explosion)
{
    m_out->start(records::kPieFormat);
    m_out->write(explosion);
    write();
}

void xlsBifChartWriter::writeAttachedLabel(int16_t showFlags)
{
    // A deleted label shows nothing of its own.
    constexpr int kDeleted = 0x0080;
    if ((showFlags & kDeleted) != 0) {
        return;
    }
    m_out->start(records::kAttachedLabel);
    m_out->write(static_cast<int16_t>(records::unfixAttachedLabel(showFlags, m_out->isBiff8())));
    write();
}

void xlsBifChartWriter::writeRGB(int index)
{
    const xlsPalette* palette = m_chart.palette();
    // An automatic colour, or one outside the palette, is black here.
    const int32_t rgb = palette != nullptr && index >= 0 && index < palette->getCount() ? palette->getRGB(index) : 0;
    m_out->write(static_cast<int32_t>((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16));
}

void xlsBifChartWriter::writeMarkerFormat(const xlsMarker* marker)
{
    // The record's size field holds 2 to 72 points.
    constexpr int kLeastSize = 40, kMostSize = 1440;
    m_out->start(records::kMarkerFormat);
    writeRGB(marker->foreColorIndex);
    writeRGB(marker->backColorIndex);
    m_out->write(static_cast<int16_t>(marker->style));
    m_out->write(static_cast<int16_t>((marker->autoFormat ? 1 : 0) | (marker->noInterior ? 0x10 : 0) |
                                      (marker->noBorder ? 0x20 : 0)));
    if (m_out->isBiff8()) {
        m_out->write(static_cast<int16_t>(marker->foreColorIndex));
        m_out->write(static_cast<int16_t>(marker->backColorIndex));
        m_out->write(static_cast<int32_t>(std::clamp<int32_t>(marker->size, kLeastSize, kMostSize)));
    }
    write();
}

void xlsBifChartWriter::writeTrendLine(const xlsSeries* series)
{
    m_out->start(records::kSerParent);
    m_out->write(static_cast<int16_t>(series->parentIndex + 1));
    write();
    m_out->start(records::kSerAuxTrend);
    m_out->write(series->trendKind), m_out->write(series->trendOrder);
    // No intercept of its own: a number here would fix the line through it.
    m_out->write(std::numeric_limits<double>::quiet_NaN());
    m_out->write(static_cast<uint8_t>(series->trendShowEquation ? 1 : 0));
    m_out->write(static_cast<uint8_t>(series->trendShowRSquared ? 1 : 0));
    m_out->write(series->trendForward), m_out->write(series->trendBackward);
    write();
}

void xlsBifChartWriter::writeShtProps()
{
    // 0x08 as every writer sets it; 0x10 a plot area the chart places itself.
    const xlsPlot* plot = m_chart.plot();
    const int grbit = 0x08 | (plot->plotVisibleOnly ? 0x02 : 0) | (plot->alwaysAutoPlotArea ? 0x10 : 0);
    m_out->start(records::kShtProps);
    m_out->write(static_cast<int16_t>(grbit));
    m_out->write(static_cast<uint8_t>(m_chart.plot()->blanksAs));
    m_out->write(uint8_t{0});
    write();
}

void xlsBifChartWriter::writeChartGroup(int16_t recordId, int16_t type)
{
    xlsPlot* plot = m_chart.plot();
    const bool biff8 = m_out->isBiff8();
    const int stacking = (plot->stacked ? 1 : 0) | (plot->percent ? 2 : 0);
    m_out->start(recordId);
    switch (recordId) {
        case records::kBar:
            m_out->write(plot->barGapRatio), m_out->write(plot->categoryGapRatio);
            m_out->write(static_cast<int16_t>((type == xlsChartType::kBar ? 1 : 0) | stacking << 1));
            break;
        case records::kLine: m_out->write(static_cast<int16_t>(stacking)); break;
        // The record holds its flags alone: the group's type is the chart group's own.
        case records::kArea: m_out->write(static_cast<int16_t>(stacking)); break;
        case records::kPie:
            m_out->write(plot->startAngle);
            m_out->write(static_cast<int16_t>(type == xlsChartType::kPie ? 0 : plot->doughnutPercent));
            if (biff8) {
                m_out->write(int16_t{0});
            }
            break;
        case records::kScatter:
            if (biff8) {
                m_out->write(plot->bubbleSizeRatio), m_out->write(plot->bubbleSizeKind);
                m_out->write(static_cast<int16_t>((type == xlsChartType::kBubble ? 1 : 0) |
                                                  (plot->showNegativeBubbles ? 0x10 : 0)));
            }
            break;
        case records::kBopPop: {
            const auto& split = plot->pieOfPie;
            m_out->write(static_cast<uint8_t>(split.kind == 1 ? 1 : 2));
            m_out->write(static_cast<uint8_t>(split.autoSplit ? 1 : 0));
            for (int16_t field :
                 {split.splitType, split.splitPosition, split.splitPercent, split.secondSize, split.gap}) {
                m_out->write(field);
            }
            m_out->write(split.splitValue);
            m_out->write(int16_t{0});
            break;
        }
        case records::kRadar:
        case records::kRadarArea:
            if (biff8) {
                m_out->write(int16_t{1}), m_out->write(int16_t{0});
            }
            break;
        default:
            if (biff8) {
                m_out->write(static_cast<int16_t>((plot->surfaceWireframe ? 0 : 1) | (plot->surfaceShading ? 2 : 0)));
            }
            break;
    }
    write();
}

void xlsBifChartWriter::writePos(int topLeftMode, int bottomRightMode, int x1, int y1, int x2, int y2)
{
    m_out->start(records::kPos);
    m_out->write(static_cast<int16_t>(topLeftMode)), m_out->write(static_cast<int16_t>(bottomRightMode));
    for (int32_t v : {x1, y1, x2, y2}) {
        m_out->write(v);
    }
    write();
}

void xlsBifChartWriter::writeTextRecord(int grbit, int placement, const xlsLabel* aligned)
{
    // Centred both ways on no background, in the automatic colour, unturned, unless the label
    // says otherwise.
    m_out->start(records::kText);
    m_out->write(static_cast<uint8_t>(aligned != nullptr ? aligned->hAlign : 2));
    m_out->write(static_cast<uint8_t>(aligned != nullptr ? aligned->vAlign : 2));
    m_out->write(int16_t{1});
    m_out->write(int32_t{0});
    for (int i = 0; i < 4; ++i) {
        m_out->write(int32_t{0});
    }
    m_out->write(static_cast<int16_t>(grbit));
    if (m_out->isBiff8()) {
        m_out->write(int16_t{records::kAutoLineColour});
        m_out->write(static_cast<int16_t>(placement));
        m_out->write(static_cast<int16_t>(aligned != nullptr ? aligned->GetAngle() : 0));
    }
    write();
}

void xlsBifChartWriter::writeDataLabels()
{
    xlsPlot* plot = m_chart.plot();
    for (int i = 0; i < plot->getOrderedSeriesCount(); ++i) {
        xlsSeries* series = plot->getOrderedSeries(i);
        if (series == nullptr) {
            continue;
        }
        if (series->getDataLabel() != nullptr && series->getDataLabel()->isVisible()) {
            writeLabel(series->getDataLabel(), i, records::ObjectLink::kWholeSeries);
        }
        for (int p = 0; p < series->getDataPointCount(); ++p) {
            xlsDataPoint* point = series->findDataPoint(p);
            xlsDataLabel* label = point != nullptr ? point->getLabel() : nullptr;
            if (label != nullptr && label->hasOwnSettings) {
                writeLabel(label, i, p);
            }
        }
    }
}

void xlsBifChartWriter::writeLabel(xlsDataLabel* label, int series, int point)
{
    writeTextRecord(records::unfixTextShowFlags(label->showFlags, m_out->isBiff8()), label->position, label);
    writeEmpty(records::kBegin);
    writeFontX(label->getFontIndex());
    writeAI(0, nullptr, true);
    // A text of its own, typed over what the label would show.
    if ((label->showFlags & 0x0040) == 0 && !label->getText().isEmpty()) {
        writeSeriesText(label->getText());
    }
    writeObjectLink(records::ObjectLink::kDataLabel, series, point);
    constexpr int16_t kExtendedContents = static_cast<int16_t>(0x8000);
    if ((label->showFlags & kExtendedContents) != 0 && m_out->isBiff8()) {
        writeDataLabExtContents(label);
    }
    if (m_out->isBiff8()) {
        writeCrtLayout12(label->getLocation(), false);
    }
    writeEmpty(records::kEnd);
}

void xlsBifChartWriter::writeDataLabExtContents(const xlsDataLabel* label)
{
    // What the label shows, series name among it, and the separator between its parts.
    const BString separator = xlsBifWriter::cutText(label->separator.isEmpty() ? BString(",") : label->separator, 255);
    m_out->start(records::kDataLabExtContents);
    m_out->write(static_cast<int16_t>(records::kDataLabExtContents)), m_out->write(int16_t{0});
    m_out->write(int32_t{0}), m_out->write(int32_t{0});
    m_out->write(static_cast<int16_t>(label->showFlags & 0x1F));
    m_out->write(static_cast<int16_t>(separator.length()));
    m_out->write(uint8_t{1});
    m_out->writeStringWord(separator);
    write();
}

void xlsBifChartWriter::writeText(const xlsLabel* label, bool positioned, const BString& text, int linkObject, int var1,
                                  int var2)
{
    // Aligned and turned as the label is: a value axis's title stands upright.
    writeTextRecord(0x81, positioned ? 0 : 10, label);
    writeEmpty(records::kBegin);
    writePos(2, 2, 0, 0, 0, 0);
    if (label != nullptr) {
        writeFontX(label->getFontIndex());
    }
    // The text's own link, which readers take the text's characters into.
    writeAI(0, nullptr, true);
    if (!text.isEmpty()) {
        writeSeriesText(text);
    }
    writeObjectLink(linkObject, var1, var2);
    if (label != nullptr && m_out->isBiff8()) {
        writeCrtLayout12(&label->location, false);
    }
    writeEmpty(records::kEnd);
}

void xlsBifChartWriter::writeObjectLink(int linkObject, int var1, int var2)
{
    m_out->start(records::kObjectLink);
    for (int v : {linkObject, var1, var2}) {
        m_out->write(static_cast<int16_t>(v));
    }
    write();
}

void xlsBifChartWriter::writeLegend()
{
    xlsLegend* legend = m_chart.chart()->getLegend();
    if (!legend->isVisible()) {
        return;
    }
    xlsLocation* location = legend->getLocation();
    // A legend placed by hand, as its file had it, stays undocked where it was put; any other
    // docks at its side.
    constexpr int kAutoPlaced = 0x0D, kUndocked = 7;
    const bool byHand = legend->hasStoredPosition && (legend->fileFlags & 1) == 0;
    const int grbit = (byHand ? legend->fileFlags : legend->fileFlags | kAutoPlaced) | (legend->vertical ? 0x10 : 0);
    legend->fileFlags = static_cast<uint16_t>(grbit);
    m_out->start(records::kLegend);
    for (int32_t v : {location->m_x, location->m_y, location->m_width, location->m_height}) {
        m_out->write(v);
    }
    m_out->write(static_cast<uint8_t>(byHand ? kUndocked : legend->getPlacement()));
    m_out->write(static_cast<uint8_t>(legend->spacing));
    m_out->write(static_cast<int16_t>(grbit));
    write();
    writeEmpty(records::kBegin);
    // A legend read without a position of its own keeps none, as its file had it.
    if (legend->hasStoredPosition) {
        writePos(5, location->isAutoSize() ? 2 : 1, location->m_x, location->m_y, legend->widthPt, legend->heightPt);
    }
    writeLegendText(legend);
    // The Legend record leaves an automatic frame: any other is written, none too.
    if (!legend->getPen()->isAuto() || !legend->getBrush()->isAuto()) {
        writeFrame(legend);
    }
    if (m_out->isBiff8()) {
        writeCrtLayout12(location, true);
    }
    writeEmpty(records::kEnd);
}

void xlsBifChartWriter::writeAxis(xlsAxis* axis)
{
    m_out->start(records::kAxis);
    m_out->write(static_cast<int16_t>(axis->getType()));
    for (int i = 0; i < 4; ++i) {
        m_out->write(int32_t{0});
    }
    write();
    writeEmpty(records::kBegin);
    if (auto* scale = dynamic_cast<xlsValueScale*>(axis->getScale())) {
        m_out->start(records::kValueRange);
        m_out->write(scale->getMinimum()), m_out->write(scale->getMaximum());
        const int majors = std::max(scale->getMajorDivisions(), 1);
        const double major = (scale->getMaximum() - scale->getMinimum()) / majors;
        m_out->write(major), m_out->write(major / std::max(scale->minorCount, 1));
        m_out->write(scale->autoCross ? 0.0 : scale->crossValue);
        const int grbit = (scale->autoScale ? kAutoRange : (scale->flags & kAutoRange)) |
                          (scale->autoCross ? 0x10 : 0) | (scale->logarithmic ? 0x20 : 0) |
                          (scale->reverseOrder ? 0x40 : 0) | (scale->crossMax ? 0x80 : 0);
        m_out->write(static_cast<int16_t>(grbit));
        write();
    } else if (const auto* categories = dynamic_cast<const xlsCategoryScale*>(axis->getScale())) {
        m_out->start(records::kCatSerRange);
        for (int32_t field : {categories->crossCategory, categories->labelInterval, categories->tickInterval}) {
            m_out->write(static_cast<int16_t>(std::clamp<int32_t>(field, 1, 0x7FFF)));
        }
        m_out->write(static_cast<int16_t>((categories->crossBetween ? 1 : 0) | (categories->crossMax ? 2 : 0) |
                                          (categories->reverseOrder ? 4 : 0)));
        write();
        writeCategoryExtension(categories);
        if (m_out->isBiff8()) {
            writeCatLab(axis);
        }
    }
    if (!axis->formatLinked) {
        m_out->start(records::kIFmt);
        m_out->write(static_cast<int16_t>(axis->valueFormatIndex));
        write();
    }
    writeTick(axis);
    writeFontX(axis->getFontIndex());
    writeLine(records::kAxisLine, 0, axis->getPen(), true);
    if (axis->majorGrid != nullptr && axis->majorGrid->isVisible()) {
        writeLine(records::kAxisLine, 1, axis->majorGrid->getPen(), false);
    }
    if (axis->minorGrid != nullptr && axis->minorGrid->isVisible()) {
        writeLine(records::kAxisLine, 2, axis->minorGrid->getPen(), false);
    }
    // A 3-D plot's walls stand behind its value axis, its floor under the categories.
    const xlsPlot* plot = m_chart.plot();
    const xlsBackDrop* side = !plot->is3D            ? nullptr
                              : axis->getType() == 1 ? plot->valueSideArea
                              : axis->getType() == 0 ? plot->categorySideArea
                                                     : nullptr;
    if (side != nullptr) {
        writeLine(records::kAxisLine, 3, side->getPen(), false);
        writeAreaFormat(side->getBrush());
    }
    writeEmpty(records::kEnd);
    if (axis->title != nullptr && !axis->title->getText().isEmpty()) {
        writeText(axis->title, true, axis->title->getText(),
                  axis->getType() == 0 ? kCategoryTitleLink : kValueTitleLink, 0, 0);
    }
}

void xlsBifChartWriter::writeFontX(int font)
{
    m_out->start(records::kFontX);
    m_out->write(static_cast<int16_t>(font));
    write();
}

void xlsBifChartWriter::writeLine(int16_t recordId, int lineId, const xlsPen* pen, bool axis)
{
    m_out->start(recordId);
    m_out->write(static_cast<int16_t>(lineId));
    write();
    writeLineFormat(pen, axis);
}

void xlsBifChartWriter::writeFrame(const xlsBackDrop* drop)
{
    m_out->start(records::kFrame);
    m_out->write(int16_t{0}), m_out->write(int16_t{3});  // sized and placed automatically
    write();
    writeEmpty(records::kBegin);
    writeLineFormat(drop->getPen(), false);
    writeAreaFormat(drop->getBrush());
    writeEmpty(records::kEnd);
}

void xlsBifChartWriter::writeLegendText(const xlsLegend* legend)
{
    writeTextRecord(0xB0, 0);
    writeEmpty(records::kBegin);
    writeFontX(legend->getFontIndex());
    writeEmpty(records::kEnd);
}

void xlsBifChartWriter::writeTick(const xlsAxis* axis)
{
    const int colour = axis->getFontColorIndex();
    m_out->start(records::kTick);
    m_out->write(static_cast<uint8_t>(axis->majorTick != nullptr ? axis->majorTick->style : 2));
    m_out->write(static_cast<uint8_t>(axis->minorTick != nullptr ? axis->minorTick->style : 0));
    m_out->write(static_cast<uint8_t>(axis->labelPosition));
    m_out->write(uint8_t{1});  // a transparent background
    m_out->write(static_cast<int32_t>(0));
    for (int i = 0; i < 4; ++i) {
        m_out->write(int32_t{0});
    }
    m_out->write(static_cast<int16_t>(axis->tickFlags | (colour == 0 ? 1 : 0)));
    if (m_out->isBiff8()) {
        m_out->write(static_cast<int16_t>(records::unfixClr(colour, records::kAutoLineColour)));
        m_out->write(static_cast<int16_t>(axis->labelRotation));
    }
    write();
}

void xlsBifChartWriter::writeDimensions()
{
    m_out->start(m_out->isBiff8() ? 0x0200 : 0x0200);
    const int rows = m_chart.chart()->getMaxDataPointCount();
    const int columns = m_chart.object()->getSeriesCount();
    if (m_out->isBiff8()) {
        m_out->write(int32_t{0}), m_out->write(static_cast<int32_t>(rows));
    } else {
        m_out->write(int16_t{0}), m_out->write(static_cast<int16_t>(std::min(rows, 0xFFFF)));
    }
    m_out->write(int16_t{0}), m_out->write(static_cast<int16_t>(std::min(columns, 0xFFFF)));
    m_out->write(int16_t{0});
    write();
}

void xlsBifChartWriter::writeChartStyle(int style)
{
    if (style == 2) {
        return;
    }
    m_out->start(records::kCrtMlFrt);
    m_out->write(static_cast<int16_t>(records::kCrtMlFrt)), m_out->write(int16_t{0});
    m_out->write(int32_t{0}), m_out->write(int32_t{0});
    m_out->write(int32_t{12}), m_out->write(int16_t{0});
    for (int16_t v : {2, 4, 0, 3}) {
        m_out->write(v);
    }
    m_out->write(static_cast<int32_t>(style)), m_out->write(int32_t{0});
    write();
}
