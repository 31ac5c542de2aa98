// Records that exchange a picture frame's effect values or picture, or a drawing object's
// pen, fill and shadow, with the document's at every run: one handler serves undo and redo.
#include <utility>

#include "undo_record_places.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/draw_obj.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shadow_obj.h"
#include "wordproc/drawing/template.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/pen_obj.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_frame_records.h"

namespace {

// The image flags that say an effect value is set (the first, the second).
constexpr uint32_t kFirstEffectBit = 0x01;
constexpr uint32_t kSecondEffectBit = 0x02;
// The redrawn area reaches this far (screen units) around a changed drawing object.
constexpr int32_t kRedrawMargin = 50;

CImageObject* PictureOf(CFrame* frame)
{
    return frame != nullptr && frame->isPictureFrame() ? static_cast<CImageObject*>(frame) : nullptr;
}

void SetBit(uint32_t& flags, uint32_t bit, bool on) { flags = on ? flags | bit : flags & ~bit; }

// The object that draws the frame: its shape, else the drawing object of a line, box,
// ellipse, polygon, arc or pie.
CDrawObj* DrawingOf(CFrame* frame)
{
    if (frame == nullptr) {
        return nullptr;
    }
    if (frame->getTemplate() != nullptr) {
        return frame->getTemplate();
    }
    const int type = frame->m_nType;
    return type == CFrame::kLine || (type >= CFrame::kRect && type <= CFrame::kPie) ? frame->getDrawObj() : nullptr;
}

bool DrawsShadow(CDrawObj* object) { return object->m_pShadow != nullptr && object->m_pShadow->isShadow(); }

void ExchangePen(CPenObj& a, CPenObj& b)
{
    std::swap(a.m_nWidth, b.m_nWidth);
    std::swap(a.m_nLineKind, b.m_nLineKind);
    std::swap(a.m_nLineStyle, b.m_nLineStyle);
    std::swap(a.m_nColor, b.m_nColor);
    std::swap(a.m_pArrow, b.m_pArrow);
}

void ExchangeBrush(CBrushObj& a, CBrushObj& b)
{
    CBrushObj kept;
    kept.setData(a);
    a.setData(b);
    b.setData(kept);
}

}  // namespace

void CUndoFrameImageEffect::saveImageEffectFrame(int32_t first, int32_t second)
{
    value1 = first;
    value2 = second;
}

CUndoFrameImageEffect* CUndoEngine::makeUndoImageEffectFrames(CFrameSet* selection, CPage* page, int32_t value1,
                                                              int32_t value2)
{
    if (selection == nullptr || selection->getFirst() == nullptr || page == nullptr) {
        return nullptr;
    }
    auto* record = new CUndoFrameImageEffect();
    if (record != nullptr) {
        record->saveImageEffectFrame(value1, value2);
    }
    return record;
}

int CUndoEngine::undoImageEffectFrame(CCmdEngine* engine, CUndoFrameImageEffect* record)
{
    CImageObject* picture = engine != nullptr && engine->selFrames != nullptr && record != nullptr
                                ? PictureOf(engine->selFrames->getFirstFrame())
                                : nullptr;
    if (picture == nullptr) {
        return 0;
    }
    std::swap(picture->m_nFurther[0], record->value1);
    std::swap(picture->m_nFurther[1], record->value2);
    SetBit(picture->m_nImageFlags, kFirstEffectBit, picture->m_nFurther[0] != 0);
    SetBit(picture->m_nImageFlags, kSecondEffectBit, picture->m_nFurther[1] != 0);
    CTextProc::invalidateFrame(engine->document, picture);
    return 1;
}

CUndoReplaceImageFrame::~CUndoReplaceImageFrame()
{
    if (table_ != nullptr) {
        table_->Remove(imageIndex, 1);
        table_->Remove(derivedIndex, 0);
    }
}

int CUndoReplaceImageFrame::saveReplaceImageFrame(CFrame* frame)
{
    CImageObject* picture = PictureOf(frame);
    FennikDoc* doc = picture != nullptr ? picture->getDocument() : nullptr;
    if (picture == nullptr || doc == nullptr || table_ != nullptr) {
        return 0;
    }
    frameId = static_cast<uint16_t>(picture->m_nID);
    name = picture->getImageName();
    imageIndex = picture->m_nRawID;
    derivedIndex = picture->m_nDisplayID;
    further = static_cast<uint16_t>(picture->m_nOpenValue);
    table_ = &doc->imageArray;
    if (CImageAttr* stored = table_->Get(imageIndex)) {
        stored->SetAttribute(1);
    }
    if (CImageAttr* shown = table_->Get(derivedIndex)) {
        shown->SetAttribute(0);
    }
    return 1;
}

void CUndoReplaceImageFrame::exchangeWith(CImageObject& picture)
{
    BString frameName = picture.getImageName();
    picture.SetPath(name);
    name = frameName;
    const uint16_t raw = picture.m_nRawID, shown = picture.m_nDisplayID;
    picture.m_nRawID = imageIndex;
    picture.m_nDisplayID = derivedIndex;
    imageIndex = raw;
    derivedIndex = shown;
    const auto value = static_cast<uint16_t>(picture.m_nOpenValue);
    picture.m_nOpenValue = further;
    further = value;
}

CUndoReplaceImageFrame* CUndoEngine::makeUndoReplaceImageFrame(CFrame* frame)
{
    if (PictureOf(frame) == nullptr) {
        return nullptr;
    }
    auto* record = new CUndoReplaceImageFrame();
    if (record != nullptr && record->saveReplaceImageFrame(frame) == 0) {
        delete record;
        return nullptr;
    }
    return record;
}

int CUndoEngine::undoReplaceImageFrame(CCmdEngine* engine, CUndoReplaceImageFrame* record)
{
    FennikDoc* doc = DocumentOf(engine);
    CImageObject* picture =
        doc != nullptr && record != nullptr ? PictureOf(CTextProc::findObjectWithID(doc, record->frameId)) : nullptr;
    if (picture == nullptr) {
        return 0;
    }
    // The uses go with the ids: the frame's become the record's and the record's the frame's.
    record->exchangeWith(*picture);
    picture->clearImageCache(1, 1);
    CTextProc::invalidateFrame(doc, picture);
    return 1;
}

CUndoDrawing::~CUndoDrawing()
{
    delete savedPen;
    delete savedBrush;
    delete savedShadow;
}

int CUndoDrawing::MakeUndoDrawObj(CFrame* frame)
{
    CDrawObj* object = DrawingOf(frame);
    if (object == nullptr) {
        return 0;
    }
    CPenObj* pen = object->m_Pen.Clone();
    CBrushObj* brush = object->m_Brush.Clone();
    CShadowObj* shadow = DrawsShadow(object) ? object->m_pShadow->Clone() : nullptr;
    if (pen == nullptr || brush == nullptr || (DrawsShadow(object) && shadow == nullptr)) {
        delete pen;
        delete brush;
        delete shadow;
        return 0;
    }
    delete savedPen;
    delete savedBrush;
    delete savedShadow;
    frameId = frame->m_nID;
    savedPen = pen;
    savedBrush = brush;
    savedShadow = shadow;
    return 1;
}

int CUndoDrawing::SetUndoData(CFrame* frame)
{
    CDrawObj* object = DrawingOf(frame);
    if (object == nullptr || savedPen == nullptr || savedBrush == nullptr) {
        return 0;
    }
    // Exchanged in place, arrow heads and all: nothing is copied, so nothing can fail and
    // each run gives back exactly what the last one took.
    if (object->m_Pen.isEqual(savedPen) == 0) {
        ExchangePen(object->m_Pen, *savedPen);
    }
    if (!object->m_Brush.isEqual(*savedBrush)) {
        ExchangeBrush(object->m_Brush, *savedBrush);
    }
    if (DrawsShadow(object) && savedShadow != nullptr && !object->m_pShadow->isEqual(*savedShadow)) {
        ExchangeBrush(*object->m_pShadow, *savedShadow);
        std::swap(object->m_pShadow->m_ptOffset, savedShadow->m_ptOffset);
    }
    return 1;
}

CUndoDrawing* CUndoEngine::makeUndoDrawObjAttr(CFrame* frame)
{
    if (DrawingOf(frame) == nullptr) {
        return nullptr;
    }
    auto* record = new CUndoDrawing();
    if (record != nullptr && record->MakeUndoDrawObj(frame) == 0) {
        delete record;
        return nullptr;
    }
    return record;
}

int CUndoEngine::undoDrawObjAttr(CCmdEngine* engine, CUndoDrawing* record)
{
    FennikDoc* doc = DocumentOf(engine);
    CFrame* frame = doc != nullptr && record != nullptr ? CTextProc::findObjectWithID(doc, record->frameId) : nullptr;
    if (frame == nullptr || record->SetUndoData(frame) == 0) {
        return 0;
    }
    if (frame->m_pPage != nullptr) {
        const int32_t margin = engine->distanceLogical2DocY(kRedrawMargin);
        BRect area = frame->m_rcFrame;
        area = BRect(area.left - margin, area.top - margin, area.right + margin, area.bottom + margin);
        engine->page2Logical(frame->m_pPage, area);
        engine->invalidateView(&area);
    }
    return 1;
}
