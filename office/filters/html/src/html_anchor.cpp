#include "html/html_anchor.h"

#include "wordproc/caret.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"

namespace html_anchor {

namespace {

// Linked into the document's list the frame is the document's, even when what linked it
// unwinds after that.
struct Handover {
    std::unique_ptr<CFrame>& frame;
    ~Handover()
    {
        if (frame != nullptr && frame->m_pNext != frame.get()) {
            static_cast<void>(frame.release());
        }
    }
};

}  // namespace

CFrame* CaretFrame(FennikDoc& doc)
{
    CLine* line = doc.cmdEngine.caret.line;
    return line != nullptr ? line->getFrame() : nullptr;
}

CPage* CaretPage(FennikDoc& doc)
{
    CFrame* holder = CaretFrame(doc);
    return holder != nullptr ? holder->m_pPage : nullptr;
}

CFrame* AnchorAtCaret(FennikDoc& doc, std::unique_ptr<CFrame> frame)
{
    CCaret& caret = doc.cmdEngine.caret;
    if (frame == nullptr || caret.line == nullptr) {
        return nullptr;
    }
    const Handover handover{frame};
    if (CCmdEngine::insertAnchorFrame(&doc, caret.line, caret.column, frame.get()) == 0) {
        return nullptr;
    }
    CFrame* anchored = frame.release();
    caret.update(caret.line, caret.column + 1, CCaret::kCaret, 0, 0);
    caret.line->setStatus(CLine::kDirty, 1);
    return anchored;
}

CFrame* FloatOnPage(FennikDoc& doc, std::unique_ptr<CFrame> frame, int32_t order)
{
    CPage* page = CaretPage(doc);
    if (frame == nullptr || page == nullptr) {
        return nullptr;
    }
    const Handover handover{frame};
    doc.cmdEngine.setPositionOfFrame(page, frame.get(), 0, 2, order);
    return frame.release();
}

bool SetBackgroundShape(CFrame& frame, int32_t lineColour, int32_t lineWidth, int32_t fillColour)
{
    constexpr int kRectangle = 1;
    std::unique_ptr<CShape> shape(CShape::createShape(kRectangle, frame.m_rcFrame, false, false));
    if (shape == nullptr) {
        return false;
    }
    const bool line = lineWidth > 0 && lineColour != -1;
    shape->m_Pen.m_nColor = line ? static_cast<uint32_t>(lineColour) : CBrushObj::kNoColor;
    shape->m_Pen.m_nWidth = line ? lineWidth : 0;
    shape->m_Pen.m_nLineStyle = line ? 1 : 0;
    shape->m_Brush.m_nFillType = fillColour != -1 ? CBrushObj::kFillSolid : CBrushObj::kFillNone;
    if (fillColour != -1) {
        shape->m_Brush.m_nForeColor = static_cast<uint32_t>(fillColour);
        shape->m_Brush.m_nBackColor = static_cast<uint32_t>(fillColour);
    }
    frame.setShape(shape.release());
    return true;
}

}  // namespace html_anchor
