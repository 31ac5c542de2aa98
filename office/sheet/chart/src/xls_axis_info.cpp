#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_title_legend_info.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_chart_3d.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_data_source.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_line_array_info.h"
#include "sheetchart/xls_open_close_bar_info.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_text_layout.h"
#include "sheetmodel/xls_value.h"
#include "sheetmodel/xls_value_format.h"
#include "sheetmodel/xls_wnd_dc.h"
#include "xls_chart_arrays.h"

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr int32_t kTwipsPerInch = 1440;
constexpr int32_t kThreeDPixelsPerInch = 96;
// The stacked-vertical rotation code.
constexpr int32_t kStacked = 255;

// The rotation a label turns by: codes above 90 (other than stacked text) turn the other way.
int32_t effectiveRotation(int32_t rotation) { return rotation > 90 && rotation != kStacked ? 90 - rotation : rotation; }

// The crossing switch of an axis: its labels and ticks go to the far side.
bool crossSwitch(const xlsAxis* axis)
{
    const xlsScale* scale = axis != nullptr ? axis->getScale() : nullptr;
    return scale != nullptr && (scale->isCrossMax() != scale->isReverseOrder());
}

// Fraction of a span, 0 for an empty one.
double fractionOf(double value, double low, double high) { return high - low > 0 ? (value - low) / (high - low) : 0.0; }

// Pixels of the text's widest character (the measurer's own maximum is in twips).
int32_t widestCharacter(xlsTextLayout* layout, const BString& text)
{
    int32_t widest = 0;
    for (uint32_t i = 0; i < text.length(); ++i) {
        const BChar c = text[i];
        widest = std::max(widest, layout->getTextExtentX(&c, 0, 1));
    }
    return widest;
}

bool readsAsNumber(const BString& text)
{
    xlsValue value;
    value.setText(text);
    return value.checkNumber(nullptr);
}

}  // namespace

// ---- ticks ----------------------------------------------------------------------------

void xlsTick::layout(xlsWndDC* dc, const xlsAxisInfo* info, xlsLineInfo* line, int32_t x, int32_t y) const
{
    bool side = false;
    const bool across = info->getTickDirection(side);
    // A 3-D box's ticks keep one length at every zoom: 96 pixels an inch at 100 %.
    const int32_t reach = info->axesInfo != nullptr && info->axesInfo->chart3D != nullptr
                              ? length * kThreeDPixelsPerInch / kTwipsPerInch
                          : across ? dc->Twips2DeviceX(length)
                                   : dc->Twips2DeviceY(length);
    // Outside is left of a vertical axis and below a horizontal one, unless on the far side.
    int32_t out = across ? -1 : 1;
    if (side)
        out = -out;
    int32_t from = 0;
    int32_t to = 0;
    switch (style) {
        case 2: to = reach; break;
        case 1: to = -reach; break;
        case 3:
            from = -reach / 2;
            to = reach - reach / 2;
            break;
        default: break;
    }
    if (across)
        line->set(x + out * from, y, x + out * to, y);
    else
        line->set(x, y + out * from, x, y + out * to);
}

int32_t xlsTick::getOffsetFromAxis(xlsWndDC* dc, const xlsAxisInfo* info) const
{
    if (!isVisible())
        return 0;
    const int32_t reach = info->vertical ? dc->Twips2DeviceX(length) : dc->Twips2DeviceY(length);
    return style == 2 ? reach : style == 3 ? reach / 2 : 0;
}

// ---- one axis -------------------------------------------------------------------------

xlsAxisInfo::xlsAxisInfo(xlsAxesInfo* owner, const xlsAxisRoom* axisRoom) : axesInfo(owner), room(axisRoom) {}

xlsAxisInfo::~xlsAxisInfo() { setLabelSlots(0); }

void xlsAxisInfo::setLabelSlots(int count)
{
    const int old = getSize();
    for (int i = count; i < old; ++i)
        delete static_cast<xlsRectangle*>(getObject(i));
    xlsChartResize(this, count);
    for (int i = old; i < getSize(); ++i)
        xlsChartPut(this, i, new xlsRectangle());
    texts.resize(static_cast<size_t>(getSize()));
}

void xlsAxisInfo::preInit(xlsAxis* owner)
{
    axis = owner;
    scale = owner != nullptr ? owner->getScale() : nullptr;
}

void xlsAxisInfo::init()
{
    if (axis == nullptr)
        return;
    scale = axis->getScale();
    vertical = axis->isVertical();
    isValueAxis = axis->isAValueAxis();
    betweenCategories = getCatScale() == nullptr || getCatScale()->doCrossBetween();
    visible = isVisible();
    rotation = axis->labelRotation;
}

xlsCategoryScale* xlsAxisInfo::getCatScale() const
{
    return scale != nullptr && scale->getType() == 0 ? static_cast<xlsCategoryScale*>(scale) : nullptr;
}

xlsValueScale* xlsAxisInfo::getValScale() const
{
    return scale != nullptr && scale->getType() == 1 ? static_cast<xlsValueScale*>(scale) : nullptr;
}

xlsRectangle* xlsAxisInfo::getLabelRect(int index) const
{
    return index >= 0 && index < getSize() ? static_cast<xlsRectangle*>(getObject(index)) : nullptr;
}

const BString& xlsAxisInfo::getLabelText(int index) const
{
    static const BString none;
    return index >= 0 && index < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(index)] : none;
}

bool xlsAxisInfo::isVisible() const
{
    if (axis == nullptr || !axis->isVisible())
        return false;
    if (axis->getType() != 0 || axesInfo == nullptr || axesInfo->plot == nullptr)
        return true;
    const xlsYAxis* y = axesInfo->plot->getYAxis(0);
    return y == nullptr || y->showXAxis != 0;
}

xlsTextLayout* xlsAxisInfo::getTextLayout(xlsWndDC* /*dc*/)
{
    return LayoutAtFont(axis != nullptr ? axis->getFontIndex() : 0);
}

xlsTextLayout* xlsAxisInfo::getTitleTextLayout() const
{
    xlsTextLayout* layout = room != nullptr ? room->textLayout : nullptr;
    const xlsChartChart* chart = axis != nullptr ? axis->getChart() : nullptr;
    if (layout == nullptr || axis->title == nullptr || chart == nullptr || chart->getDataSource() == nullptr)
        return layout;
    int height = 0;
    int descent = 0;
    int up = 0;
    layout->setFont(chart->getDataSource()->getFont(axis->title->getFontIndex()), room->zoom, &height, &descent, &up);
    return layout;
}

xlsTextLayout* xlsAxisInfo::LayoutAtFont(int fontIndex)
{
    xlsTextLayout* layout = room != nullptr ? room->textLayout : nullptr;
    if (layout == nullptr)
        return nullptr;
    const xlsFont* font = nullptr;
    xlsChartChart* chart = axis != nullptr ? axis->getChart() : nullptr;
    if (chart != nullptr && chart->getDataSource() != nullptr)
        font = chart->getDataSource()->getFont(fontIndex);
    int height = 0;
    int descent = 0;
    int up = 0;
    layout->setFont(font, room->zoom, &height, &descent, &up);
    lineHeight = layout->getLineHeight();
    ascent = layout->getAscent();
    return layout;
}

int32_t xlsAxisInfo::labelDistance() const
{
    return axis != nullptr ? static_cast<int32_t>(int64_t{axis->labelOffset} * lineHeight / 300) : 0;
}

BString xlsAxisInfo::labelText(int index)
{
    if (scale == nullptr)
        return BString();
    xlsFormatBuffer buffer;
    scale->value2Buffer(index, &buffer);
    return buffer.toString();
}

int32_t xlsAxisInfo::textWidthInset()
{
    xlsTextLayout* layout = getTextLayout(nullptr);
    if (layout == nullptr || labelCount == 0)
        return 0;
    const int32_t first = layout->getTextWidth(labelText(0));
    const int32_t last = layout->getTextWidth(labelText((labelCount - 1) * labelInterval));
    return std::max(first, last) / 2;
}

int32_t xlsAxisInfo::textHeightInset()
{
    getTextLayout(nullptr);
    return lineHeight / 2;
}

// ---- mapping --------------------------------------------------------------------------

int32_t xlsAxisInfo::getLength() const { return vertical ? axisLine.y2 - axisLine.y1 : axisLine.x2 - axisLine.x1; }

int32_t xlsAxisInfo::pointAlong(const xlsLineInfo& line, double fraction) const
{
    const bool reversed = scale != nullptr && scale->isReverseOrder();
    const double length = vertical ? line.y2 - line.y1 : line.x2 - line.x1;
    const auto p = static_cast<int32_t>(std::lround(fraction * length));
    if (vertical)
        return reversed ? line.y1 + p : line.y2 - p;
    return reversed ? line.x2 - p : line.x1 + p;
}

int32_t xlsAxisInfo::getPointOfCategory(int index) const
{
    const int n = scale != nullptr ? std::max(scale->getMajorDivisions(), 1) : 1;
    const int64_t length = getLength();
    const auto p = static_cast<int32_t>((index * length + n / 2) / n);
    const bool reversed = scale != nullptr && scale->isReverseOrder();
    if (vertical)
        return reversed ? axisLine.y1 + p : axisLine.y2 - p;
    return reversed ? axisLine.x2 - p : axisLine.x1 + p;
}

int32_t xlsAxisInfo::getMidPointOfCategory(int index) const
{
    return (getPointOfCategory(index) + getPointOfCategory(index + 1) + 1) / 2;
}

int32_t xlsAxisInfo::getLengthOfCategory(int index) const
{
    return getPointOfCategory(index + 1) - getPointOfCategory(index);
}

int32_t xlsAxisInfo::getCrossingPointOfCategory(int index) const
{
    if (isValueAxis || !betweenCategories)
        return getPointOfCategory(index);
    return getMidPointOfCategory(index);
}

int32_t xlsAxisInfo::getPointOfValue(double value) const
{
    const xlsValueScale* values = getValScale();
    const double f = values != nullptr ? values->getPercentOfValue(value) : 0.0;
    const int32_t p = pointAlong(axisLine, f);
    if (vertical)
        return std::clamp(p, std::min(axisLine.y1, axisLine.y2), std::max(axisLine.y1, axisLine.y2));
    return std::clamp(p, std::min(axisLine.x1, axisLine.x2), std::max(axisLine.x1, axisLine.x2));
}

int32_t xlsAxisInfo::getPointOfDateValue(double date) const
{
    xlsCategoryScale* categories = getCatScale();
    if (categories == nullptr)
        return pointAlong(axisLine, 0);
    const double span = categories->maxDate - categories->minDate;
    const double f = span > 0 ? (date - categories->minDate) / span : 0.0;
    const int n = std::max(categories->getMajorDivisions(), 1);
    if (betweenCategories) {
        // Between the first and last label centres, half a division inside each end.
        const double inset = 0.5 / n;
        return pointAlong(axisLine, inset + std::clamp(f, 0.0, 1.0) * (1.0 - 2 * inset));
    }
    return pointAlong(axisLine, std::clamp(f, 0.0, 1.0));
}

int32_t xlsAxisInfo::getPointOfIntersection() const
{
    if (const xlsValueScale* values = getValScale())
        return getPointOfValue(values->getIntersection());
    const xlsCategoryScale* categories = getCatScale();
    const int n = scale != nullptr ? std::max(scale->getMajorDivisions(), 1) : 1;
    int crossing = categories != nullptr ? categories->crossCategory : 1;
    if ((categories != nullptr && categories->isCrossMax()) || crossing > n + 1)
        crossing = n + 1;
    return getPointOfCategory(crossing - 1);
}

// ---- scale and sizes ------------------------------------------------------------------

void xlsAxisInfo::initScale(xlsWndDC* dc)
{
    if (scale == nullptr)
        return;
    labelInterval = std::max(scale->checkScale(this, getTextLayout(dc)), 1);
    int slots = 0;
    int gridSlots = 0;
    if (const xlsValueScale* values = getValScale()) {
        labelCount = values->getSize();
        slots = labelCount;
        gridSlots = labelCount;
        const int minors = static_cast<int>(values->minorValues.size());
        minorTicks.resize(axis->minorTick->isVisible() ? static_cast<size_t>(minors) : 0);
        minorGrid.resize(axis->minorGrid->isVisible() ? static_cast<size_t>(minors) : 0);
    } else if (xlsCategoryScale* categories = getCatScale()) {
        const int n = categories->getMajorDivisions();
        const int m = categories->isDateAxis ? std::max<int>(categories->majorUnit, 1) : labelInterval;
        labelCount = (n + m - 1) / m + (betweenCategories && n % m == 0 ? 0 : 1);
        // A radar has a spoke and a label per category, whether or not they cross between.
        const bool radar = axesInfo != nullptr && axesInfo->isRadar();
        if (radar)
            labelCount = (categories->getSize() + m - 1) / m;
        slots = labelCount;
        gridSlots = radar ? categories->getSize() : n / std::max<int>(categories->tickInterval, 1) + 1;
    }
    setLabelSlots(slots);
    labelCount = std::min(labelCount, getSize());
    majorTicks.resize(static_cast<size_t>(gridSlots));
    majorGrid.resize(static_cast<size_t>(gridSlots));
}

int32_t xlsAxisInfo::maxLabel(xlsTextLayout* layout, bool heights)
{
    if (layout == nullptr || labelCount == 0)
        return 0;
    const bool wide = rotation != 0 || isValueAxis || vertical;
    int32_t side = room != nullptr ? std::max(room->chart.m_width, room->chart.m_height) : 0;
    if (!wide)
        side = std::abs(getLength()) / std::max(labelCount, 1);
    const double a = effectiveRotation(rotation == kStacked ? 90 : rotation) * kDegree;
    int32_t largest = 0;
    for (int i = 0; i < labelCount; ++i) {
        const BString text = labelText(i * labelInterval);
        if (text.isEmpty())
            continue;
        xlsCharBuffer buffer(text);
        xlsRectangle box(0, 0, std::max(side, 1), 0);
        layout->layoutText(buffer, box,
                           xlsTextLayout::kBreakLines | xlsTextLayout::kSetHeight | xlsTextLayout::kSetWidth);
        const double w = box.m_width;
        const double h = box.m_height;
        const double turned = heights ? w * std::fabs(std::sin(a)) + h * std::fabs(std::cos(a))
                                      : w * std::fabs(std::cos(a)) + h * std::fabs(std::sin(a));
        largest = std::max(largest, static_cast<int32_t>(std::lround(turned)));
    }
    return largest;
}

int32_t xlsAxisInfo::getOffset(xlsWndDC* dc)
{
    if (!visible)
        return 0;
    xlsTextLayout* layout = getTextLayout(dc);
    int32_t offset = maxLabel(layout, !vertical);
    if (vertical && room != nullptr)
        offset += room->gap;
    int32_t tick = axis->majorTick->getOffsetFromAxis(dc, this);
    if (isValueAxis && axis->minorTick->isVisible())
        tick = std::max(tick, axis->minorTick->getOffsetFromAxis(dc, this));
    offset += tick;
    return offset + titleRoom(layout);
}

int32_t xlsAxisInfo::titleRoom(xlsTextLayout* layout)
{
    if (!visible)
        return 0;
    if (!axis->isTitleVisible())
        return displayUnitRoom(layout);
    // The title stands upright beside a vertical axis: its text height across, as below a
    // horizontal one.
    int width = 0;
    int height = 0;
    int halfW = 0;
    int halfH = 0;
    const int32_t unit = displayUnitRoom(layout) + titleGap();
    xlsAxisTitle::extentOf(getTitleTextLayout(), axis->getTitle(), vertical ? 90 : 0, width, height, halfW, halfH);
    // The labels' measure back for the callers.
    getTextLayout(nullptr);
    return height + unit;
}

int32_t xlsAxisInfo::titleGap() const
{
    return axis != nullptr ? static_cast<int32_t>(2 * (int64_t{lineHeight} * 3 / 2 * axis->labelOffset / 300)) : 0;
}

int32_t xlsAxisInfo::displayUnitRoom(xlsTextLayout* layout) const
{
    const xlsValueScale* values = isValueAxis ? getValScale() : nullptr;
    if (!visible || values == nullptr || values->displayUnitTitle == nullptr || layout == nullptr)
        return 0;
    // A stacked column beside a vertical axis's labels, a line under a horizontal one's.
    return layout->getLineHeight() * 6 / 5;
}

// ---- rotation and breaking ------------------------------------------------------------

bool xlsAxisInfo::isEnableBreaked(xlsTextLayout* layout, int32_t space)
{
    if (layout == nullptr)
        return false;
    for (int i = 0; i < labelCount; ++i) {
        const BString text = labelText(i * labelInterval);
        BString word;
        for (uint32_t c = 0; c <= text.length(); ++c) {
            const bool end =
                c == text.length() || text[c] == BChar(' ') || text[c] == BChar('\n') || text[c] == BChar('\r');
            if (!end) {
                word += text[c];
                continue;
            }
            if (!word.isEmpty() && layout->getTextWidth(word) > space)
                return false;
            word = BString();
        }
    }
    return true;
}

void xlsAxisInfo::autoLabelRotate(int32_t span, int count)
{
    rotation = 0;
    breakLabels = false;
    xlsTextLayout* layout = getTextLayout(nullptr);
    if (count < 1 || layout == nullptr)
        return;
    span = std::abs(span);
    const int32_t space = (span + count / 2) / count;
    const int32_t h = lineHeight;
    int32_t needed = h;
    if (!vertical) {
        needed = 0;
        for (int i = 0; i < labelCount; ++i)
            needed = std::max(needed, layout->getTextWidth(labelText(i * labelInterval)));
    }
    int interval = 1;
    if (!vertical && space < needed && isEnableBreaked(layout, space)) {
        breakLabels = true;
    } else {
        for (int i = 1; i <= count; ++i) {
            interval = i;
            const int64_t reach = int64_t{i} * space;
            if (reach >= needed)
                break;
            if (!vertical && reach > 2 * h) {
                rotation = 45;
                break;
            }
            if (!vertical && static_cast<double>(reach) >= 1.05 * h) {
                rotation = 90;
                break;
            }
        }
    }
    if (xlsCategoryScale* categories = getCatScale())
        categories->labelInterval = interval;
    labelInterval = interval;
}

// ---- layout ---------------------------------------------------------------------------

int32_t xlsAxisInfo::crossLength() const
{
    if (axesInfo == nullptr)
        return 0;
    return vertical ? axesInfo->m_width : axesInfo->m_height;
}

void xlsAxisInfo::layout(xlsWndDC* dc)
{
    if (axis == nullptr || scale == nullptr)
        return;
    getTextLayout(dc);
    const bool radar = axesInfo != nullptr && axesInfo->isRadar();
    if (isValueAxis)
        radar ? layoutRadarValue(dc) : layoutValue(dc);
    else
        radar ? layoutRadarCategory(dc) : layoutCategory(dc);
    layoutTitle(dc);
}

void xlsAxisInfo::layoutValue(xlsWndDC* dc)
{
    xlsValueScale* values = getValScale();
    xlsTextLayout* layout = getTextLayout(dc);
    const double span = std::max(values->scaleMax, values->dataMax) - std::min(values->scaleMin, values->dataMin);
    // A logarithmic scale's step is its first decade in data units; its majors lie logStep
    // decades apart along the exponents.
    const double unit = values->logarithmic ? std::max(values->logStep, 1) : values->step;
    const double divisions = unit > 0 ? span / unit : 0.0;
    const int32_t tickOffset = axis->majorTick->getOffsetFromAxis(dc, this);
    const int32_t d = labelDistance();
    for (int i = 0; i < labelCount; ++i) {
        const double f = divisions > 0 ? i / divisions : 0.0;
        const int32_t p = pointAlong(axisLine, f);
        placeTickAndGrid(dc, axis->majorTick, majorTicks, majorGrid, static_cast<size_t>(i), p);
        BString text = labelText(i);
        texts[static_cast<size_t>(i)] = text;
        xlsRectangle* rect = getLabelRect(i);
        const int32_t w = layout != nullptr ? layout->getTextWidth(text) : 0;
        if (rotation != 0 && rotation != kStacked) {
            const int32_t spacing = divisions > 0 ? static_cast<int32_t>(std::fabs(getLength() / divisions)) : 0;
            layoutHorizontalLabel(dc, i, vertical ? labelLine.x1 : p, vertical ? p : labelLine.y1, spacing);
            continue;
        }
        if (vertical) {
            int32_t x = otherSide ? labelLine.x1 + tickOffset + d : labelLine.x1 - tickOffset - d - w;
            rect->setBounds(std::max(x, 0), p - lineHeight / 2, w, lineHeight);
        } else {
            const int32_t y = otherSide ? labelLine.y1 - lineHeight - d - tickOffset : labelLine.y1 + d + tickOffset;
            rect->setBounds(p - w / 2, y, w, lineHeight);
        }
    }
    for (size_t i = 0; i < values->minorValues.size(); ++i)
        placeTickAndGrid(dc, axis->minorTick, minorTicks, minorGrid, i, getPointOfValue(values->minorValues[i]));
}

void xlsAxisInfo::placeTickAndGrid(xlsWndDC* dc, const xlsTick* tick, std::vector<xlsLineInfo>& ticks,
                                   std::vector<xlsLineInfo>& grid, size_t index, int32_t p)
{
    if (index < ticks.size()) {
        if (vertical)
            tick->layout(dc, this, &ticks[index], axisLine.x1, p);
        else
            tick->layout(dc, this, &ticks[index], p, axisLine.y1);
    }
    if (index < grid.size() && axesInfo != nullptr) {
        if (vertical)
            grid[index].set(axesInfo->m_x, p, axesInfo->m_x + crossLength(), p);
        else
            grid[index].set(p, axesInfo->m_y, p, axesInfo->m_y + crossLength());
    }
}

void xlsAxisInfo::layoutCategory(xlsWndDC* dc)
{
    xlsCategoryScale* categories = getCatScale();
    xlsTextLayout* layout = getTextLayout(dc);
    const int n = std::max(categories->getMajorDivisions(), 1);
    const int tickStep =
        categories->isDateAxis ? std::max<int>(categories->majorUnit, 1) : std::max<int>(categories->tickInterval, 1);
    for (int k = 0; k * tickStep <= n && k < static_cast<int>(majorTicks.size()); ++k) {
        const int32_t p = pointAlong(axisLine, static_cast<double>(k * tickStep) / n);
        placeTickAndGrid(dc, axis->majorTick, majorTicks, majorGrid, static_cast<size_t>(k), p);
    }
    const int step = categories->isDateAxis ? std::max<int>(categories->majorUnit, 1) : labelInterval;
    const double offset = betweenCategories ? 0.5 / step : 0.0;
    const int32_t d = labelDistance();
    const int32_t spacing = static_cast<int32_t>(std::abs(int64_t{getLength()} * step / n));
    for (int i = 0; i < labelCount; ++i) {
        xlsRectangle* rect = getLabelRect(i);
        BString text = labelText(i * labelInterval);
        texts[static_cast<size_t>(i)] = text;
        rect->setBounds(0, 0, 0, 0);
        if (text.isEmpty() || layout == nullptr)
            continue;
        const double f = (i + offset) * step / n;
        const int32_t p = pointAlong(labelLine, f);
        if (vertical) {
            const int32_t w = layout->getTextWidth(text);
            int32_t x = labelLine.x1 - w - d - ascent / 2;
            if (otherSide)
                x = labelLine.x1 + d + ascent / 2;
            if (x < 0)
                x = widestCharacter(layout, text);
            rect->setBounds(x, p - lineHeight / 2, w, lineHeight);
        } else if (rotation != 0 && rotation != kStacked) {
            layoutHorizontalLabel(dc, i, p, labelLine.y1, spacing);
        } else {
            const bool number = readsAsNumber(text);
            const int32_t fit = number ? std::max(layout->getTextWidth(text), 1) : std::max(spacing, 1);
            xlsCharBuffer buffer(text);
            xlsRectangle box(0, 0, fit, 0);
            layout->layoutText(
                buffer, box,
                (breakLabels ? xlsTextLayout::kBreakLines : 0) | xlsTextLayout::kSetHeight | xlsTextLayout::kSetWidth);
            const int32_t w = std::min(box.m_width, fit);
            const int32_t y = otherSide ? labelLine.y1 - box.m_height - d * 3 / 2 : labelLine.y1 + d * 3 / 2;
            rect->setBounds(p - w / 2, y, w, box.m_height);
        }
    }
}

void xlsAxisInfo::layoutHorizontalLabel(xlsWndDC* /*dc*/, int index, int32_t px, int32_t py, int32_t spacing)
{
    xlsTextLayout* layout = getTextLayout(nullptr);
    xlsRectangle* rect = getLabelRect(index);
    if (layout == nullptr || rect == nullptr)
        return;
    const int32_t lh = lineHeight;
    const int32_t d = labelDistance();
    const int32_t a = effectiveRotation(rotation);
    int32_t below = 0;
    if (room != nullptr)
        below = room->chart.bottom() - std::max(labelLine.y1, labelLine.y2) - room->marginY;
    const double sine = std::sin(a * kDegree);
    const int32_t boxWidth = sine != 0 ? static_cast<int32_t>(std::fabs(below / sine + 1)) : std::max(below, 1);
    BString text = texts[static_cast<size_t>(index)];
    auto breakInto = [&](const BString& t) {
        xlsCharBuffer buffer(t);
        xlsRectangle box(0, 0, std::max(boxWidth, 1), 0);
        layout->layoutText(buffer, box,
                           xlsTextLayout::kBreakLines | xlsTextLayout::kSetHeight | xlsTextLayout::kSetWidth);
        return box.m_width;
    };
    int32_t bw = breakInto(text);
    const int breaks = layout->getLastLine();
    const xlsCategoryScale* categories = getCatScale();
    int k = breaks;
    if (readsAsNumber(text) && (isValueAxis || categories == nullptr || !categories->isDateAxis))
        k = 0;
    // Cut where line `line` starts: the characters before it less three, "..." after them.
    auto cutAt = [&](int line) {
        const int32_t count = layout->getLayoutStart(line);
        const int32_t keep = count < 5 ? 1 : count - 3;
        BString cut = text.left(static_cast<uint32_t>(std::max(keep, 1)));
        cut += BString("...");
        text = cut;
        bw = breakInto(text);
    };
    int32_t x = 0;
    int32_t y = 0;
    int32_t bh = lh;
    if (a == 90 || a == -90) {
        const int32_t m = lh > 0 ? spacing / lh : 0;
        k = m < 2 ? 0 : std::min(k, m - 1);
        if (k < breaks)
            cutAt(k);
        bh = lh * (k + 1);
        if (a == 90) {
            x = px - bw / 2;
            y = py + d - lh * k / 2 + bw / 2;
        } else {
            x = px - bh / 2 - bw / 2;
            y = py + d - bh + bw / 2;
        }
    } else {
        if (breaks > 0)
            cutAt(1);
        const double c = std::cos(-a * kDegree);
        const double s = std::sin(-a * kDegree);
        double hx = 0;
        double hy = 0;
        for (const double cy : {bh / 2.0, -bh / 2.0}) {
            const double cx = bw / 2.0;
            hx = std::max(hx, std::fabs(cx * c - cy * s));
            hy = std::max(hy, std::fabs(cx * s + cy * c));
        }
        const auto ix = static_cast<int32_t>(hx);
        const auto iy = static_cast<int32_t>(hy);
        if (a > 0) {
            x = px - ix - bw / 2;
            y = py + d + iy;
        } else {
            x = px + ix - bh - bw / 2;
            y = py + d + iy - bh;
        }
    }
    texts[static_cast<size_t>(index)] = text;
    rect->setBounds(x, y, bw, bh);
}

void xlsAxisInfo::layoutRadarValue(xlsWndDC* dc)
{
    xlsTextLayout* layout = getTextLayout(dc);
    const int32_t length = axisLine.y2 - axisLine.y1;
    const int steps = std::max(labelCount - 1, 1);
    for (int i = 0; i < labelCount; ++i) {
        BString text = labelText(i);
        texts[static_cast<size_t>(i)] = text;
        const int32_t w = layout != nullptr ? layout->getTextWidth(text) : 0;
        const int32_t p = axisLine.y2 - static_cast<int32_t>(int64_t{length} * i / steps);
        getLabelRect(i)->setBounds(axisLine.x1 - 10 - w, p - lineHeight / 2, w, lineHeight);
        if (i < static_cast<int>(majorTicks.size()))
            axis->majorTick->layout(dc, this, &majorTicks[static_cast<size_t>(i)], axisLine.x1, p);
    }
}

void xlsAxisInfo::layoutRadarCategory(xlsWndDC* dc)
{
    xlsTextLayout* layout = getTextLayout(dc);
    const int32_t cx = (axisLine.x1 + axisLine.x2) / 2;
    const int32_t cy = axisLine.y1;
    const int32_t r = (axisLine.x2 - axisLine.x1) / 2;
    const int n = std::max(scale->getSize(), 1);
    auto spokeEnd = [&](int category, int32_t& px, int32_t& py) {
        const double degrees = -90.0 + category * 360.0 / n;
        px = cx + static_cast<int32_t>(std::lround(r * std::cos(degrees * kDegree)));
        py = cy + static_cast<int32_t>(std::lround(r * std::sin(degrees * kDegree)));
        return degrees;
    };
    for (size_t i = 0; i < majorGrid.size(); ++i) {
        int32_t px = 0;
        int32_t py = 0;
        spokeEnd(static_cast<int>(i), px, py);
        majorGrid[i].set(cx, cy, px, py);
    }
    for (int i = 0; i < labelCount; ++i) {
        int32_t px = 0;
        int32_t py = 0;
        const double degrees = spokeEnd(i * labelInterval, px, py);
        BString text = labelText(i * labelInterval);
        texts[static_cast<size_t>(i)] = text;
        const int32_t w = layout != nullptr ? layout->getTextWidth(text) : 0;
        // Within 81 degrees of the right: to its right; beyond 99: to its left; else centred.
        const double fromRight = std::fabs(std::remainder(degrees, 360.0));
        int32_t x = px - w / 2;
        int32_t y = py < cy ? py - lineHeight : py;
        if (fromRight < 81) {
            x = px + lineHeight / 4;
            y = py - lineHeight / 2;
        } else if (fromRight > 99) {
            x = px - lineHeight / 4 - w;
            y = py - lineHeight / 2;
        }
        getLabelRect(i)->setBounds(x, y, w, lineHeight);
    }
}

void xlsAxisInfo::layoutTitle(xlsWndDC* dc)
{
    titleRect.setBounds(0, 0, 0, 0);
    if (!axis->isTitleVisible())
        return;
    xlsTextLayout* layout = getTextLayout(dc);
    if (layout == nullptr)
        return;
    const int32_t length = vertical ? std::abs(axisLine.y2 - axisLine.y1) : std::abs(axisLine.x2 - axisLine.x1);
    // A title longer than its axis keeps the axis's length; drawing cuts it with "...". It is
    // measured at its own font, the labels' reach at theirs.
    xlsTextLayout* titleLayout = getTitleTextLayout();
    const int32_t w = std::min(titleLayout->getTextWidth(axis->getTitle()), std::max(length, int32_t{1}));
    const int32_t titleHeight = titleLayout->getLineHeight();
    getTextLayout(dc);
    int32_t reach = 0;
    for (int i = 0; i < labelCount; ++i) {
        const xlsRectangle* r = getLabelRect(i);
        reach = std::max(reach, vertical ? (otherSide ? r->right() - labelLine.x1 : labelLine.x1 - r->m_x)
                                         : (otherSide ? labelLine.y1 - r->m_y : r->bottom() - labelLine.y1));
    }
    // Past the display unit's label, which stands next to the labels, and two label offsets
    // of a line and a half from them.
    reach += displayUnitRoom(layout) + titleGap();
    const int32_t mid = vertical ? (axisLine.y1 + axisLine.y2) / 2 : (axisLine.x1 + axisLine.x2) / 2;
    if (vertical) {
        // Turned upright: its width runs down the axis.
        int32_t x = otherSide ? labelLine.x1 + reach : labelLine.x1 - reach - titleHeight;
        // Never out of the chart's left edge, where nothing of it would show.
        if (!otherSide && room != nullptr)
            x = std::max(x, room->chart.m_x);
        titleRect.setBounds(x, mid - w / 2, titleHeight, w);
    } else {
        int32_t y = otherSide ? labelLine.y1 - reach - titleHeight : labelLine.y1 + reach;
        // Never past the chart's bottom edge.
        if (!otherSide && room != nullptr)
            y = std::min(y, room->chart.bottom() - titleHeight);
        titleRect.setBounds(mid - w / 2, y, w, titleHeight);
    }
}

namespace {

void drawSegments(xlsWndDC* dc, const std::vector<xlsLineInfo>& segments)
{
    for (const xlsLineInfo& s : segments) {
        dc->move(s.x1, s.y1);
        dc->line(s.x2, s.y2);
    }
}

void selectPen(xlsWndDC* dc, const xlsLine* line)
{
    dc->getPen() = *line->getPen();
    dc->updatePenBrush();
}

}  // namespace

void xlsAxisInfo::drawGrid(xlsWndDC* dc)
{
    if (dc == nullptr || axis == nullptr)
        return;
    if (axis->majorGrid->isVisible()) {
        selectPen(dc, axis->majorGrid);
        drawSegments(dc, majorGrid);
    }
    if (axis->minorGrid->isVisible()) {
        selectPen(dc, axis->minorGrid);
        drawSegments(dc, minorGrid);
    }
}

void xlsAxisInfo::drawAxisLine(xlsWndDC* dc)
{
    // A radar's category axis is its spokes, drawn with the rings.
    const bool spokes = axesInfo != nullptr && axesInfo->isRadar() && !isValueAxis;
    if (dc == nullptr || !visible || spokes || !axis->isVisible())
        return;
    selectPen(dc, axis);
    dc->move(axisLine.x1, axisLine.y1);
    dc->line(axisLine.x2, axisLine.y2);
    drawSegments(dc, majorTicks);
    drawSegments(dc, minorTicks);
}

void xlsAxisInfo::draw(xlsWndDC* dc)
{
    if (dc == nullptr || !visible)
        return;
    drawAxisLabels(dc);
}

void xlsAxisInfo::drawAxisLabels(xlsWndDC* /*dc*/)
{
    // The label texts go through the painter's text drawing, which the painter's call makes.
}

void xlsAxisInfo::add2PlotPaintRect(xlsRectangle* rect)
{
    for (int i = 0; i < labelCount; ++i) {
        const xlsRectangle* label = getLabelRect(i);
        if (label != nullptr && !label->isEmpty())
            rect->add(*label);
    }
    if (!titleRect.isEmpty())
        rect->add(titleRect);
}

// ---- the axes of one group ------------------------------------------------------------

xlsAxesInfo::xlsAxesInfo(xlsPlot* owner, const xlsAxisRoom* axisRoom) : plot(owner), room(axisRoom) {}

xlsAxesInfo::~xlsAxesInfo() = default;

bool xlsAxesInfo::isVertical() const { return plot == nullptr || plot->isVertical(); }

bool xlsAxesInfo::isRadar() const
{
    return plot != nullptr && plot->getChart() != nullptr && plot->getChart()->getChartType() == xlsChartType::kRadar;
}

void xlsAxesInfo::init(xlsAxis* yAxis)
{
    if (xInfo == nullptr)
        xInfo = std::make_unique<xlsAxisInfo>(this, room);
    if (yInfo == nullptr)
        yInfo = std::make_unique<xlsAxisInfo>(this, room);
    xInfo->preInit(plot->getXAxis());
    yInfo->preInit(yAxis);
    xInfo->init();
    yInfo->init();
    xInfo->otherSide = crossSwitch(yAxis);
    yInfo->otherSide = crossSwitch(plot->getXAxis());
    useY2(plot->getYAxisCount() > 1 && yAxis == plot->getYAxis(0));
    if (y2Info != nullptr) {
        y2Info->preInit(plot->getYAxis(1));
        y2Info->init();
        y2Info->otherSide = !crossSwitch(yAxis);
    }
}

void xlsAxesInfo::useY2(bool on)
{
    if (!on)
        y2Info.reset();
    else if (y2Info == nullptr)
        y2Info = std::make_unique<xlsAxisInfo>(this, room);
}

void xlsAxesInfo::getAxisOffset(xlsWndDC* dc, const xlsRectangle& plotRect, int32_t offsets[4])
{
    int32_t& left = offsets[0];
    int32_t& top = offsets[1];
    int32_t& right = offsets[2];
    int32_t& bottom = offsets[3];
    left = top = right = bottom = 0;
    setBounds(plotRect);
    const bool upright = isVertical();
    xlsAxisInfo* x = xInfo.get();
    xlsAxisInfo* y = yInfo.get();
    if (upright && x->axis->autoRotation)
        x->rotation = 0;
    for (xlsAxisInfo* info : {x, y, y2Info.get()}) {
        if (info == nullptr)
            continue;
        // A logarithmic scale keeps its decades: scaled linearly, nothing would put them back
        // (the label count check leaves logarithmic scales alone).
        if (xlsValueScale* values = info->getValScale();
            values != nullptr && values->autoScale && !values->logarithmic && info == y) {
            values->autoScaleLinear(2, false);
            values->setValues();
        }
        info->initScale(dc);
    }
    // The axis titles stand outside this room: a stored plot frame already leaves theirs, and an
    // automatic one gives way to them in the painter; counted here too, they took it twice.
    auto labelWidth = [dc](xlsAxisInfo* info) {
        if (info == nullptr || !info->visible)
            return 0;
        xlsTextLayout* layout = info->getTextLayout(dc);
        return info->maxLabel(layout, false) + info->labelDistance() + info->displayUnitRoom(layout);
    };
    auto labelHeight = [dc](xlsAxisInfo* info) {
        if (info == nullptr || !info->visible)
            return 0;
        xlsTextLayout* layout = info->getTextLayout(dc);
        return info->maxLabel(layout, true) + info->labelDistance() + info->displayUnitRoom(layout);
    };
    const int32_t marginX = room != nullptr ? room->marginX : 0;
    const int32_t halfMarginY = room != nullptr ? room->halfMarginY : 0;
    if (upright) {
        const int32_t w = labelWidth(y);
        const int32_t w2 = labelWidth(y2Info.get());
        if (x->axis->autoRotation && !x->isValueAxis && x->visible) {
            int32_t available = plotRect.right() - w - std::max(plotRect.m_x, marginX) - w2;
            xlsTextLayout* layout = x->getTextLayout(dc);
            const int32_t widest = x->maxLabel(layout, false);
            if (!x->betweenCategories && !x->isEnableBreaked(layout, available / std::max(x->labelCount, 1)) &&
                widest > w && widest > w2)
                available -= 2 * widest;
            x->autoLabelRotate(available, std::max(x->getCatScale()->getMajorDivisions(), 1));
            x->initScale(dc);
        }
        const int32_t h = labelHeight(x);
        y->getTextLayout(dc);
        const int32_t opposite = std::max(y->lineHeight / 2, halfMarginY / 2);
        (x->otherSide ? top : bottom) = h;
        (x->otherSide ? bottom : top) = opposite;
        left = y->otherSide ? w2 : w;
        right = y->otherSide ? w : w2;
        if (x->rotation != 90 && !x->betweenCategories) {
            const int32_t mx = x->maxLabel(x->getTextLayout(dc), false);
            if (w > 0 && left < mx)
                left = mx;
            else if (w2 > 0 && right < mx)
                right = mx;
        }
        top = std::min(top, plotRect.m_height / 3);
        bottom = std::min(bottom, plotRect.m_height / 3);
    } else {
        const int32_t w = labelWidth(x);
        const int32_t w2 = 0;
        const int32_t h = labelHeight(y);
        x->getTextLayout(dc);
        const int32_t opposite = std::max(x->lineHeight / 2, halfMarginY / 2);
        (y->otherSide ? top : bottom) = h;
        (y->otherSide ? bottom : top) = std::max(opposite, labelHeight(y2Info.get()));
        left = x->otherSide ? w2 : w;
        right = x->otherSide ? w : w2;
        // The least room kept on a labelled side: a wide character of "9..." and half an ascent.
        xlsTextLayout* layout = x->getTextLayout(dc);
        int32_t least = x->labelDistance() + x->ascent / 2;
        if (layout != nullptr)
            least += widestCharacter(layout, BString("9..."));
        for (int32_t* side : {&left, &right}) {
            if (*side != 0)
                *side = std::max(std::min(*side, plotRect.m_width / 3), least);
        }
    }
    if (plot != nullptr && plot->getChart() != nullptr && plot->getChart()->getChartType() == xlsChartType::kBubble) {
        const xlsValueScale* values = y->getValScale();
        if (values != nullptr && values->dataMax > 6 * values->dataMin) {
            y->getTextLayout(dc);
            top = bottom = std::max(y->lineHeight / 2, halfMarginY / 2);
        }
    }
}

void xlsAxesInfo::placeAxisLines()
{
    const bool upright = isVertical();
    xlsAxisInfo* category = xInfo.get();
    xlsAxisInfo* value = yInfo.get();
    // The category direction runs across upright plots, down the others.
    if (upright) {
        const int32_t xy = category->otherSide ? m_y : bottom();
        category->axisLine.set(m_x, xy, right(), xy);
        const int32_t yx = value->otherSide ? right() : m_x;
        value->axisLine.set(yx, m_y, yx, bottom());
        if (y2Info != nullptr)
            y2Info->axisLine.set(right(), m_y, right(), bottom());
    } else {
        const int32_t xx = category->otherSide ? right() : m_x;
        category->axisLine.set(xx, m_y, xx, bottom());
        const int32_t yy = value->otherSide ? m_y : bottom();
        value->axisLine.set(m_x, yy, right(), yy);
        if (y2Info != nullptr)
            y2Info->axisLine.set(m_x, m_y, right(), m_y);
    }
    for (xlsAxisInfo* info : {category, value, y2Info.get()}) {
        if (info == nullptr)
            continue;
        info->labelLine = info->axisLine;
        const int position = info->axis != nullptr ? info->axis->labelPosition : 3;
        if (position != 1 && position != 2)
            continue;
        // Low is the left or bottom edge; high the right or top.
        const bool high = position == 2;
        if (info->vertical) {
            const int32_t x = high ? right() : m_x;
            info->labelLine.set(x, m_y, x, bottom());
        } else {
            const int32_t y = high ? m_y : bottom();
            info->labelLine.set(m_x, y, right(), y);
        }
    }
}

void xlsAxesInfo::crossAxes()
{
    xlsAxisInfo* category = xInfo.get();
    xlsAxisInfo* value = yInfo.get();
    // The category axis moves to where the value axis crosses it.
    if (xlsValueScale* values = value->getValScale()) {
        if (values->autoCross && values->scaleMin >= 0)
            values->crossValue = values->scaleMin;
        const double crossing = values->isCrossMax() ? values->scaleMax : values->crossValue;
        const double t = fractionOf(crossing, values->scaleMin, values->scaleMax);
        const int32_t p = value->pointAlong(value->axisLine, t);
        if (category->vertical)
            category->axisLine.set(p, category->axisLine.y1, p, category->axisLine.y2);
        else
            category->axisLine.set(category->axisLine.x1, p, category->axisLine.x2, p);
    }
    // And the value axis to where the category (or X value) axis crosses it.
    double g = 0;
    if (xlsValueScale* xValues = category->getValScale()) {
        const bool bubble = plot->getChart()->getChartType() == xlsChartType::kBubble;
        double crossing = xValues->isCrossMax() ? xValues->scaleMax : xValues->crossValue;
        if ((xValues->autoCross || bubble) && xValues->scaleMin >= 0)
            crossing = xValues->isCrossMax() ? xValues->scaleMax : xValues->scaleMin;
        g = fractionOf(crossing, xValues->scaleMin, xValues->scaleMax);
    } else if (xlsCategoryScale* categories = category->getCatScale()) {
        const int count = std::max(categories->getMajorDivisions(), 1);
        if (categories->isCrossMax())
            categories->crossCategory = std::max(count + 1, 1);
        g = static_cast<double>(categories->crossCategory - 1) / count;
    }
    const int32_t p = category->pointAlong(category->axisLine, std::clamp(g, 0.0, 1.0));
    if (value->vertical)
        value->axisLine.set(p, value->axisLine.y1, p, value->axisLine.y2);
    else
        value->axisLine.set(value->axisLine.x1, p, value->axisLine.x2, p);
}

void xlsAxesInfo::layoutAxes(xlsWndDC* dc)
{
    if (isRadar()) {
        layoutRadarAxes(dc);
        return;
    }
    if (!get3DAxis(dc)) {
        bottomLeft[0] = topLeft[0] = m_x;
        bottomRight[0] = topRight[0] = right();
        topLeft[1] = topRight[1] = m_y;
        bottomLeft[1] = bottomRight[1] = bottom();
    }
    placeAxisLines();
    for (xlsAxisInfo* info : {xInfo.get(), yInfo.get(), y2Info.get()}) {
        if (info != nullptr)
            info->initScale(dc);
    }
    crossAxes();
    for (xlsAxisInfo* info : {xInfo.get(), yInfo.get(), y2Info.get()}) {
        if (info == nullptr || info->axis == nullptr)
            continue;
        const int position = info->axis->labelPosition;
        if (position == 0 || position == 3)
            info->labelLine = info->axisLine;
    }
    if (chart3D != nullptr && yInfo->getValScale() != nullptr)
        chart3D->setValueRange(yInfo->getValScale()->scaleMin, yInfo->getValScale()->scaleMax);
}

void xlsAxesInfo::layout(xlsWndDC* dc)
{
    for (xlsAxisInfo* info : {xInfo.get(), yInfo.get(), y2Info.get()}) {
        if (info != nullptr)
            info->layout(dc);
    }
    alignTo3DBox();
    layoutStockOptions(dc);
}

void xlsAxesInfo::lineUpYs(int32_t start, int32_t end, int interval)
{
    xlsAxisInfo* category = xInfo.get();
    xlsAxisInfo* value = yInfo.get();
    category->labelInterval = std::max(interval, 1);
    const int32_t at = value->getPointOfIntersection();
    if (category->vertical)
        category->axisLine.set(at, start, at, end);
    else
        category->axisLine.set(start, at, end, at);
    const int32_t crossing = category->getPointOfIntersection();
    if (value->vertical)
        value->axisLine.set(crossing, value->axisLine.y1, crossing, value->axisLine.y2);
    else
        value->axisLine.set(value->axisLine.x1, crossing, value->axisLine.x2, crossing);
    if (y2Info != nullptr) {
        const int32_t side = value->otherSide ? start : end;
        if (value->vertical)
            y2Info->axisLine.set(side, value->axisLine.y1, side, value->axisLine.y2);
        else
            y2Info->axisLine.set(value->axisLine.x1, side, value->axisLine.x2, side);
    }
}

void xlsAxesInfo::layoutRadarAxes(xlsWndDC* dc)
{
    radarX = midX();
    radarY = midY();
    const xlsRectangle chartArea = room != nullptr ? room->chart : xlsRectangle(*this);
    int32_t r = std::min(m_width / 2, m_height / 2);
    if (plot->getChart()->isAutoLayout() && room != nullptr) {
        xInfo->initScale(dc);
        xlsTextLayout* layout = xInfo->getTextLayout(dc);
        const int32_t widest = xInfo->maxLabel(layout, false);
        const int32_t tallest = xInfo->maxLabel(layout, true);
        r = std::min((chartArea.m_width - (room->marginX + room->legendWidth)) / 2 - widest - room->marginX,
                     chartArea.m_height / 2 - room->marginY - tallest);
    }
    radarRadius = std::max(r, 1);
    xInfo->axisLine.set(radarX - radarRadius, radarY, radarX + radarRadius, radarY);
    yInfo->axisLine.set(radarX, radarY - radarRadius, radarX, radarY);
    xInfo->labelLine = xInfo->axisLine;
    yInfo->labelLine = yInfo->axisLine;
    xInfo->initScale(dc);
    yInfo->initScale(dc);
}

void xlsAxesInfo::DrawRadarFirst(xlsWndDC* dc)
{
    const int categories = xInfo->getCatScale() != nullptr ? xInfo->getCatScale()->getSize() : 0;
    const int rings = yInfo->labelCount - 1;
    if (categories < 1 || rings < 1 || yInfo->axis == nullptr)
        return;
    dc->getPen() = *yInfo->axis->majorGrid->getPen();
    dc->updatePenBrush();
    // The outer ring first, each next one radius / rings smaller.
    for (int ring = 0; ring < rings; ++ring) {
        const double r = radarRadius * static_cast<double>(rings - ring) / rings;
        for (int i = 0; i <= categories; ++i) {
            const double degrees = -90.0 + (i % categories) * 360.0 / categories;
            const auto px = radarX + static_cast<int32_t>(std::lround(r * std::cos(degrees * kDegree)));
            const auto py = radarY + static_cast<int32_t>(std::lround(r * std::sin(degrees * kDegree)));
            if (i == 0)
                dc->move(px, py);
            else
                dc->line(px, py);
        }
    }
    dc->getPen() = *yInfo->axis->getPen();
    dc->updatePenBrush();
    drawSegments(dc, xInfo->majorGrid);
}

void xlsAxesInfo::drawFirst(xlsWndDC* dc)
{
    if (chart3D != nullptr) {
        // The axis lines go over the solids (drawSecond).
        drawFirst3D(dc);
        return;
    }
    if (isRadar()) {
        DrawRadarFirst(dc);
    } else {
        for (xlsAxisInfo* info : {xInfo.get(), yInfo.get(), y2Info.get()}) {
            if (info != nullptr)
                info->drawGrid(dc);
        }
    }
    if (!isArea()) {
        for (xlsAxisInfo* info : {xInfo.get(), yInfo.get(), y2Info.get()}) {
            if (info != nullptr)
                info->drawAxisLine(dc);
        }
    }
}

void xlsAxesInfo::drawSecond(xlsWndDC* dc)
{
    for (xlsAxisInfo* info : {xInfo.get(), yInfo.get(), y2Info.get()}) {
        if (info == nullptr)
            continue;
        // Areas would cover their axes: drawn over the series.
        if (isArea() && chart3D == nullptr)
            info->drawAxisLine(dc);
        info->draw(dc);
    }
    if (chart3D != nullptr)
        drawSecond3D(dc);
}

bool xlsAxesInfo::isArea() const
{
    return plot != nullptr && plot->getChart() != nullptr && plot->getChart()->getChartType() == xlsChartType::kArea;
}
