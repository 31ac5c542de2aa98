// The VML shape writer: one element per shape kind with the attributes every shape shares.
#include "docx/vml_shape_writer.h"

#include <cstdio>
#include <memory>
#include <string>

#include "docx/docx_util.h"
#include "opc/xml_writer.h"

namespace {

// Stacking order: shapes in front of the text count up from here, shapes behind it from its
// negative.
constexpr int32_t kZBase = 251624960;

std::string Number(int32_t value) { return std::to_string(value); }

// The stroke's style attribute named by the shared style tables: 0 when refused.
int StyleAttribute(CTqXmlWriter* writer, CTqXmlElement* element, const char* name, uint8_t style,
                   int (*convert)(CTqXmlWriter*, CTqXmlAttNode*, unsigned char))
{
    std::unique_ptr<CTqXmlAttNode> node(CTqXmlWriter::createAttribute(name));
    if (node == nullptr || convert(writer, node.get(), style) == 0) {
        return 0;
    }
    element->addAttributeNode(node.release());
    return 1;
}

// The gradient attributes by kind: angle, focus, type, focus position, whether the focus size
// and the "o:fill" child are written.
struct GradientKind {
    int32_t kind;
    const char* angle;
    const char* focus;
    const char* type;
    const char* focusPosition;
    bool focusSize;
    bool centre;
};

constexpr GradientKind kGradientKinds[] = {
    {0, "-90", "100%", "gradient", nullptr, false, false},
    {1, "-90", nullptr, "gradient", nullptr, false, false},
    {2, nullptr, "100%", "gradient", nullptr, false, false},
    {3, nullptr, nullptr, "gradient", nullptr, false, false},
    {4, "-90", "-50%", "gradient", nullptr, false, false},
    {5, "-90", "50%", "gradient", nullptr, false, false},
    {6, nullptr, "50%", "gradient", nullptr, false, false},
    {7, nullptr, "-50%", "gradient", nullptr, false, false},
    {8, "-135", "100%", "gradient", nullptr, false, false},
    {9, "-135", nullptr, "gradient", nullptr, false, false},
    {10, "-45", "100%", "gradient", nullptr, false, false},
    {11, "-45", nullptr, "gradient", nullptr, false, false},
    {12, "-135", "-50%", "gradient", nullptr, false, false},
    {13, "-135", "50%", "gradient", nullptr, false, false},
    {14, "-45", "-50%", "gradient", nullptr, false, false},
    {15, "-45", "50%", "gradient", nullptr, false, false},
    {16, nullptr, "100%", "gradientRadial", nullptr, false, true},
    {17, nullptr, "100%", "gradientRadial", "1", true, true},
    {18, nullptr, "100%", "gradientRadial", ",1", true, true},
    {19, nullptr, "100%", "gradientRadial", "1,1", true, true},
    {24, nullptr, nullptr, "gradientRadial", ".5,.5", true, false},
    {25, nullptr, "100%", "gradientRadial", ".5,.5", true, false},
};

constexpr const char* kShadowTypeNames[] = {"single",        "double",          "perspective",
                                            "shaperelative", "drawingrelative", "emboss"};

// An alpha of 0 to 255 as a VML opacity, a fraction of full opacity in thousandths.
std::string Opacity(int32_t alpha)
{
    const int32_t clamped = alpha < 0 ? 0 : alpha > 255 ? 255 : alpha;
    const int32_t thousandths = (clamped * 1000 + 127) / 255;
    char text[16];
    std::snprintf(text, sizeof(text), "%d.%03d", thousandths / 1000, thousandths % 1000);
    return text;
}

}  // namespace

CTqXmlElement* CTqVMLShapeWriter::Element(CTqXmlElement* parent, const char* name, uint8_t empty)
{
    return xmlWriter != nullptr ? xmlWriter->createElement(parent, name, empty) : nullptr;
}

CTqXmlAttNode* CTqVMLShapeWriter::Attribute(CTqXmlElement* element, const char* name, const char* value)
{
    return element != nullptr ? element->addAttributeNode(name, value) : nullptr;
}

int CTqVMLShapeWriter::ColourAttribute(CTqXmlElement* element, const char* name, int32_t colour)
{
    CTqXmlAttNode* node = CTqXmlWriter::createAttribute(name);
    if (element == nullptr || node == nullptr) {
        delete node;
        return 0;
    }
    setColorText(node, colour);
    element->addAttributeNode(node);
    return 1;
}

CTqXmlElement* CTqVMLShapeWriter::ChildNamed(CTqXmlElement* element, const char* name)
{
    for (int n = 0; element != nullptr && n < element->childCount(); ++n) {
        if (element->getChildElement(n)->getName() == BString(name)) {
            return element->getChildElement(n);
        }
    }
    return Element(element, name, 1);
}

CTqXmlElement* CTqVMLShapeWriter::convertVMLShape(CTqXmlElement* parent, CTqVMLShape* shape, int inGroup, int)
{
    const std::unique_ptr<CTqVMLShape> owned(shape);
    if (parent == nullptr || shape == nullptr || xmlWriter == nullptr) {
        return nullptr;
    }
    switch (shape->type) {
        case CTqVMLShape::kFreeForm:
            return shape->group != 0 ? createGroupShape(parent, static_cast<CTqVMLShapeGroup*>(shape), inGroup)
                                     : createDrawFreeDraw(parent, shape, inGroup);
        case CTqVMLShape::kRectangle:
            if (shape->textElement != nullptr) {
                shape->type = CTqVMLShape::kTextBox;
                return createDrawShape(parent, shape, inGroup);
            }
            return createDrawRect(parent, shape, inGroup);
        case CTqVMLShape::kRoundRectangle: return createDrawRoundRect(parent, shape, inGroup);
        case CTqVMLShape::kOval: return createDrawOval(parent, shape, inGroup);
        case CTqVMLShape::kPicture: return createDrawPicture(parent, shape, inGroup);
        case CTqVMLShape::kPie: return createDrawPie(parent, shape, inGroup);
        default: return createDrawShape(parent, shape, inGroup);
    }
}

int CTqVMLShapeWriter::setNumID(CTqXmlElement* element, const CTqVMLShape* shape)
{
    if (Attribute(element, "id", ("_x0000_s" + Number(shape->id)).c_str()) == nullptr) {
        return 0;
    }
    return shape->group != 0 || Attribute(element, "type", ("#_x0000_t" + Number(shape->type)).c_str()) != nullptr;
}

const char* CTqVMLShapeWriter::convertOrgType(uint8_t relation)
{
    constexpr const char* kNames[] = {"page", "margin", "paragraph", "line", "column"};
    return relation < std::size(kNames) ? kNames[relation] : nullptr;
}

int CTqVMLShapeWriter::createStyleAttr(CTqXmlElement* element, const CTqVMLShape* shape, int inGroup)
{
    std::string style;
    const auto item = [&style](const std::string& text) {
        style += style.empty() ? "" : ";";
        style += text;
    };
    const int32_t width = shape->right - shape->left;
    const int32_t height = shape->bottom - shape->top;
    if (inGroup != 0) {
        item("position:absolute");
        item("left:" + Number(shape->left));
        item("top:" + Number(shape->top));
        item("width:" + Number(width));
        item("height:" + Number(height));
    } else if (shape->inlineShape != 0) {
        item("position:static");
        item("width:" + Number(width) + "pt");
        item("height:" + Number(height) + "pt");
    } else {
        item("position:absolute");
        item("left:0");
        if (shape->left != 0) {
            item("margin-left:" + Number(shape->left) + "pt");
        }
        if (shape->top != 0) {
            item("margin-top:" + Number(shape->top) + "pt");
        }
        item("width:" + Number(width) + "pt");
        item("height:" + Number(height) + "pt");
    }
    if (shape->flipX != 0 || shape->flipY != 0) {
        item(std::string("flip:") + (shape->flipX != 0 && shape->flipY != 0 ? "x y" : shape->flipX != 0 ? "x" : "y"));
    }
    if (shape->rotation != 0) {
        item("rotation:" + Number(shape->rotation));
    }
    item("z-index:" + Number(shape->behindText != 0 ? zCounter - kZBase : zCounter + kZBase));
    ++zCounter;
    if (shape->inlineShape == 0) {
        // A relation without a name is left to the reader's default.
        if (const char* horizontal = convertOrgType(shape->horizontalRelation)) {
            item(std::string("mso-position-horizontal-relative:") + horizontal);
        }
        if (const char* vertical = convertOrgType(shape->verticalRelation)) {
            item(std::string("mso-position-vertical-relative:") + vertical);
        }
    }
    return Attribute(element, "style", style.c_str()) != nullptr ? 1 : 0;
}

int CTqVMLShapeWriter::createEtcAttr(CTqXmlElement* element, const CTqVMLShape* shape)
{
    if (shape->inlineShape != 0) {
        CTqXmlElement* wrap = Element(element, "w10:wrap", 1);
        return Attribute(wrap, "type", "none") != nullptr && Element(element, "w10:anchorlock", 1) != nullptr ? 1 : 0;
    }
    if (shape->wrap == CTqVMLShape::kWrapSquare || shape->wrap == CTqVMLShape::kWrapTopAndBottom) {
        CTqXmlElement* wrap = Element(element, "w10:wrap", 1);
        return Attribute(wrap, "type", shape->wrap == CTqVMLShape::kWrapSquare ? "square" : "topAndBottom") != nullptr
                   ? 1
                   : 0;
    }
    return 1;
}

const char* CTqVMLShapeWriter::convertArrowType(int32_t kind)
{
    constexpr const char* kNames[] = {"none", "block", "open", "classic", "diamond", "oval"};
    return kind >= 1 && kind <= 5 ? kNames[kind] : kNames[0];
}

const char* CTqVMLShapeWriter::convertArrowSize(int32_t size)
{
    if (size < 1 || size > 9) {
        return nullptr;
    }
    return size <= 3 ? "narrow" : size <= 6 ? "medium" : "wide";
}

const char* CTqVMLShapeWriter::convertArrowLen(int32_t size)
{
    if (size < 1 || size > 9) {
        return nullptr;
    }
    constexpr const char* kLengths[] = {"short", "medium", "long"};
    return kLengths[(size - 1) % 3];
}

int CTqVMLShapeWriter::ArrowAttributes(CTqXmlElement* stroke, const char* end, const CTqVMLArrow* arrow)
{
    if (arrow == nullptr) {
        return 1;
    }
    const std::string name = std::string(end) + "arrow";
    if (Attribute(stroke, name.c_str(), convertArrowType(arrow->kind)) == nullptr) {
        return 0;
    }
    const char* width = convertArrowSize(arrow->size);
    const char* length = convertArrowLen(arrow->size);
    if ((width != nullptr && Attribute(stroke, (name + "width").c_str(), width) == nullptr) ||
        (length != nullptr && Attribute(stroke, (name + "length").c_str(), length) == nullptr)) {
        return 0;
    }
    return 1;
}

int CTqVMLShapeWriter::createLineAttr(CTqXmlElement* element, const CTqVMLShape* shape)
{
    const CTqVMLStroke* stroke = shape->stroke.get();
    if (stroke == nullptr || stroke->colour == -1) {
        return Attribute(element, "stroked", "f") != nullptr ? 1 : 0;
    }
    if (ColourAttribute(element, "strokecolor", stroke->colour) == 0 ||
        (stroke->weight > 1 &&
         Attribute(element, "strokeweight", (Number(stroke->weight) + "pt").c_str()) == nullptr)) {
        return 0;
    }
    if (stroke->lineStyle == 0 && stroke->dashStyle == 0 && stroke->startArrow == nullptr &&
        stroke->endArrow == nullptr) {
        return 1;
    }
    // Made aside and added only when it received an attribute.
    auto child = std::make_unique<CTqXmlElement>("v:stroke");
    child->empty = 1;
    if (stroke->lineStyle != 0) {
        if (stroke->dashStyle != 1 &&
            StyleAttribute(xmlWriter, child.get(), "dashstyle", stroke->dashStyle, CDocxUtil::convertDashStyle) == 0) {
            return 0;
        }
        if (stroke->lineStyle >= 2 &&
            StyleAttribute(xmlWriter, child.get(), "linestyle", stroke->lineStyle, CDocxUtil::convertLineStyle) == 0) {
            return 0;
        }
    }
    // A mirrored line runs from its end: its arrows change places.
    const CTqVMLArrow* start = shape->flipX != 0 ? stroke->endArrow.get() : stroke->startArrow.get();
    const CTqVMLArrow* end = shape->flipX != 0 ? stroke->startArrow.get() : stroke->endArrow.get();
    if (ArrowAttributes(child.get(), "start", start) == 0 || ArrowAttributes(child.get(), "end", end) == 0) {
        return 0;
    }
    if (child->getLastAttribute() != nullptr) {
        element->appendChild(child.release());
    }
    return 1;
}

int CTqVMLShapeWriter::convertGradientType(CTqXmlElement* fill, int32_t kind)
{
    for (const GradientKind& gradient : kGradientKinds) {
        if (gradient.kind != kind) {
            continue;
        }
        if ((gradient.focusPosition != nullptr &&
             Attribute(fill, "focusposition", gradient.focusPosition) == nullptr) ||
            (gradient.focusSize && Attribute(fill, "focussize", "") == nullptr) ||
            (gradient.angle != nullptr && Attribute(fill, "angle", gradient.angle) == nullptr) ||
            Attribute(fill, "method", "linear sigma") == nullptr ||
            (gradient.focus != nullptr && Attribute(fill, "focus", gradient.focus) == nullptr) ||
            Attribute(fill, "type", gradient.type) == nullptr) {
            return 0;
        }
        if (gradient.centre) {
            fill->empty = 0;
            CTqXmlElement* centre = Element(fill, "o:fill", 1);
            if (Attribute(centre, "v:ext", "view") == nullptr ||
                Attribute(centre, "type", "gradientCenter") == nullptr) {
                return 0;
            }
        }
        return 1;
    }
    return 1;
}

int CTqVMLShapeWriter::createFillAttr(CTqXmlElement* element, const CTqVMLShape* shape, bool wordArt)
{
    const CTqVMLFill* fill = shape->fill.get();
    if (fill == nullptr || fill->type == CTqVMLFill::kNone ||
        (fill->type == CTqVMLFill::kSolid && fill->foreground == -1)) {
        return Attribute(element, "filled", "f") != nullptr ? 1 : 0;
    }
    CTqXmlElement* child = nullptr;
    if (wordArt) {
        child = Element(element, "v:fill", 1);
        if (ColourAttribute(element, "fillcolor", fill->foreground) == 0 ||
            ColourAttribute(child, "color2", fill->background) == 0) {
            return 0;
        }
    } else {
        const bool coloured = fill->type == CTqVMLFill::kSolid || fill->type == CTqVMLFill::kPattern ||
                              fill->type == CTqVMLFill::kGradient;
        if (coloured && ColourAttribute(element, "fillcolor", fill->foreground) == 0) {
            return 0;
        }
        if (fill->type == CTqVMLFill::kPattern) {
            child = Element(element, "v:fill", 1);
            // The picture's white is painted in the second colour, white when none is named.
            if (Attribute(child, "r:id", fill->relationshipId) == nullptr ||
                Attribute(child, "type", "pattern") == nullptr ||
                ColourAttribute(child, "color2", fill->background) == 0) {
                return 0;
            }
        } else if (fill->type == CTqVMLFill::kGradient) {
            child = Element(element, "v:fill", 1);
            if (ColourAttribute(child, "color2", fill->background) == 0 ||
                convertGradientType(child, fill->gradientKind) == 0) {
                return 0;
            }
        } else if (fill->type == CTqVMLFill::kPicture) {
            child = Element(element, "v:fill", 1);
            if (Attribute(child, "r:id", fill->relationshipId) == nullptr ||
                Attribute(child, "recolor", "t") == nullptr || Attribute(child, "rotate", "t") == nullptr ||
                Attribute(child, "type", "frame") == nullptr) {
                return 0;
            }
        }
    }
    if (fill->alpha != 255) {
        // Opacity is the fraction of full opacity, alpha / 255 (once written as 255 / alpha,
        // which an alpha of 0 divided by).
        child = child != nullptr ? child : ChildNamed(element, "v:fill");
        if (Attribute(child, "opacity", Opacity(fill->alpha).c_str()) == nullptr) {
            return 0;
        }
    }
    return 1;
}

int CTqVMLShapeWriter::createShadowAttr(CTqXmlElement* element, const CTqVMLShape* shape)
{
    const CTqVMLShadow* shadow = shape->shadow.get();
    if (shadow == nullptr || shadow->kind == CTqVMLShadow::kNone) {
        return 1;
    }
    const bool named = shadow->kind >= 0 && shadow->kind < static_cast<int32_t>(std::size(kShadowTypeNames));
    CTqXmlElement* child = Element(element, "v:shadow", 1);
    // A shadow element is off unless it says it is on.
    if (Attribute(child, "on", "t") == nullptr ||
        (named && Attribute(child, "type", kShadowTypeNames[shadow->kind]) == nullptr) ||
        ColourAttribute(child, "color", shadow->fill.foreground) == 0) {
        return 0;
    }
    // A shadow without an offset is cast 2 pt right and down.
    constexpr int32_t kDefaultOffset = 2;
    if (shadow->offsetX == kDefaultOffset && shadow->offsetY == kDefaultOffset) {
        return 1;
    }
    const std::string offset = std::to_string(shadow->offsetX) + "pt," + std::to_string(shadow->offsetY) + "pt";
    return Attribute(child, "offset", offset.c_str()) != nullptr ? 1 : 0;
}

int CTqVMLShapeWriter::createTextBox(CTqXmlElement* element, CTqVMLShape* shape)
{
    if (shape->textElement != nullptr) {
        element->appendChild(shape->textElement.release());
    }
    return 1;
}

int CTqVMLShapeWriter::setDrawingAttribute(CTqXmlElement* element, CTqVMLShape* shape, int inGroup)
{
    if (element == nullptr || setNumID(element, shape) == 0 || createStyleAttr(element, shape, inGroup) == 0 ||
        createLineAttr(element, shape) == 0 || createFillAttr(element, shape, shape->wordArt != 0) == 0 ||
        createShadowAttr(element, shape) == 0 || createEtcAttr(element, shape) == 0) {
        return 0;
    }
    return createTextBox(element, shape);
}

CTqXmlElement* CTqVMLShapeWriter::createGroupShape(CTqXmlElement* parent, CTqVMLShapeGroup* group, int inGroup)
{
    CTqXmlElement* element = Element(parent, "v:group");
    if (element == nullptr || setNumID(element, group) == 0 || createStyleAttr(element, group, inGroup) == 0 ||
        Attribute(element, "coordorigin", (Number(group->coordOriginX) + "," + Number(group->coordOriginY)).c_str()) ==
            nullptr ||
        Attribute(element, "coordsize",
                  (Number(group->coordSizeWidth) + "," + Number(group->coordSizeHeight)).c_str()) == nullptr) {
        return nullptr;
    }
    for (auto& child : group->children) {
        if (convertVMLShape(element, child.release(), 1) == nullptr) {
            return nullptr;
        }
    }
    return element;
}

CTqXmlElement* CTqVMLShapeWriter::createDrawFreeDraw(CTqXmlElement* parent, CTqVMLShape* shape, int inGroup)
{
    CTqXmlElement* element = Element(parent, "v:shape");
    if (element == nullptr || Attribute(element, "id", ("_x0000_s" + Number(shape->id)).c_str()) == nullptr ||
        createStyleAttr(element, shape, inGroup) == 0 ||
        Attribute(element, "coordsize", (Number(shape->coordWidth) + "," + Number(shape->coordHeight)).c_str()) ==
            nullptr) {
        return nullptr;
    }
    if (shape->path != nullptr) {
        element->addAttributeNode(shape->path.release());
    }
    if (createLineAttr(element, shape) == 0 || createFillAttr(element, shape, false) == 0 ||
        createEtcAttr(element, shape) == 0) {
        return nullptr;
    }
    return element;
}

CTqXmlElement* CTqVMLShapeWriter::createDrawRect(CTqXmlElement* parent, CTqVMLShape* shape, int inGroup)
{
    CTqXmlElement* element = Element(parent, "v:rect");
    return setDrawingAttribute(element, shape, inGroup) != 0 ? element : nullptr;
}

CTqXmlElement* CTqVMLShapeWriter::createDrawRoundRect(CTqXmlElement* parent, CTqVMLShape* shape, int inGroup)
{
    CTqXmlElement* element = Element(parent, "v:roundrect");
    if (setDrawingAttribute(element, shape, inGroup) == 0) {
        return nullptr;
    }
    const auto* rounded = dynamic_cast<const CTqVMLShapeRect*>(shape);
    const int32_t arc = rounded != nullptr ? rounded->arcSize : 0;
    return Attribute(element, "arcsize", arc != 0 ? (Number(arc) + "%").c_str() : "10923f") != nullptr ? element
                                                                                                       : nullptr;
}

CTqXmlElement* CTqVMLShapeWriter::createDrawOval(CTqXmlElement* parent, CTqVMLShape* shape, int inGroup)
{
    CTqXmlElement* element = Element(parent, "v:oval");
    return setDrawingAttribute(element, shape, inGroup) != 0 ? element : nullptr;
}

CTqXmlElement* CTqVMLShapeWriter::createDrawPie(CTqXmlElement* parent, CTqVMLShape* shape, int inGroup)
{
    CTqXmlElement* element = Element(parent, "v:pie");
    return setDrawingAttribute(element, shape, inGroup) != 0 ? element : nullptr;
}

CTqXmlElement* CTqVMLShapeWriter::createDrawPicture(CTqXmlElement* parent, CTqVMLShape* shape, int inGroup)
{
    const CTqVMLFill* fill = shape->fill.get();
    if (fill == nullptr) {
        return nullptr;
    }
    CTqXmlElement* element = Element(parent, "v:shape");
    // A picture without a pen has no border: readers stroke a shape unless told not to.
    if (element == nullptr || setNumID(element, shape) == 0 || createStyleAttr(element, shape, inGroup) == 0 ||
        createLineAttr(element, shape) == 0) {
        return nullptr;
    }
    CTqXmlElement* image = Element(element, "v:imagedata", 1);
    if (Attribute(image, "r:id", fill->relationshipId) == nullptr ||
        Attribute(image, "o:title", Number(shape->type).c_str()) == nullptr ||
        (fill->gain != 0 && Attribute(image, "gain", Number(fill->gain * 65536).c_str()) == nullptr) ||
        (fill->blackLevel != 0 && Attribute(image, "blacklevel", Number(fill->blackLevel * 327).c_str()) == nullptr)) {
        return nullptr;
    }
    return createEtcAttr(element, shape) != 0 ? element : nullptr;
}

CTqXmlElement* CTqVMLShapeWriter::createDrawShape(CTqXmlElement* parent, CTqVMLShape* shape, int inGroup)
{
    // Each preset shape brings its own definition, also when one of its type came before.
    CTqXmlElement* shapeType = Element(parent, "v:shapetype");
    if (shapeType == nullptr || Attribute(shapeType, "id", ("_x0000_t" + Number(shape->type)).c_str()) == nullptr ||
        Attribute(shapeType, "coordsize", (Number(shape->coordWidth) + "," + Number(shape->coordHeight)).c_str()) ==
            nullptr ||
        Attribute(shapeType, "o:spt", Number(shape->type).c_str()) == nullptr) {
        return nullptr;
    }
    if (shape->path != nullptr) {
        shapeType->addAttributeNode(shape->path.release());
    } else if (createPathAttribute(shapeType, shape->type) == 0) {
        return nullptr;
    }
    if (createVMLPath(shapeType, shape->type) == 0) {
        return nullptr;
    }
    CTqXmlElement* element = Element(parent, "v:shape");
    return setDrawingAttribute(element, shape, inGroup) != 0 ? element : nullptr;
}
