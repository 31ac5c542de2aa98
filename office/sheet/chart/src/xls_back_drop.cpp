#include "sheetchart/xls_back_drop.h"

#include "sheetchart/xls_chart_format.h"

xlsBackDrop::xlsBackDrop() : brush(new xlsBrush()), pen(new xlsPen()) { brush->setPattern(0); }

xlsBackDrop::~xlsBackDrop()
{
    delete brush;
    delete pen;
}

void xlsBackDrop::init(bool hidden)
{
    pen->setAuto(true);
    brush->setAuto(true);
    if (hidden) {
        pen->setStyle(xlsPen::kNoLine);
        brush->setPattern(0);
    }
    shadow.reset();
    frameKind = 2;
}

void xlsBackDrop::TqCopy(const xlsBackDrop* other)
{
    if (other == nullptr || other == this) {
        return;
    }
    pen->TqCopy(other->pen);
    brush->TqCopy(other->brush);
    frameKind = other->frameKind;
    if (other->shadow != nullptr) {
        *makeShadow() = *other->shadow;
    }
}

bool xlsBackDrop::equals(const xlsBackDrop* other) const
{
    return other != nullptr && pen->equals(other->pen) && brush->equals(other->brush);
}

bool xlsBackDrop::isAutoFormat() const { return pen->isAuto() && brush->isAuto(); }

bool xlsBackDrop::isNullFormat() const { return pen->getStyle() == xlsPen::kNoLine && brush->getPattern() == 0; }

void xlsBackDrop::getFormatValues(xlsChartFormat* format) const
{
    format->brush2Format(brush);
    format->pen2Format(pen);
}

void xlsBackDrop::setFormatValues(xlsChartFormat* format, xlsChartFormat* /*current*/)
{
    format->format2Brush(brush);
    format->format2Pen(pen);
}

xlsChartShadow* xlsBackDrop::makeShadow()
{
    if (shadow == nullptr) {
        shadow = std::make_unique<xlsChartShadow>();
    }
    return shadow.get();
}
