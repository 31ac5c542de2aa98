// The builder's floating drawings: Word's drawing character (8) names an anchor (FSPA) whose
// shape, from the Office drawing records' reader, becomes a frame at the anchor's rectangle:
// a group with its members fitted into it, a line, a picture frame, or the engine's preset
// shape of the shape's type with the text of its text box.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "cfb/ole_stream.h"
#include "ole/ms_draw_manager.h"
#include "word97/bfennik_doc.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"
#include "wordproc/util.h"

namespace {

constexpr int kPresetRectangle = 1;  // the engine's rectangle
// Shape types of the drawing records.
constexpr int16_t kShapeNotPrimitive = 0;
constexpr int16_t kShapeLine = 20;
constexpr int16_t kShapeConnector = 32;
constexpr int16_t kShapePicture = 75;
constexpr int16_t kShapeHostControl = 100;
constexpr int16_t kFirstWordArt = 136, kLastWordArt = 175;
constexpr int16_t kShapeTextBox = 202;
constexpr int16_t kLastShapeType = 203;
// The shape record's flags: mirrored left to right, turned upside down.
constexpr uint32_t kFlipHorizontal = 0x40, kFlipVertical = 0x80;
// The fill colour's property.
constexpr uint16_t kFillColour = 385;
// A frame standing in its line as a character.
constexpr uint8_t kPlacementBits = 0x03;
// FSPA placement: bx and by of the page and of the column or paragraph.
constexpr uint8_t kRelativeToPage = 1;
constexpr uint8_t kRelativeToText = 2;
// The layout's references (page, margin, paragraph, line, column) of bx's margin, page and
// column, and of by's margin, page and paragraph.
constexpr uint8_t kHorizontalReference[] = {1, 0, 4, 4};
constexpr uint8_t kVerticalReference[] = {1, 0, 2, 2};
constexpr uint8_t kWrapNone = 3;
constexpr uint8_t kBehindTextBit = 0x02;  // m_flags[0]
constexpr uint8_t kWrapBits = 0x30;       // m_flags[0]: 0 none, 1 around, 2 above and below
// The drawing properties that place a shape: its horizontal alignment and what it is
// relative to, the same vertically.
constexpr uint16_t kPosH = 911, kPosRelH = 912, kPosV = 913, kPosRelV = 914;
constexpr int32_t kAlignCentre = 2, kAlignFar = 3;
// A text frame's inner margins (0.25 cm and 0.13 cm) in twips.
constexpr int32_t kInnerMarginX = 25 * 14400 / 2540, kInnerMarginY = 13 * 14400 / 2540;
// The distance kept between the text and a shape at its sides.
constexpr int32_t kTextDistance = 180;

// The frame's wrap of an anchor's wr: above and below (1), none (3), around (2, 4, 5); -1
// for a wrap the frame keeps.
int FrameWrapOf(uint8_t wr)
{
    switch (wr) {
        case 1: return 2;
        case kWrapNone: return 0;
        case 2:
        case 4:
        case 5: return 1;
        default: return -1;
    }
}

// A placing property of the shape: its tertiary table's (where Word keeps them), else its
// primary table's; false when neither has it.
bool PlacingValue(const CMSShape& shape, uint16_t id, int32_t& value)
{
    for (const CMSShapeProperty* table : {shape.m_pTertiaryOPT, shape.m_pOPT}) {
        if (const _FOPTE* entry = table != nullptr ? table->find(id) : nullptr; entry != nullptr) {
            value = entry->value;
            return true;
        }
    }
    return false;
}

int32_t Clamped(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The engine's preset of a drawing shape type: a custom or control shape the engine's
// custom one, a text box a rectangle.
int PresetOf(int16_t type)
{
    if (type == kShapeNotPrimitive || type == kShapeHostControl) {
        return kShapeHostControl;
    }
    return type == kShapeTextBox ? kPresetRectangle : type;
}

bool IsWordArt(int16_t type) { return type >= kFirstWordArt && type <= kLastWordArt; }

}  // namespace

void BFennikDoc::createPageBackground()
{
    const CMSDrawManager* drawings = reader.drawingManager();
    if (drawings == nullptr || drawings->m_pShapes == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < drawings->m_pShapes->count(); ++i) {
        const CMSShape* shape = *drawings->m_pShapes->at(i);
        if ((shape->m_nFlags & kShapeBackground) == 0 || shape->m_pOPT == nullptr) {
            continue;
        }
        const _FOPTE* first = shape->m_pOPT->first();
        if (first != nullptr && first->propertyId() == kFillColour) {
            doc.backgroundColor =
                static_cast<int32_t>(CUtil::getNewColor(static_cast<uint32_t>(first->value) & 0x00FFFFFF));
        }
    }
}

bool BFennikDoc::createDrawing(uint32_t at)
{
    CFSPA anchor;
    CMSShape* shape = nullptr;
    // A drawing in a text box's text would be the text box's own story again.
    if (inTextBox ||
        !reader.drawingAt(inHeader ? at - std::min(at, reader.headerBase()) : at, inHeader, anchor, shape)) {
        return false;
    }
    setDrawPosition(nullptr, anchor, *shape);
    const BRect box = setDrawingRect(anchor);
    setDrawPosition(&box, anchor, *shape);
    std::unique_ptr<CFrame> frame = createGeoDrawing(anchor, *shape, false, 0);
    if (frame == nullptr) {
        return false;
    }
    setDrawingFrame(*frame, anchor);
    if ((shape->m_nFlags & kShapeBackground) != 0) {
        frame->m_flags[0] |= kBehindTextBit;
    }
    return anchorFrame(std::move(frame));
}

std::unique_ptr<CFrame> BFennikDoc::createGeoDrawing(const CFSPA& fspa, CMSShape& shape, bool inGroup, int depth)
{
    const BRect rect = setDrawingRect(fspa);
    std::unique_ptr<CFrame> frame;
    if (shape.isGroup()) {
        frame = createDrawGroup(fspa, shape, rect, depth);
    } else if (shape.m_nType < 0 || shape.m_nType > kLastShapeType) {
        return nullptr;
    } else if (shape.m_nType == kShapeLine || shape.m_nType == kShapeConnector) {
        frame = createDrawLine(shape, rect);
    } else if (shape.m_nType == kShapePicture) {
        frame = createImageFrame(rect, inGroup);
    } else {
        frame = createDrawObj(shape, rect);
    }
    if (frame == nullptr || !setDrawAttribute(*frame, shape)) {
        return nullptr;
    }
    if (CShape* own = frame->m_nType == CFrame::kGroup ? frame->getShape() : nullptr; own != nullptr) {
        // A group draws nothing of its own.
        own->m_Brush.m_nFillType = CBrushObj::kFillNone;
        own->m_Pen.m_nLineStyle = 0;
        own->m_Pen.m_nColor = 0xFFFFFFFF;
    }
    if (frame->m_nType == CFrame::kTextBox && !createTextInDrawObj(*frame, shape)) {
        return nullptr;
    }
    frame->m_rcFrame = rect;
    return frame;
}

std::unique_ptr<CFrame> BFennikDoc::createImageFrame(const BRect& rect, bool)
{
    // A picture frame is a rectangle around its picture; the drawing properties give it.
    std::unique_ptr<CImageObject> frame(new CImageObject());
    CDrawObj* box = frame != nullptr ? new CDrawRoundRect() : nullptr;
    if (box == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    frame->m_nType = CFrame::kRect;
    frame->m_rcFrame = rect;
    frame->setDrawObj(box);
    return frame;
}

std::unique_ptr<CFrame> BFennikDoc::createDrawLine(const CMSShape& shape, const BRect& rect)
{
    // Top-left to bottom-right; a flip swaps the ends' coordinates across it.
    std::unique_ptr<CFrame> frame =
        NewCornerLineFrame(rect, (shape.m_nFlags & kFlipHorizontal) != 0, (shape.m_nFlags & kFlipVertical) != 0);
    memoryShort = memoryShort || frame == nullptr;
    return frame;
}

std::unique_ptr<CFrame> BFennikDoc::createDrawObj(const CMSShape& shape, const BRect& rect)
{
    // A shape filled with a picture keeps it as an image object's, which the fill names.
    const bool picture = shape.m_pOPT != nullptr && shape.m_pOPT->hasPicture();
    std::unique_ptr<CFrame> frame(picture ? new CImageObject() : new CFrame());
    if (frame == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    frame->m_nType = CFrame::kTextBox;
    frame->m_flags[1] = static_cast<uint8_t>(frame->m_flags[1] & ~CImageObject::kPictureFrameBit);
    frame->m_rcFrame = rect;
    const bool flipped = (shape.m_nFlags & kFlipVertical) != 0, mirrored = (shape.m_nFlags & kFlipHorizontal) != 0;
    CShape* preset = CShape::createShape(PresetOf(shape.m_nType), rect, flipped, mirrored);
    if (preset == nullptr) {
        preset = CShape::createShape(kPresetRectangle, rect, flipped, mirrored);
    }
    if (preset != nullptr) {
        frame->setShape(preset);
    }
    if (preset == nullptr || CTextProc::setDefaultTextFrame(&doc, frame.get(), 0, doc.docType) == 0) {
        memoryShort = true;
        return nullptr;
    }
    preset->m_bFlip1 = preset->flipVertical = flipped ? 1 : 0;
    preset->m_bFlip2 = preset->flipHorizontal = mirrored ? 1 : 0;
    return frame;
}

std::unique_ptr<CFrame> BFennikDoc::createDrawGroup(const CFSPA& fspa, CMSShape& shape, const BRect& rect, int depth)
{
    const std::vector<CFSPA> anchors = calcDrawGroupSize(fspa, shape);
    // The records' walk bounds how deep groups nest; this bound keeps the frames' own.
    if (anchors.empty() || depth >= kDeepestGroup) {
        return nullptr;
    }
    std::unique_ptr<CFrame> frame(new CFrame());
    if (frame == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    frame->m_nType = CFrame::kGroup;
    frame->m_rcFrame = rect;
    frame->m_pContent = frame->newElementByType(CFrame::kGroup);
    CFrameList* members = frame->getChildList();
    if (members == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    for (size_t i = 0; i < anchors.size(); ++i) {
        CMSShape& child = *(*shape.m_pChildren)[static_cast<uint32_t>(i)];
        std::unique_ptr<CFrame> member = createGeoDrawing(anchors[i], child, true, depth + 1);
        if (member == nullptr) {
            return nullptr;  // a member that cannot be built ends its group
        }
        setDrawingFrame(*member, anchors[i]);
        members->insertAtTail(member.release(), static_cast<int32_t>(i));
    }
    return frame;
}

std::vector<CFSPA> BFennikDoc::calcDrawGroupSize(const CFSPA& group, const CMSShape& shape)
{
    std::vector<CFSPA> out;
    const BArray<CMSShape*>* children = shape.m_pChildren;
    if (children == nullptr || children->count() == 0) {
        return out;
    }
    // The members' anchors' box, in the group's own coordinates.
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    for (uint32_t i = 0; i < children->count(); ++i) {
        const int32_t* a = (*children)[i]->m_anchor;
        left = std::min<int64_t>(left, std::min(a[0], a[2]));
        top = std::min<int64_t>(top, std::min(a[1], a[3]));
        right = std::max<int64_t>(right, std::max(a[0], a[2]));
        bottom = std::max<int64_t>(bottom, std::max(a[1], a[3]));
    }
    // Scaled in each direction to the group's anchor, and moved to its corner.
    const int64_t width = std::max<int64_t>(right - left, 1), height = std::max<int64_t>(bottom - top, 1);
    const int64_t groupWidth = int64_t{group.xaRight} - group.xaLeft,
                  groupHeight = int64_t{group.yaBottom} - group.yaTop;
    // Both factors reach 2^32: their product is taken in floating point.
    auto fit = [](int32_t origin, int64_t offset, int64_t size, int64_t extent) {
        const double at =
            origin + static_cast<double>(offset) * static_cast<double>(size) / static_cast<double>(extent);
        return static_cast<int32_t>(
            std::clamp(std::floor(at), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
    };
    auto x = [&](int32_t v) { return fit(group.xaLeft, v - left, groupWidth, width); };
    auto y = [&](int32_t v) { return fit(group.yaTop, v - top, groupHeight, height); };
    for (uint32_t i = 0; i < children->count(); ++i) {
        const CMSShape& child = *(*children)[i];
        CFSPA anchor = group;
        anchor.spid = child.m_nID;
        anchor.xaLeft = x(std::min(child.m_anchor[0], child.m_anchor[2]));
        anchor.xaRight = x(std::max(child.m_anchor[0], child.m_anchor[2]));
        anchor.yaTop = y(std::min(child.m_anchor[1], child.m_anchor[3]));
        anchor.yaBottom = y(std::max(child.m_anchor[1], child.m_anchor[3]));
        out.push_back(anchor);
    }
    return out;
}

BRect BFennikDoc::setDrawingRect(const CFSPA& fspa) const
{
    // The anchor's rectangle on the page, from the margins unless it is the page's; the
    // layout moves a paragraph's to its paragraph by the offsets.
    const SEP& sep = context.currentSep;
    const int64_t left = int64_t{fspa.xaLeft} + (fspa.bx == kRelativeToPage ? 0 : int64_t{sep.dxaLeft} + sep.dzaGutter);
    const int64_t top = int64_t{fspa.yaTop} + (fspa.by == kRelativeToPage ? 0 : sep.dyaTop);
    const int64_t width = std::max<int64_t>(int64_t{fspa.xaRight} - fspa.xaLeft, 1);
    const int64_t height = std::max<int64_t>(int64_t{fspa.yaBottom} - fspa.yaTop, 1);
    return BRect(Clamped(left), Clamped(top), Clamped(left + width), Clamped(top + height));
}

void BFennikDoc::setDrawPosition(const BRect* frame, CFSPA& fspa, const CMSShape& shape) const
{
    const SEP& sep = context.currentSep;
    const int64_t textWidth = int64_t{sep.xaPage} - sep.dxaLeft - sep.dxaRight;
    const int64_t textHeight = int64_t{sep.yaPage} - sep.dyaTop - sep.dyaBottom;
    auto moveX = [&fspa](int64_t left) {
        const int64_t width = int64_t{fspa.xaRight} - fspa.xaLeft;
        fspa.xaLeft = Clamped(left);
        fspa.xaRight = Clamped(left + width);
    };
    auto moveY = [&fspa](int64_t top) {
        const int64_t height = int64_t{fspa.yaBottom} - fspa.yaTop;
        fspa.yaTop = Clamped(top);
        fspa.yaBottom = Clamped(top + height);
    };
    int32_t value = 0;
    if (frame == nullptr) {
        if (PlacingValue(shape, kPosRelH, value) && value >= 0 && value <= 3) {
            if (value == kRelativeToPage && fspa.bx == kRelativeToText && !inHeader) {
                moveX(int64_t{fspa.xaLeft} + sep.dzaGutter + sep.dxaLeft);
            }
            fspa.bx = static_cast<uint8_t>(value);
        }
        if (PlacingValue(shape, kPosRelV, value) && value >= 0 && value <= 3) {
            if (value == kRelativeToPage && fspa.by == kRelativeToText) {
                moveY(int64_t{fspa.yaTop} + sep.dyaTop);
            }
            fspa.by = static_cast<uint8_t>(value);
        }
        return;
    }
    const int64_t w = frame->GetWidth(), h = frame->GetHeight();
    const bool pageX = fspa.bx == kRelativeToPage, pageY = fspa.by == kRelativeToPage;
    if (fspa.xaLeft == 0 && PlacingValue(shape, kPosH, value)) {
        if (value == kAlignCentre) {
            moveX(pageX ? (int64_t{sep.xaPage} + sep.dzaGutter - w) / 2 : (textWidth - w) / 2);
        } else if (value == kAlignFar) {
            moveX(pageX ? sep.xaPage - w : textWidth - w);
        }
    }
    if (fspa.yaTop == 0 && PlacingValue(shape, kPosV, value)) {
        if (value == kAlignCentre) {
            moveY(((pageY ? sep.yaPage : textHeight) - h) / 2);
        } else if (value == kAlignFar) {
            moveY((pageY ? sep.yaPage : textHeight) - h);
        }
    }
}

void BFennikDoc::setDrawingFrame(CFrame& frame, const CFSPA& anchor)
{
    frame.m_flags[1] = static_cast<uint8_t>(frame.m_flags[1] & ~kPlacementBits);
    frame.m_nHorzRel = kHorizontalReference[anchor.bx & 3];
    frame.m_nVertRel = kVerticalReference[anchor.by & 3];
    frame.m_nOffsetX = anchor.xaLeft;
    frame.m_nOffsetY = anchor.yaTop;
    if (const int wrap = FrameWrapOf(anchor.wr); wrap >= 0) {
        frame.m_flags[0] = static_cast<uint8_t>((frame.m_flags[0] & ~kWrapBits) | (wrap << 4));
    }
    if (anchor.fBelowText != 0 || (anchor.wr == kWrapNone && (inHeader || anchor.fHdr != 0))) {
        frame.m_flags[0] |= kBehindTextBit;
    }
}

bool BFennikDoc::setDrawAttribute(CFrame& frame, CMSShape& shape)
{
    frame.m_rcDist = BRect(kTextDistance, 0, kTextDistance, 0);
    if (frame.isTextFrame()) {
        frame.m_rcInner = BRect(kInnerMarginX, kInnerMarginY, kInnerMarginX, kInnerMarginY);
    }
    CMSDrawManager& drawings = *reader.drawingManager();
    const uint32_t picturesBefore = drawings.m_pictures.count();
    if (drawings.setDrawAttribute(&frame, &shape, context.wordDocumentStream) == 0) {
        return false;
    }
    return drawings.m_pictures.count() <= picturesBefore || registerPicture(*drawings.m_pictures[picturesBefore]);
}

bool BFennikDoc::createTextInDrawObj(CFrame& frame, const CMSShape& shape)
{
    uint32_t start = 0, end = 0;
    // A story shows once: anchors naming one shape again and again would convert it each time.
    if (IsWordArt(shape.m_nType) || !reader.textBoxStory(inHeader, shape.m_nID, start, end) ||
        !textBoxesShown.insert(start).second) {
        frame.setVerticalAlign(1);  // a shape without text keeps its empty line in the middle
        return true;
    }
    return createTextboxTextFromComplex(frame, start, end);
}

bool BFennikDoc::createTextboxTextFromComplex(CFrame& frame, uint32_t start, uint32_t end)
{
    CLineList* target = frame.lineList();
    if (target == nullptr) {
        memoryShort = true;
        return false;
    }
    CLineList lines;
    StoryState story = leaveStory();
    inTextBox = true;
    const bool ok = convertStory(start, end, &lines);
    inTextBox = false;
    returnToStory(story);
    if (lines.getFirst() == nullptr) {
        return ok;
    }
    // The text box's own lines in place of the empty one it was made with.
    while (CLine* line = target->getFirst()) {
        target->unLink(line);
        delete line;
    }
    target->insertAtTail(&lines);
    return ok;
}
