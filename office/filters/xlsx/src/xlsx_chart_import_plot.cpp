// The plot area of a chart part: its chart groups into the model's chart type and group
// settings, its layout and format, and the axes the groups name by id.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

#include "chartimport/xlsx_chart_import_series.h"
#include "ooxml/drawingml_shape.h"
#include "ooxml/drawingml_text_body.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_lines.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_location.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_value_format.h"
#include "sheetshapes/xls_series_data.h"
#include "xlsx/xlsx_book.h"
#include "xlsx/xlsx_chart.h"
#include "xlsx/xlsx_objects.h"
#include "xlsx_chart_import_text.h"

namespace {

using P = BCOfficeXPlotArea;

constexpr size_t kMostAxisIds = 5;
constexpr int kAxisTitleTwips = 200;
constexpr int kAxisTwips = 200;
constexpr int kGridColour = 23;
constexpr int kMinorGridColour = 22;
// The dark styles' grid lines.
constexpr int32_t kDarkGrid = 0x868686;
constexpr int32_t kDarkMinorGrid = 0x575757;
constexpr int kFirstDarkStyle = 40;

// The model's tick styles and label positions for the lists' codes.
constexpr int16_t kTickStyles[4] = {3, 1, 0, 2};      // cross, in, none, out
constexpr int16_t kLabelPositions[4] = {2, 1, 3, 0};  // high, low, nextTo, none
// Display units by the list's code: the model's unit and its divisor.
constexpr std::pair<int32_t, double> kDisplayUnits[9] = {{8, 1e9}, {7, 1e8}, {1, 1e2}, {4, 1e5}, {5, 1e6},
                                                         {6, 1e7}, {3, 1e4}, {2, 1e3}, {9, 1e12}};

template <class Group>
const Group* As(const BCOfficeXChartTypeBase* group)
{
    return dynamic_cast<const Group*>(group);
}

void ShowLine(xlsLine* line, xlsxBook* book, const BCOfficeXChartLines* record)
{
    if (line == nullptr) {
        return;
    }
    line->getPen()->setStyle(xlsPen::kSolid);
    if (record != nullptr && record->shapeProperties != nullptr && record->shapeProperties->line != nullptr) {
        xlsxObjects::SetObjectPen(book, line->getPen(), record->shapeProperties->line);
    }
}

// A date axis's unit counts, each switching its automatic unit off where the part gives one
// (the format's units are above zero), and the days, months or years they count.
void ReadDateUnits(const BCOfficeXDateAx& axis, xlsCategoryScale* scale)
{
    const auto count = [](double unit) { return static_cast<int16_t>(std::min<double>(std::round(unit), INT16_MAX)); };
    scale->baseUnit = axis.baseTimeUnit;
    if (axis.majorUnit >= 1 && std::isfinite(axis.majorUnit)) {
        scale->majorUnit = count(axis.majorUnit);
        scale->majorBase = axis.majorTimeUnit;
        scale->dateFlags = static_cast<uint16_t>(scale->dateFlags & ~xlsCategoryScale::kAutoMajorUnit);
    }
    if (axis.minorUnit >= 1 && std::isfinite(axis.minorUnit)) {
        scale->minorUnit = count(axis.minorUnit);
        scale->minorBase = axis.minorTimeUnit;
        scale->dateFlags = static_cast<uint16_t>(scale->dateFlags & ~xlsCategoryScale::kAutoMinorUnit);
    }
}

// The book's format of a category cache's code when the code makes the categories dates: a
// format the book holds as a date's, or one of the two date codes files give without one
// (added); -1 for any other code.
int CategoryDateFormat(xlsxBook* book, const BString& code)
{
    const int known = code.isEmpty() ? -1 : book->getValueFormatIndex(code);
    if (known >= 0) {
        const xlsValueFormat* format = book->getValueFormat(known);
        return format != nullptr && format->isDate() ? known : -1;
    }
    return code == BString("yyyy/mm/dd") || code == BString("m/d/yyyy") ? xlsx_chart::FormatIndex(book, code) : -1;
}

}  // namespace

xlsxPlot::xlsxPlot(xlsxShapeChart* object, xlsxBook* book)
    : m_object(object), m_chart(object->getChart()), m_plot(m_chart->getPlot()), m_book(book)
{}

int16_t xlsxPlot::ModelChartType(const BCOfficeXChartTypeBase* group)
{
    switch (group->GetChartType()) {
        case P::kArea3D:
        case P::kArea: return xlsChartType::kArea;
        case P::kBar3D:
        case P::kBar: {
            const auto* bar = As<BCOfficeXBarChartShared>(group);
            return bar != nullptr && bar->barDir == 0 ? xlsChartType::kBar : xlsChartType::kColumn;
        }
        case P::kBubble: return xlsChartType::kBubble;
        case P::kDoughnut: return xlsChartType::kDoughnut;
        case P::kLine3D:
        case P::kLine:
        case P::kStock: return xlsChartType::kLine;
        case P::kPie3D:
        case P::kPie: return xlsChartType::kPie;
        case P::kRadar: return xlsChartType::kRadar;
        case P::kScatter: return xlsChartType::kScatter;
        default: return xlsChartType::kSurface;
    }
}

void xlsxPlot::checkChartFormat(int16_t type)
{
    if (m_groupType < 0) {
        m_chart->setChartType(type);
    } else if (m_chart->getChartType() != type) {
        m_chart->setChartType(xlsChartType::kCombination);
    }
    m_groupType = type;
}

void xlsxPlot::ReadXlsxPlot(const BCOfficeXPlotArea* plotArea)
{
    m_plot->plotArea->getBrush()->set(1, 1, 4, false);
    m_plot->plotArea->getPen()->setStyle(xlsPen::kNoLine);
    m_plot->getXAxis()->getPen()->set(xlsPen::kSolid, kGridColour, 1, false);
    xlsx_chart::ApplyLayout(plotArea->layout.get(), m_plot->location, false);
    // Every group's axis ids, in order over the groups, each once.
    for (const auto& group : plotArea->chartTypes) {
        if (const std::vector<uint32_t>* ids = group->GetAxIDs()) {
            for (const uint32_t id : *ids) {
                if (id >= 1 && m_axisIds.size() < kMostAxisIds &&
                    std::find(m_axisIds.begin(), m_axisIds.end(), id) == m_axisIds.end()) {
                    m_axisIds.push_back(id);
                }
            }
        }
    }
    std::vector<std::pair<uint32_t, xlsSeries*>> ordered;
    for (const auto& group : plotArea->chartTypes) {
        ReadGroup(group.get());
        const std::vector<uint32_t>* ids = group->GetAxIDs();
        const int valueAxis = ids != nullptr && ids->size() >= 2 && AxisPosition((*ids)[1]) == 3 ? 1 : 0;
        if (valueAxis == 1) {
            m_plot->setYAxisCount(2);
        }
        xlsxSeries reader(m_object, m_book, m_groupType, valueAxis);
        for (const auto& record : group->series) {
            if (xlsSeries* series = reader.ReadXlsxSeries(record.get())) {
                ordered.emplace_back(record->order, series);
                if (group->dataLabels != nullptr && record->dataLabels == nullptr) {
                    xlsxSeries::ReadGroupLabels(m_book, group->dataLabels.get(), series);
                }
            }
        }
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<xlsSeries*> order;
    for (const auto& [unused, series] : ordered) {
        order.push_back(series);
    }
    m_plot->setOrderedSeries(order);
    for (const auto& group : plotArea->chartTypes) {
        ReadXlsxAxis(plotArea, group.get());
    }
    ReadCategoryDates();
    xlsxChartChart(m_object, m_book).VerifyPlotFormat();
    if (const BCOfficeXShapeProperty* property = plotArea->shapeProperties.get()) {
        xlsBackDrop* area = m_plot->plotArea;
        // A line of no colour of its own (openpyxl writes one holding only its dash) draws none.
        if (property->line != nullptr && property->line->fill != nullptr) {
            xlsxObjects::SetObjectPen(m_book, area->getPen(), property->line);
        }
        if (property->fill != nullptr) {
            xlsxObjects::SetObjectBrush(m_book, area->getBrush(), property->fill);
        } else if (property->noFill != 0) {
            area->getBrush()->setPattern(0);
        } else {
            const bool round =
                m_chart->getChartType() == xlsChartType::kPie || m_chart->getChartType() == xlsChartType::kDoughnut;
            area->getBrush()->set(round ? 0 : 1, 1, 4, true);
        }
    }
}

void xlsxPlot::ReadGrouping(uint8_t grouping)
{
    enum { kClustered, kPercentStacked, kStacked, kStandard };
    m_plot->setStacked(grouping == kStacked || grouping == kPercentStacked);
    m_plot->setPercent(grouping == kPercentStacked);
    // The value axis of any percent-stacked group counts in percent.
    m_percent = m_percent || grouping == kPercentStacked;
    m_plot->view3D.clustered = grouping == kClustered;
    if (grouping != kClustered) {
        m_plot->setBarGapRatio(-100);
    }
}

void xlsxPlot::ReadGroup(const BCOfficeXChartTypeBase* group)
{
    const int code = group->GetChartType();
    checkChartFormat(ModelChartType(group));
    m_plot->setVaryColors(group->GetVaryColors());
    const bool threeD = code == P::kArea3D || code == P::kBar3D || code == P::kLine3D || code == P::kPie3D ||
                        (code == P::kSurface3D && As<BCOfficeXSurfaceChart>(group)->is3D);
    m_plot->is3D = m_plot->is3D || threeD;
    if (const auto* area = As<BCOfficeXAreaChartShared>(group)) {
        ReadGrouping(area->grouping);
        ShowLine(area->dropLines != nullptr ? m_plot->dropLine : nullptr, m_book, area->dropLines.get());
        if (const auto* area3D = As<BCOfficeXArea3DChart>(group)) {
            m_plot->view3D.gapDepth = static_cast<int16_t>(std::min<uint16_t>(area3D->gapDepth, 500));
        }
    } else if (const auto* bar = As<BCOfficeXBarChartShared>(group)) {
        ReadGrouping(bar->grouping);
        if (const auto* flat = As<BCOfficeXBarChart>(group)) {
            m_plot->fenniksetXGapRatio(static_cast<int16_t>(std::min<uint16_t>(flat->gapWidth, 500)));
            if (flat->overlap != 0) {
                m_plot->setBarGapRatio(static_cast<int16_t>(-std::clamp(flat->overlap, -100, 100)));
            }
            ShowLine(flat->serLines != nullptr ? m_plot->seriesLine : nullptr, m_book, flat->serLines.get());
        } else if (const auto* solid = As<BCOfficeXBar3DChart>(group)) {
            m_plot->fenniksetXGapRatio(static_cast<int16_t>(std::min<uint16_t>(solid->gapWidth, 500)));
            m_plot->view3D.gapDepth = static_cast<int16_t>(std::min<uint16_t>(solid->gapDepth, 500));
            m_plot->barShape = solid->shape;
        }
    } else if (const auto* line = As<BCOfficeXLineChartShared>(group)) {
        ReadGrouping(line->grouping);
        ShowLine(line->dropLines != nullptr ? m_plot->dropLine : nullptr, m_book, line->dropLines.get());
        if (const auto* flat = As<BCOfficeXLineChart>(group)) {
            ShowLine(flat->hiLowLines != nullptr ? m_plot->highLowLine : nullptr, m_book, flat->hiLowLines.get());
            if (flat->upDownBars != nullptr) {
                m_plot->setOpenCloseBarsVisible(true);
                m_plot->fenniksetXGapRatio(static_cast<int16_t>(std::min<uint16_t>(flat->upDownBars->gapWidth, 500)));
            }
        }
    } else if (const auto* stock = As<BCOfficeXStockChart>(group)) {
        ShowLine(stock->hiLowLines != nullptr ? m_plot->highLowLine : nullptr, m_book, stock->hiLowLines.get());
        if (stock->upDownBars != nullptr) {
            m_plot->setOpenCloseBarsVisible(true);
            m_plot->fenniksetXGapRatio(static_cast<int16_t>(std::min<uint16_t>(stock->upDownBars->gapWidth, 500)));
        }
    } else if (const auto* pie = As<BCOfficeXPieChart>(group)) {
        m_plot->setStartAngle(static_cast<int16_t>(pie->firstSliceAng % 360));
        if (pie->ofPieType >= 0) {
            xlsPieOfPie& split = m_plot->pieOfPie;
            split.kind = static_cast<int16_t>(pie->ofPieType == 1 ? 1 : 2);
            split.fromFile = true;
            constexpr int16_t kSplits[5] = {0, 3, 2, 0, 1};  // auto, cust, percent, pos, val
            split.splitType = kSplits[std::min<uint8_t>(pie->splitType, 4)];
            split.autoSplit = pie->splitType == 0;
            split.secondSize = static_cast<int16_t>(std::clamp(pie->secondPieSize, 5, 200));
            split.gap = static_cast<int16_t>(std::clamp(pie->gapWidth, 0, 500));
            if (pie->serLines && m_plot->seriesLine != nullptr) {
                m_plot->seriesLine->getPen()->setStyle(xlsPen::kSolid);
            }
        }
    } else if (const auto* doughnut = As<BCOfficeXDoughnutChart>(group)) {
        m_plot->setStartAngle(static_cast<int16_t>(doughnut->firstSliceAng % 360));
        m_plot->setDoughnutPercent(static_cast<int16_t>(std::clamp<int>(doughnut->holeSize, 10, 90)));
    } else if (const auto* radar = As<BCOfficeXRadarChart>(group)) {
        m_plot->radarKind = static_cast<int16_t>(radar->radarStyle == 0 ? 4 : radar->radarStyle == 1 ? 3 : 0);
    } else if (const auto* bubble = As<BCOfficeXBubbleChart>(group)) {
        m_plot->setBubbleSizeRatio(static_cast<int16_t>(std::min<uint32_t>(bubble->bubbleScale, 300)));
        m_plot->setBubbleSize(static_cast<int16_t>(bubble->sizeRepresents == 1 ? 2 : 1));
        m_plot->setNegBubbles(bubble->showNegBubbles);
    } else if (const auto* surface = As<BCOfficeXSurfaceChart>(group)) {
        m_plot->surfaceWireframe = surface->wireframe;
        m_plot->surfaceTopView = !surface->is3D;
    }
}

int xlsxPlot::AxisPosition(uint32_t id) const
{
    const auto at = std::find(m_axisIds.begin(), m_axisIds.end(), id);
    return at != m_axisIds.end() ? static_cast<int>(at - m_axisIds.begin()) : -1;
}

void xlsxPlot::ReadCategoryDates()
{
    // Cached categories have no cell to show its format: where the axis has no format of its
    // own, its labels take the first series' category code when that makes them dates.
    xlsAxis* axis = m_plot->getXAxis();
    if (axis == nullptr || axis->valueFormatIndex != 0) {
        return;
    }
    for (int number = 0; number < m_object->getSeriesCount(); ++number) {
        const xlsSeriesData* data = m_object->getSeriesData(number);
        if (data != nullptr && !data->getCatFormatCodeStr().isEmpty()) {
            const int index = CategoryDateFormat(m_book, data->getCatFormatCodeStr());
            if (index > 0) {
                axis->valueFormatIndex = index;
                axis->formatLinked = true;
            }
            return;
        }
    }
}

xlsAxis* xlsxPlot::ModelAxis(uint32_t id)
{
    switch (AxisPosition(id)) {
        case 0: return m_plot->getXAxis();
        case 1: return m_plot->getYAxis(0);
        case 2:
            if (m_chart->getChartType() == xlsChartType::kCombination || !m_plot->is3D) {
                return nullptr;
            }
            if (m_plot->zAxis == nullptr) {
                m_plot->zAxis = new xlsZAxis(m_plot);
                m_plot->zAxis->init();
            }
            return m_plot->zAxis;
        case 3: return m_plot->getYAxis(1);
        default: return nullptr;
    }
}

void xlsxPlot::ReadXlsxAxis(const BCOfficeXPlotArea* plotArea, const BCOfficeXChartTypeBase* group)
{
    const std::vector<uint32_t>* ids = group->GetAxIDs();
    if (ids == nullptr) {
        return;
    }
    for (const uint32_t id : *ids) {
        const BCOfficeXAxShared* axis = plotArea->FindAxis(id);
        xlsAxis* model = axis != nullptr ? ModelAxis(id) : nullptr;
        if (model != nullptr && std::find(m_readAxes.begin(), m_readAxes.end(), id) == m_readAxes.end()) {
            m_readAxes.push_back(id);
            ReadOneAxis(axis, model);
        }
    }
}

void xlsxPlot::ReadOneAxis(const BCOfficeXAxShared* axis, xlsAxis* model)
{
    model->majorTick->setStyle(kTickStyles[std::min<uint8_t>(axis->majorTickMark, 3)]);
    model->minorTick->setStyle(kTickStyles[std::min<uint8_t>(axis->minorTickMark, 3)]);
    model->setLabelPosition(kLabelPositions[std::min<uint8_t>(axis->tickLabelPos, 3)]);
    if (axis->deleted) {
        model->setVisible(false);
        model->getPen()->setStyle(xlsPen::kNoLine);
    }
    xlsAxis* crossing = ModelAxis(axis->crossAxisId);
    if (crossing != nullptr && crossing->getScale() != nullptr) {
        const bool secondValue = model == m_plot->getYAxis(1);
        if (!secondValue) {
            crossing->getScale()->setCrossMax(axis->crosses == 1);
        }
        if (axis->crosses == 255 && std::isfinite(axis->crossesAt)) {
            if (auto* values = dynamic_cast<xlsValueScale*>(crossing->getScale())) {
                values->setIntersection(axis->crossesAt);
                values->setAutoIntersect(false);
            }
        }
        const auto* value = dynamic_cast<const BCOfficeXValAx*>(axis);
        auto* categories = dynamic_cast<xlsCategoryScale*>(crossing->getScale());
        // A value axis that does not say crosses between the categories (an area chart's at
        // them), as LibreOffice and the format's writers take a missing element.
        if (value != nullptr && categories != nullptr) {
            const bool area = m_chart->getChartType() == xlsChartType::kArea;
            categories->crossBetween = value->crossBetween == 255 ? !area : value->crossBetween == 0;
        }
    }
    const double factor = m_percent ? 100 : 1;
    if (auto* scale = dynamic_cast<xlsValueScale*>(model->getScale())) {
        if (axis->scaling != nullptr && axis->scaling->minGiven && std::isfinite(axis->scaling->min * factor)) {
            scale->setMinimum(axis->scaling->min * factor);
            scale->flags = static_cast<uint16_t>(scale->flags & ~xlsScaleFit::kAutoMin);
        }
        // The scaling keeps no mark of a base given: a base other than the default one makes
        // the scale logarithmic.
        constexpr double kDefaultBase = 2;
        if (axis->scaling != nullptr && axis->scaling->logBase != kDefaultBase && axis->scaling->logBase >= 2 &&
            axis->scaling->logBase <= 1000) {
            scale->setLogBase(static_cast<int>(axis->scaling->logBase));
            scale->setLogarithmic(true);
        }
        if (axis->scaling != nullptr && axis->scaling->maxGiven && std::isfinite(axis->scaling->max * factor)) {
            scale->setMaximum(axis->scaling->max * factor);
            scale->flags = static_cast<uint16_t>(scale->flags & ~xlsScaleFit::kAutoMax);
        }
        if (const auto* value = dynamic_cast<const BCOfficeXValAx*>(axis)) {
            if (value->majorUnit > 0 && std::isfinite(value->majorUnit * factor)) {
                scale->majorUnit = value->majorUnit * factor;
                scale->flags = static_cast<uint16_t>(scale->flags & ~xlsScaleFit::kAutoMajor);
            }
            if (value->minorUnit > 0 && std::isfinite(value->minorUnit * factor)) {
                scale->minorUnit = value->minorUnit * factor;
                scale->flags = static_cast<uint16_t>(scale->flags & ~xlsScaleFit::kAutoMinor);
            }
            if (value->displayUnits != nullptr && value->displayUnits->builtInUnit < 9) {
                scale->displayUnitKind = kDisplayUnits[value->displayUnits->builtInUnit].first;
                scale->displayUnitDivisor = kDisplayUnits[value->displayUnits->builtInUnit].second;
            }
        }
    } else if (auto* categories = dynamic_cast<xlsCategoryScale*>(model->getScale())) {
        categories->isDateAxis = axis->GetType() == BCOfficeXAxShared::kDate;
        if (const auto* dates = dynamic_cast<const BCOfficeXDateAx*>(axis)) {
            ReadDateUnits(*dates, categories);
        }
        if (const auto* category = dynamic_cast<const BCOfficeXCatAx*>(axis)) {
            categories->labelInterval = std::max<int32_t>(category->tickLabelSkip, 1);
            categories->tickInterval = std::max<int32_t>(category->tickMarkSkip, 1);
            model->labelOffset = category->labelOffset;
        }
    }
    if (axis->numberFormat != nullptr) {
        const int index = xlsx_chart::FormatIndex(m_book, axis->numberFormat->formatCode);
        model->valueFormatIndex = std::max(index, 0);
        model->formatLinked = axis->numberFormat->sourceLinked || index < 0;
    }
    const bool dark = m_chart->style >= kFirstDarkStyle;
    auto grid = [&](xlsGridLine* line, const BCOfficeXChartLines* record, int colour, int32_t darkColour) {
        if (line == nullptr || record == nullptr) {
            return;
        }
        line->getPen()->set(xlsPen::kSolid, dark ? xlsx_chart::PaletteOf(m_book, darkColour) : colour, 1, false);
        if (record->shapeProperties != nullptr && record->shapeProperties->line != nullptr) {
            xlsxObjects::SetObjectPen(m_book, line->getPen(), record->shapeProperties->line);
        }
    };
    grid(model->majorGrid, axis->majorGridlines.get(), kGridColour, kDarkGrid);
    grid(model->minorGrid, axis->minorGridlines.get(), kMinorGridColour, kDarkMinorGrid);
    if (axis->shapeProperties != nullptr && axis->shapeProperties->line != nullptr && !axis->deleted) {
        xlsxObjects::SetObjectPen(m_book, model->getPen(), axis->shapeProperties->line);
    }
    // The axis's font, the book's default face where the part gives none (the chart's own
    // default is the model's first font, not the file's).
    const BCOfficeXShapeText* text = axis->textProperties.get();
    const int font = xlsx_chart::FontOf(m_book, xlsx_chart::FirstRunProperties(text), kAxisTwips, false);
    model->setFontIndex(font);
    if (model->labelFormat != nullptr) {
        model->labelFormat->setFontIndex(font);
    }
    if (text != nullptr) {
        const BCOfficeXTextRunProp* run = xlsx_chart::FirstRunProperties(text);
        const int colour = xlsx_chart::RunColour(m_book, run);
        if (colour >= 0) {
            model->setFontColorIndex(colour);
        }
        if (text->bodyPr != nullptr && (text->bodyPr->rot != 0 || text->bodyPr->vert > 1)) {
            const int16_t angle = text->bodyPr->vert > 1 ? 255 : xlsx_chart::BodyAngle(text, 0);
            model->labelRotation = angle;
            model->autoRotation = false;
            if (model->labelFormat != nullptr) {
                model->labelFormat->SetAngle(angle, false);
            }
        }
    }
    if (axis->title != nullptr) {
        ReadXlsxAxisTitle(axis->title.get(), model);
    }
}

void xlsxPlot::ReadXlsxAxisTitle(const BCOfficeXTitle* record, xlsAxis* axis)
{
    axis->setTitle(BString(" "));
    xlsAxisTitle* title = axis->title;
    if (title == nullptr) {
        return;
    }
    title->setText(title->getDefaultTitleText());
    const BCOfficeXShapeText* rich = record->text != nullptr ? record->text->richText.get() : nullptr;
    const BCOfficeXShapeText* text = rich != nullptr ? rich : record->textProperties.get();
    const BCOfficeXTextRunProp* run = xlsx_chart::FirstRunProperties(text);
    title->setFontIndex(xlsx_chart::FontOf(m_book, run, kAxisTitleTwips, true));
    const int colour = xlsx_chart::RunColour(m_book, run);
    if (colour >= 0) {
        title->setFontColorIndex(colour);
    } else if (xlsxChartChart::StyleGroup(m_chart->style) == xlsx_chart::kDarkStyleGroup) {
        title->setFontColorIndex(xlsx_chart::kLightText);
    }
    // Upright beside an upright axis: the axis's own direction, not its "axPos", which
    // openpyxl writes "l" for every category axis.
    int16_t angle = axis->isVertical() ? 90 : 0;
    if (text != nullptr && text->bodyPr != nullptr && text->bodyPr->rot != 0) {
        const int d = -std::clamp(text->bodyPr->rot, -90, 90);
        angle = static_cast<int16_t>(d < 0 ? 90 - d : d);
    }
    title->SetAngle(angle, false);
    if (rich != nullptr) {
        title->setText(xlsx_chart::TextOf(rich, false));
    }
    axis->titleText = title->getText();
    title->getBrush()->setPattern(0);
    title->getPen()->setStyle(xlsPen::kNoLine);
    xlsx_chart::ApplyFormat(m_book, record->shapeProperties.get(), title->getBrush(), title->getPen());
    xlsx_chart::ApplyLayout(record->layout.get(), title->getLocation(), false);
}
