// Pictures placed by a command: in the text at the caret (or at a pending drop position),
// fitted to the frame that holds the line, or floating on the current page, centred in what
// the screen shows of it. Each placement is one undo step.
#include <algorithm>

#include "created_frames.h"
#include "rt/engine_context.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/edit_painter.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"
#include "continue_bracket.h"

namespace {

bool ValidDropPosition(const CLine* line, int32_t index)
{
    return line != nullptr && line->getFrame() != nullptr && index >= 0 && index <= line->getCharNum();
}

}  // namespace

bool CCmdEngine::pictureTextPosition(CLocation& at)
{
    at.setLocation(nullptr, 0, -1);
    if (caret.status == CCaret::kSelection) {
        reverseSelection(painter != nullptr ? painter->dc : nullptr);
        caret.deleteMarkData(AppStatic().noUndo == 0 ? 1 : 0);
        caret.setCaretStatus(CCaret::kCaret);
    }
    if (caret.status == CCaret::kCaret && caret.line != nullptr) {
        at.setLocation(caret.line, caret.realColumn >= 0 ? caret.realColumn : caret.column, -1);
    } else if (caret.status == CCaret::kNoInput && caret.line != nullptr) {
        const CFrame* selected = selFrames != nullptr ? selFrames->getFirstFrame() : nullptr;
        if (selected != nullptr && selected->isInline() && selected->isPictureFrame()) {
            // The new picture takes the place of the selected one in the line.
            if (clearSelFrame(painter, AppStatic().noUndo == 0 ? 1 : 0) != 0 && caret.line != nullptr) {
                at.setLocation(caret.line, caret.column, -1);
            }
        } else {
            at.setLocation(caret.line, caret.column + 1, -1);
        }
    }
    if (ValidDropPosition(dropLine, dropPos)) {
        at.setLocation(dropLine, dropPos, -1);
        dropLine = nullptr;
        dropPos = 0;
        dropBidiPos = -1;
    }
    return at.line != nullptr;
}

void CCmdEngine::fitPictureToHolder(CImageObject* image, CFrame* holder, const BRect* rect, const BPoint* size,
                                    int keepRect)
{
    if (size != nullptr) {
        image->m_rcFrame.right = image->m_rcFrame.left + size->x;
        image->m_rcFrame.bottom = image->m_rcFrame.top + size->y;
    }
    BRect limit = holder->m_rcFrame;
    if (rect != nullptr) {
        limit.right = limit.left + std::min(limit.right - limit.left, rect->right - rect->left);
        limit.bottom = limit.top + std::min(limit.bottom - limit.top, rect->bottom - rect->top);
    }
    const bool body = holder->m_nType == CFrame::kBasic;
    if (body && holder->heightFollowsText()) {
        limit.bottom = std::max(limit.bottom, limit.top + (limit.right - limit.left));
    }
    const bool sized = (rect != nullptr && keepRect == 0) || size != nullptr;
    if (sized && document->isWebLayout() && !body) {
        image->adjustFrameSize(document);
    } else {
        image->recalBSize(limit);
    }
}

int CCmdEngine::placeImage(CImageObject* image, const BRect* rect, const BPoint*, const BPoint* size, int validate,
                           int32_t listPosition, int keepRect)
{
    // Undo finds frames by their id: a picture made without one gets one first.
    if (image == nullptr || document == nullptr || (image->m_nID == 0 && document->assignFrameId(image) == 0)) {
        return 0;
    }
    if (dropLine != nullptr && !ValidDropPosition(dropLine, dropPos)) {
        dropLine = nullptr;
        dropPos = 0;
        dropBidiPos = -1;
    }
    if (rect != nullptr) {
        image->m_rcFrame = *rect;
        image->m_rcFrame.NormalizeRect();
    } else {
        image->setFrameSize(nullptr, document->imageArray);
    }
    // The records the placement makes join one step, however it ends.
    const ContinueBracket bracket(AppStatic().noUndo == 0 ? getUndoEngine() : nullptr);
    const bool inText = (editMode == kTextEditMode && dropLine != nullptr) || caret.status != CCaret::kNone;
    // Given up, the picture is taken out again and is the caller's as before.
    const int placed = KeepCreatedFrameIf(this, image, OnGivingUp::kHandBack, [&] {
        const int done = inText ? placeImageInText(image, rect, size, validate, listPosition, keepRect)
                                : placeImageOnPage(image, rect, size);
        return done != 0 && recordCreation(image) != 0 ? 1 : 0;
    });
    if (placed != 0) {
        document->setModifiedFlag(1);
    }
    if (placed != 0 && inText && caret.line != nullptr) {
        CTextProc::arrangeAndExpandFrame(document, caret.line, caret.line, 0, 0);
    }
    return placed;
}

int CCmdEngine::placeImageInText(CImageObject* image, const BRect* rect, const BPoint* size, int validate,
                                 int32_t listPosition, int keepRect)
{
    CLocation at;
    if (!pictureTextPosition(at)) {
        return 0;
    }
    if (validate != 0) {
        CTextProc::getValidPosForPaste(&at);
    }
    CFrame* holder = at.line != nullptr ? at.line->getFrame() : nullptr;
    if (holder == nullptr || holder->m_pPage == nullptr) {
        return 0;
    }
    image->setPage(holder->m_pPage, 0);
    image->m_nPageNum = holder->m_pPage->m_nPageNum;
    fitPictureToHolder(image, holder, rect, size, keepRect);
    if (anchorOneFrame(at.line, at.index, image, 0, listPosition) == 0) {
        return 0;
    }
    caret.update(at.line, at.index + 1, CCaret::kCaret, 1, 0);
    return 1;
}

int CCmdEngine::placeImageOnPage(CImageObject* image, const BRect* rect, const BPoint* size)
{
    const int count = document->getEditingTotalPage();
    CPage* page = document->getEditingPage(curPage >= 1 && curPage <= count ? curPage : 1);
    if (page == nullptr) {
        return 0;
    }
    image->setPage(page, 0);
    image->m_nPageNum = page->m_nPageNum;
    if (size != nullptr) {
        image->m_rcFrame.right = image->m_rcFrame.left + size->x;
        image->m_rcFrame.bottom = image->m_rcFrame.top + size->y;
    }
    if (rect == nullptr) {
        // Centred in the part of the paper the view shows.
        BRect shown = getClientArea();
        logical2Page(page, shown);
        shown = BRect(std::max(shown.left, 0), std::max(shown.top, 0), std::min(shown.right, page->m_paper.m_nWidth),
                      std::min(shown.bottom, page->m_paper.m_nHeight));
        const int32_t width = image->m_rcFrame.right - image->m_rcFrame.left;
        const int32_t height = image->m_rcFrame.bottom - image->m_rcFrame.top;
        const int32_t left = std::max(0, shown.left + (shown.right - shown.left - width) / 2);
        const int32_t top = std::max(0, shown.top + (shown.bottom - shown.top - height) / 2);
        image->m_rcFrame = BRect(left, top, left + width, top + height);
    }
    const int refusedBefore = Tqcontext.fatalErrorPending;
    setPositionOfFrame(page, image, 0, 2, -99999);
    if (Tqcontext.fatalErrorPending != 0 && refusedBefore == 0) {
        return 0;
    }
    if (selFrames != nullptr) {
        selFrames->removeAll(0);
    }
    setArrowMode();
    if (selFrames == nullptr || selFrames->insertAtTail(image) == 0) {
        return 0;
    }
    BRect screen = image->m_rcFrame;
    page2Logical(page, screen);
    invalidateView(&screen);
    return 1;
}
