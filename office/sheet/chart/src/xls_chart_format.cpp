#include "sheetchart/xls_chart_format.h"

#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_data_source.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_marker.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_pen.h"

xlsChartFormat::xlsChartFormat(xlsChartChart* owner) : chart(owner), font(new xlsFont()) {}

xlsChartFormat::~xlsChartFormat() { delete font; }

xlsGroup* xlsChartFormat::getGroup() const { return chart != nullptr ? chart->getGroup() : nullptr; }

xlsPalette* xlsChartFormat::getPalette() const { return chart != nullptr ? chart->getPalette() : nullptr; }

xlsDataSource* xlsChartFormat::getDataSource() const { return chart != nullptr ? chart->getDataSource() : nullptr; }

void xlsChartFormat::format2Brush(xlsBrush* brush) const
{
    if (!isGroupUsed(kPatternGroup)) {
        return;
    }
    if (!isUndefined(kPattern)) {
        brush->setPattern(getPattern());
    }
    if (!isUndefined(kPatternFG)) {
        brush->setFillColor(getPatternFGIndex());
    }
    if (!isUndefined(kPatternBG)) {
        brush->setPatternColor(getPatternBGIndex());
    }
    if (!isUndefined(kPatternAuto)) {
        brush->setAuto(isPatternAuto());
    }
}

void xlsChartFormat::format2Pen(xlsPen* pen) const
{
    if (!isGroupUsed(kLineGroup)) {
        return;
    }
    if (!isUndefined(kLineStyle)) {
        pen->setStyle(getLineStyle());
    }
    if (!isUndefined(kLineColor)) {
        pen->setColor(getLineColorIndex());
    }
    if (!isUndefined(kLineWeight)) {
        pen->setWeight(getLineWeight());
    }
    if (!isUndefined(kLineAuto)) {
        pen->setAuto(isLineAuto());
    }
}

void xlsChartFormat::format2Marker(xlsMarker* marker) const
{
    if (!hasMarkerValues) {
        return;
    }
    if (!isUndefined(kMarkerBackground)) {
        marker->backColorIndex = markerBackIndex;
    }
    if (!isUndefined(kMarkerForeground)) {
        marker->foreColorIndex = markerForeIndex;
    }
    if (!isUndefined(kMarkerSize)) {
        marker->size = markerSize;
    }
    if (!isUndefined(kMarkerStyle)) {
        marker->style = markerStyle;
    }
    if (!isUndefined(kMarkerAuto)) {
        marker->autoFormat = markerAuto;
    }
}

int xlsChartFormat::format2Font(int fontIndex)
{
    xlsDataSource* source = getDataSource();
    if (!isGroupUsed(kFontGroup) || source == nullptr) {
        return fontIndex;
    }
    if (fontIndex == -1 && chart->getChartArea() != nullptr) {
        fontIndex = chart->getChartArea()->getFontIndex();
    }
    if (const xlsFont* from = source->getFont(fontIndex)) {
        *font = *from;
    }
    if (!isUndefined(kFontName)) {
        font->setFontName(getFontName());
    }
    if (!isUndefined(kFontSize)) {
        font->m_height = getFontSize();
    }
    if (!isUndefined(kBold)) {
        font->m_bold = isFontBold();
    }
    if (!isUndefined(kItalic)) {
        font->m_italic = isFontItalic();
    }
    if (!isUndefined(kUnderline)) {
        font->m_underline = isFontUnderline();
    }
    if (!isUndefined(kStrikeout)) {
        font->m_strikeout = isFontStrikeout();
    }
    if (!isUndefined(kOutline)) {
        font->m_outline = isFontOutline();
    }
    return source->makeFontIndex(font);
}

void xlsChartFormat::brush2Format(const xlsBrush* brush)
{
    m_pattern = static_cast<int16_t>(brush->getPattern());
    m_patternFGIndex = brush->getFillColor();
    m_patternBGIndex = brush->getPatternColor();
    m_patternAuto = brush->isAuto();
}

void xlsChartFormat::pen2Format(const xlsPen* pen)
{
    m_lineStyle = static_cast<int16_t>(pen->getStyle());
    m_lineColorIndex = pen->getColor();
    m_lineWeight = pen->getWeight();
    m_lineAuto = pen->isAuto();
}

void xlsChartFormat::marker2Format(const xlsMarker* marker)
{
    hasMarkerValues = true;
    markerStyle = marker->style;
    markerSize = marker->size;
    markerForeIndex = marker->foreColorIndex;
    markerBackIndex = marker->backColorIndex;
    markerAuto = marker->autoFormat;
}

void xlsChartFormat::font2Format(int fontIndex, int colorIndex)
{
    const xlsLabel* area = chart != nullptr ? chart->getChartArea() : nullptr;
    if (fontIndex == -1 && area != nullptr) {
        fontIndex = area->getFontIndex();
    }
    if (colorIndex == -1 && area != nullptr) {
        colorIndex = area->getFontColorIndex();
    }
    xlsDataSource* source = getDataSource();
    if (const xlsFont* from = source != nullptr ? source->getFont(fontIndex) : nullptr) {
        *font = *from;
        m_fontName = from->getName();
        m_fontSize = from->m_height;
        m_bold = from->m_bold;
        m_italic = from->m_italic;
        m_underline = from->m_underline;
        m_strikeout = from->m_strikeout;
        m_outline = from->m_outline;
    }
    m_fontColorIndex = colorIndex;
}

void xlsChartFormat::indexes2Values()
{
    xlsFormat::indexes2Values();
    if (hasMarkerValues) {
        markerForeColor = index2Color(markerForeIndex);
        markerBackColor = index2Color(markerBackIndex);
    }
}

void xlsChartFormat::values2Indexes()
{
    xlsFormat::values2Indexes();
    if (hasMarkerValues) {
        if (!isUndefined(kMarkerBackground)) {
            markerBackIndex = color2Index(markerBackColor, 1);
        }
        if (!isUndefined(kMarkerForeground)) {
            markerForeIndex = color2Index(markerForeColor, 0);
        }
    }
}

void xlsChartFormat::setHorizontalAlignment(int alignment)
{
    if (alignment >= 1 && alignment <= 4) {
        hAlign = static_cast<int16_t>(alignment);
        hasAlignment = true;
        setUndefined(kHorizontalAlignment, false);
    }
}

bool xlsChartFormat::isUndefined(int attribute) const
{
    if (IsChartAttribute(attribute)) {
        return !chartDefined[static_cast<size_t>(attribute - kFirstChartAttribute)];
    }
    return xlsFormat::isUndefined(attribute);
}

void xlsChartFormat::setUndefined(int attribute, bool undefined)
{
    if (IsChartAttribute(attribute)) {
        chartDefined[static_cast<size_t>(attribute - kFirstChartAttribute)] = !undefined;
        return;
    }
    xlsFormat::setUndefined(attribute, undefined);
}

void xlsChartFormat::setAllDefined(bool defined)
{
    xlsFormat::setAllDefined(defined);
    chartDefined.fill(defined);
}

void xlsChartFormat::init()
{
    xlsFormat::init();
    chartDefined.fill(false);
    hasMarkerValues = false;
    hasLabelValues = false;
    hasAlignment = false;
    labelValueFormatIndex = 0;
    markerForeIndex = -1;
    markerBackIndex = -1;
}

int xlsChartFormat::color2Index(int32_t colour, int hint) const
{
    return colour == kChartAutoColour ? kChartAutoColour : xlsFormat::color2Index(colour, hint);
}

int32_t xlsChartFormat::index2Color(int index) const
{
    return index == kChartAutoColour ? kChartAutoColour : xlsFormat::index2Color(index);
}
