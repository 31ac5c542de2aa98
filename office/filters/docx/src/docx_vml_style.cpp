// The VML `style` attribute (position, size, anchoring, rotation, flips) and the text box
// whose paragraphs the style collects in lines of its own.
#include "docx_kinds.h"
#include "docx/docx_vml.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "docx/docx_conv.h"
#include "docx/docx_para.h"
#include "docx/docx_util.h"
#include "ooxml/vml_drawing.h"
#include "ebase/tq_units.h"
#include "wordproc/line.h"

namespace {

constexpr DocxVmlCode kHorizontal[] = {{"absolute", 0}, {"left", 1},   {"center", 5},
                                       {"right", 3},    {"inside", 6}, {"outside", 7}};
constexpr DocxVmlCode kHorizontalRelative[] = {{"margin", 0},
                                               {"page", 1},
                                               {"text", 2},
                                               {"char", 3},
                                               {"left-margin-area", 5},
                                               {"inner-margin-area", 5},
                                               {"right-margin-area", 6},
                                               {"outer-margin-area", 6}};
constexpr DocxVmlCode kVertical[] = {{"absolute", 0}, {"top", 2},    {"center", 5},
                                     {"bottom", 4},   {"inside", 6}, {"outside", 7}};
constexpr DocxVmlCode kVerticalRelative[] = {{"margin", 0},
                                             {"page", 1},
                                             {"text", 2},
                                             {"line", 4},
                                             {"top-margin-area", 7},
                                             {"inner-margin-area", 7},
                                             {"bottom-margin-area", 8},
                                             {"outer-margin-area", 8}};
constexpr DocxVmlCode kPosition[] = {{"absolute", 1}, {"relative", 2}, {"static", 0}};
constexpr DocxVmlCode kTextAnchor[] = {{"top", 0}, {"middle", 1}, {"bottom", 2}};

// Whole degrees 0 to 359 of a rotation: "fd" values are 1/65536 degree.
int32_t Rotation(const char* value)
{
    const double number = std::strtod(value, nullptr);
    double degrees = std::strstr(value, "fd") != nullptr ? number / 65536.0 : std::trunc(number);
    if (!std::isfinite(degrees)) {
        return 0;
    }
    degrees = std::fmod(std::trunc(degrees), 360.0);
    return static_cast<int32_t>(degrees < 0 ? degrees + 360 : degrees);
}

// Millimetres as whole millimetres in twips, rounded (2.54mm is 113).
int32_t InsetTwips(const char* value)
{
    const int32_t millimetres = DocxDecimal(value);
    return TqMulDiv(std::clamp(millimetres, -100000, 100000), 14400, 254);
}

}  // namespace

CDocxDrawStyle::CDocxDrawStyle(CDocxConv* conv) : converter(conv) {}

CDocxDrawStyle::~CDocxDrawStyle() { delete textLines; }

CDocxDrawTextBox& CDocxDrawStyle::textBoxRecord() { return DocxVmlMade(textBox); }

void CDocxDrawStyle::readStyleInfo(const char* text)
{
    FennikVmlEachStyle(text, [this](const char* name, const char* value) { convertStyleInfo(name, value); });
}

void CDocxDrawStyle::convertStyleInfo(const char* name, const char* value)
{
    int32_t* length = DocxIs(name, "margin-left")  ? &marginLeft
                      : DocxIs(name, "margin-top") ? &marginTop
                      : DocxIs(name, "left")       ? &left
                      : DocxIs(name, "top")        ? &top
                      : DocxIs(name, "width")      ? &width
                      : DocxIs(name, "height")     ? &height
                                                   : nullptr;
    if (length != nullptr) {
        *length = DocxVmlLength(value);
    } else if (DocxIs(name, "position")) {
        position = static_cast<uint8_t>(DocxVmlLookup(kPosition, value, false, position));
    } else if (DocxIs(name, "z-index")) {
        zIndex = DocxDecimal(value);
    } else if (DocxIs(name, "mso-position-horizontal")) {
        horizontalAlign = DocxVmlLookup(kHorizontal, value, false, horizontalAlign);
    } else if (DocxIs(name, "mso-position-horizontal-relative")) {
        horizontalRelative = DocxVmlLookup(kHorizontalRelative, value, false, horizontalRelative);
    } else if (DocxIs(name, "mso-position-vertical")) {
        verticalAlign = DocxVmlLookup(kVertical, value, false, verticalAlign);
    } else if (DocxIs(name, "mso-position-vertical-relative")) {
        verticalRelative = DocxVmlLookup(kVerticalRelative, value, false, verticalRelative);
    } else if (DocxIs(name, "v-text-anchor")) {
        textBoxRecord().anchor = DocxVmlLookup(kTextAnchor, value, false, textBoxRecord().anchor);
    } else if (DocxIs(name, "mso-wrap-distance-left")) {
        wrapDistance.left = DocxVmlLength(value);
    } else if (DocxIs(name, "mso-wrap-distance-top")) {
        wrapDistance.top = DocxVmlLength(value);
    } else if (DocxIs(name, "mso-wrap-distance-right")) {
        wrapDistance.right = DocxVmlLength(value);
    } else if (DocxIs(name, "mso-wrap-distance-bottom")) {
        wrapDistance.bottom = DocxVmlLength(value);
    } else if (DocxIs(name, "flip")) {
        flipX = std::strchr(value, 'x') != nullptr ? 1 : flipX;
        flipY = std::strchr(value, 'y') != nullptr ? 1 : flipY;
    } else if (DocxIs(name, "rotation")) {
        rotation = Rotation(value);
    } else if (DocxIs(name, "visibility")) {
        visible = DocxIs(value, "hidden") ? 0 : visible;
    } else if (DocxIs(name, "layout-flow") && textBox != nullptr) {
        textBox->vertical = DocxIs(value, "vertical") || DocxIs(value, "vertical-ideographic") ? 1 : textBox->vertical;
    } else if (DocxIs(name, "mso-fit-shape-to-text") && textBox != nullptr) {
        textBox->fitShapeToText = DocxIs(value, "t") ? 1 : textBox->fitShapeToText;
    }
}

void CDocxDrawStyle::readTextBoxInfo(const TQ_XML_Parser_Callback_Info* info)
{
    CDocxDrawTextBox& box = textBoxRecord();
    if (const char* text = TqXmlAttribute(info, "style")) {
        readStyleInfo(text);
    }
    if (const char* inset = TqXmlAttribute(info, "inset")) {
        int32_t* sides[] = {&box.inset.left, &box.inset.top, &box.inset.right, &box.inset.bottom};
        int side = 0;
        const char* at = inset;
        while (side < 4) {
            const char* comma = std::strchr(at, ',');
            const std::string entry(at, comma != nullptr ? static_cast<size_t>(comma - at) : std::strlen(at));
            if (!FennikVmlTrimmed(entry.data(), entry.data() + entry.size()).empty()) {
                *sides[side] = InsetTwips(entry.c_str());
            }
            ++side;
            if (comma == nullptr) {
                break;
            }
            at = comma + 1;
        }
    }
}

// The text box's content: each paragraph read as the body's are, into the style's lines,
// the converter's paragraph in the run that holds the drawing set aside meanwhile.
int CDocxDrawStyle::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (converter == nullptr || info->word1 != docx_kind::kVmlTextBox) {
        return 1;
    }
    const char* e = info->element->name;
    if (DocxIs(e, "w:txbxContent")) {
        info->flags |= kTqXmlWantEnd;
        return 1;
    }
    if (!DocxIs(e, "w:p")) {
        info->flags |= kTqXmlSkip;  // tables and content controls of a text box are not read
        return 1;
    }
    if (textLines == nullptr) {
        textLines = new CLineList();
    }
    if (textLines == nullptr) {
        // Without its lines the text box's text would be lost: the step fails.
        converter->memoryShort = true;
        info->flags |= kTqXmlSkip;
        return 1;
    }
    converter->beginTextBoxParagraph(textLines);
    info->handler = converter->currentPara;
    info->word1 = docx_kind::kParagraph;
    info->flags |= kTqXmlWantEnd;
    return 1;
}

int CDocxDrawStyle::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    if (converter != nullptr && DocxIs(info->element->name, "w:p")) {
        converter->endTextBoxParagraph();
    }
    return 1;
}
