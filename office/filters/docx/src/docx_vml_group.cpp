// v:group: its attributes, its children's records read one at a time, each mapped into the
// group's space, converted and deleted at its end; nested groups within a bound.
#include "docx_kinds.h"
#include "docx/docx_vml.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "docx/docx_conv.h"
#include "docx/docx_util.h"
#include "wordproc/frame.h"

namespace {

// Places are held well inside 32 bits, so that groups nested to the bound never add past it.
int32_t HeldPlace(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -(1 << 28), 1 << 28)); }

// A coordinate of the child's space scaled into the group's size: a child space of no
// size (a group without `coordsize`) is the group's own size, unscaled.
int32_t Scaled(int64_t value, int32_t size, int32_t coordSize)
{
    const int64_t v = coordSize > 0 ? value * size / coordSize : value;
    return HeldPlace(v);
}

}  // namespace

CDocxGroup::CDocxGroup(CDocxConv* conv, uint8_t group, int nesting) : converter(conv), depth(nesting)
{
    inGroup = group;
}

CDocxGroup::~CDocxGroup() { delete groupFrame; }

void CDocxGroup::readDrawGroupInfo(const TQ_XML_Parser_Callback_Info* info)
{
    const char** a = info->element->attributes;
    for (int i = 0; a != nullptr && a[i] != nullptr && a[i + 1] != nullptr; i += 2) {
        const char* name = a[i];
        const char* value = a[i + 1];
        if (DocxIs(name, "editas")) {
            DocxCopyText(editAs, value);
        } else if (DocxIs(name, "style")) {
            styleRecord(converter).readStyleInfo(value);
        } else if (DocxIs(name, "coordsize")) {
            DocxVmlPair(value, coordWidth, coordHeight, DocxDecimal);
        } else if (DocxIs(name, "coordorigin")) {
            DocxVmlPair(value, coordOriginX, coordOriginY, DocxDecimal);
        } else if (!readFlagAttribute(name, value, filled, allowOverlap, stroked)) {
            readStrokeAttribute(name, value);
        }
    }
}

void CDocxGroup::readDrawShapeType(const TQ_XML_Parser_Callback_Info* info)
{
    if (const char* value = TqXmlAttribute(info, "stroked")) {
        stroked = DocxVmlBool(value);
    }
    if (const char* value = TqXmlAttribute(info, "filled")) {
        typeFilled = DocxVmlBool(value);
    }
}

int32_t CDocxGroup::mapX(int32_t x) const
{
    const CDocxDrawStyle* g = style.get();
    const int32_t width = g != nullptr ? g->width : 0;
    const int32_t base = g != nullptr ? g->marginLeft + g->left : 0;
    return HeldPlace(int64_t{base} + Scaled(int64_t{x} - coordOriginX, width, coordWidth));
}

int32_t CDocxGroup::mapY(int32_t y) const
{
    const CDocxDrawStyle* g = style.get();
    const int32_t height = g != nullptr ? g->height : 0;
    const int32_t base = g != nullptr ? g->marginTop + g->top : 0;
    return HeldPlace(int64_t{base} + Scaled(int64_t{y} - coordOriginY, height, coordHeight));
}

int32_t CDocxGroup::mapWidth(int32_t width) const
{
    return width > 0 ? Scaled(width, style != nullptr ? style->width : 0, coordWidth) : width;
}

int32_t CDocxGroup::mapHeight(int32_t height) const
{
    return height > 0 ? Scaled(height, style != nullptr ? style->height : 0, coordHeight) : height;
}

void CDocxGroup::MakeRectDrawInGroup(CDocxDrawStyle& member) const
{
    const int32_t left = mapX(member.left), top = mapY(member.top);
    member.width = mapWidth(member.width);
    member.height = mapHeight(member.height);
    member.left = left;
    member.top = top;
    member.marginLeft = member.marginTop = 0;
}

int CDocxGroup::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 != docx_kind::kVmlGroup) {
        return CDocxDrawAttr::CallbackStartElement(info);
    }
    const char* e = info->element->name;
    std::unique_ptr<CDocxDrawAttr> made = DocxVmlRecordOf(info, converter, typeFilled, 1, childKind);
    if (made != nullptr) {
        if (childKind == DocxVmlKind::kShape) {
            static_cast<CDocxShape*>(made.get())->group = this;
        }
    } else if (DocxIs(e, "v:group")) {
        if (depth + 1 >= kMaxGroupDepth) {
            info->flags |= kTqXmlSkip;  // nested past the bound: read as nothing
            return 1;
        }
        auto group = std::make_unique<CDocxGroup>(converter, 1, depth + 1);
        group->readDrawGroupInfo(info);
        childKind = DocxVmlKind::kGroup;
        made = std::move(group);
    } else if (DocxIs(e, "v:shapetype")) {
        readDrawShapeType(info);
        info->flags |= kTqXmlSkip;
        return 1;
    } else {
        // The group's own wrap, anchor lock and stroke; anything else is skipped.
        if (!readDrawObjInfo(info)) {
            info->flags |= kTqXmlSkip;
        }
        return 1;
    }
    made->partName = partName;
    child = std::move(made);
    if (childKind == DocxVmlKind::kGroup) {
        auto* nested = static_cast<CDocxGroup*>(child.get());
        if (nested->style != nullptr) {
            MakeRectDrawInGroup(*nested->style);
        }
        nested->groupFrame = converter->convertDrawGroup(nested, 1).release();
        info->word1 = docx_kind::kVmlGroup;
    } else {
        info->word1 = docx_kind::kVmlDrawing;
    }
    info->handler = child.get();
    info->flags |= kTqXmlWantEnd;
    return 1;
}

void CDocxGroup::convertChild()
{
    std::unique_ptr<CDocxDrawAttr> record = std::move(child);
    if (record == nullptr) {
        return;
    }
    if (record->style != nullptr && record->style->visible == 0) {
        return;  // a hidden nested group's frame goes with its record
    }
    if (record->style != nullptr && childKind != DocxVmlKind::kGroup) {
        MakeRectDrawInGroup(*record->style);
    }
    CDocxGroup* outer = converter->currentGroup;
    converter->currentGroup = this;
    std::unique_ptr<CFrame> frame;
    switch (childKind) {
        case DocxVmlKind::kShape: {
            auto* shape = static_cast<CDocxShape*>(record.get());
            const CDocxDrawStyle* s = shape->style.get();
            if (shape->imageData != nullptr && !shape->imageData->relId.empty()) {
                const BRect rect = s != nullptr ? BRect(s->left, s->top, s->left + std::max(s->width, 1) - 1,
                                                        s->top + std::max(s->height, 1) - 1)
                                                : BRect(0, 0, 0, 0);
                frame = converter->ConvertImageForShape(rect, shape->imageData->relId.c_str(), shape->partName.c_str(),
                                                        s == nullptr || s->position == 0, shape, 6, 1);
            } else {
                frame = converter->convertDrawShape(shape, shape->partName.c_str(), 1);
            }
            if (frame != nullptr && s != nullptr && s->zIndex != 0 &&
                (frame->m_nZOrder == 0 || frame->m_nZOrder == -99999)) {
                frame->m_nZOrder = s->zIndex;
            }
            break;
        }
        case DocxVmlKind::kLine: {
            auto* line = static_cast<CDocxDrawLine*>(record.get());
            line->fromX = mapX(line->fromX);
            line->fromY = mapY(line->fromY);
            line->toX = mapX(line->toX);
            line->toY = mapY(line->toY);
            frame = converter->convertDrawLine(line, 1);
            break;
        }
        case DocxVmlKind::kRect:
        case DocxVmlKind::kRoundRect:
        case DocxVmlKind::kOval:
            frame = converter->convertDraw(static_cast<CDocxDraw*>(record.get()), record->partName.c_str(), 1);
            break;
        case DocxVmlKind::kPolyLine:
            frame = converter->convertDrawPoly(static_cast<CDocxDrawPolyLine*>(record.get()), 1);
            break;
        case DocxVmlKind::kGroup: {
            auto* nested = static_cast<CDocxGroup*>(record.get());
            frame.reset(nested->groupFrame);
            nested->groupFrame = nullptr;
            if (frame != nullptr) {
                converter->placeFrame(frame.get(), nested, 1);
                CDocxConv::turnBoxAcross(frame.get(), nested->style != nullptr ? nested->style->rotation : 0);
            }
            break;
        }
    }
    if (frame != nullptr) {
        converter->addToGroup(this, std::move(frame));
    }
    converter->currentGroup = outer;
}

int CDocxGroup::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    if (child != nullptr && !DocxIs(info->element->name, "v:shapetype")) {
        convertChild();
    }
    return 1;
}
