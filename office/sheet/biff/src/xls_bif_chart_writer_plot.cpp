// The chart writer's records of the plot beyond its chart groups: the 3-D view and bar shapes,
// up and down bars, a surface's colour bands, the layouts of a plot, legend or text placed by
// hand, the series' line style and the literal data's kinds.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "sheetbiff/xls_bif_chart_records.h"
#include "sheetbiff/xls_bif_chart_writer.h"
#include "sheetbiff/xls_bif_writer.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_lines.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_location.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_value.h"
#include "sheetshapes/xls_series_data.h"
#include "sheetshapes/xls_shape_chart.h"
#include "xls_art_bytes.h"

namespace records = xls_chart_records;

void xlsBifChartWriter::writeREC3D()
{
    const xlsPlot3DView& view = m_chart.plot()->view3D;
    // The stored word keeps bits the model has no flag for; the flags it has win.
    constexpr int kModelBits = 0x01 | 0x02 | 0x04 | 0x10 | 0x20;
    const int grbit = (view.flags & ~kModelBits) | (view.perspective ? 0x01 : 0) | (view.clustered ? 0x02 : 0) |
                      (view.autoScaling ? 0x04 : 0) | (view.notPie ? 0x10 : 0) | (view.walls2D ? 0x20 : 0);
    m_out->start(records::kChart3d);
    for (int16_t field : {view.rotation, view.elevation, view.distance, view.heightPercent, view.depthPercent,
                          view.gapDepth, static_cast<int16_t>(grbit)}) {
        m_out->write(field);
    }
    write();
}

void xlsBifChartWriter::write3DShapeFormat(int16_t riser, int16_t taper)
{
    m_out->start(records::kChart3DBarShape);
    m_out->write(static_cast<uint8_t>(riser)), m_out->write(static_cast<uint8_t>(taper));
    write();
}

void xlsBifChartWriter::writeDropBar(const xlsOpenCloseBar* bars)
{
    m_out->start(records::kDropBar);
    m_out->write(m_chart.plot()->categoryGapRatio);
    write();
    writeEmpty(records::kBegin);
    writeLineFormat(bars != nullptr ? bars->getPen() : nullptr, false);
    writeAreaFormat(bars != nullptr ? bars->getBrush() : nullptr);
    writeEmpty(records::kEnd);
}

void xlsBifChartWriter::writeBandsFormat(int position)
{
    xlsPlot* plot = m_chart.plot();
    xlsSeries* first = plot->getOrderedSeriesCount() > 0 ? plot->getOrderedSeries(0) : nullptr;
    xlsYAxis* values = plot->getYAxisCount() > 0 ? plot->getYAxis(0) : nullptr;
    if (first == nullptr || values == nullptr || values->getScale() == nullptr) {
        return;
    }
    const int bands = values->getScale()->getMajorDivisions();
    for (int k = 0; k < bands; ++k) {
        // A band the user coloured is the point format of that number; any other takes the
        // series' own, which the default colours of the bands follow.
        const xlsDataPoint* point = first->findDataPoint(k);
        const xlsBackDrop* format = point != nullptr ? point->getBackDrop() : first->getBackDrop();
        writeDataFormat(k, position, first->getSeriesNumber());
        writeFormatBlock(format, first->explosion, nullptr, first->getMarker(), first->getDataLabel());
    }
}

void xlsBifChartWriter::writeCrtLayout12A(bool checksumOne, bool innerTarget)
{
    const xlsLocation* at = m_chart.plot()->location;
    m_out->start(records::kCrtLayout12A);
    m_out->write(static_cast<int16_t>(records::kCrtLayout12A)), m_out->write(int16_t{0});
    m_out->write(int32_t{0}), m_out->write(int32_t{0});
    m_out->write(static_cast<int32_t>(checksumOne ? 1 : 0));
    m_out->write(static_cast<int16_t>((at->flags & ~1) | (innerTarget ? 1 : 0)));
    for (int32_t corner : {at->xTL, at->yTL, at->xBR, at->yBR}) {
        m_out->write(static_cast<int16_t>(corner));
    }
    for (uint16_t mode : {at->wXMode, at->wYMode, at->wWidthMode, at->wHeightMode}) {
        m_out->write(static_cast<int16_t>(mode));
    }
    for (double fraction : {at->x, at->y, at->dx, at->dy}) {
        m_out->write(fraction);
    }
    write();
}

namespace {

// The checksum keeps the low 32 bits of a rounded value; a stored size far past any chart's
// rounds past an int, so the rounding is wide and the bits are taken from it.
uint32_t Rounded(double v)
{
    const double whole = std::floor(v + 0.5);
    constexpr double kRange = 9007199254740992.0;  // 2^53: every whole double below is exact
    return std::isfinite(whole) && std::fabs(whole) < kRange
               ? static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(whole)))
               : 0;
}

// The chart's size in pixels at 96 dpi less its border, from points in 16.16.
double ChartPixels(int32_t fixedPoints) { return std::trunc((fixedPoints / 65536.0 - 8) * 96 / 72 + 1); }

}  // namespace

void xlsBifChartWriter::writeCrtLayout12(const xlsLocation* at, bool legend)
{
    // Only what was placed by hand has a layout of its own.
    if (at == nullptr || at->wXMode == 0) {
        return;
    }
    uint32_t checksum = at->checksum;
    if (checksum == 0) {
        const xlsChartChart* chart = m_chart.chart();
        const auto x = static_cast<int>(at->m_x), y = static_cast<int>(at->m_y);
        if (legend) {
            const xlsLegend* owner = chart->getLegend();
            const int bits = ((owner->fileFlags >> 3) ^ (owner->fileFlags >> 2) ^ owner->frameFlags) & 1;
            checksum = static_cast<uint32_t>(x ^ y ^ bits) ^ Rounded(at->m_width * ChartPixels(chart->width) / 4000.0) ^
                       Rounded(at->m_height * ChartPixels(chart->height) / 4000.0);
        } else {
            checksum = static_cast<uint32_t>(x ^ y ^ 1);
        }
    }
    // A legend's flags word names its docked side, which readers take from it.
    const int side = legend ? records::layoutOfLegendPlacement(m_chart.chart()->getLegend()->getPlacement()) : -1;
    m_out->start(records::kCrtLayout12);
    m_out->write(static_cast<int16_t>(records::kCrtLayout12)), m_out->write(int16_t{0});
    m_out->write(int32_t{0}), m_out->write(int32_t{0});
    m_out->write(static_cast<int32_t>(checksum));
    m_out->write(static_cast<int16_t>(side >= 0 ? side : at->flags));
    for (uint16_t mode : {at->wXMode, at->wYMode, at->wWidthMode, at->wHeightMode}) {
        m_out->write(static_cast<int16_t>(mode));
    }
    for (double fraction : {at->x, at->y, at->dx, at->dy}) {
        m_out->write(fraction);
    }
    write();
}

void xlsBifChartWriter::writeCategoryExtension(const xlsCategoryScale* scale)
{
    m_out->start(records::kAxcExt);
    // The record's dates are unsigned 16-bit serial days.
    const auto date = [](int32_t serial) { return static_cast<int16_t>(std::clamp<int32_t>(serial, 0, UINT16_MAX)); };
    for (int16_t field : {date(scale->minDate), date(scale->maxDate), scale->majorUnit, scale->majorBase,
                          scale->minorUnit, scale->minorBase, scale->baseUnit, date(scale->crossDate)}) {
        m_out->write(field);
    }
    // The stored flags' date bit is the axis's own: a scale no file set keeps all its flags set.
    constexpr int kDateAxis = 0x10;
    m_out->write(static_cast<int16_t>((scale->dateFlags & ~kDateAxis) | (scale->isDateAxis ? kDateAxis : 0)));
    write();
}

void xlsBifChartWriter::writeCatLab(const xlsAxis* axis)
{
    // The alignment a file gave, else centred labels.
    constexpr int kAlignment = 2, kCentred = 2;
    m_out->start(records::kCatLab);
    m_out->write(static_cast<int16_t>(records::kCatLab)), m_out->write(int16_t{0});
    m_out->write(static_cast<int16_t>(std::clamp<int32_t>(axis->labelOffset, 0, 1000)));
    m_out->write(static_cast<int16_t>(axis->fileFlags[kAlignment] != 0 ? axis->fileFlags[kAlignment] : kCentred));
    m_out->write(int16_t{0}), m_out->write(int16_t{0});
    write();
}

void xlsBifChartWriter::writeSeriesFormat(const xlsSeries* series)
{
    // A straight line is what a series without the record draws; one with the record and no
    // style bit draws none.
    if (series == nullptr || series->smoothing == 1) {
        return;
    }
    const int styles[] = {0, 0, 1, 2, 4};
    m_out->start(records::kSerFmt);
    m_out->write(
        static_cast<int16_t>(series->smoothing >= 0 && series->smoothing <= 4 ? styles[series->smoothing] : 0));
    write();
}

void xlsBifChartWriter::writeLiterals(int part, bool numbersOnly)
{
    xlsShapeChart* object = m_chart.object();
    const int rows = m_chart.chart()->getMaxDataPointCount();
    // getData's slots: the value, the category, the bubble size.
    const int slot = part == xlsSeriesPart::kCategories ? 1 : part == xlsSeriesPart::kBubbleSizes ? 2 : 0;
    constexpr int kNoXf = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < object->getSeriesCount(); ++column) {
            if (object->getSeriesData(column) == nullptr || row >= object->getDataPointCount(column)) {
                continue;
            }
            xlsBaseArray values;
            values.setSize(slot + 1, true);
            object->getData(column, row, &values);
            const auto* value = static_cast<const xlsValue*>(values.getObject(slot));
            if (value != nullptr && value->isNumber()) {
                m_out->start(records::kNumber);
                m_out->write(static_cast<int16_t>(row)), m_out->write(static_cast<int16_t>(column));
                m_out->write(int16_t{kNoXf});
                m_out->write(value->getNumber());
                write();
            } else if (value != nullptr && value->isText() && !numbersOnly) {
                const BString text = xlsBifWriter::cutText(value->getTextBuffer()->toString(), 255);
                m_out->start(records::kLabel);
                m_out->write(static_cast<int16_t>(row)), m_out->write(static_cast<int16_t>(column));
                m_out->write(int16_t{kNoXf});
                m_out->write(static_cast<int16_t>(text.length()));
                m_out->write(uint8_t{1});
                m_out->writeStringWord(text);
                write();
            }
        }
    }
}

void xlsBifChartWriter::writeSeriesIndex(int kind)
{
    m_out->start(records::kSIIndex);
    m_out->write(static_cast<int16_t>(kind));
    write();
}

void xlsBifChartWriter::writeGelFrame(const xlsBrush* brush)
{
    // The fill's drawing properties as one property table, as a shape's fill is written.
    constexpr int kPropertyTable = 0xF00B, kTableVersion = 3, kOpaque = 255;
    xlsArtBytes properties;
    m_out->writeShadeFill(properties, *brush, kOpaque);
    xlsArtBytes table;
    table.header(kPropertyTable, kTableVersion, properties.properties(), properties.size());
    table.bytes(properties.data());
    m_out->start(records::kGelFrame);
    for (uint8_t byte : table.data()) {
        m_out->write(byte);
    }
    write();
}

bool xlsBifChartWriter::checkGelFrame(const xlsBrush* brush)
{
    if (brush == nullptr) {
        return false;
    }
    int32_t fill = 0, back = 0;
    brush->getOriginColor(&fill, &back);
    constexpr uint32_t kTag = 0xFF000000u;
    return (static_cast<uint32_t>(fill) & kTag) != 0 && (static_cast<uint32_t>(back) & kTag) != 0;
}
