#include "html/html_anchor.h"

#include "wordproc/caret.h"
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

CPage* CaretPage(FennikDoc& doc)
{
    CLine* line = doc.cmdEngine.caret.line;
    CFrame* holder = line != nullptr ? line->getFrame() : nullptr;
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

}  // namespace html_anchor
