#include <algorithm>

#include "ooxml/drawingml_graphic_frame.h"
#include "ooxml/drawingml_nonvisual.h"
#include "ooxml/drawingml_shape.h"
#include "ooxml_reading.h"

namespace {

using ooxml_read::HandChildrenTo;
using ooxml_read::Named;

// Turned a quarter either way: the box is kept with width and height swapped.
bool TurnedUpright(int32_t rotation)
{
    return (rotation >= 45 && rotation <= 134) || (rotation >= 225 && rotation <= 314);
}

}  // namespace

BCOfficeXShapeGroup::BCOfficeXShapeGroup(FennikPackage* p, int d) : BCOfficeXShape(p, kGroup), depth(d) {}

BCOfficeXShapeGroup::~BCOfficeXShapeGroup() = default;

int BCOfficeXShapeGroup::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    BCOfficeXShape* child = nullptr;
    if (Named(info, "nvGrpSpPr")) {
        nonVisual = std::make_unique<BCOfficeXNonVisualShapeProperties>(package);
        HandChildrenTo(info, nonVisual.get());
        return 1;
    }
    if (Named(info, "grpSpPr")) {
        properties = std::make_unique<BCOfficeXShapeProperty>(package);
        HandChildrenTo(info, properties.get());
        return 1;
    }
    // A word-processing group names its shapes `wsp`.
    if (Named(info, "sp") || Named(info, "wsp")) {
        auto* shape = new BCOfficeXShapeNormal(package);
        shape->useBgFill = ooxml_read::Flag(info, "useBgFill", 0);
        shape->textBoxReader = textBoxReader;
        child = shape;
    } else if (Named(info, "pic")) {
        child = new BCOfficeXShapePic(package);
    } else if (Named(info, "cxnSp")) {
        child = new BCOfficeXShapeConnection(package);
    } else if (Named(info, "grpSp") && depth + 1 < kFennikOfficeXGroupDepth) {
        auto* group = new BCOfficeXShapeGroup(package, depth + 1);
        group->textBoxReader = textBoxReader;
        group->diagramTextFace = diagramTextFace;
        child = group;
    } else if (Named(info, "graphicFrame")) {
        auto* frame = new BCOfficeXShapeGraphicFrame(package);
        frame->diagramTextFace = diagramTextFace;
        child = frame;
    }
    if (child == nullptr) {
        info->flags |= kTqXmlSkip;
        return 1;
    }
    children.emplace_back(child);
    info->handler = child;
    return 1;
}

void BCOfficeXShapeGroup::SetChildOffset()
{
    if (children.empty() || properties == nullptr) {
        return;
    }
    int64_t minX = static_cast<int64_t>(properties->childExtentCx) + properties->childOffsetX;
    int64_t minY = static_cast<int64_t>(properties->childExtentCy) + properties->childOffsetY;
    int64_t maxX = 0;
    int64_t maxY = 0;
    for (const auto& child : children) {
        BCOfficeXShapeProperty* p = child->GetShapeProperty();
        if (p != nullptr && TurnedUpright(p->rotation)) {
            SwapPosAndWH(p);
        }
        // A graphic frame holds its box itself; it is a child as much as a shape is.
        if (p == nullptr && child->shapeKind != kGraphicFrame) {
            continue;
        }
        BPoint at{0, 0};
        BSize size{0, 0};
        child->GetPosInfo(at, size);
        minX = std::min<int64_t>(minX, at.x);
        minY = std::min<int64_t>(minY, at.y);
        maxX = std::max<int64_t>(maxX, static_cast<int64_t>(at.x) + size.width);
        maxY = std::max<int64_t>(maxY, static_cast<int64_t>(at.y) + size.height);
    }
    auto narrow = [](int64_t v) { return ooxml_read::Truncated(static_cast<double>(v)); };
    properties->childOffsetX = narrow(minX);
    properties->childOffsetY = narrow(minY);
    properties->childExtentCx = narrow(maxX - minX);
    properties->childExtentCy = narrow(maxY - minY);
}

void BCOfficeXShapeGroup::SetTransform2D(BCOfficeXShape* parent)
{
    if (parent == nullptr && properties != nullptr && TurnedUpright(properties->rotation)) {
        SwapPosAndWH(properties.get());
    }
    SetChildOffset();
    if (parent != nullptr && properties != nullptr) {
        properties->SetTransform2D(parent);
    }
    for (const auto& child : children) {
        child->SetTransform2D(this);
        if (BCOfficeXShapeProperty* p = child->GetShapeProperty()) {
            p->SetTransform2D(nullptr);
        }
    }
    if (parent == nullptr && properties != nullptr) {
        properties->SetTransform2D(nullptr);
    }
}
