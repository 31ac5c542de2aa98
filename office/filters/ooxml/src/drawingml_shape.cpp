#include "ooxml/drawingml_shape.h"

#include <cmath>

#include "ebase/tq_math.h"
#include "ooxml/drawingml_graphic_frame.h"
#include "ooxml/drawingml_nonvisual.h"
#include "ooxml_reading.h"

FennikOfficeXShapeTextReader gFennikOfficeXShapeTextReader;

namespace {

using ooxml_read::HandChildrenTo;
using ooxml_read::Named;
using ooxml_read::Skip;
using ooxml_read::TextOf;

// The `style` and `spPr` children every shape with properties reads alike.
template <class Style, class Properties>
bool ReadStyleOrProperties(TQ_XML_Parser_Callback_Info* info, FennikPackage* package, Style& style,
                           Properties& properties)
{
    if (Named(info, "style")) {
        style.reset(new BCOfficeXShapeStyle(package));
        HandChildrenTo(info, style.get());
        return true;
    }
    if (Named(info, "spPr")) {
        properties = std::make_unique<BCOfficeXShapeProperty>(package);
        HandChildrenTo(info, properties.get());
        return true;
    }
    return false;
}

bool PropertyBox(BCOfficeXShapeProperty* p, int32_t& x, int32_t& y, int32_t& cx, int32_t& cy)
{
    if (p == nullptr) {
        return false;
    }
    x = p->x;
    y = p->y;
    cx = p->cx;
    cy = p->cy;
    return true;
}

}  // namespace

// ---- the base ----

void BCOfficeXShape::GetPosInfo(BPoint& point, BSize& size)
{
    const BCOfficeXShapeProperty* p = GetShapeProperty();
    point = p != nullptr ? BPoint(p->x, p->y) : BPoint(0, 0);
    size = p != nullptr ? BSize(p->cx, p->cy) : BSize(0, 0);
}

void BCOfficeXShape::SetTransform2D(BCOfficeXShape* parent)
{
    if (BCOfficeXShapeProperty* p = GetShapeProperty()) {
        p->SetTransform2D(parent);
    }
}

int BCOfficeXShape::GetPlaceHolderAnchor(int32_t&, int32_t&, int32_t&, int32_t&) { return 0; }
int BCOfficeXShape::IsMyFamilyPlaceHolder(int, int, int, int) { return 0; }
int BCOfficeXShape::GetPlaceHolderInfo(int&, int&, int&) { return 0; }
void BCOfficeXShape::SetMediaLink(std::string&, int&) {}

void BCOfficeXShape::SwapPosAndWH(BCOfficeXShapeProperty* p)
{
    const int64_t w = p->cx;
    const int64_t h = p->cy;
    p->cx = static_cast<int32_t>(h);
    p->cy = static_cast<int32_t>(w);
    p->x = ooxml_read::Truncated(static_cast<double>(p->x + ((w + 1) >> 1) - ((h + 1) >> 1)));
    p->y = ooxml_read::Truncated(static_cast<double>(p->y + ((h + 1) >> 1) - ((w + 1) >> 1)));
    p->sidesSwapped ^= 1;
}

// ---- the placeholder answers ----

BCOfficeXPlaceholderShape* BCOfficeXShapeWithPlaceholder::Placeholder() const
{
    BCOfficeXNonVisualProperties* application = ApplicationProperties();
    return application != nullptr ? application->placeholder.get() : nullptr;
}

int BCOfficeXShapeWithPlaceholder::NeedToDrillUpPlaceHolderAnchor()
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t cx = 0;
    int32_t cy = 0;
    return Box(x, y, cx, cy) && x == -1 && y == -1 && Placeholder() != nullptr ? 1 : 0;
}

int BCOfficeXShapeWithPlaceholder::GetPlaceHolderAnchor(int32_t& x, int32_t& y, int32_t& cx, int32_t& cy)
{
    int32_t bx = 0;
    int32_t by = 0;
    int32_t bcx = 0;
    int32_t bcy = 0;
    if (NeedToDrillUpPlaceHolderAnchor() != 0 || !Box(bx, by, bcx, bcy)) {
        return 0;
    }
    x = bx;
    y = by;
    cx = bcx;
    cy = bcy;
    return 1;
}

int BCOfficeXShapeWithPlaceholder::GetPlaceHolderInfo(int& type, int& size, int& index)
{
    const BCOfficeXPlaceholderShape* p = Placeholder();
    if (p == nullptr) {
        return 0;
    }
    type = p->type;
    size = p->size;
    index = p->index;
    return 1;
}

int BCOfficeXShapeWithPlaceholder::SamePlaceholder(int type, int size, int index) const
{
    const BCOfficeXPlaceholderShape* p = Placeholder();
    return p != nullptr && p->type == type && p->size == size && p->index == index ? 1 : 0;
}

int BCOfficeXShapeWithPlaceholder::IsMyFamilyPlaceHolder(int type, int size, int index, int)
{
    return SamePlaceholder(type, size, index);
}

int BCOfficeXShapeWithPlaceholder::IsHidden()
{
    const BCOfficeXNonVisualDrawingProperties* drawing = DrawingProperties();
    return drawing != nullptr ? drawing->hidden : 0;
}

void BCOfficeXShapeWithPlaceholder::SetMediaLink(std::string& path, int& kind)
{
    const BCOfficeXNonVisualProperties* application = ApplicationProperties();
    if (application == nullptr || application->mediaKind == BCOfficeXNonVisualProperties::kNoMedia) {
        return;
    }
    kind = application->mediaKind;
    switch (application->mediaKind) {
        case BCOfficeXNonVisualProperties::kAudio: path = application->audioLink; break;
        case BCOfficeXNonVisualProperties::kQuickTime: path = application->quickTimeLink; break;
        default: path = application->videoLink; break;
    }
}

// ---- the normal shape ----

BCOfficeXShapeNormal::~BCOfficeXShapeNormal()
{
    if ((ownership & kSharedStyle) == 0) {
        delete style;
    }
    if ((ownership & kSharedNonVisual) == 0) {
        delete nonVisual;
    }
    if (textBody != nullptr && gFennikOfficeXShapeTextReader.destroy != nullptr) {
        gFennikOfficeXShapeTextReader.destroy(textBody);
    }
}

int BCOfficeXShapeNormal::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (Named(info, "style")) {
        if ((ownership & kSharedStyle) == 0) {
            delete style;
        }
        ownership &= static_cast<uint8_t>(~kSharedStyle);
        style = new BCOfficeXShapeStyle(package);
        HandChildrenTo(info, style);
    } else if (Named(info, "spPr")) {
        properties = std::make_unique<BCOfficeXShapeProperty>(package);
        HandChildrenTo(info, properties.get());
    } else if (Named(info, "txBody")) {
        // One text body: a second (in `txSp` as well) replaces the first.
        if (textBody != nullptr && gFennikOfficeXShapeTextReader.destroy != nullptr) {
            gFennikOfficeXShapeTextReader.destroy(textBody);
            textBody = nullptr;
        }
        if (gFennikOfficeXShapeTextReader.make != nullptr) {
            textBody = gFennikOfficeXShapeTextReader.make(package, info);
        } else {
            Skip(info);
        }
    } else if (Named(info, "nvSpPr")) {
        if ((ownership & kSharedNonVisual) == 0) {
            delete nonVisual;
        }
        ownership &= static_cast<uint8_t>(~kSharedNonVisual);
        nonVisual = new BCOfficeXNonVisualShapeProperties(package);
        HandChildrenTo(info, nonVisual);
    } else if (textBoxReader != nullptr && Named(info, "txbx")) {
        textBox = textBoxReader->MakeTextBox(info);
        if (textBox == nullptr) {
            Skip(info);
        }
    } else if (textBoxReader != nullptr && Named(info, "bodyPr")) {
        textBoxBody.reset(FennikOfficeXMakeTextBodyProp(package, info));
        Skip(info);
    } else if (!Named(info, "txSp")) {
        Skip(info);
    }
    return 1;
}

BCOfficeXNonVisualDrawingProperties* BCOfficeXShapeNormal::DrawingProperties() const
{
    return nonVisual != nullptr ? nonVisual->drawingProperties.get() : nullptr;
}

BCOfficeXNonVisualProperties* BCOfficeXShapeNormal::ApplicationProperties() const
{
    return nonVisual != nullptr ? nonVisual->applicationProperties.get() : nullptr;
}

bool BCOfficeXShapeNormal::Box(int32_t& x, int32_t& y, int32_t& cx, int32_t& cy)
{
    return PropertyBox(properties.get(), x, y, cx, cy);
}

int BCOfficeXShapeNormal::IsMyFamilyPlaceHolder(int type, int size, int index, int widen)
{
    const BCOfficeXPlaceholderShape* p = Placeholder();
    if (p == nullptr) {
        return 0;
    }
    bool atOnce = false;
    switch (type) {
        case kPlaceHolderOther: atOnce = widen != 0 && index > 0 && p->type == kPlaceHolderBody; break;
        case kPlaceHolderBody: atOnce = widen != 0 && p->type == kPlaceHolderBody; break;
        case kPlaceHolderCtrTitle: atOnce = widen != 0 && p->type == kPlaceHolderTitle; break;
        case kPlaceHolderDt:
        case kPlaceHolderFtr:
        case kPlaceHolderSldNum: atOnce = p->type == type; break;
        case kPlaceHolderSubTitle: atOnce = p->type == (widen != 0 ? kPlaceHolderBody : kPlaceHolderSubTitle); break;
        default: break;
    }
    return atOnce ? 1 : SamePlaceholder(type, size, index);
}

// ---- the picture ----

BCOfficeXShapePic::BCOfficeXShapePic(FennikPackage* p) : BCOfficeXShapeWithPlaceholder(p, kPicture) {}
BCOfficeXShapePic::~BCOfficeXShapePic() = default;

int BCOfficeXShapePic::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (ReadStyleOrProperties(info, package, style, properties)) {
        return 1;
    }
    if (Named(info, "blipFill")) {
        blipFill.reset(FennikOfficeXMakeFillStyle(package, info));
    } else if (Named(info, "nvPicPr")) {
        nonVisual = std::make_unique<BCOfficeXNonVisualPictureProperties>(package);
        HandChildrenTo(info, nonVisual.get());
    } else {
        Skip(info);
    }
    return 1;
}

BCOfficeXNonVisualDrawingProperties* BCOfficeXShapePic::DrawingProperties() const
{
    return nonVisual != nullptr ? nonVisual->drawingProperties.get() : nullptr;
}

BCOfficeXNonVisualProperties* BCOfficeXShapePic::ApplicationProperties() const
{
    return nonVisual != nullptr ? nonVisual->applicationProperties.get() : nullptr;
}

bool BCOfficeXShapePic::Box(int32_t& x, int32_t& y, int32_t& cx, int32_t& cy)
{
    return PropertyBox(properties.get(), x, y, cx, cy);
}

// ---- the connector ----

int BCOfficeXShapeConnection::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 == drawingml_state::kConnectorBlock) {
        ReadConnectorBlock(info);
    } else if (ReadStyleOrProperties(info, package, style, properties)) {
        // The connector's style and properties keep the state they were met in.
    } else if (Named(info, "nvCxnSpPr")) {
        info->word2 = drawingml_state::kConnectorBlock;
    } else {
        Skip(info);
    }
    return 1;
}

void BCOfficeXShapeConnection::ReadConnectorBlock(TQ_XML_Parser_Callback_Info* info)
{
    if (Named(info, "cNvPr")) {
        id = ooxml_read::Int(info, "id");
        const char* written = TqXmlAttribute(info, "name");
        name = written != nullptr ? written : "";
    } else if (Named(info, "stCxn") || Named(info, "endCxn")) {
        FennikOfficeXConnection& connection = Named(info, "stCxn") ? start : end;
        connection.shapeId = ooxml_read::Int(info, "id");
        connection.siteIndex = ooxml_read::Int(info, "idx");
    } else if (!Named(info, "cNvCxnSpPr")) {
        Skip(info);
    }
}

// ---- point rotation ----

void rotatePointsBynDegree(BPoint* points, int count, const BPoint& centre, int degrees)
{
    const double a = degrees * 0.017453292519943295;
    const double c = TqCos(a);
    const double s = TqSin(a);
    for (int i = 0; i < count; ++i) {
        const double dx = static_cast<double>(points[i].x) - centre.x;
        const double dy = static_cast<double>(points[i].y) - centre.y;
        points[i].x = ooxml_read::Truncated(centre.x + std::trunc(dx * c - dy * s));
        points[i].y = ooxml_read::Truncated(centre.y + std::trunc(dy * c + dx * s));
    }
}
