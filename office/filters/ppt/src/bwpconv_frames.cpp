// A slide's background and shapes as frames of an editable page: which kind each shape
// becomes, groups with their members, the text of text boxes, and placeholders.
#include <algorithm>
#include <memory>
#include <new>

#include "ppt/bwpconv.h"
#include "ppt/ppt_progress.h"
#include "ppt/qbslide.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"

using namespace bwpconv;

namespace {

constexpr uint8_t kTextOverflows = 0x10;  // frame flag byte 3: lines are laid out past the foot
constexpr uint8_t kFitModeBits = 0x06;    // frame flag byte 3, bits 1 and 2
constexpr uint32_t kNoWrap = 0x80;        // frame flags word
constexpr uint32_t kPptxPicturePlaceholder = 11;
constexpr uint32_t kPicturePlaceholder = 25;
constexpr uint32_t kSlideNumberField = 3;

BRect Box(const BPoint& at, int32_t w, int32_t h)
{
    const int64_t right = static_cast<int64_t>(at.x) + std::max(w, 0);
    const int64_t bottom = static_cast<int64_t>(at.y) + std::max(h, 0);
    return BRect(at.x, at.y, static_cast<int32_t>(std::min<int64_t>(right, INT32_MAX)),
                 static_cast<int32_t>(std::min<int64_t>(bottom, INT32_MAX)));
}

bool IsFill(const QbFillStyle* fill, uint16_t kind) { return fill != nullptr && fill->kind == kind; }

bool IsPictureFill(const QbFillStyle* fill) { return IsFill(fill, kQbFillTexture) || IsFill(fill, kQbFillPicture); }

// A text of one paragraph holding "*" alone: a field's stand-in with nothing to show.
bool IsFieldStandIn(const QbShape& shape)
{
    const QbTextBox* box = shape.textBox;
    if (box == nullptr || box->lines == nullptr || box->lines->count() != 1) {
        return false;
    }
    const QbTextLine* line = box->lines->at(0);
    if (line == nullptr || line->length() == 0 || line->text(0).ch != kFieldPlaceholder) {
        return false;
    }
    for (int i = 1; i < line->length(); ++i) {
        const uint32_t ch = line->text(i).ch;
        if (ch != kParagraphEnd && ch != kCarriageReturn) {
            return false;
        }
    }
    return true;
}

// A box of no paragraph has no text to convert: it ends in a paragraph mark like a shape
// without one.
bool OwnsItsText(const QbShape& shape)
{
    return shape.textBox != nullptr && shape.textBox->HasText() && shape.ownText != 0;
}

}  // namespace

int QbSlide::getPPTPlaceHolderType(int type, bool master)
{
    switch (type) {
        case 0:
        case 10: return master ? 2 : 19;
        case 1: return master ? 2 : 14;
        case 2: return 23;
        case 3: return 22;
        case 4: return master ? 3 : 15;
        case 5: return 20;
        case 6: return master ? 7 : 0;
        case 7: return master ? 9 : 0;
        case 8: return master ? 10 : 0;
        case 9: return master ? 2 : 24;
        case 11: return master ? 2 : 20;
        case 12: return master ? 5 : 11;
        case 13: return 8;
        case 14: return master ? 4 : 16;
        case 15: return 21;
        case 16: return master ? 1 : 13;
        default: return 0;
    }
}

bool QbSlide::checkDrawLineInfo(const QbLineStyle& line)
{
    return getLineStyle(line.compoundStyle) != 0 || getDashStyle(line.dashStyle) != 0;
}

bool QbSlide::checkDrawShadowInfo(const QbShape& shape) { return shape.shadow != nullptr; }

bool QbSlide::checkPictureFrameDrawAttribute(const QbShape& shape)
{
    if (shape.shapeType != kPictureShape) {
        return false;
    }
    const QbLineStyle& line = shape.lineStyle;
    const bool lined =
        (line.compoundStyle >= 1 && line.compoundStyle <= 5) || (line.dashStyle >= 1 && line.dashStyle <= 8);
    return checkDrawShadowInfo(shape) || lined;
}

bool QbSlide::isImageFrame(QbShape* shape, bool backgroundMode) const
{
    if (backgroundMode || shape == nullptr) {
        return IsPictureFill(background);
    }
    if (shape->shapeType == kPictureShape) {
        const bool data =
            shape->picture != nullptr && (shape->picture->rawSize > 0 || shape->picture->loader != nullptr);
        if (data) {
            return true;
        }
        if (shape->textBox != nullptr) {
            shape->shapeType = kRectangle;
        }
    }
    if (shape->isPlaceholder != 0 && shape->placeholderType == kPptxPicturePlaceholder && shape->ooxml != 0) {
        shape->shapeType = kPictureShape;
        return true;
    }
    return IsPictureFill(shape->backgroundFill != 0 ? background : shape->fillStyle);
}

CFrame* QbSlide::createFrame(uint8_t kind, CPage* page, const BRect& rect, char imageFrame, char noFirstLine,
                             FennikDoc& doc)
{
    std::unique_ptr<CFrame> frame(imageFrame != 0 ? new CImageObject() : new CFrame());
    if (frame == nullptr) {
        return nullptr;
    }
    frame->m_nType = kind;
    if (imageFrame != 0) {
        frame->m_flags[1] |= CImageObject::kPictureFrameBit;
    }
    frame->m_rcFrame = rect;
    frame->setPage(page, 7);
    frame->m_nPageNum = page != nullptr ? page->m_nPageNum : 0;
    if (doc.assignFrameId(frame.get()) == 0) {
        return nullptr;
    }
    frame->m_nOrgID = frame->m_nID;
    if (kind == kGroupFrame) {
        frame->m_pContent = frame->newElementByType(kind);
        if (frame->m_pContent == nullptr) {
            return nullptr;
        }
    } else if (CFrame::isTextType(kind) || kind == kNotesFrame) {
        CLineList* lines = frame->lineList();
        if (lines == nullptr) {
            return nullptr;
        }
        if (noFirstLine == 0) {
            auto* line = new CLine();
            if (line == nullptr) {
                return nullptr;
            }
            lines->insertAtTail(line);
        }
    }
    return frame.release();
}

int QbSlide::setZADData(CPage* page, int kinds, char pptx, QbZadEnv& env)
{
    if (page == nullptr || env.doc == nullptr) {
        return 0;
    }
    FennikDoc& doc = *env.doc;
    if (CFrame* made = createBackground(page, pptx, env); made != nullptr) {
        page->m_pSpecialList->insertAtTail(made, kAtTail);
    }
    if ((kinds & kKindShapes) == 0) {
        return 1;
    }
    CFrameList& list = masterFlag != 0 ? doc.masterFrameList : doc.frameList;
    for (int i = 0; i < static_cast<int>(shapes.count()); ++i) {
        ppt::CountOneStep();
        QbShape* shape = shapes.at(static_cast<uint32_t>(i));
        if (shape == nullptr || (shape->fromLayout != 0 && !env.convertingLayout)) {
            continue;
        }
        if (CFrame* frame = convertShapeToFrame(shape, page, i, pptx, env); frame != nullptr) {
            list.insertAtTail(frame, kAtTail);
        }
    }
    return 1;
}

CFrame* QbSlide::createBackground(CPage* page, char pptx, QbZadEnv& env)
{
    FennikDoc& doc = *env.doc;
    const BRect rect(0, 0, width, height);
    std::unique_ptr<CFrame> frame(createFrame(kShapeFrame, page, rect, isImageFrame(nullptr, true) ? 1 : 0, 0, doc));
    if (frame == nullptr) {
        return nullptr;
    }
    CShape* shape = CShape::createShape(kRectangle, rect, false, false);
    if (shape == nullptr) {
        shape = CShape::createShape(kRectangle, rect, false, false);
    }
    if (shape == nullptr) {
        return nullptr;
    }
    frame->setShape(shape);
    shape->groupMode1 = static_cast<uint8_t>(pptx != 0 ? 1 : 0);
    // The page's own background stands behind everything and is never moved by the user.
    frame->m_flags[0] |= 0x01;
    if (setShapeFillInfo(frame.get(), *shape, nullptr, env) == 0) {
        return nullptr;
    }
    shape->m_Pen.m_nColor = static_cast<int32_t>(CDrawObj::kNoColour);
    return frame.release();
}

CFrame* QbSlide::createGroup(QbShape* group, CPage* page, int& index, const BRect& rect, char pptx, QbZadEnv& env)
{
    if (group->childCount == 0 || env.groupDepth >= kDeepestGroup) {
        return nullptr;
    }
    std::unique_ptr<CFrame> frame(createFrame(kGroupFrame, page, rect, 0, 0, *env.doc));
    if (frame == nullptr) {
        return nullptr;
    }
    frame->m_nShapeId = group->shapeId;
    CFrameList* members = frame->getChildList();
    const int last = index + static_cast<int>(std::min<uint32_t>(group->childCount, shapes.count()));
    BRect united;
    bool any = false;
    ++env.groupDepth;
    while (index < last) {
        ++index;
        QbShape* member = index < static_cast<int>(shapes.count()) ? shapes.at(static_cast<uint32_t>(index)) : nullptr;
        if (member == nullptr) {
            --env.groupDepth;
            return nullptr;
        }
        CFrame* child = convertShapeToFrame(member, page, index, pptx, env);
        if (child == nullptr) {
            continue;
        }
        members->insertAtTail(child, kAtTail);
        united = any ? united.GetUnion(child->m_rcFrame) : child->m_rcFrame;
        any = true;
    }
    --env.groupDepth;
    if (any && (united.GetWidth() != rect.GetWidth() || united.GetHeight() != rect.GetHeight())) {
        frame->m_rcFrame = united;
    }
    return frame.release();
}

CFrame* QbSlide::convertShapeToFrame(QbShape* shape, CPage* page, int& index, char pptx, QbZadEnv& env)
{
    if (shape == nullptr || page == nullptr) {
        return nullptr;
    }
    shape->ClampGeometry();
    const bool rotatedText = (shape->rotation != 0 || shape->baseRotation != 0) && shape->textBox != nullptr;
    const BRect rect = rotatedText ? Box(shape->anchorPosition, shape->anchorWidth, shape->anchorHeight)
                                   : Box(shape->position, shape->width, shape->height);
    if (shape->IsGroup()) {
        if (shape->tableProperty != nullptr) {
            if (CFrame* table = createTable(shape, page, index, pptx, env); table != nullptr) {
                return table;
            }
        }
        return createGroup(shape, page, index, rect, pptx, env);
    }
    uint8_t kind = kShapeFrame;
    bool image = false;
    const uint32_t picturePlaceholder = shape->ooxml != 0 ? kPptxPicturePlaceholder : kPicturePlaceholder;
    if (shape->HasHeaderFooterField()) {
        kind = kFieldFrame;
    } else if (shape->shapeType == kPictureShape) {
        image = true;
        kind = checkPictureFrameDrawAttribute(*shape) ? kShapeFrame : kPictureFrame;
    } else if (shape->isPlaceholder != 0 && shape->placeholderType == picturePlaceholder) {
        image = true;
        kind = kPictureFrame;
    } else {
        image = isImageFrame(shape, false);
    }
    std::unique_ptr<CFrame> frame(createFrame(kind, page, rect, image ? 1 : 0, 0, *env.doc));
    if (frame == nullptr) {
        return nullptr;
    }
    frame->m_nShapeId = shape->shapeId;
    if (shape->visible == 0) {
        frame->m_flags[2] |= kNotShown;
    }
    bool slideNumber = false;
    if (masterFlag != 0 && shape->HasHeaderFooterField()) {
        if (shape->ooxml != 0 && shape->visible != 0) {
            slideNumber = shape->headerFooterKind == kSlideNumberField;
        } else {
            frame->m_flags[2] |= kNotShown;
        }
    }
    setDrawAttribute(frame.get(), shape, pptx, env);
    if (!OwnsItsText(*shape)) {
        setCR(shape, frame.get(), pptx, env);
        return frame.release();
    }
    if (masterFlag == 0 && IsFieldStandIn(*shape)) {
        return nullptr;
    }
    const QbTextBox& box = *shape->textBox;
    frame->m_rcInner = BRect(box.insetLeft, box.insetTop, box.insetRight, box.insetBottom);
    CLineList* lines = frame->getLineList();
    shape->makeZADText(shape->shadow != nullptr, lines, pptx, 0, 0, slideNumber ? 1 : 0, env);
    setTextBoxAnchor(frame.get(), *shape, lines, *env.doc);
    if (box.vertical != 0 && !shape->IsTurned()) {
        frame->m_nTextDir = 1;
    }
    if (box.wordWrap == 0) {
        frame->m_flags2 |= kNoWrap;
    }
    if (box.textFlag190 == 0) {
        frame->m_flags[3] |= kTextOverflows;
    }
    if (box.fitMode != -1) {
        frame->m_flags[3] =
            static_cast<uint8_t>((frame->m_flags[3] & ~kFitModeBits) | ((box.fitMode << 1) & kFitModeBits));
    }
    return frame.release();
}
