// The DrawingML the chart part's elements carry: shape properties (fill, gradient, line,
// shadow), text properties of labels and the rich text of titles.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "opc/xml_writer.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_label.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_pen.h"
#include "sheetshapes/xls_shape_chart.h"
#include "xlsx_writer_chart.h"
#include "xlsx_writer_elements.h"

using xlsx_write::Child;
using xlsx_write::TextChild;

namespace {

constexpr int kFirstGradientBrush = 62;
constexpr int kLastGradientBrush = 75;
constexpr int kStackedText = 255;
constexpr int kTwipsToEmu = 635;
constexpr int kDegree = 60000;

// The pattern presets of a pen's shaded styles 10 to 12.
const char* ShadedLine(int style)
{
    switch (style) {
        case 10: return "pct75";
        case 11: return "pct50";
        case 12: return "pct25";
        default: return nullptr;
    }
}

}  // namespace

std::string CXlsxChartWriter::colourText(int32_t rgb)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%06x", static_cast<unsigned>(rgb) & 0xFFFFFFu);
    return text;
}

std::string CXlsxChartWriter::rotationOf(int angle)
{
    if (angle == kStackedText) {
        return "0";
    }
    const int rotation = angle > 90 && angle <= 180 ? angle * kDegree - 90 * kDegree : -angle * kDegree;
    return std::to_string(rotation);
}

int CXlsxChartWriter::createColour(CTqXmlElement* parent, int32_t colour)
{
    const int32_t rgb = xlsx_write::RgbOf(colour, chart != nullptr ? chart->getPalette() : nullptr);
    return Child(*xmlWriter, parent, "a:srgbClr", {{"val", colourText(rgb)}}) != nullptr;
}

int CXlsxChartWriter::createShapeProps(CTqXmlElement* parent, xlsPen* pen, xlsBrush* brush, xlsChartShadow* shadow)
{
    CTqXmlElement* shape = Child(*xmlWriter, parent, "c:spPr");
    if (shape == nullptr) {
        return 0;
    }
    if (brush != nullptr && !brush->isAuto()) {
        createFillProps(shape, brush);
    }
    if (pen != nullptr && !pen->isAuto()) {
        createLineProps(shape, pen);
    }
    if (shadow != nullptr) {
        createEffectProps(shape, shadow);
    }
    return 1;
}

int CXlsxChartWriter::createFillProps(CTqXmlElement* shapeProperties, xlsBrush* brush)
{
    const int pattern = brush->getPattern();
    if (pattern >= kFirstGradientBrush && pattern <= kLastGradientBrush) {
        return createGradFill(shapeProperties, brush);
    }
    if (pattern == 1) {
        return createColour(Child(*xmlWriter, shapeProperties, "a:solidFill"), brush->getFillColor());
    }
    return pattern == 0 && Child(*xmlWriter, shapeProperties, "a:noFill") != nullptr;
}

int CXlsxChartWriter::createGradFill(CTqXmlElement* shapeProperties, xlsBrush* brush)
{
    CTqXmlElement* fill =
        Child(*xmlWriter, shapeProperties, "a:gradFill", {{"rotWithShape", brush->isRotateWithShape() ? 1 : 0}});
    const BArray<int32_t>* positions = brush->getGsLst();
    const BArray<int32_t>* colours = brush->getGsClrLst();
    if (positions != nullptr && colours != nullptr && positions->count() > 0) {
        CTqXmlElement* stops = Child(*xmlWriter, fill, "a:gsLst");
        for (uint32_t i = 0; i < positions->count() && i < colours->count(); ++i) {
            createColour(Child(*xmlWriter, stops, "a:gs", {{"pos", (*positions)[i] * 1000}}), (*colours)[i]);
        }
    } else {
        // Two stops of the fore and back colours, as the brush draws them without a list.
        CTqXmlElement* stops = Child(*xmlWriter, fill, "a:gsLst");
        createColour(Child(*xmlWriter, stops, "a:gs", {{"pos", 0}}), brush->getFillColor());
        createColour(Child(*xmlWriter, stops, "a:gs", {{"pos", 100000}}), brush->getPatternColor());
    }
    return Child(*xmlWriter, fill, "a:lin",
                 {{"ang", brush->getGradientAngle() * kDegree}, {"scaled", brush->isGradientScaled() ? 1 : 0}}) !=
           nullptr;
}

int CXlsxChartWriter::createLineProps(CTqXmlElement* shapeProperties, xlsPen* pen)
{
    const int style = pen->getStyle();
    CTqXmlElement* line = Child(*xmlWriter, shapeProperties, "a:ln");
    if (line == nullptr) {
        return 0;
    }
    if (style != xlsPen::kNoLine && pen->getWeight() > 0) {
        xlsx_write::Attribute(line, "w", pen->getWeight() * kTwipsToEmu);
    }
    if (style == xlsPen::kNoLine) {
        return Child(*xmlWriter, line, "a:noFill") != nullptr;
    }
    if (const char* shaded = ShadedLine(style)) {
        return createPattFill(line, shaded, pen->getColor());
    }
    // Solid and dashed lines alike keep their colour; the dash follows.
    createColour(Child(*xmlWriter, line, "a:solidFill"), pen->getColor());
    return createPrstDash(line, pen);
}

int CXlsxChartWriter::createPattFill(CTqXmlElement* line, const char* preset, int32_t colour)
{
    CTqXmlElement* fill = Child(*xmlWriter, line, "a:pattFill", {{"prst", preset}});
    createColour(Child(*xmlWriter, fill, "a:fgClr"), colour);
    return Child(*xmlWriter, Child(*xmlWriter, fill, "a:bgClr"), "a:srgbClr", {{"val", "ffffff"}}) != nullptr;
}

int CXlsxChartWriter::createPrstDash(CTqXmlElement* line, xlsPen* pen)
{
    const char* dash = xlsx_write::DashName(pen->getStyle());
    return dash != nullptr && Child(*xmlWriter, line, "a:prstDash", {{"val", dash}}) != nullptr;
}

int CXlsxChartWriter::createEffectProps(CTqXmlElement* shapeProperties, xlsChartShadow* shadow)
{
    // The model keeps the shadow's offset; the format its distance and direction.
    const double dx = shadow->offsetX;
    const double dy = shadow->offsetY;
    const auto distance = static_cast<int64_t>(std::lround(std::hypot(dx, dy) * kTwipsToEmu));
    double degrees = std::atan2(dy, dx) * 180 / M_PI;
    if (degrees < 0) {
        degrees += 360;
    }
    CTqXmlElement* outer = Child(*xmlWriter, Child(*xmlWriter, shapeProperties, "a:effectLst"), "a:outerShdw",
                                 {{"blurRad", std::to_string(int64_t{shadow->blur} * kTwipsToEmu)},
                                  {"dist", std::to_string(distance)},
                                  {"dir", std::to_string(std::lround(degrees * kDegree))},
                                  {"algn", "ctr"}});
    return createColour(outer, shadow->colorIndex);
}

void CXlsxChartWriter::createRun(CTqXmlElement* properties, xlsLabel* label, bool typefaces)
{
    const xlsFont* font = chart != nullptr ? chart->getFont(label->getFontIndex()) : nullptr;
    if (font == nullptr || properties == nullptr) {
        return;
    }
    xlsx_write::Attribute(properties, "sz", font->m_height * 5);
    xlsx_write::Attribute(properties, "b", font->m_bold ? 1 : 0);
    xlsx_write::Attribute(properties, "i", font->m_italic ? 1 : 0);
    if (typefaces) {
        xlsx_write::Attribute(properties, "u", font->m_underline ? "sng" : "none");
        xlsx_write::Attribute(properties, "baseline", font->m_script);
    }
    if (label->getFontColorIndex() > 0) {
        createColour(Child(*xmlWriter, properties, "a:solidFill"), label->getFontColorIndex());
    }
    if (typefaces) {
        for (const char* script : {"a:latin", "a:ea", "a:cs"}) {
            Child(*xmlWriter, properties, script, {{"typeface", font->getName()}});
        }
    }
}

int CXlsxChartWriter::createTextProps(CTqXmlElement* parent, xlsLabel* label)
{
    CTqXmlElement* text = Child(*xmlWriter, parent, "c:txPr");
    CTqXmlElement* body = Child(*xmlWriter, text, "a:bodyPr");
    if (body == nullptr || label == nullptr) {
        return 0;
    }
    if (!label->autoAngle) {
        xlsx_write::Attribute(body, "rot", rotationOf(label->GetAngle()));
        xlsx_write::Attribute(body, "vert", label->GetAngle() == kStackedText ? "eaVert" : "horz");
    }
    Child(*xmlWriter, text, "a:lstStyle");
    CTqXmlElement* paragraph = Child(*xmlWriter, text, "a:p");
    createRun(Child(*xmlWriter, Child(*xmlWriter, paragraph, "a:pPr"), "a:defRPr"), label, true);
    return Child(*xmlWriter, paragraph, "a:endParaRPr", {{"lang", "ko-KR"}}) != nullptr;
}

int CXlsxChartWriter::createRichText(CTqXmlElement* parent, xlsTitle* title, bool withRotation)
{
    CTqXmlElement* rich = Child(*xmlWriter, parent, "c:rich");
    CTqXmlElement* body = Child(*xmlWriter, rich, "a:bodyPr");
    if (body == nullptr || title == nullptr) {
        return 0;
    }
    if (withRotation) {
        xlsx_write::Attribute(body, "rot", rotationOf(title->GetAngle()));
        xlsx_write::Attribute(body, "vert", title->GetAngle() == kStackedText ? "eaVert" : "horz");
    }
    Child(*xmlWriter, rich, "a:lstStyle");
    CTqXmlElement* paragraph = Child(*xmlWriter, rich, "a:p");
    createRun(Child(*xmlWriter, Child(*xmlWriter, paragraph, "a:pPr"), "a:defRPr"), title, false);
    CTqXmlElement* run = Child(*xmlWriter, paragraph, "a:r");
    CTqXmlElement* properties = Child(*xmlWriter, run, "a:rPr", {{"lang", "ko-KR"}, {"altLang", "en-US"}});
    createRun(properties, title, false);
    xlsx_write::Attribute(properties, "strike", "noStrike");
    // The title element asks for its rich text only when the text is the title's own.
    return TextChild(*xmlWriter, run, "a:t", title->getText()) != nullptr;
}
