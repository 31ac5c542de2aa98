// The surface chart: its rows' vertices in the 3-D box, the colour bands of the value axis's
// major intervals, and the grid's triangles drawn farthest first.
#include "sheetchart/xls_surface_plot_info.h"

#include <algorithm>
#include <cmath>

#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_value_format.h"
#include "sheetview/xls_window_dc.h"

namespace {

// The automatic line of a band: solid, 10 twips.
constexpr int32_t kBandLineTwips = 10;

int Categories(const xlsAxisInfo* x)
{
    xlsCategoryScale* scale = x != nullptr ? x->getCatScale() : nullptr;
    return scale != nullptr ? scale->getMajorDivisions() : 0;
}

float Spread(float length, int i, int count)
{
    // A single row or column stands in the middle of the box.
    return count > 1 ? length * static_cast<float>(i) / static_cast<float>(count - 1) - length / 2 : 0.0f;
}

}  // namespace

// ---- bands ----

xlsBand::xlsBand(int number) : index(static_cast<int16_t>(number)) { brush.set(0, 0, 0, false); }

void xlsBand::setBandColor(const xlsBrush* fill, const xlsPen* line)
{
    if (fill != nullptr) {
        brush.set(fill->getPattern(), fill->getFillColor(), fill->getPatternColor(), fill->isAuto());
    }
    if (line != nullptr) {
        pen.set(line->getStyle(), line->getColor(), line->getWeight(), line->isAuto());
    }
}

void xlsBand::setBandLabel(const BString* text)
{
    if (text != nullptr) {
        label = *text;
    }
}

void xlsBand::name2Buffer(xlsFormatBuffer* buffer) const
{
    if (buffer != nullptr && !label.isEmpty()) {
        buffer->clear();
        buffer->append(label);
    }
}

// ---- rows ----

void xlsSurfaceSeriesInfo::init(xlsSeries* bound)
{
    xlsAxisSeriesInfo::init(bound);
    vertices.clear();
}

bool xlsSurfaceSeriesInfo::isPaintable() const { return series != nullptr && !series->allPointsHidden; }

void xlsSurfaceSeriesInfo::layout(xlsWindowDC* /*dc*/)
{
    if (series == nullptr || plotInfo == nullptr || painter == nullptr) {
        return;
    }
    const int c = Categories(plotInfo->getXInfo4Series(series));
    vertices.assign(static_cast<size_t>(std::max(c, 0)), _Vertex3d());
    const xlsChart3D* box = plotInfo->getChart3D();
    if (box == nullptr) {
        return;
    }
    const int s = plotInfo->getSize();
    const auto width = static_cast<float>(box->getWidth());
    const auto depth = static_cast<float>(box->getDepth());
    for (int i = 0; i < c; ++i) {
        const double* values = painter->getPlotValues(series, i, false);
        vertices[static_cast<size_t>(i)] = {Spread(width, i, c), static_cast<float>(values[1]),
                                            Spread(depth, index, s)};
    }
}

// ---- the plot ----

xlsSurfacePlotInfo::~xlsSurfacePlotInfo()
{
    for (xlsBand* band : bands) {
        delete band;
    }
}

std::unique_ptr<xlsSeriesInfo> xlsSurfacePlotInfo::createSeriesInfo(int index)
{
    return std::make_unique<xlsSurfaceSeriesInfo>(painter, this, index);
}

int xlsSurfacePlotInfo::getBandSize() const
{
    const xlsAxesInfo* axes = getAxesInfo(0);
    xlsValueScale* scale = axes != nullptr && axes->yInfo != nullptr ? axes->yInfo->getValScale() : nullptr;
    return scale != nullptr ? std::max(scale->getMajorDivisions(), 0) : 0;
}

xlsBand* xlsSurfacePlotInfo::getBand(int index) const
{
    return index >= 0 && index < static_cast<int>(bands.size()) ? bands[static_cast<size_t>(index)] : nullptr;
}

int xlsSurfacePlotInfo::getBandColor(int index, int count, int* colour) const
{
    xlsChartChart* chart = plot != nullptr ? plot->getChart() : nullptr;
    if (chart == nullptr || colour == nullptr) {
        return count;
    }
    *colour = chart->getDefaultSeriesPaletteIndex(index, count, chart->getChartStyle());
    return count;
}

void xlsSurfacePlotInfo::colourBand(xlsBand* band, int count)
{
    // Bands take the chart's default colours by their numbers: the series' own formats (which
    // writers fill in for every series) would give every band the first series' colour.
    int colour = 0;
    getBandColor(band->index, count, &colour);
    const xlsPen line(xlsPen::kSolid, colour, kBandLineTwips, true);
    const xlsBrush fill(band->filled ? 1 : 0, colour, colour, !band->filled);
    band->setBandColor(&fill, &line);
}

void xlsSurfacePlotInfo::layoutSeries(xlsWindowDC* dc)
{
    xlsAxisPlotInfo::layoutSeries(dc);
    const int n = getBandSize();
    const xlsAxesInfo* axes = getAxesInfo(0);
    xlsValueScale* scale = axes != nullptr && axes->yInfo != nullptr ? axes->yInfo->getValScale() : nullptr;
    if (scale == nullptr || plot == nullptr) {
        return;
    }
    xlsFormatBuffer low;
    xlsFormatBuffer high;
    for (int i = static_cast<int>(bands.size()); i < n; ++i) {
        auto* band = new xlsBand(i);
        scale->value2Buffer(i, &low);
        scale->value2Buffer(i + 1, &high);
        BString text = low.toString();
        text += '-';
        text += high.toString();
        band->setBandLabel(&text);
        band->filled = !plot->surfaceWireframe;
        colourBand(band, n);
        bands.push_back(band);
    }
}

void xlsSurfacePlotInfo::ZBuffering(xlsChart3D* projection, const std::vector<_Vertex3d>* vertices,
                                    std::vector<int>& triangles) const
{
    if (projection == nullptr || vertices == nullptr) {
        return;
    }
    const int count = static_cast<int>(vertices->size());
    std::vector<_Vertex3d> turned(static_cast<size_t>(count));
    projection->Scale(vertices->data(), count, turned.data());
    projection->Rotate(turned.data(), count, turned.data(), false);
    const float e =
        static_cast<float>(std::max({projection->getWidth(), projection->getHeight(), projection->getDepth()}));
    const _Vertex3d viewer{0, 0, -10 * e};
    std::vector<float> distance(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const _Vertex3d& v = turned[static_cast<size_t>(i)];
        distance[static_cast<size_t>(i)] = _Vertex3d{v.x - viewer.x, v.y - viewer.y, v.z - viewer.z}.getLength();
    }
    struct Key {
        float farthest;
        float middle;
    };
    auto keyOf = [&](size_t t) {
        float d[3] = {distance[static_cast<size_t>(triangles[3 * t])],
                      distance[static_cast<size_t>(triangles[3 * t + 1])],
                      distance[static_cast<size_t>(triangles[3 * t + 2])]};
        std::sort(d, d + 3);
        return Key{d[2], d[1]};
    };
    // Insertion by the farthest vertex, farthest first; on a tie the larger middle distance
    // first, and a new triangle before one whose middle distance is not larger.
    const size_t n = triangles.size() / 3;
    std::vector<size_t> order;
    std::vector<Key> keys;
    for (size_t t = 0; t < n; ++t) {
        const Key key = keyOf(t);
        size_t at = 0;
        while (at < order.size() && (keys[at].farthest > key.farthest ||
                                     (keys[at].farthest == key.farthest && keys[at].middle > key.middle))) {
            ++at;
        }
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), t);
        keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), key);
    }
    std::vector<int> sorted;
    sorted.reserve(triangles.size());
    for (size_t t : order) {
        sorted.insert(sorted.end(), triangles.begin() + static_cast<std::ptrdiff_t>(3 * t),
                      triangles.begin() + static_cast<std::ptrdiff_t>(3 * t + 3));
    }
    triangles.swap(sorted);
}

bool xlsSurfacePlotInfo::isBackface(xlsChart3D* projection, const _Vertex3d* triangle) const
{
    if (projection == nullptr || triangle == nullptr) {
        return false;
    }
    _Vertex3d turned[3];
    projection->Scale(triangle, 3, turned);
    projection->Rotate(turned, 3, turned, false);
    const _Vertex3d a{turned[1].x - turned[0].x, turned[1].y - turned[0].y, turned[1].z - turned[0].z};
    const _Vertex3d b{turned[2].x - turned[0].x, turned[2].y - turned[0].y, turned[2].z - turned[0].z};
    return a.crossProduct(b).z > 0;
}

void xlsSurfacePlotInfo::drawSeries(xlsWindowDC* dc, xlsChartSelection* /*selection*/)
{
    xlsChart3D* projection = getChart3D();
    if (dc == nullptr || projection == nullptr || plot == nullptr) {
        return;
    }
    const xlsAxesInfo* axes = getAxesInfo(0);
    if (xlsValueScale* scale = axes != nullptr && axes->yInfo != nullptr ? axes->yInfo->getValScale() : nullptr) {
        projection->setValueRange(scale->scaleMin, scale->scaleMax);
    }
    // The rows' vertices one after another; a row that is not shown keeps its place.
    std::vector<_Vertex3d> vertices;
    std::vector<const xlsSurfaceSeriesInfo*> rows;
    int columns = -1;
    for (int s = 0; s < getSize(); ++s) {
        const auto* row = dynamic_cast<const xlsSurfaceSeriesInfo*>(getSeriesInfo(s));
        if (row == nullptr) {
            continue;
        }
        const int c = static_cast<int>(row->vertices.size());
        columns = columns < 0 ? c : std::min(columns, c);
        rows.push_back(row);
    }
    if (rows.size() < 2 || columns < 2) {
        return;
    }
    for (const xlsSurfaceSeriesInfo* row : rows) {
        vertices.insert(vertices.end(), row->vertices.begin(), row->vertices.begin() + columns);
    }
    auto height = [&](int i) { return vertices[static_cast<size_t>(i)].y; };
    std::vector<int> triangles;
    for (size_t r = 0; r + 1 < rows.size(); ++r) {
        if (!rows[r]->isPaintable() || !rows[r + 1]->isPaintable()) {
            continue;
        }
        for (int j = 0; j + 1 < columns; ++j) {
            const int a = static_cast<int>(r) * columns + j;
            const int b = a + 1;
            const int p = a + columns;
            const int q = p + 1;
            if (height(p) + height(b) >= height(q) + height(a)) {
                triangles.insert(triangles.end(), {p, a, b, b, q, p});
            } else {
                triangles.insert(triangles.end(), {q, p, a, a, b, q});
            }
        }
    }
    ZBuffering(projection, &vertices, triangles);
    const int bandCount = std::min(getBandSize(), static_cast<int>(bands.size()));
    const bool filled = !plot->surfaceWireframe;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const _Vertex3d corners[3] = {vertices[static_cast<size_t>(triangles[t])],
                                      vertices[static_cast<size_t>(triangles[t + 1])],
                                      vertices[static_cast<size_t>(triangles[t + 2])]};
        projection->DrawTriangle(dc, corners, filled, bandCount, bands);
    }
}
