#include "sheetchart/xls_axis.h"

#include <cstring>

#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_format.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_source.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_value_format.h"

xlsLine::xlsLine() : pen(new xlsPen()) {}

xlsLine::~xlsLine() { delete pen; }

void xlsTick::setStyle(int16_t value)
{
    if (value != style) {
        style = value;
        invalidate();
    }
}

void xlsTick::invalidate()
{
    if (axis != nullptr && axis->getScale() != nullptr) {
        axis->getScale()->invalidate();
    }
}

xlsChartChart* xlsGridLine::getChart() const { return axis != nullptr ? axis->getChart() : nullptr; }

void xlsGridLine::invalidate()
{
    if (axis != nullptr && axis->getScale() != nullptr) {
        axis->getScale()->invalidate();
    }
}

xlsChartFormat* xlsGridLine::getFormat()
{
    auto* format = new xlsChartFormat(getChart());
    format->pen2Format(pen);
    return format;
}

xlsAxis::xlsAxis(xlsPlot* owner)
    : majorTick(new xlsTick(this)),
      minorTick(new xlsTick(this)),
      majorGrid(new xlsGridLine(this)),
      minorGrid(new xlsGridLine(this)),
      plot(owner)
{
    labelFormat = new xlsDataLabel(owner != nullptr ? owner->getChart() : nullptr);
    minorTick->length = 30;
}

xlsAxis::~xlsAxis()
{
    delete title;
    delete labelFormat;
    delete minorGrid;
    delete majorGrid;
    delete minorTick;
    delete majorTick;
    delete scale;
}

xlsChartChart* xlsAxis::getChart() const { return plot != nullptr ? plot->getChart() : nullptr; }

void xlsAxis::invalidate()
{
    if (getChart() != nullptr) {
        getChart()->fireAxisChanged(xlsChartEventCode::kDrawPlot | xlsChartEventCode::kLayoutPlot);
    }
}

xlsChartFormat* xlsAxis::getFormat()
{
    auto* format = new xlsChartFormat(getChart());
    format->pen2Format(pen);
    format->font2Format(getFontIndex(), getFontColorIndex());
    format->labelValueFormatIndex = valueFormatIndex;
    format->labelFormatLinked = formatLinked;
    return format;
}

bool xlsAxis:: instanceof (const BString& name) const { return name == BString("Axis"); }

void xlsAxis::setFormat(xlsChartFormat* format)
{
    format->format2Pen(pen);
    if (format->isGroupUsed(xlsFormat::kFontGroup)) {
        fontIndex = format->format2Font(fontIndex);
        if (!format->isUndefined(xlsFormat::kFontColor)) {
            fontColorIndex = format->getFontColorIndex();
        }
    }
    if (format->hasLabelValues) {
        valueFormatIndex = format->labelValueFormatIndex;
        formatLinked = format->labelFormatLinked;
    }
    invalidate();
}

void xlsAxis::init()
{
    font2Default();
    formatLinked = true;
    valueFormatIndex = 0;
    majorGrid->pen->setStyle(xlsPen::kNoLine);
    minorGrid->pen->setStyle(xlsPen::kNoLine);
    majorTick->length = 60;
    minorTick->length = 30;
    majorTick->style = 2;
    minorTick->style = 0;
    majorTick->labelMode = 3;
    minorTick->labelMode = 3;
    titleText = BString();
    delete title;
    title = nullptr;
    delete scale;
    scale = nullptr;
    pen->set(xlsPen::kSolid, kChartLineColourIndex, 1, false);
    labelFormat->init();
    update4ChartType();
}

void xlsAxis::setScaleType(int16_t type)
{
    if (scale != nullptr && scale->getType() == type) {
        return;
    }
    delete scale;
    scale = nullptr;
    if (type == 1) {
        scale = new xlsValueScale(this);
    } else {
        scale = new xlsCategoryScale(this);
    }
    scale->init();
}

void xlsAxis::setTitle(const BString& text)
{
    if (text.isEmpty()) {
        titleText = BString();
        delete title;
        title = nullptr;
    } else if (text != titleText) {
        titleText = text;
        if (title == nullptr) {
            title = new xlsAxisTitle(getChart(), this);
            title->init();
        }
        title->text = text;
    }
    invalidate();
}

BString xlsAxis::getTitle() const { return title != nullptr ? title->getText() : BString(); }

void xlsAxis::setLabelPosition(int16_t position)
{
    labelPosition = position;
    if (scale != nullptr) {
        scale->invalidate();
    }
}

void xlsAxis::setVisible(bool on)
{
    if (on != isVisible()) {
        labelPosition = on ? 3 : 0;
        invalidate();
    }
}

bool xlsAxis::isPercent() const { return plot != nullptr && plot->percent; }

bool xlsAxis::isAValueAxis() const { return scale != nullptr && scale->getType() == 1; }

int xlsAxis::getFontIndex() const
{
    if (fontIndex == -1 && getChart() != nullptr && getChart()->getChartArea() != nullptr) {
        return getChart()->getChartArea()->getFontIndex();
    }
    return fontIndex;
}

int xlsAxis::getFontColorIndex() const
{
    if (fontColorIndex == -1 && getChart() != nullptr && getChart()->getChartArea() != nullptr) {
        return getChart()->getChartArea()->getFontColorIndex();
    }
    return fontColorIndex;
}

void xlsAxis::fixupFont()
{
    if (fontIndex != -1 && getChart() != nullptr) {
        fontIndex = getChart()->copyFontIndex(fontIndex);
    }
}

void xlsAxis::fixupValueFormat()
{
    if (getChart() != nullptr) {
        valueFormatIndex = getChart()->copyValueFormatIndex(valueFormatIndex);
    }
}

void xlsAxis::title2Buffer(xlsFormatBuffer* buffer) const
{
    buffer->clear();
    buffer->append(titleText);
}

int xlsAxis::getValueFormatIndex(const BString& code) const
{
    xlsDataSource* source = getChart() != nullptr ? getChart()->getDataSource() : nullptr;
    for (int i = 0; source != nullptr && i < source->getValueFormatCount(); ++i) {
        if (std::strcmp(getValueFormatString(i).latin1(), code.latin1()) == 0) {
            return i;
        }
    }
    return 0;
}

BString xlsAxis::getValueFormatString(int index) const
{
    xlsDataSource* source = getChart() != nullptr ? getChart()->getDataSource() : nullptr;
    const xlsValueFormat* format = source != nullptr ? source->getValueFormat(index) : nullptr;
    if (format == nullptr) {
        return BString();
    }
    xlsCharBuffer code;
    format->unparse(nullptr, 0, &code);
    return code.toString();
}

bool xlsXAxis::isVertical() const { return plot != nullptr && !plot->isVertical(); }

void xlsXAxis::update4ChartType()
{
    const bool values = getChart() != nullptr && getChart()->usesXValues();
    setScaleType(values ? 1 : 0);
}

bool xlsYAxis::isVertical() const { return plot == nullptr || plot->isVertical(); }

void xlsYAxis::update4ChartType() { setScaleType(1); }

void xlsZAxis::update4ChartType() { setScaleType(0); }
