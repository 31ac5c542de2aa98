#include "sheetchart/xls_label.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_format.h"
#include "sheetchart/xls_chart_locale.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetmodel/xls_text_layout.h"
#include "sheetview/xls_window_dc.h"
#include "sheetmodel/xls_value_format.h"

namespace {
BString Utf16(const uint16_t* units, uint32_t n)
{
    BChar chars[8];
    for (uint32_t i = 0; i < n; ++i) {
        chars[i] = BChar(units[i]);
    }
    return BString(chars, n);
}
}  // namespace

xlsLabel::xlsLabel(xlsChartChart* owner) : chart(owner) {}

void xlsLabel::draw(xlsWndDC* /*dc*/, xlsChartSelection* /*selection*/, xlsCharBuffer* /*text*/,
                    xlsChartPainter* /*painter*/, xlsRectangle& /*rect*/)
{}

void xlsLabel::init(bool hidden)
{
    xlsBackDrop::init(hidden);
    location.xlsLocationInit();
    font2Default();
    hAlign = 2;
    vAlign = 2;
}

bool xlsLabel::isChartAreaLabel() const { return chart != nullptr && chart->getChartArea() == this; }

void xlsLabel::font2Default()
{
    const int value = isChartAreaLabel() ? 0 : -1;
    fontIndex = value;
    fontColorIndex = value;
}

int xlsLabel::getFontIndex() const
{
    if (fontIndex == -1 && chart != nullptr && !isChartAreaLabel() && chart->getChartArea() != nullptr) {
        return chart->getChartArea()->getFontIndex();
    }
    return fontIndex;
}

int xlsLabel::getFontColorIndex() const
{
    if (fontColorIndex == -1 && chart != nullptr && !isChartAreaLabel() && chart->getChartArea() != nullptr) {
        return chart->getChartArea()->getFontColorIndex();
    }
    return fontColorIndex;
}

void xlsLabel::fixupFont()
{
    if (chart != nullptr && fontIndex != -1) {
        fontIndex = chart->copyFontIndex(fontIndex);
    }
}

xlsRectangle* xlsLabel::getBounds() const { return new xlsRectangle(location); }

void xlsLabel::setBounds(const xlsRectangle* rect)
{
    if (rect != nullptr) {
        location.setBounds(*rect);
    }
}

xlsChartFormat* xlsLabel::getFormat() const
{
    auto* format = new xlsChartFormat(chart);
    getFormatValues(format);
    format->font2Format(getFontIndex(), getFontColorIndex());
    format->hAlign = hAlign;
    format->vAlign = vAlign;
    return format;
}

void xlsLabel::setFormat(xlsChartFormat* format)
{
    setFormatValues(format, nullptr);
    if (format->hasAlignment) {
        if (!format->isUndefined(xlsChartFormat::kHorizontalAlignment)) {
            hAlign = format->hAlign;
        }
        if (!format->isUndefined(xlsChartFormat::kVerticalAlignment)) {
            vAlign = format->vAlign;
        }
    }
}

bool xlsLabel::equals(const xlsLabel* other) const
{
    return other != nullptr && xlsBackDrop::equals(other) && fontIndex == other->fontIndex &&
           fontColorIndex == other->fontColorIndex && hAlign == other->hAlign && vAlign == other->vAlign;
}

bool xlsLabel::isDefaultFormat() const
{
    return isNullFormat() && fontIndex == -1 && fontColorIndex == -1 && hAlign == 2 && vAlign == 2;
}

void xlsLabel::TqCopy(const xlsLabel* other)
{
    if (other == nullptr || other == this) {
        return;
    }
    xlsBackDrop::TqCopy(other);
    location.TqCopy(other->location);
    fontIndex = other->fontIndex;
    fontColorIndex = other->fontColorIndex;
    hAlign = other->hAlign;
    vAlign = other->vAlign;
    angle = other->angle;
    autoAngle = other->autoAngle;
}

xlsTitle::xlsTitle(xlsChartChart* owner) : xlsLabel(owner) {}

void xlsTitle::init()
{
    xlsLabel::init(true);
    text = BString();
}

BString xlsTitle::getDefaultTitleText() const
{
    static constexpr uint16_t kKorean[] = {0xCC28, 0xD2B8, 0x0020, 0xC81C, 0xBAA9};
    return xlsChartLocale::isKorean() ? Utf16(kKorean, 5) : BString("Chart Title");
}

bool xlsTitle::isDefaultTitleText() const { return text == getDefaultTitleText(); }

xlsChartFormat* xlsTitle::getFormat() { return xlsLabel::getFormat(); }

void xlsTitle::setText(const BString& value)
{
    if (value.isEmpty()) {
        if (text.isEmpty()) {
            return;
        }
        text = BString();
    } else if (value != text) {
        text = value;
    }
    invalidate();
}

void xlsTitle::invalidate()
{
    if (chart != nullptr) {
        chart->fireTitleChanged(xlsChartEventCode::kWholeChart);
    }
}

void xlsTitle::text2Buffer(xlsFormatBuffer* buffer) const
{
    buffer->clear();
    buffer->append(text.isEmpty() ? getDefaultTitleText() : text);
}

void xlsTitle::TqCopy(const xlsTitle* other)
{
    if (other != nullptr) {
        xlsLabel::TqCopy(other);
        text = other->text;
    }
}

xlsAxisTitle::xlsAxisTitle(xlsChartChart* owner, xlsAxis* of) : xlsTitle(owner), axis(of) {}

void xlsAxisTitle::init() { xlsLabel::init(true); }

BString xlsAxisTitle::getDefaultTitleText() const
{
    static constexpr uint16_t kKorean[] = {0xCD95, 0x0020, 0xC81C, 0xBAA9};
    return xlsChartLocale::isKorean() ? Utf16(kKorean, 4) : BString("Axis Title");
}

bool xlsAxisTitle::isDefaultTitleText() const { return text == getDefaultTitleText(); }

void xlsAxisTitle::getExtent(xlsWndDC* dc, xlsChartPainter* painter, int& width, int& height, int& halfW, int& halfH)
{
    width = height = halfW = halfH = 0;
    if (painter == nullptr) {
        return;
    }
    xlsTextLayout* layout = painter->getTextLayout(dynamic_cast<xlsWindowDC*>(dc), getFontIndex());
    extentOf(layout, isVisible() ? text : getDefaultTitleText(), drawnAngle(), width, height, halfW, halfH);
}

int xlsAxisTitle::drawnAngle() const
{
    if (autoAngle && angle == 0 && axis != nullptr && axis->isVertical()) {
        return 90;
    }
    return angle > 90 && angle != 255 ? 90 - angle : angle;
}

void xlsAxisTitle::extentOf(xlsTextLayout* layout, const BString& text, int angle, int& width, int& height, int& halfW,
                            int& halfH)
{
    width = height = halfW = halfH = 0;
    if (layout == nullptr) {
        return;
    }
    width = layout->getTextWidth(text);
    height = layout->getLineHeight();
    turnedHalves(angle, width, height, halfW, halfH);
}

BString xlsAxisTitle::fitLine(xlsTextLayout* layout, const BString& text, int32_t length)
{
    if (layout == nullptr || layout->getTextWidth(text) <= length) {
        return text;
    }
    xlsCharBuffer buffer(text);
    xlsRectangle box(0, 0, std::max(length, int32_t{1}), 0);
    layout->layoutText(buffer, box, xlsTextLayout::kBreakLines | xlsTextLayout::kSetHeight);
    std::vector<BString> lines;
    for (int i = 0; i < layout->getLayoutLineCount(); ++i) {
        const int32_t from = layout->getLayoutStart(i);
        lines.push_back(text.mid(static_cast<uint32_t>(from), static_cast<uint32_t>(layout->getLayoutEnd(i) - from)));
    }
    // One line's room: the first line keeps what fits less three characters and "...".
    cutToFit(lines, layout->getLineHeight(), layout->getLineHeight());
    return lines.empty() ? text : lines.front();
}

void xlsLabel::cutToFit(std::vector<BString>& lines, int boxHeight, int lineHeight)
{
    if (lineHeight <= 0) {
        return;
    }
    int fit = std::max(boxHeight, 0) / lineHeight;
    if (fit >= 2) {
        --fit;
    }
    if (static_cast<int>(lines.size()) <= fit) {
        return;
    }
    lines.resize(static_cast<size_t>(fit));
    if (lines.empty()) {
        return;
    }
    BString& last = lines.back();
    const int length = static_cast<int>(last.length());
    last = last.left(static_cast<uint32_t>(length < 5 ? std::min(length, 1) : length - 3));
    last += BString("...");
}

namespace {

// An angle's remainder on division by 91, with its sign, as the title rules take it; the
// shape of the box does not depend on the sign.
int TurnOf(int angle) { return std::abs(angle % 91); }

}  // namespace

void xlsAxisTitle::rotatedBox(int angle, int& along, int& across)
{
    const int a = TurnOf(angle);
    // Right angles need no reshaping (and a quarter turn's cosine would divide by zero).
    if (a == 0 || a == 90) {
        return;
    }
    const double radians = a * M_PI / 180.0;
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    const int limitP = along;
    const int limitQ = across;
    int p = a >= 45 ? limitQ * (90 - a) / 90 : (limitP * (2025 - a * a) + (limitQ / 2) * a * a) / 2025;
    p = std::min(limitP, std::max(limitQ / 2, static_cast<int>(p / cosine)));
    const int q = std::min(limitP, std::max(limitQ / 2, static_cast<int>((limitQ - sine * p) / cosine)));
    p = static_cast<int>((limitQ - cosine * q) / sine);
    along = p;
    across = q;
}

void xlsAxisTitle::turnedHalves(int angle, int width, int height, int& halfW, int& halfH)
{
    const int a = angle % 91;
    if (a == 0) {
        halfW = width / 2;
        halfH = height / 2;
        return;
    }
    const double radians = -a * M_PI / 180.0;
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    const double x = width / 2.0;
    const double y = height / 2.0;
    halfW = static_cast<int>(std::max(std::fabs(x * cosine - y * sine), std::fabs(x * cosine + y * sine)));
    halfH = static_cast<int>(std::max(std::fabs(x * sine + y * cosine), std::fabs(x * sine - y * cosine)));
}

xlsLegend::xlsLegend(xlsChartChart* owner) : xlsLabel(owner) {}

xlsChartFormat* xlsLegend::getFormat() { return xlsLabel::getFormat(); }

void xlsLegend::init()
{
    xlsLabel::init(true);
    visible = false;
    widthPt = 72;
    heightPt = 72;
    position = xlsLegendPosition::kRight;
    location.setPositionMode(5, 2);
}

void xlsLegend::setVisible(bool on)
{
    if (on == visible) {
        return;
    }
    visible = on;
    if (on) {
        position = xlsLegendPosition::kRight;
        location.reset();
    }
    invalidate();
}

bool xlsLegend::isShowSeries() const
{
    if (chart == nullptr || chart->getPlot() == nullptr) {
        return true;
    }
    const xlsPlot* plot = chart->getPlot();
    if (!chart->usesAxes()) {
        return plot->getSeriesCount() == 0;
    }
    return !(plot->getSeriesCount() == 1 && plot->doVaryColors());
}

void xlsLegend::invalidate()
{
    if (chart != nullptr) {
        chart->fireLegendChanged(xlsChartEventCode::kWholeChart);
    }
}

void xlsLegend::TqCopy(const xlsLegend* other)
{
    if (other == nullptr || other == this) {
        return;
    }
    xlsLabel::TqCopy(other);
    visible = other->visible;
    position = other->position;
    widthPt = other->widthPt;
    heightPt = other->heightPt;
    spacing = other->spacing;
    autoFlag = other->autoFlag;
    for (int i = 0; i < 5; ++i) {
        flagBytes[i] = other->flagBytes[i];
    }
    vertical = other->vertical;
    fixedSize = other->fixedSize;
    fileFlags = other->fileFlags;
    hasStoredPosition = other->hasStoredPosition;
}
