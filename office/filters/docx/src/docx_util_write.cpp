// The values the DOCX writers share: border kinds and widths, alignments, shading patterns,
// line and dash kinds and colours as WordprocessingML writes them.
#include <cstdio>
#include <string>

#include "docx/docx_util.h"
#include "opc/xml_writer.h"
#include "wordproc/drawing/brush_obj.h"

namespace {

struct PatternName {
    int index;
    const char* value;
};

constexpr PatternName kShadePatterns[] = {
    {0, "solid"},           {1, "pct5"},
    {2, "pct10"},           {3, "pct20"},
    {4, "pct25"},           {5, "pct30"},
    {6, "pct40"},           {7, "pct60"},
    {8, "pct70"},           {10, "horzStripe"},
    {11, "vertStripe"},     {14, "horzCross"},
    {15, "diagCross"},      {16, "thinHorzStripe"},
    {17, "thinVertStripe"}, {18, "thinReverseDiagStripe"},
    {19, "thinDiagStripe"}, {20, "thinHorzCross"},
    {21, "thinDiagCross"},  {26, "pct60"},
    {27, "pct75"},          {28, "pct80"},
    {29, "pct90"},          {39, "reverseDiagStripe"},
    {40, "diagStripe"},
};

const char* BorderStyleName(int styleWord)
{
    switch ((styleWord >> 8) & 0xF) {
        case 2: return "double";
        case 3: return "thickThinSmallGap";
        case 4: return "thinThickSmallGap";
        case 5: return "thinThickThinSmallGap";
        default: break;
    }
    switch (styleWord & 0xF) {
        case 1: return "single";
        case 2: return "dotted";
        case 4: return "dashed";
        case 5: return "dotDash";
        case 9: return "dotDotDash";
        default: return "nil";
    }
}

}  // namespace

int CDocxUtil::convertBorderStyle(int styleWord, CTqXmlAttNode* node)
{
    if (node != nullptr) {
        node->setText(BorderStyleName(styleWord));
    }
    return 1;
}

int CDocxUtil::convertBorder(CTqXmlWriter* writer, CTqXmlElement* element, int styleWord, int size, int space,
                             int colour)
{
    if (writer == nullptr || element == nullptr) {
        return 0;
    }
    if (writer->createAttribute(element, "w:val", BorderStyleName(styleWord)) == nullptr) {
        return 0;
    }
    if (styleWord == 0) {
        return 1;
    }
    const std::string colourValue = colourText(colour);
    return writer->createAttribute(element, "w:sz", size, 10) != nullptr &&
                   writer->createAttribute(element, "w:space", space, 10) != nullptr &&
                   writer->createAttribute(element, "w:color", colourValue.c_str()) != nullptr
               ? 1
               : 0;
}

int CDocxUtil::isDefaultAttr(int styleWord, int width, int colour)
{
    return (styleWord & 0xF) == 1 && ((styleWord >> 8) & 0xF) == 1 && width == 4 && colour == 0 ? 1 : 0;
}

int CDocxUtil::setAlignValue(CTqXmlElement* element, unsigned char kind, char rightToLeft)
{
    if (element == nullptr) {
        return 1;
    }
    const char* value = "left";
    switch (kind) {
        case 0: value = rightToLeft != 0 ? "right" : "left"; break;
        case 1: value = rightToLeft != 0 ? "left" : "right"; break;
        case 2: value = "center"; break;
        case 3:
        case 4:
        case 5: value = "both"; break;
        case 6:
        case 7: value = "distribute"; break;
        default: break;
    }
    element->addAttributeNode("w:val", value);
    return 1;
}

int CDocxUtil::convertShadePattern(CTqXmlWriter* writer, CTqXmlElement* element, const CBrushObj* brush)
{
    if (writer == nullptr || element == nullptr) {
        return 1;
    }
    // The brush keeps no per-cent value of its own: a brush without a pattern is solid.
    const char* value = "solid";
    if (brush != nullptr && brush->m_nPattern >= 0) {
        value = "pct12";
        for (const PatternName& row : kShadePatterns) {
            if (row.index == brush->m_nPattern) {
                value = row.value;
            }
        }
    }
    writer->createAttribute(element, "w:val", value);
    return 1;
}

int CDocxUtil::convertLineStyle(CTqXmlWriter*, CTqXmlAttNode* node, unsigned char kind)
{
    static const char* const kNames[] = {"thinThin", "thickThin", "thinThick", "thickBetweenThin"};
    if (node != nullptr && kind >= 2 && kind <= 5) {
        node->addText(kNames[kind - 2]);
    }
    return 1;
}

int CDocxUtil::convertDashStyle(CTqXmlWriter*, CTqXmlAttNode* node, unsigned char kind)
{
    static const char* const kNames[] = {"shortDot", "dot",         "dash",           "dashDot",
                                         "longDash", "longDashDot", "longDashDotDot", "shortDashDotDot"};
    if (node != nullptr) {
        node->addText(kind >= 2 && kind <= 9 ? kNames[kind - 2] : "no");
    }
    return 1;
}

std::string CDocxUtil::colourText(int colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "%06x", static_cast<unsigned>(getBGRColorValue(colour)) & 0xFFFFFFu);
    return text;
}
