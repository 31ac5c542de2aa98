// Text pasted on a slide without a caret: a text box of its own, centred on the slide,
// shrunk to the text once it is in.
#include <memory>

#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_create_records.h"
#include "wordproc/undo_engine.h"

namespace {

constexpr int32_t kPasteBoxWidth = 7200;
// The mark the editing commands put on every frame they add.
constexpr uint32_t kAddedByEditing = 1u << 11;
constexpr uint8_t kHeightFollowsText = 0x10;
constexpr uint8_t kAdjustedToText = 0x80;

}  // namespace

int FennikDoc::createPasteTextFrame()
{
    CCmdEngine& engine = cmdEngine;
    CPage* page = getEditingPage(engine.curPage);
    if (page == nullptr) {
        return 0;
    }
    const int32_t left = (page->m_paper.m_nWidth - kPasteBoxWidth) / 2;
    CFrame* frame = CTextProc::createTextFrame(
        this, page, BRect(left, 0, left + kPasteBoxWidth - 1, page->m_paper.m_nHeight - 1), 0);
    if (frame == nullptr || frame->getFirstLine() == nullptr) {
        delete frame;
        return 0;
    }
    frame->m_flags[1] |= kHeightFollowsText;
    // It reaches the paper's foot until its text is in and it is shrunk to that.
    frame->setStretched(true);
    frame->m_flags2 |= kAddedByEditing;
    frameList.insertAtTail(frame, -99999);
    engine.clearAllStatus();
    engine.setTextMode(0);
    engine.caret.update(frame->getFirstLine(), 0, CCaret::kCaret, 1, 0);
    if (AppStatic().noUndo == 0) {
        std::unique_ptr<CUndoMakeFrame> record(undoEngine.makeUndoCreateFrame(&engine, frame, 1));
        if (record != nullptr && undoEngine.storeUndoData(kUndoCreateFrame, record.get()) != 0) {
            record.release();
        } else {
            undoEngine.resetUndoData();
        }
    }
    return 1;
}

int FennikDoc::adjustCreatePasteTextFramePos()
{
    CFrame* frame = cmdEngine.caret.line != nullptr ? cmdEngine.caret.line->getFrame() : nullptr;
    CPage* page = frame != nullptr ? frame->m_pPage : nullptr;
    if (frame == nullptr || page == nullptr) {
        return 0;
    }
    frame->m_flags[2] |= kAdjustedToText;
    const int shortened = CTextProc::shortenTextFrame(page, frame);
    const int32_t height = frame->height();
    if (height < page->m_paper.m_nHeight) {
        const int32_t top = (page->m_paper.m_nHeight - height) / 2;
        frame->m_rcFrame.bottom = top + height;
        frame->m_rcFrame.top = top;
    }
    return shortened;
}
