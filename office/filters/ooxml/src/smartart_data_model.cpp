// The data model importer: points, presentation points, property sets and connections, the
// registries of presentation names and style labels, and the presentation frames.
#include "ooxml/smartart_data_model.h"

#include <cstring>

#include "ooxml/smartart_layout.h"
#include "ooxml_reading.h"

using ooxml_read::HandChildrenTo;
using ooxml_read::Is;
using ooxml_read::Named;
using ooxml_read::Skip;
using ooxml_read::TextOf;

namespace {

// The child states of the data model.
constexpr int32_t kPointList = 1;
constexpr int32_t kConnectionList = 2;

uint8_t PointTypeOf(const char* value)
{
    if (value == nullptr) {
        return smartart_point::kNode;
    }
    switch (value[0]) {
        case 'a': return smartart_point::kAssistant;
        case 'd': return smartart_point::kDocument;
        case 's': return smartart_point::kSiblingTransition;
        case 'p':
            return std::strlen(value) >= 4 && value[3] == 'T' ? smartart_point::kParentTransition
                                                              : smartart_point::kPresentation;
        default: return smartart_point::kNode;
    }
}

uint8_t ConnectionTypeOf(const char* value)
{
    if (value == nullptr) {
        return smartart_connection::kNone;
    }
    if (value[0] == 'u') {
        return smartart_connection::kUnknown;
    }
    switch (std::strlen(value)) {
        case 5: return smartart_connection::kParentOf;
        case 6: return smartart_connection::kPresentationOf;
        case 9: return smartart_connection::kPresentationParentOf;
        default: return smartart_connection::kNone;
    }
}

void DestroyText(BCOfficeXShapeText*& text)
{
    if (text != nullptr && gFennikOfficeXShapeTextReader.destroy != nullptr) {
        gFennikOfficeXShapeTextReader.destroy(text);
    }
    text = nullptr;
}

// Every paragraph of `from` moved to the end of `to`; `from` keeps none.
void OfficeX_MoveTextParagraph(BCOfficeXShapeText& from, BCOfficeXShapeText& to)
{
    for (auto& paragraph : from.paragraphs) {
        to.paragraphs.push_back(std::move(paragraph));
    }
    from.paragraphs.clear();
}

}  // namespace

int BCOfficeXPropertySet::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (Named(info, "presLayoutVars")) {
        // The variables come as children whose first attribute holds the value.
        info->word2 = 1;
        return 1;
    }
    if (info->word2 == 1) {
        OfficeXVariableListProcess(info, variables);
        Skip(info);
    } else if (Named(info, "style")) {
        style = std::make_unique<BCOfficeXShapeStyle>(package);
        HandChildrenTo(info, style.get());
    } else {
        Skip(info);
    }
    return 1;
}

BCOfficeXDMPoint::~BCOfficeXDMPoint() { DestroyText(text); }

int BCOfficeXDMPoint::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (Named(info, "prSet")) {
        propertySet = std::make_unique<BCOfficeXPropertySet>(dataModel, package);
        dataModel->ReadPropertySet(info, *this);
        HandChildrenTo(info, propertySet.get());
    } else if (Named(info, "spPr")) {
        shapeProperty = std::make_unique<BCOfficeXShapeProperty>(package);
        HandChildrenTo(info, shapeProperty.get());
    } else if (Named(info, "t") && gFennikOfficeXShapeTextReader.make != nullptr) {
        DestroyText(text);
        text = gFennikOfficeXShapeTextReader.make(package, info);
    } else {
        Skip(info);
    }
    return 1;
}

BCOfficeXDMPresFrame::BCOfficeXDMPresFrame() = default;
BCOfficeXDMPresFrame::~BCOfficeXDMPresFrame() = default;

bool BCOfficeXDMPresFrame::SetPresPointOffset(int32_t bx, int32_t by, int32_t bcx, int32_t bcy)
{
    if (static_cast<size_t>(cursor + 1) >= points.size()) {
        return false;
    }
    ++cursor;
    BCOfficeXDMPresPoint& point = *points[static_cast<size_t>(cursor)];
    if (cursor == 0) {
        x = bx;
        y = by;
        cx = bcx;
        cy = bcy;
    }
    point.x = ooxml_read::Truncated(static_cast<double>(bx) + dx);
    point.y = ooxml_read::Truncated(static_cast<double>(by) + dy);
    point.hasExtent = bcx != cx || bcy != cy;
    point.cx = bcx;
    point.cy = bcy;
    return true;
}

const BCOfficeXDMPresPoint* BCOfficeXDMPresFrame::GetPresPointOffset(int i) const
{
    if (points.empty() || cursor < 0 || i < 0 || i > cursor) {
        return nullptr;
    }
    return points[static_cast<size_t>(i)];
}

bool BCOfficeXDMPresFrame::GetPresPointExtent(int i, int32_t& ecx, int32_t& ecy) const
{
    const BCOfficeXDMPresPoint* point = GetPresPointOffset(i);
    if (point == nullptr) {
        return false;
    }
    ecx = point->hasExtent ? point->cx : cx;
    ecy = point->hasExtent ? point->cy : cy;
    return true;
}

void BCOfficeXDMPresFrame::SetRotateAngle(int32_t degrees)
{
    if (const BCOfficeXDMPresPoint* placed = GetPresPointOffset()) {
        auto* point = const_cast<BCOfficeXDMPresPoint*>(placed);
        point->angle = degrees;
        point->flags |= BCOfficeXDMPresPoint::kOwnAngle;
    }
}

void BCOfficeXDMPresFrame::SetFlipHorz() { SetPropertyFlag(BCOfficeXDMPresPoint::kFlipHorizontal); }

void BCOfficeXDMPresFrame::SetFlipVert() { SetPropertyFlag(BCOfficeXDMPresPoint::kFlipVertical); }

void BCOfficeXDMPresFrame::SetPropertyFlag(uint16_t bits)
{
    if (GetPresPointOffset() != nullptr) {
        points[static_cast<size_t>(cursor)]->flags |= bits;
    }
}

uint8_t BCOfficeXDMPresFrame::GetPresPointPtType() const
{
    const BCOfficeXDMPoint* bound = points.empty() ? nullptr : points.front()->Associated();
    return bound != nullptr ? bound->ptType : smartart_point::kNone;
}

BCOfficeXShapeNode* BCOfficeXDMPresFrame::GetShapeNode(const BCOfficeXDMPresPoint& point) const
{
    const auto index = static_cast<size_t>(point.shapeIndex);
    return point.shapeIndex >= 0 && index < shapeNodes.size() ? shapeNodes[index].get() : nullptr;
}

void BCOfficeXDMPresFrame::SetShapeNode(int index, std::unique_ptr<BCOfficeXShapeNode> node)
{
    if (shapeNodes.empty()) {
        shapeNodes.emplace_back();
    }
    if (index < 0) {
        shapeNodes.front() = std::move(node);
        return;
    }
    if (static_cast<size_t>(index) >= points.size() || shapeNodes.size() >= INT16_MAX) {
        return;
    }
    shapeNodes.push_back(std::move(node));
    points[static_cast<size_t>(index)]->shapeIndex = static_cast<int16_t>(shapeNodes.size() - 1);
}

int BCOfficeXDMPresFrame::GetShapeTextParagraphSize() const
{
    if (points.empty() || (points.front()->flags & BCOfficeXDMPresPoint::kNoOwnText) != 0) {
        return 0;
    }
    const BCOfficeXDMPoint* bound = points.front()->Associated();
    return bound != nullptr && bound->text != nullptr ? static_cast<int>(bound->text->paragraphs.size()) : 0;
}

int32_t BCOfficeXDMPresFrame::StyleCount() const
{
    return !points.empty() && points.front()->propertySet != nullptr ? points.front()->propertySet->presStyleCnt : -1;
}

BCOfficeXDMDataProperty::BCOfficeXDMDataProperty(FennikPackage* p) : package(p) {}

BCOfficeXDMDataProperty::~BCOfficeXDMDataProperty() = default;

void BCOfficeXDMDataProperty::SetBox(int32_t bx, int32_t by, int32_t bcx, int32_t bcy)
{
    x = bx;
    y = by;
    cx = bcx;
    cy = bcy;
}

int BCOfficeXDMDataProperty::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 == kPointList) {
        ReadPoint(info);
    } else if (info->word2 == kConnectionList) {
        ReadConnection(info);
        Skip(info);
    } else if (Named(info, "dataModel")) {
        // Accepted; its children are read here.
    } else if (Named(info, "ptLst")) {
        info->word2 = kPointList;
    } else if (Named(info, "cxnLst")) {
        info->word2 = kConnectionList;
        info->flags |= kTqXmlWantEnd;
    } else if (Named(info, "bg") || Named(info, "whole")) {
        // The fill of `bg` and the line of `whole` end up in one record.
        if (background == nullptr) {
            background = std::make_unique<BCOfficeXShapeProperty>(package);
        }
        HandChildrenTo(info, background.get());
    } else {
        Skip(info);
    }
    return 1;
}

int BCOfficeXDMDataProperty::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    if (Named(info, "cxnLst")) {
        DropParentCycles();
    }
    return 1;
}

void BCOfficeXDMDataProperty::ReadPoint(TQ_XML_Parser_Callback_Info* info)
{
    const char* id = TqXmlAttribute(info, "modelId");
    if (id == nullptr || points.size() + presPoints.size() >= kMaxPoints) {
        truncated = truncated || id != nullptr;
        Skip(info);
        return;
    }
    const uint8_t type = PointTypeOf(TqXmlAttribute(info, "type"));
    BCOfficeXDMPoint* point = nullptr;
    if (type == smartart_point::kPresentation) {
        presPoints.push_back(std::make_unique<BCOfficeXDMPresPoint>(this, package));
        point = presPoints.back().get();
        presPointsById.emplace(id, presPoints.back().get());
    } else {
        points.push_back(std::make_unique<BCOfficeXDMPoint>(this, package, type));
        point = points.back().get();
        pointsById.emplace(id, point);
    }
    point->modelId = id;
    HandChildrenTo(info, point);
}

void BCOfficeXDMDataProperty::ReadPropertySet(TQ_XML_Parser_Callback_Info* info, BCOfficeXDMPoint& owner)
{
    BCOfficeXPropertySet& set = *owner.propertySet;
    const char** attributes = info->element->attributes;
    for (int i = 0; attributes != nullptr && attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2) {
        const char* name = attributes[i];
        const char* value = attributes[i + 1];
        if (Is(name, "custAng")) {
            set.custAng = TqAtoi(value);
        } else if (Is(name, "custScaleX")) {
            set.custScaleX = TqAtoi(value);
        } else if (Is(name, "custScaleY")) {
            set.custScaleY = TqAtoi(value);
        } else if (Is(name, "custSzX")) {
            set.custSzX = TqAtoi(value);
        } else if (Is(name, "custSzY")) {
            set.custSzY = TqAtoi(value);
        } else if (Is(name, "custFlipHor")) {
            set.custFlipHor = true;
        } else if (Is(name, "custFlipVert")) {
            set.custFlipVert = true;
        } else if (Is(name, "phldr")) {
            set.phldr = true;
        } else if (Is(name, "phldrT")) {
            set.phldrT = value;
        } else if (Is(name, "presAssocID")) {
            set.presAssoc = GetDMNodePoint(value);
        } else if (Is(name, "presName")) {
            const int index = RegPresName(value);
            set.presName = static_cast<int16_t>(index);
            if (index >= 0 && owner.ptType == smartart_point::kPresentation) {
                AddPresFrame(index, static_cast<BCOfficeXDMPresPoint*>(&owner));
            }
        } else if (Is(name, "presStyleCnt")) {
            set.presStyleCnt = TqAtoi(value);
        } else if (Is(name, "presStyleIdx")) {
            set.presStyleIdx = TqAtoi(value);
        } else if (Is(name, "presStyleLbl")) {
            set.presStyleLbl = static_cast<int16_t>(RegPresStyleLabel(value));
        } else if (Is(name, "loCatId")) {
            catType = OfficeX_SetDMCatType(value, catType);
        } else if (Is(name, "csCatId")) {
            csCatId = value;
        } else if (Is(name, "qsCatId")) {
            qsCatId = value;
        }
    }
}

void BCOfficeXDMDataProperty::ReadConnection(TQ_XML_Parser_Callback_Info* info)
{
    const uint8_t type = ConnectionTypeOf(TqXmlAttribute(info, "type"));
    const char* srcId = TqXmlAttribute(info, "srcId");
    const char* destId = TqXmlAttribute(info, "destId");
    if (srcId == nullptr || destId == nullptr) {
        return;
    }
    const int32_t destOrd = TqAtoi(TqXmlAttribute(info, "destOrd"));
    BCOfficeXDMPoint* source = GetDMNodePoint(srcId);
    if (type == smartart_connection::kParentOf) {
        // The parents are kept for the walks up the tree; DropParentCycles makes them end.
        BCOfficeXDMPoint* child = GetDMNodePoint(destId);
        if (source != nullptr && child != nullptr && child->parent == nullptr) {
            child->parent = source;
        }
        return;
    }
    BCOfficeXDMPresPoint* dest = GetDMPresPoint(destId);
    if (dest == nullptr) {
        return;
    }
    if (type == smartart_connection::kPresentationOf && source != nullptr && dest->propertySet != nullptr) {
        BCOfficeXDMPoint* bound = dest->propertySet->presAssoc;
        if ((dest->flags & BCOfficeXDMPresPoint::kBound) == 0 || bound == nullptr) {
            dest->propertySet->presAssoc = source;
            dest->flags |= BCOfficeXDMPresPoint::kBound;
        } else if (bound != source && bound->text != nullptr && source->text != nullptr) {
            if (destOrd != 0 || dest->textLeads >= BCOfficeXDMPresPoint::kMaxTextLeads) {
                OfficeX_MoveTextParagraph(*source->text, *bound->text);
            } else {
                ++dest->textLeads;
                OfficeX_MoveTextParagraph(*bound->text, *source->text);
                dest->propertySet->presAssoc = source;
            }
        }
    } else if (type == smartart_connection::kPresentationParentOf && source == nullptr &&
               (dest->flags & BCOfficeXDMPresPoint::kBound) == 0) {
        dest->flags |= BCOfficeXDMPresPoint::kNoOwnText;
    }
}

void BCOfficeXDMDataProperty::DropParentCycles()
{
    // Each point's walk up is marked with the walk's number; meeting a mark of the same walk
    // is a cycle, cut at the link that closed it. A mark of an earlier walk is a path known
    // to end, so the whole pass is linear.
    std::unordered_map<const BCOfficeXDMPoint*, size_t> walkOf;
    for (size_t walk = 0; walk < points.size(); ++walk) {
        BCOfficeXDMPoint* point = points[walk].get();
        while (point != nullptr && walkOf.find(point) == walkOf.end()) {
            walkOf.emplace(point, walk);
            BCOfficeXDMPoint* up = point->parent;
            if (up != nullptr) {
                auto seen = walkOf.find(up);
                if (seen != walkOf.end() && seen->second == walk) {
                    point->parent = nullptr;
                    break;
                }
            }
            point = up;
        }
    }
}

BCOfficeXDMPoint* BCOfficeXDMDataProperty::GetDMNodePoint(const char* id) const
{
    if (id == nullptr) {
        return nullptr;
    }
    auto found = pointsById.find(id);
    return found != pointsById.end() ? found->second : nullptr;
}

BCOfficeXDMPresPoint* BCOfficeXDMDataProperty::GetDMPresPoint(const char* id) const
{
    if (id == nullptr) {
        return nullptr;
    }
    auto found = presPointsById.find(id);
    return found != presPointsById.end() ? found->second : nullptr;
}

namespace {

int Lookup(const std::vector<std::string>& names, const std::unordered_map<std::string, int>& index, const char* name)
{
    (void)names;
    if (name == nullptr) {
        return -1;
    }
    auto found = index.find(name);
    return found != index.end() ? found->second : -1;
}

int Register(std::vector<std::string>& names, std::unordered_map<std::string, int>& index, const char* name)
{
    const int known = Lookup(names, index, name);
    if (known >= 0 || name == nullptr) {
        return known;
    }
    // Indexes are 16-bit in the records that keep them.
    if (names.size() >= static_cast<size_t>(INT16_MAX)) {
        return -1;
    }
    names.emplace_back(name);
    index.emplace(name, static_cast<int>(names.size() - 1));
    return static_cast<int>(names.size() - 1);
}

}  // namespace

int BCOfficeXDMDataProperty::RegPresName(const char* name) { return Register(presNames, presNameIndex, name); }

int BCOfficeXDMDataProperty::RegPresStyleLabel(const char* name)
{
    return Register(styleLabels, styleLabelIndex, name);
}

int BCOfficeXDMDataProperty::GetRegPresName(const char* name) const { return Lookup(presNames, presNameIndex, name); }

int BCOfficeXDMDataProperty::GetRegPresStyleLabel(const char* name) const
{
    return Lookup(styleLabels, styleLabelIndex, name);
}

void BCOfficeXDMDataProperty::AddPresFrame(int index, BCOfficeXDMPresPoint* point)
{
    if (index < 0) {
        return;
    }
    while (frames.size() <= static_cast<size_t>(index)) {
        frames.push_back(std::make_unique<BCOfficeXDMPresFrame>());
    }
    frames[static_cast<size_t>(index)]->points.push_back(point);
}

BCOfficeXDMPresFrame* BCOfficeXDMDataProperty::GetPresFrame(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < frames.size() ? frames[static_cast<size_t>(index)].get()
                                                                    : nullptr;
}

BCOfficeXLayoutNode* BCOfficeXDMDataProperty::GetPresFrameLayoutNode(int index) const
{
    const BCOfficeXDMPresFrame* frame = GetPresFrame(index);
    return frame != nullptr ? frame->layoutNode : nullptr;
}

int BCOfficeXDMDataProperty::GetFrameIndex(const BCOfficeXDMPresFrame* frame) const
{
    for (size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].get() == frame) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
