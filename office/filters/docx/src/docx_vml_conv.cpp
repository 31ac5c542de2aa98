// VML drawing records into frames of the editable document: shapes, rectangles and
// ellipses, lines, polylines, groups and pictures, inline in the text or floating.
#include "docx_kinds.h"
#include "docx/docx_conv.h"
#include "docx_frame_bits.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "docx/docx_para.h"
#include "docx/docx_section.h"
#include "docx/docx_util.h"
#include "docx/docx_vml.h"
#include "ebase/tq_alloc.h"
#include "ooxml/drawingml_graphic_frame.h"
#include "opc/fennik_package.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/image_reader.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/fennik_image.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace {

using namespace docx_frame;

constexpr int kRoundRectangle = 2;
constexpr int kEllipse = 3;
constexpr int kFreeForm = 100;
constexpr int kPictureFrameType = 75;
constexpr int kStraightConnector = 32;

// The rectangle of a drawing: in its group's space for a member, else at (0, 0).
void keepFromOverlapping(CFrame& frame, uint8_t allowOverlap)
{
    if (allowOverlap == 0) {
        frame.m_flags2 &= ~kOverlapBit;
    }
}

BRect RectOf(const CDocxDrawStyle* style, bool inGroup)
{
    if (style == nullptr) {
        return BRect(0, 0, 0, 0);
    }
    const int32_t x = inGroup ? style->left : 0, y = inGroup ? style->top : 0;
    return BRect(x, y, x + std::max(style->width, 1) - 1, y + std::max(style->height, 1) - 1);
}

bool Floats(const CDocxDrawStyle* style) { return style != nullptr && style->position == 1; }

// What a new frame holds of a picture: none, the picture it frames, or its fill's.
enum class FramePicture { kNone, kFramed, kFill };

std::unique_ptr<CFrame> NewFrame(uint8_t type, const BRect& rect, FramePicture picture)
{
    std::unique_ptr<CFrame> frame(picture != FramePicture::kNone ? new CImageObject() : new CFrame());
    if (frame != nullptr) {
        frame->m_nType = type;
        frame->m_rcFrame = rect;
        frame->m_flags[1] = static_cast<uint8_t>(picture == FramePicture::kFramed
                                                     ? frame->m_flags[1] | CImageObject::kPictureFrameBit
                                                     : frame->m_flags[1] & ~CImageObject::kPictureFrameBit);
    }
    return frame;
}

// A "frame" or "tile" fill: the shape shows the fill's picture in its box.
bool PictureFill(const CDocxDrawFill* fill)
{
    return fill != nullptr && (std::strcmp(fill->type, "frame") == 0 || std::strcmp(fill->type, "tile") == 0);
}

void MarkTiled(CFrame* picture, const CDocxDrawFill& fill)
{
    if (picture != nullptr && std::strcmp(fill.type, "tile") == 0) {
        static_cast<CImageObject*>(picture)->m_nImageFlags |= CImageObject::kTiled;
    }
}

}  // namespace

DocxPageBox CDocxConv::pageBox() const
{
    const CDocxSection* s = currentSection;
    if (s == nullptr) {
        return DocxPageBox{12240, 15840, 1440, 1440, 1440, 1440};
    }
    const DocxColumns c = createColumn(*s);
    return DocxPageBox{pagedSize(s->pageWidth), pagedSize(s->pageHeight), c.left, c.right, c.top, c.bottom};
}

void CDocxConv::RealCalOrgXY(int32_t x, int32_t y, int horizontalAlign, int verticalAlign, int horizontalRelative,
                             int verticalRelative, const BRect& rect, const DocxPageBox& page, uint8_t& horizontalBase,
                             uint8_t& verticalBase, int32_t& outX, int32_t& outY)
{
    const int64_t W = page.width, H = page.height, L = page.left, R = page.right, T = page.top, B = page.bottom;
    const int64_t w = rect.GetWidth(), h = rect.GetHeight();
    // Relative-from codes: horizontal 0 margin, 1 page, 2 column, 3 character, 5 left and
    // 6 right margin area; vertical 0 margin, 1 page, 2 paragraph, 4 line, 7 top and 8
    // bottom margin area.
    const int hr = horizontalRelative, vr = verticalRelative;
    horizontalBase = hr == 1 ? 0 : hr == 2 ? 2 : hr == 3 ? 3 : 1;
    verticalBase = vr == 1 ? 0 : vr == 2 ? 2 : vr == 4 ? 3 : 1;
    int64_t ox = 0, oy = 0;
    const bool hMarginOrColumn = hr == 0 || hr == 2;
    switch (horizontalAlign) {
        case 0: ox = hr == 5 ? x - L : hr == 6 ? W + x - R - L : x; break;
        case 1: ox = hr == 5 ? -L : hr == 6 ? W - R - L : 0; break;
        case 3:
            ox = hMarginOrColumn ? W - R - L - w : hr == 1 ? W - w : hr == 3 || hr == 5 ? -w : hr == 6 ? W - L - w : 0;
            break;
        case 5:
            ox = hMarginOrColumn ? (W - w) / 2 - L
                 : hr == 1       ? (W - w) / 2
                 : hr == 3       ? -w / 2
                 : hr == 5       ? (L - w) / 2 - L
                 : hr == 6       ? W + (R - w) / 2 - R - L
                                 : 0;
            break;
        default: break;
    }
    switch (verticalAlign) {
        case 0: oy = vr == 7 ? y - T : vr == 8 ? H + y - B - T : y; break;
        case 2: oy = vr == 7 ? -T : vr == 8 ? H - T - B : 0; break;
        case 4:
            oy = vr == 0 ? H - T - B - h : vr == 1 ? H - h : vr == 4 || vr == 7 ? -h : vr == 8 ? H - T - h : 0;
            break;
        case 5:
            oy = vr == 0   ? (H - h) / 2 - T
                 : vr == 1 ? (H - h) / 2
                 : vr == 4 ? -h / 2
                 : vr == 7 ? (T - h) / 2 - T
                 : vr == 8 ? H + (B - h) / 2 - B - T
                           : 0;
            break;
        default: break;
    }
    outX = static_cast<int32_t>(std::clamp<int64_t>(ox, -(1 << 28), 1 << 28));
    outY = static_cast<int32_t>(std::clamp<int64_t>(oy, -(1 << 28), 1 << 28));
}

void CDocxConv::CalOrgXY3(const CFrame* frame, const CDocxDrawStyle* style, uint8_t& horizontalBase,
                          uint8_t& verticalBase, int32_t& x, int32_t& y) const
{
    RealCalOrgXY(style->marginLeft + style->left, style->marginTop + style->top, style->horizontalAlign,
                 style->verticalAlign, style->horizontalRelative, style->verticalRelative, frame->m_rcFrame, pageBox(),
                 horizontalBase, verticalBase, x, y);
}

void CDocxConv::setFloatingFrameInfo(CFrame* frame, const CDocxDrawStyle* style, int wrap)
{
    uint8_t hBase = 0, vBase = 0;
    int32_t x = 0, y = 0;
    CalOrgXY3(frame, style, hBase, vBase, x, y);
    frame->m_flags[1] = static_cast<uint8_t>(frame->m_flags[1] & ~kAnchorBits);
    frame->m_nHorzRel = kReferenceOfHorizontalBase[hBase & 3];
    frame->m_nVertRel = kReferenceOfVerticalBase[vBase & 3];
    frame->m_nOffsetX = x;
    frame->m_nOffsetY = y;
    // A page-based place is known now; the others the layout finds from the anchor line.
    const DocxPageBox page = pageBox();
    const int32_t left = frame->m_nHorzRel == 0 ? x : page.left + x;
    const int32_t top = frame->m_nVertRel == 0 ? y : page.top + y;
    frame->m_rcFrame = BRect(left, top, left + frame->width() - 1, top + frame->height() - 1);
    if (wrap >= 0) {
        frame->m_flags[0] = static_cast<uint8_t>((frame->m_flags[0] & ~0x30) | ((wrap & 0x3) << 4));
    }
    const CDocxDrawTextBox box;
    const CDocxDrawTextBox& insets = style->textBox != nullptr ? *style->textBox : box;
    frame->m_rcInner = insets.inset;
    frame->setVerticalAlign(insets.anchor);
    frame->m_rcDist = style->wrapDistance;
    if (!headerFooterPart.empty()) {
        frame->m_flags[0] |= kBehindTextBit;  // a header's drawing stays under the body's text
    }
}

void CDocxConv::addToGroup(CDocxGroup* group, std::unique_ptr<CFrame> frame)
{
    // A group whose frame was not made has no list to join: the frame goes.
    CFrameList* children = group->groupFrame != nullptr ? group->groupFrame->getChildList() : nullptr;
    if (children != nullptr) {
        const int32_t order = frame->m_nZOrder;
        children->insertAtTail(frame.release(), order);
    }
}

bool CDocxConv::AddShapeFrame(std::unique_ptr<CFrame> held, char inGroup)
{
    if (inGroup != 0 && currentGroup != nullptr) {
        addToGroup(currentGroup, std::move(held));
        return true;
    }
    CLine* line = lastLine();
    // A paragraph-based float stands at its paragraph's first line's start.
    const bool atStart = !held->isInline() && held->m_nVertRel == 2 && paraFirstLine != nullptr;
    CLine* anchor = atStart ? paraFirstLine : line;
    const uint16_t position = atStart || anchor == nullptr ? 0 : static_cast<uint16_t>(anchor->getCharNum());
    return line != nullptr && doc->AnchorImportedFrame(std::move(held), anchor, position);
}

void CDocxConv::placeFrame(CFrame* frame, const CDocxDrawAttr* record, char inGroup)
{
    const CDocxDrawStyle* style = record->style.get();
    if (inGroup == 0) {
        if (Floats(style)) {
            setFloatingFrameInfo(frame, style, record->wrap);
        } else {
            frame->m_flags[1] = static_cast<uint8_t>((frame->m_flags[1] & ~kAnchorBits) | kInline);
            runningHeight += frame->height();
        }
    }
    if (style != nullptr) {
        if (style->zIndex < 0 && style->zIndex != -99999) {
            frame->m_flags[0] |= kBehindTextBit;
        }
        frame->m_nZOrder = style->zIndex != 0 ? style->zIndex : frame->m_nZOrder;
    }
}

std::unique_ptr<CFrame> CDocxConv::MakeInvalidShape(const BRect& rect, char inGroup)
{
    std::unique_ptr<CFrame> frame = NewFrame(CFrame::kTextBox, rect, FramePicture::kNone);
    CShape* shape = frame != nullptr ? CShape::createShape(kRectangle, rect, false, false) : nullptr;
    if (shape == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    frame->setShape(shape);
    shape->m_Brush.setForeColor(kFennikOfficeXGraphicPlaceholderColor);
    shape->m_Brush.m_nFillType = CBrushObj::kFillSolid;
    shape->m_Pen.m_nLineStyle = 0;
    shape->m_Pen.m_nColor = 0xFFFFFFFF;
    (void)inGroup;
    return frame;
}

std::unique_ptr<CFrame> CDocxConv::makeShapeFrame(CDocxDrawAttr* record, int type, const BRect& rect, char inGroup)
{
    // A shape filled with a picture stays the shape, the picture its image object's.
    const bool pictureFill = PictureFill(record->fill.get());
    std::unique_ptr<CFrame> frame =
        NewFrame(CFrame::kTextBox, rect, pictureFill ? FramePicture::kFill : FramePicture::kNone);
    CShape* shape = frame != nullptr ? CShape::createShape(type, rect, false, false) : nullptr;
    if (shape == nullptr && frame != nullptr) {
        shape = CShape::createShape(kRectangle, rect, false, false);
    }
    if (shape == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    frame->setShape(shape);
    CDocxDrawStyle* style = record->style.get();
    // The text box's paragraphs move into the frame; a frame without any gets one.
    CLineList* lines = frame->lineList();
    if (lines == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    if (style != nullptr && style->textLines != nullptr) {
        while (CLine* line = style->textLines->getFirst()) {
            style->textLines->unLink(line);
            lines->insertAtTail(line);
        }
    }
    if (lines->getFirst() == nullptr && CTextProc::setDefaultTextFrame(doc, frame.get(), 0, doc->docType) == 0) {
        memoryShort = true;
        return nullptr;
    }
    if (style != nullptr && style->textBox != nullptr) {
        frame->m_rcInner = style->textBox->inset;
        frame->m_nTextDir = style->textBox->vertical;
        // Only a box the source fits to its text grows with it; any other keeps its height.
        constexpr uint8_t kHeightFollowsText = 0x10;
        frame->m_flags[1] =
            static_cast<uint8_t>(style->textBox->fitShapeToText != 0 ? frame->m_flags[1] | kHeightFollowsText
                                                                     : frame->m_flags[1] & ~kHeightFollowsText);
    }
    if (pictureFill) {
        auto* image = static_cast<CImageObject*>(frame.get());
        takePackagePicture(*image, record->partName.c_str(), record->fill->relId);
        MarkTiled(image, *record->fill);
    }
    placeFrame(frame.get(), record, inGroup);
    return frame;
}

void CDocxConv::finishShape(CShape& shape, CFrame& frame, const CDocxDrawAttr* record, char inGroup)
{
    convertShadowInfo(&shape, record, inGroup, frame.width(), frame.height());
    // The engine draws a shape's flips from these (the attribute's pair is a line's).
    shape.flipVertical = shape.m_bFlip1;
    shape.flipHorizontal = shape.m_bFlip2;
    shape.flipsAfterTurn = 1;
    turnBoxAcross(&frame, shape.m_nRotation);
    shape.reCreateShape(frame.m_rcFrame);
}

std::unique_ptr<CFrame> CDocxConv::convertDrawShape(CDocxShape* record, const char* partName, char inGroup)
{
    const CDocxDrawStyle* style = record->style.get();
    const BRect rect = RectOf(style, inGroup != 0);
    const int type = getTemplateType(record->shapeType);
    if (type == kStraightConnector) {
        CDocxDrawLine line(static_cast<uint8_t>(inGroup));
        line.style = std::move(record->style);
        line.stroke = std::move(record->stroke);
        line.stroked = record->stroked;
        line.fromX = rect.left;
        line.fromY = rect.top;
        line.toX = rect.right;
        line.toY = rect.bottom;
        std::unique_ptr<CFrame> frame = convertDrawLine(&line, inGroup);
        // The records stay the shape's: its group reads its style after the conversion.
        record->style = std::move(line.style);
        record->stroke = std::move(line.stroke);
        return frame;
    }
    if (type == kPictureFrameType) {
        return {};
    }
    const bool freeForm = type <= 0 || type == kFreeForm;
    const int shapeType = freeForm ? kFreeForm : type == 202 || type > 401 ? kRectangle : type;
    std::unique_ptr<CFrame> frame = makeShapeFrame(record, shapeType, rect, inGroup);
    CShape* shape = frame != nullptr ? frame->getShape() : nullptr;
    if (shape == nullptr) {
        return {};
    }
    convertGrapAttForShape(shape, record, frame.get());
    keepFromOverlapping(*frame, record->allowOverlap);
    for (size_t i = 0; i < record->adjust.size() && i < static_cast<size_t>(CShape::kAdjustCount); ++i) {
        shape->adjust.value[i] = record->adjust[i];
        shape->adjust.set[i] = 1;
    }
    if (!setShapeGeometryAttributes(shape, record)) {
        memoryShort = true;
        return {};
    }
    finishShape(*shape, *frame, record, inGroup);
    return frame;
}

std::unique_ptr<CFrame> CDocxConv::convertDraw(CDocxDraw* record, const char* partName, char inGroup)
{
    const BRect rect = RectOf(record->style.get(), inGroup != 0);
    const int type = record->kind == 7 ? kEllipse : record->arcSize != 0 ? kRoundRectangle : kRectangle;
    std::unique_ptr<CFrame> frame = makeShapeFrame(record, type, rect, inGroup);
    CShape* shape = frame != nullptr ? frame->getShape() : nullptr;
    if (shape == nullptr) {
        return {};
    }
    convertGrapAttForDraw(shape, record, frame.get());
    keepFromOverlapping(*frame, record->allowOverlap);
    if (type == kRoundRectangle) {
        shape->adjust.value[0] = record->arcSize;
        shape->adjust.set[0] = 1;
    }
    finishShape(*shape, *frame, record, inGroup);
    return frame;
}

std::unique_ptr<CFrame> CDocxConv::convertDrawLine(CDocxDrawLine* record, char inGroup)
{
    const int32_t x0 = std::min(record->fromX, record->toX), y0 = std::min(record->fromY, record->toY);
    const int32_t w = std::max(std::abs(record->toX - record->fromX), 1);
    const int32_t h = std::max(std::abs(record->toY - record->fromY), 1);
    const BRect rect = inGroup != 0 ? BRect(x0, y0, x0 + w - 1, y0 + h - 1) : BRect(0, 0, w - 1, h - 1);
    std::unique_ptr<CFrame> frame = NewFrame(CFrame::kLine, rect, FramePicture::kNone);
    auto* line = frame != nullptr ? new CDrawLine() : nullptr;
    if (line == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    frame->setDrawObj(line);
    const CDocxDrawStyle* style = record->style.get();
    // The line runs from the start corner to the end one; a flip swaps the ends' coordinates.
    const bool leftward = (record->toX < record->fromX) != (style != nullptr && style->flipX != 0);
    const bool upward = (record->toY < record->fromY) != (style != nullptr && style->flipY != 0);
    line->setCoordinate(BPoint(leftward ? w : 0, upward ? h : 0), BPoint(leftward ? 0 : w, upward ? 0 : h));
    convertGrapAtt(line, record, 0, record->stroked, frame.get());
    if (style != nullptr) {
        line->m_nRotation = style->rotation;
    }
    if (inGroup == 0 && Floats(style)) {
        // A floating line stands where its start and end points are, from its anchor's base.
        record->style->marginLeft += x0;
        record->style->marginTop += y0;
    }
    placeFrame(frame.get(), record, inGroup);
    return frame;
}

std::unique_ptr<CFrame> CDocxConv::convertDrawPoly(CDocxDrawPolyLine* record, char inGroup)
{
    CDocxShape shape(nullptr, record->filled, record->inGroup);
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (size_t i = 0; i + 1 < record->points.size(); i += 2) {
        minX = i == 0 ? record->points[i] : std::min(minX, record->points[i]);
        minY = i == 0 ? record->points[i + 1] : std::min(minY, record->points[i + 1]);
        maxX = i == 0 ? record->points[i] : std::max(maxX, record->points[i]);
        maxY = i == 0 ? record->points[i + 1] : std::max(maxY, record->points[i + 1]);
    }
    std::string path = "m";
    for (size_t i = 0; i + 1 < record->points.size(); i += 2) {
        path += std::to_string(int64_t{record->points[i]} - minX) + "," +
                std::to_string(int64_t{record->points[i + 1]} - minY) + (i == 0 ? "l" : ",");
    }
    if (!path.empty() && path.back() == ',') {
        path.pop_back();
    }
    path += "e";
    shape.path = record->points.empty() ? std::string() : path;
    shape.coordWidth = record->coordWidth != 0 ? record->coordWidth : std::max(maxX - minX, 1);
    shape.coordHeight = record->coordHeight != 0 ? record->coordHeight : std::max(maxY - minY, 1);
    shape.style = std::move(record->style);
    shape.stroke = std::move(record->stroke);
    shape.shadow = std::move(record->shadow);
    shape.fillColor = record->fillColor;
    shape.stroked = record->stroked;
    shape.id = record->id;
    shape.spid = record->spid;
    shape.wrap = record->wrap;
    shape.partName = record->partName;
    std::unique_ptr<CFrame> frame = convertDrawShape(&shape, shape.partName.c_str(), inGroup);
    record->style = std::move(shape.style);
    record->stroke = std::move(shape.stroke);
    record->shadow = std::move(shape.shadow);
    return frame;
}

std::unique_ptr<CFrame> CDocxConv::convertDrawGroup(CDocxGroup* record, char inGroup)
{
    const BRect rect = RectOf(record->style.get(), inGroup != 0);
    std::unique_ptr<CFrame> frame = NewFrame(CFrame::kGroup, rect, FramePicture::kNone);
    if (frame != nullptr) {
        frame->m_pContent = frame->newElementByType(CFrame::kGroup);  // the frame's from now on
    }
    CShape* shape = frame != nullptr && frame->m_pContent != nullptr
                        ? CShape::createShape(kRectangle, rect, false, false)
                        : nullptr;
    if (shape == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    frame->setShape(shape);
    convertGrapAttForGroup(shape, record);
    return frame;
}

void CDocxConv::completeDrawGroup(CDocxGroup* record)
{
    CFrame* frame = record->groupFrame;
    if (frame == nullptr) {
        return;
    }
    placeFrame(frame, record, record->inGroup);
    turnBoxAcross(frame, record->style != nullptr ? record->style->rotation : 0);
}

bool CDocxConv::turnedAcross(int32_t degrees)
{
    const int32_t turn = ((degrees % 360) + 360) % 360;
    return (turn >= 45 && turn < 135) || (turn >= 225 && turn < 315);
}

void CDocxConv::turnBoxAcross(CFrame* frame, int32_t degrees)
{
    if (frame != nullptr && turnedAcross(degrees)) {
        swapBoxSides(frame);
    }
}

void CDocxConv::swapBoxSides(CFrame* frame)
{
    const BRect& r = frame->m_rcFrame;
    const int64_t w = int64_t{r.right} - r.left + 1, h = int64_t{r.bottom} - r.top + 1;
    const auto held = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    const int64_t dx = (w - h) / 2, dy = (h - w) / 2;
    frame->m_rcFrame = BRect(held(r.left + dx), held(r.top + dy), held(r.left + dx + h - 1), held(r.top + dy + w - 1));
    frame->m_nOffsetX = held(frame->m_nOffsetX + dx);
    frame->m_nOffsetY = held(frame->m_nOffsetY + dy);
}

void* CDocxConv::readPackagePicture(const char* partName, const char* relId, int32_t& size)
{
    size = 0;
    if (package == nullptr || relId == nullptr || relId[0] == '\0') {
        return nullptr;
    }
    const std::string source = partName != nullptr && partName[0] != '\0' ? partName : package->MainPartName();
    tagIMG_INFO_X info;
    // A refusal on the way reads as a picture that is not there: the open fails instead.
    const bool refusedBefore = g_FennikThreadAtom.errorCode == -1;
    void* data = packagePictures.ReadBlip(source.c_str(), relId, info, false);
    if (!refusedBefore && g_FennikThreadAtom.errorCode == -1) {
        memoryShort = true;
    }
    size = data != nullptr ? info.dataSize : 0;
    return data;
}

std::unique_ptr<CFrame> CDocxConv::createImage(const BRect& rect, const char* relId, const char* partName,
                                               const DocxCrop& crop)
{
    std::unique_ptr<CFrame> held = NewFrame(CFrame::kRect, rect, FramePicture::kFramed);
    auto* frame = static_cast<CImageObject*>(held.get());
    CShape* shape = frame != nullptr ? CShape::createShape(kRectangle, rect, false, false) : nullptr;
    if (shape == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    frame->setShape(shape);
    shape->m_Brush.m_nFillType = CBrushObj::kFillByContext;
    shape->m_Pen.m_nLineStyle = 0;
    shape->m_Pen.m_nColor = 0xFFFFFFFF;
    // Crops that leave nothing of the picture are none: a hostile file sums them past 1.
    const bool acrossWhole = crop.left + crop.right < 1.0, downWhole = crop.top + crop.bottom < 1.0;
    CImageClipInfo clip;
    clip.crop[0] = acrossWhole ? crop.left : 0;
    clip.crop[1] = acrossWhole ? crop.right : 0;
    clip.crop[2] = downWhole ? crop.top : 0;
    clip.crop[3] = downWhole ? crop.bottom : 0;
    clip.cropSet = clip.crop[0] != 0 || clip.crop[1] != 0 || clip.crop[2] != 0 || clip.crop[3] != 0 ? 1 : 0;
    frame->SetClipInfo(clip);
    takePackagePicture(*frame, partName, relId);
    return held;
}

void CDocxConv::takePackagePicture(CImageObject& image, const char* partName, const char* relId)
{
    int32_t size = 0;
    const TqPoolBlock data(readPackagePicture(partName, relId, size));
    int type = 0;
    const int32_t id = doc->AddPictureBytes(data.get<uint8_t>(), static_cast<size_t>(size), nullptr, type);
    if (id > 0) {
        image.m_nRawID = static_cast<uint16_t>(id);
        image.m_nOpenType = type;
    } else if (id < 0) {
        memoryShort = true;  // the picture table refused it
    }
}

std::unique_ptr<CFrame> CDocxConv::ConvertImageForShape(const BRect& rect, const char* relId, const char* partName,
                                                        char, CDocxShape* shape, int, char inGroup)
{
    DocxCrop crop;
    if (const CDocxImageData* data = shape->imageData.get()) {
        auto fraction = [](const std::string& text) {
            if (text.empty()) {
                return 0.0;
            }
            const double v = std::strtod(text.c_str(), nullptr);
            const double f = text.back() == 'f' ? v / 65536.0 : v;
            return std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0;
        };
        crop.left = fraction(data->cropleft);
        crop.top = fraction(data->croptop);
        crop.right = fraction(data->cropright);
        crop.bottom = fraction(data->cropbottom);
    }
    return ConvertImage(rect, relId, partName, crop, shape, inGroup);
}

std::unique_ptr<CFrame> CDocxConv::ConvertImage(const BRect& rect, const char* relId, const char* partName,
                                                const DocxCrop& crop, const CDocxDrawAttr* record, char inGroup)
{
    std::unique_ptr<CFrame> frame = createImage(rect, relId, partName, crop);
    if (frame != nullptr) {
        placeFrame(frame.get(), record, inGroup);
    }
    return frame;
}

void CDocxConv::setDrawObjInfo(CDocxDrawAttr* record, DocxVmlKind kind)
{
    const CDocxDrawStyle* style = record->style.get();
    if (style != nullptr && style->visible == 0) {
        return;
    }
    std::unique_ptr<CFrame> frame;
    switch (kind) {
        case DocxVmlKind::kShape: {
            auto* shape = static_cast<CDocxShape*>(record);
            if (shape->imageData != nullptr && !shape->imageData->relId.empty()) {
                frame = ConvertImageForShape(RectOf(style, false), shape->imageData->relId.c_str(),
                                             shape->partName.c_str(), !Floats(style), shape, 6, 0);
            } else {
                frame = convertDrawShape(shape, shape->partName.c_str(), 0);
            }
            break;
        }
        case DocxVmlKind::kRect:
        case DocxVmlKind::kRoundRect:
        case DocxVmlKind::kOval:
            frame = convertDraw(static_cast<CDocxDraw*>(record), record->partName.c_str(), 0);
            break;
        case DocxVmlKind::kLine: frame = convertDrawLine(static_cast<CDocxDrawLine*>(record), 0); break;
        case DocxVmlKind::kPolyLine: frame = convertDrawPoly(static_cast<CDocxDrawPolyLine*>(record), 0); break;
        case DocxVmlKind::kGroup: {
            auto* group = static_cast<CDocxGroup*>(record);
            completeDrawGroup(group);
            frame.reset(group->groupFrame);
            group->groupFrame = nullptr;
            break;
        }
    }
    if (frame != nullptr && !AddShapeFrame(std::move(frame), 0)) {
        memoryShort = true;
    }
}

void CDocxConv::beginTextBoxParagraph(CLineList* lines)
{
    textBoxReadings.push_back(TextBoxReading{currentPara, paraFirstLine, paraLargestSize, paraLargestAtt, paraLines,
                                             lineListOverride, currentCell, outsideBody, inCell});
    currentPara = new CDocxPara(this, nullptr);
    lineListOverride = lines;
    currentCell = nullptr;
    outsideBody = true;
    inCell = false;
    InitVarForPara();
    createLine();
}

void CDocxConv::endTextBoxParagraph()
{
    if (textBoxReadings.empty()) {
        return;
    }
    if (currentPara != nullptr) {
        setParaAttInfo(currentPara);
        reCorrectPara(currentPara);
        delete currentPara;
    }
    const TextBoxReading saved = textBoxReadings.back();
    textBoxReadings.pop_back();
    currentPara = saved.para;
    paraFirstLine = saved.firstLine;
    paraLargestSize = saved.largestSize;
    paraLargestAtt = saved.largestAtt;
    paraLines = saved.lines;
    lineListOverride = saved.override;
    currentCell = saved.cell;
    outsideBody = saved.outside;
    inCell = saved.inCell;
}
