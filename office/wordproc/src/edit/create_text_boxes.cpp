// Text boxes made on a page: floating where they were drawn, or anchored at the end of a
// text line. A box whose placement the heap refuses is taken out and deleted again.
#include "created_frames.h"
#include "rt/engine_context.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace {

constexpr uint8_t kBoxHeightFollowsBit = 0x10;
constexpr uint8_t kBoxWidthFollowsBit = 0x20;

void SetAutoSize(CFrame* frame, int autoHeight, int autoWidth)
{
    uint8_t bits = frame->m_flags[1] & static_cast<uint8_t>(~(kBoxHeightFollowsBit | kBoxWidthFollowsBit));
    bits |= autoHeight != 0 ? kBoxHeightFollowsBit : 0;
    bits |= autoWidth != 0 ? kBoxWidthFollowsBit : 0;
    frame->m_flags[1] = bits;
}

// The first line laid out and, for a box the text flows around, the page's run-around.
void SettleTextBox(FennikDoc* doc, CPage* page, CFrame* frame)
{
    if (CLine* first = frame->getFirstLine()) {
        CTextProc::arrangeDirtyLine(doc, first);
    }
    if (frame->wrapType() != 0) {
        CTextProc::setRunStatusOfPage(page);
        CTextProc::updateRunAroundArea(doc, page, 0);
    }
}

}  // namespace

CFrame* CCmdEngine::eventCreateSTEXT(CPage* page, BRect rect, int autoHeight, int autoWidth, int32_t listPosition)
{
    CFrame* frame = document != nullptr ? CTextProc::createTextFrame(document, page, rect, 0) : nullptr;
    if (frame == nullptr) {
        return nullptr;
    }
    frame->m_rcInner = BRect(kTextBoxSideInset, kTextBoxEndInset, kTextBoxSideInset, kTextBoxEndInset);
    SetAutoSize(frame, autoHeight, autoWidth);
    const int placed = KeepCreatedFrameIf(this, frame, OnGivingUp::kDelete, [&] {
        const int refusedBefore = Tqcontext.fatalErrorPending;
        setPositionOfFrame(page, frame, 0, 2, listPosition);
        if (Tqcontext.fatalErrorPending != 0 && refusedBefore == 0) {
            return 0;
        }
        SettleTextBox(document, page, frame);
        return 1;
    });
    return placed != 0 ? frame : nullptr;
}

CFrame* CCmdEngine::eventCreateSTEXT_ToLine(CPage* page, BRect rect, int autoHeight, int autoWidth, CLine* line,
                                            int anchorKind, int32_t listPosition)
{
    CFrame* frame =
        document != nullptr && line != nullptr ? CTextProc::createTextFrame(document, page, rect, 0) : nullptr;
    if (frame == nullptr) {
        return nullptr;
    }
    SetAutoSize(frame, autoHeight, autoWidth);
    const BRect drawn = frame->m_rcFrame;
    const int placed = KeepCreatedFrameIf(this, frame, OnGivingUp::kDelete, [&] {
        if (setPositionOfFrameToLine(page, line, frame, anchorKind, 2, listPosition) == 0) {
            return 0;
        }
        SettleTextBox(document, page, frame);
        return 1;
    });
    if (placed == 0) {
        return nullptr;
    }
    // A box sized both ways by its text keeps the rectangle it was given when asked to.
    if (autoHeight != 0 && autoWidth != 0 && AppStatic().keepTextBoxRect != 0) {
        frame->m_rcFrame = drawn;
    }
    return frame;
}
