// The drawing record of a run and the frame properties of a paragraph: the XML's placement,
// wrapping and extent, and the graphic handed to the DrawingML shape model.
#include "docx/docx_drawing.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "docx/docx_conv.h"
#include "docx/docx_util.h"
#include "docx/docx_vml.h"
#include "docx_kinds.h"
#include "ooxml/drawingml_graphic_frame.h"
#include "ooxml/drawingml_shape.h"
#include "ooxml/drawingml_text_body.h"
#include "ooxml/smartart_data_model.h"
#include "opc/fennik_package.h"

namespace {

struct Code {
    const char* name;
    int32_t value;
};

// The code of `value` in `table`; `field` unchanged for a value the table lacks.
template <size_t N>
void Lookup(const Code (&table)[N], const char* value, int32_t& field)
{
    for (const Code& c : table) {
        if (value != nullptr && std::strcmp(c.name, value) == 0) {
            field = c.value;
            return;
        }
    }
}

constexpr Code kHorizontalRelative[] = {{"margin", 0},      {"page", 1},         {"column", 2},
                                        {"character", 3},   {"leftMargin", 5},   {"insideMargin", 5},
                                        {"rightMargin", 6}, {"outsideMargin", 6}};
constexpr Code kVerticalRelative[] = {{"margin", 0},    {"page", 1},         {"paragraph", 2},    {"line", 4},
                                      {"topMargin", 7}, {"insideMargin", 7}, {"bottomMargin", 8}, {"outsideMargin", 8}};
constexpr Code kHorizontalAlign[] = {{"left", 1}, {"center", 5}, {"right", 3}, {"inside", 6}, {"outside", 7}};
constexpr Code kVerticalAlign[] = {{"top", 2}, {"center", 5}, {"bottom", 4}, {"inside", 6}, {"outside", 7}};
constexpr Code kWraps[] = {{"wp:wrapNone", docx_wrap::kNone},
                           {"wp:wrapSquare", docx_wrap::kSquare},
                           {"wp:wrapThrough", docx_wrap::kThrough},
                           {"wp:wrapTight", docx_wrap::kTight},
                           {"wp:wrapTopAndBottom", docx_wrap::kTopAndBottom}};

int32_t Attribute(const TQ_XML_Parser_Callback_Info* info, const char* name)
{
    return DocxDecimal(TqXmlAttribute(info, name));
}

// An EMU attribute as twips.
int32_t Twips(const TQ_XML_Parser_Callback_Info* info, const char* name)
{
    return CDocxUtil::MSEMUtoTWIP(Attribute(info, name));
}

// The value of the attribute whose name without its prefix is `name`.
const char* UnprefixedAttribute(const TQ_XML_Parser_Callback_Info* info, const char* name)
{
    for (const char** a = info->element->attributes; a != nullptr && a[0] != nullptr; a += 2) {
        const char* colon = std::strchr(a[0], ':');
        if (std::strcmp(colon != nullptr ? colon + 1 : a[0], name) == 0) {
            return a[1];
        }
    }
    return nullptr;
}

// A diagram's place and size in EMU from twips, as the diagram's layout measures them; held
// to 32 bits (the lowest twips of a far-off drawing reach past them).
int32_t DiagramEmu(int32_t twips)
{
    const double emu = std::trunc((twips - 0.5) * 635);
    return static_cast<int32_t>(std::clamp(emu, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

}  // namespace

CDocxDrawing::CDocxDrawing(CDocxConv* c) : converter(c) {}

CDocxDrawing::~CDocxDrawing() = default;

int CDocxDrawing::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 == docx_kind::kDrawing) {
        readDrawingInfo(info);
    } else if (info->word1 == docx_kind::kDrawingShape) {
        readShapeChild(info);
    }
    return 1;
}

void CDocxDrawing::readDrawingInfo(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    if (DocxIs(e, "wp:inline")) {
        anchored = 0;
    } else if (DocxIs(e, "wp:anchor")) {
        // A boolean: "true" is behind as "1" is (read as a number it was not).
        const char* behind = TqXmlAttribute(info, "behindDoc");
        behindDoc = behind != nullptr && behind[0] != '\0' && !DocxIsOffValue(behind) ? 1 : 0;
        const char* overlap = TqXmlAttribute(info, "allowOverlap");
        if (DocxIsOffValue(overlap)) {
            allowOverlap = 0;
        }
        zOrder = Attribute(info, "relativeHeight");
        anchored = 1;
    } else if (DocxIs(e, "wp:positionH") || DocxIs(e, "wp:positionV")) {
        readPosition(info, DocxIs(e, "wp:positionH"));
    } else if (DocxIs(e, "wp:posOffset") || DocxIs(e, "wp:align")) {
        info->flags |= kTqXmlWantEnd;
    } else if (DocxIs(e, "wp:extent")) {
        extentCx = Attribute(info, "cx");
        extentCy = Attribute(info, "cy");
    } else if (DocxIs(e, "wp:effectExtent")) {
        effectExtent = BRect(Twips(info, "l"), Twips(info, "t"), Twips(info, "r"), Twips(info, "b"));
    } else if (DocxIs(e, "a:graphic") || DocxIs(e, "a:graphicData")) {
        // Their children come through to this record.
    } else {
        int32_t kind = docx_wrap::kNotGiven;
        Lookup(kWraps, e, kind);
        if (kind != docx_wrap::kNotGiven) {
            wrap = kind;
            info->flags |= kTqXmlSkip;
        } else {
            readContent(info);
        }
    }
}

void CDocxDrawing::readPosition(TQ_XML_Parser_Callback_Info* info, bool horizontal)
{
    (horizontal ? inPositionH : inPositionV) = 1;
    const char* from = TqXmlAttribute(info, "relativeFrom");
    if (horizontal) {
        Lookup(kHorizontalRelative, from, horizontalRelative);
    } else {
        Lookup(kVerticalRelative, from, verticalRelative);
    }
    info->flags |= kTqXmlWantEnd;
}

// The graphic: one content object, its children read by the shape model. A second content
// object of a hostile drawing replaces the first.
void CDocxDrawing::readContent(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    FennikPackage* package = converter != nullptr ? converter->package : nullptr;
    TqCallbackBase* handler = nullptr;
    if (DocxIs(e, "pic:pic")) {
        picture = std::make_unique<BCOfficeXShapePic>(package);
        handler = picture.get();
    } else if (DocxIs(e, "lc:lockedCanvas") || DocxIs(e, "wpc:wpc") || DocxIs(e, "wpg:wgp")) {
        canvas = std::make_unique<BCOfficeXShapeGroup>(package);
        canvas->textBoxReader = this;
        handler = canvas.get();
    } else if (DocxIs(e, "wps:wsp")) {
        shape = std::make_unique<BCOfficeXShapeNormal>(package);
        shapeText = std::make_unique<CDocxDrawStyle>(converter);
        info->word1 = docx_kind::kDrawingShape;
        return;
    } else if (DocxIs(e, "c:chart")) {
        chart = std::make_unique<BCOfficeXGraphicChart>(package);
        const char* id = UnprefixedAttribute(info, "id");
        chart->relationshipId = id != nullptr ? id : "";
        chart->partName = info->partName != nullptr ? info->partName : "";
        handler = chart.get();
    } else if (DocxIs(e, "dgm:relIds")) {
        readDiagram(info);
        return;
    }
    if (handler == nullptr) {
        info->flags |= kTqXmlSkip;
        return;
    }
    info->handler = handler;
    info->word2 = 0;
}

std::unique_ptr<TqCallbackBase> CDocxDrawing::MakeTextBox(TQ_XML_Parser_Callback_Info* info)
{
    auto box = std::make_unique<CDocxDrawStyle>(converter);
    info->handler = box.get();
    info->word1 = docx_kind::kVmlTextBox;
    return box;
}

void CDocxDrawing::readDiagram(TQ_XML_Parser_Callback_Info* info)
{
    // A second diagram of a hostile drawing replaces the first whole: the first one's members
    // go before the diagram that owns what they share, and the extent is in twips already.
    canvas.reset();
    if (diagram == nullptr) {
        extentCx = CDocxUtil::MSEMUtoTWIP(extentCx);
        extentCy = CDocxUtil::MSEMUtoTWIP(extentCy);
    }
    diagram = nullptr;
    diagramFrame = std::make_unique<BCOfficeXShapeGraphicFrame>(converter != nullptr ? converter->package : nullptr);
    diagramFrame->x = DiagramEmu(xOffset);
    diagramFrame->y = DiagramEmu(yOffset);
    diagramFrame->cx = DiagramEmu(extentCx);
    diagramFrame->cy = DiagramEmu(extentCy);
    auto made = std::make_unique<BCOfficeXGraphicDiagram>(diagramFrame.get(), diagramFrame->package);
    auto text = [info](const char* name) {
        const char* v = TqXmlAttribute(info, name);
        return std::string(v != nullptr ? v : "");
    };
    made->dataId = text("r:dm");
    made->layoutId = text("r:lo");
    made->quickStyleId = text("r:qs");
    made->colorsId = text("r:cs");
    // The nodes' text is drawn in the theme's minor fonts, as its quick style refers to
    // them: the layout fits it by that face.
    if (converter != nullptr) {
        made->dataModel->textFace = converter->drawingTextFace("minorHAnsi");
    }
    // A diagram laid out becomes a group of its shapes at the drawing's extent; one refused or
    // unreadable (no shapes) shows as its placeholder.
    made->ReadData(info->partName);
    diagram = made.get();
    diagramFrame->graphicData = std::move(made);
    info->flags |= kTqXmlSkip;
}

// A word-processing shape: its shape properties and style through the shape model, its text
// box's paragraphs read as the body's, its body properties kept for the frame's insets.
void CDocxDrawing::readShapeChild(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    if (DocxIs(e, "wps:txbx")) {
        info->handler = shapeText.get();
        info->word1 = docx_kind::kVmlTextBox;
    } else if (DocxIs(e, "wps:bodyPr")) {
        shapeBody.reset(FennikOfficeXMakeTextBodyProp(shape->package, info));
        info->flags |= kTqXmlSkip;
    } else if (DocxIs(e, "wps:spPr") || DocxIs(e, "wps:style")) {
        shape->CallbackStartElement(info);
    } else {
        info->flags |= kTqXmlSkip;
    }
}

int CDocxDrawing::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    const char* text = info->element->text;
    if (DocxIs(e, "wp:posOffset")) {
        const int32_t twips = CDocxUtil::MSEMUtoTWIP(DocxDecimal(text));
        if (inPositionH != 0) {
            xOffset = twips;
        } else if (inPositionV != 0) {
            yOffset = twips;
        }
    } else if (DocxIs(e, "wp:align")) {
        if (inPositionH != 0) {
            Lookup(kHorizontalAlign, text, horizontalAlign);
        } else if (inPositionV != 0) {
            Lookup(kVerticalAlign, text, verticalAlign);
        }
    } else if (DocxIs(e, "wp:positionH")) {
        inPositionH = 0;
    } else if (DocxIs(e, "wp:positionV")) {
        inPositionV = 0;
    }
    return 1;
}

// ---- frame properties ----

void CDocxFramePr::Init()
{
    anchorLock = 0;
    lines = width = height = vSpace = hSpace = x = y = 0;
    hAnchor = 1;
    vAnchor = 0;
    dropCap[0] = 0;
    wrap = xAlign = yAlign = 0;
    hRule[0] = 0;
}

bool CDocxFramePr::operator==(const CDocxFramePr& o) const
{
    return anchorLock == o.anchorLock && lines == o.lines && width == o.width && height == o.height &&
           vSpace == o.vSpace && hSpace == o.hSpace && x == o.x && y == o.y && hAnchor == o.hAnchor &&
           vAnchor == o.vAnchor && DocxEquals(dropCap, o.dropCap) && wrap == o.wrap && xAlign == o.xAlign &&
           yAlign == o.yAlign && DocxEquals(hRule, o.hRule);
}

void CDocxFramePr::readFramePrDataInfo(const TQ_XML_Parser_Callback_Info* info)
{
    static constexpr Code kAnchors[] = {{"margin", 0}, {"page", 1}, {"text", 2}};
    static constexpr Code kXAligns[] = {{"left", 1}, {"right", 3}, {"center", 5}, {"inside", 6}, {"outside", 7}};
    static constexpr Code kYAligns[] = {{"top", 2},    {"bottom", 4},  {"center", 5},
                                        {"inside", 6}, {"outside", 7}, {"inline", 8}};
    if (const char* v = TqXmlAttribute(info, "w:anchorLock")) {
        anchorLock = DocxDecimal(v) != 0 ? 1 : 0;
    }
    struct Number {
        const char* name;
        int32_t* field;
    };
    for (const Number& n :
         {Number{"w:lines", &lines}, Number{"w:w", &width}, Number{"w:h", &height}, Number{"w:vSpace", &vSpace},
          Number{"w:hSpace", &hSpace}, Number{"w:x", &x}, Number{"w:y", &y}}) {
        if (const char* v = TqXmlAttribute(info, n.name)) {
            *n.field = DocxDecimal(v);
        }
    }
    Lookup(kAnchors, TqXmlAttribute(info, "w:hAnchor"), hAnchor);
    Lookup(kAnchors, TqXmlAttribute(info, "w:vAnchor"), vAnchor);
    Lookup(kXAligns, TqXmlAttribute(info, "w:xAlign"), xAlign);
    Lookup(kYAligns, TqXmlAttribute(info, "w:yAlign"), yAlign);
    if (const char* v = TqXmlAttribute(info, "w:wrap")) {
        wrap = std::strcmp(v, "notBeside") == 0 ? 2 : std::strcmp(v, "none") == 0 ? 0 : 1;
    }
    // Longer texts are cut at a whole character: no value either names is longer.
    if (const char* v = TqXmlAttribute(info, "w:dropCap")) {
        DocxCopyText(dropCap, v);
    }
    if (const char* v = TqXmlAttribute(info, "w:hRule")) {
        DocxCopyText(hRule, v);
    }
}
