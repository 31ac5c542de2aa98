// The selected frames moved by the pen or the undo history: within a page, or onto another
// page, taking what they carry (group members, a text box's text, a table's cells) along.
#include <algorithm>
#include <cmath>

#include "frame_anchor_moves.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"
#include "wordproc/undo_frame_records.h"
#include "wordproc/edit_painter.h"

namespace {

// More frames than this move without their anchors following the text under them.
constexpr int kMostRenewedAnchors = 100;
// A text box edge this close to the paper's edge (twips) snaps onto it.
constexpr int32_t kPaperSnap = 24;

// The anchor byte's alignment to the anchor (bits 2 and 3): a pen drag places the frame freely.
void DropAnchorAlignment(CFrame* frame) { frame->m_flags[1] = static_cast<uint8_t>(frame->m_flags[1] & ~0x0C); }

// A text box near the paper's edge grows onto it; the opposite edges stay.
void SnapToPaper(const CPage* page, CFrame* box)
{
    BRect& r = box->m_rcFrame;
    const int32_t width = page->m_paper.m_nWidth;
    const int32_t height = page->m_paper.m_nHeight;
    if (r.left <= kPaperSnap) {
        r.left = 0;
    }
    if (r.top <= kPaperSnap) {
        r.top = 0;
    }
    if (r.right > width - kPaperSnap - 1) {
        r.right = width;
    }
    if (r.bottom > height - kPaperSnap - 1) {
        r.bottom = height;
    }
}

bool PageHasText(const CPage* page) { return page != nullptr && page->getFirstLine() != nullptr; }

}  // namespace

namespace {

// A frame's anchor entry as it stood, put back when the frame leaves the scope without one:
// the new entry could not be made, or the engine's stop unwound through its making. The line
// still has the room the entry took, so putting it back asks for nothing.
class AnchorPutBackWithout {
public:
    AnchorPutBackWithout(CFrame* frame, CLine* line, uint16_t index, const CCharSet& entry)
        : frame_(frame), line_(line), index_(index), entry_(entry)
    {}
    ~AnchorPutBackWithout()
    {
        if (frame_->m_pAnchorLine == nullptr && frame_->moveAnchorNode(line_, index_) != 0) {
            (*line_->m_pCharSets)[index_] = entry_;
        }
    }
    AnchorPutBackWithout(const AnchorPutBackWithout&) = delete;
    AnchorPutBackWithout& operator=(const AnchorPutBackWithout&) = delete;

private:
    CFrame* frame_;
    CLine* line_;
    uint16_t index_;
    CCharSet entry_;
};

}  // namespace

// The anchor made again where the frame now lies; no move loses it.
void ReanchorFrame(CFrame* frame)
{
    CLine* line = frame->m_pAnchorLine;
    const uint16_t index = frame->m_nAnchorPos;
    const CCharSet* entry = line->getCharSet(index);
    if (entry == nullptr) {
        return;
    }
    const AnchorPutBackWithout kept(frame, line, index, *entry);
    frame->skipAnchorNode();
    frame->makeAnchorNode();
}

namespace {

// An anchor in the pages' own text (headers, footers, note areas), which the search of the
// pages' body does not reach; 0 when none holds it.
int FindAnchorInPageFurniture(FennikDoc* doc, int id, CLocation& at)
{
    for (CPageArray* pages : {&doc->masterPages, &doc->getEditingPageArray()}) {
        for (uint32_t n = 1; n <= pages->count(); ++n) {
            CFrameList* furniture = pages->getPage(static_cast<int>(n))->m_pSpecialList;
            if (CTextProc::findAnchorPositionInList(doc, furniture, id, at, CTextProc::kSearchBody) != 0 &&
                at.line != nullptr) {
                return 1;
            }
        }
    }
    return 0;
}

}  // namespace

void RefreshAnchorOfFrame(FennikDoc* doc, CFrame* frame)
{
    if (doc == nullptr || frame == nullptr || frame->m_pAnchorLine == nullptr) {
        return;
    }
    CTextProc::resetAnchorPositionCache(doc);
    CLocation at;
    const bool found =
        (CTextProc::getAnchorPositionInDoc(doc, frame->m_nID, at, CTextProc::kSearchDoc) != 0 && at.line != nullptr) ||
        FindAnchorInPageFurniture(doc, frame->m_nID, at) != 0;
    if (!found) {
        // Its character left the text: the line named is no anchor, and may be gone.
        frame->m_pAnchorLine = nullptr;
        frame->m_nAnchorPos = 0;
        return;
    }
    frame->m_pAnchorLine = at.line;
    frame->m_nAnchorPos = static_cast<uint16_t>(at.index);
}

void CCmdEngine::moveGroupFrame(CPage* page, CFrame* group, int32_t dx, int32_t dy)
{
    CFrameList* members = group != nullptr ? group->getChildList() : nullptr;
    if (members == nullptr) {
        return;
    }
    for (CFrame* f = members->getFirst(); f != nullptr; f = members->getNext(f)) {
        f->setPage(group->m_pPage, 7);
        if (f->m_nType == CFrame::kTable) {
            moveTableFrame(page, f, dx, dy);
            continue;
        }
        f->m_rcFrame.Move(dx, dy);
        if (f->m_nType == CFrame::kGroup) {
            moveGroupFrame(page, f, dx, dy);
        } else if (f->m_nType == CFrame::kTextBox) {
            CTextProc::moveDataInTextFrame(document, page, f, dx, dy);
        }
    }
}

void CCmdEngine::moveSelectedFrames(CPage* page, CFrameSet* selection, const BPoint& offset, int byPen)
{
    if (document == nullptr || page == nullptr || selection == nullptr || selection->getFirst() == nullptr) {
        return;
    }
    layOutMovedFrames(selection, moveSelectedFramesOnly(page, selection, offset, byPen, true));
}

bool CCmdEngine::moveSelectedFramesOnly(CPage* page, CFrameSet* selection, const BPoint& offset, int byPen,
                                        bool anchorsFollow)
{
    BPoint d = offset;
    distanceLogical2Doc(d);
    const bool renew = anchorsFollow && PageHasText(page) && selection->count() <= kMostRenewedAnchors;
    CTextProc::invalidateFrameSet(document, selection);
    bool layOut = false;
    for (CElement* e = selection->getFirst(); e != nullptr; e = selection->getNext(e)) {
        CFrame* f = e->frame;
        if (f->isLocked() || f->isProtected()) {
            continue;
        }
        if (anchorsFollow) {
            RefreshAnchorOfFrame(document, f);
        }
        if (byPen != 0) {
            DropAnchorAlignment(f);
        }
        const bool pageChanged = f->m_pPage != page;
        if (pageChanged) {
            f->setPage(page, 7);
        }
        f->clearMetaScaleImageCache();
        if (f->m_nType == CFrame::kTable) {
            moveTableFrame(page, f, d.x, d.y);
        } else {
            f->m_rcFrame.Move(d.x, d.y);
            if (f->m_nType == CFrame::kGroup) {
                moveGroupFrame(page, f, d.x, d.y);
            } else if (f->m_nType == CFrame::kTextBox) {
                SnapToPaper(page, f);
                CTextProc::moveDataInTextFrame(document, page, f, d.x, d.y);
            }
        }
        // The anchor is taken out only where it is made again, so that no move loses it; a
        // frame placed on the page without one keeps none.
        if (anchorsFollow && f->m_pAnchorLine != nullptr && !f->isInline() &&
            (pageChanged || (renew && f->changeAnchorNodePos() != 0))) {
            ReanchorFrame(f);
            layOut = true;
        }
        layOut |= CTextProc::isRunAroundFrame(f);
        f->recalcOrgDistOfFrame();
    }
    return layOut;
}

void CCmdEngine::layOutMovedFrames(CFrameSet* selection, bool aroundThem)
{
    if (aroundThem) {
        CTextProc::arrangeFrameSetArea(document, selection);
    } else {
        CTextProc::invalidateFrameSet(document, selection);
    }
    document->setModifiedFlag(1);
}

void CCmdEngine::stopEditingObject() { SetEditingContext(-1, -1, -1, -1, -1, 0); }

int CCmdEngine::checkIsNotAllowdMovingtoOutOfCurPage(CPage*, CFrameSet*) const { return 0; }

void CCmdEngine::decideDistance(CPage* page, BPoint& offset, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                int32_t rotation) const
{
    if (page == nullptr) {
        return;
    }
    BRect paper(0, 0, page->m_paper.m_nWidth, page->m_paper.m_nHeight);
    page2Logical(page, paper);
    // The turned corners' box is wider and taller than the rectangle by 2m and 2n.
    const double angle = rotation * 3.14159265358979323846 / 180.0;
    const double c = std::fabs(std::cos(angle));
    const double s = std::fabs(std::sin(angle));
    const int32_t width = right - left;
    const int32_t height = bottom - top;
    const auto boxWidth = static_cast<int32_t>(std::lround(width * c + height * s));
    const auto boxHeight = static_cast<int32_t>(std::lround(width * s + height * c));
    const int32_t m = (boxWidth - width) / 2;
    const int32_t n = (boxHeight - height) / 2;
    if (left + offset.x < paper.left + m) {
        offset.x = paper.left + m - left;
    } else if (right + offset.x > paper.right - m) {
        offset.x = paper.right - m - right;
    }
    if (top + offset.y < paper.top + n) {
        offset.y = paper.top + n - top;
    } else if (bottom + offset.y > paper.bottom - n) {
        offset.y = paper.bottom - n - bottom;
    }
}

int CCmdEngine::moveObject(CEditorPainter* view, TqDC*, int32_t x, int32_t y, int, int recordUndo)
{
    CFrame* first = selFrames != nullptr ? selFrames->getFirstFrame() : nullptr;
    CPage* from = first != nullptr ? first->m_pPage : nullptr;
    if (from == nullptr || document == nullptr) {
        return 0;
    }
    first->setModifiedSize();
    const BPoint at(x, y);
    CPage* target = getPageOfCurScrPos(at, 1);
    if (target == nullptr) {
        return 0;
    }
    CAppStatic& statics = AppStatic();
    BPoint press = statics.pressPoint;
    BRect limit = statics.movingFrameRect;
    if (target != from) {
        // The press and the selection seen from the new page, through the old page's twips.
        logical2Page(from, press);
        page2Logical(target, press);
        limit = statics.movingSetRect;
        logical2Page(from, limit);
        page2Logical(target, limit);
    }
    BPoint offset(x - press.x, y - press.y);
    decideDistance(target, offset, limit.left, limit.top, limit.right, limit.bottom, first->GetRotation());
    CUndoEngine* history = getUndoEngine();
    CUndoFramePos* record = nullptr;
    if (recordUndo != 0 && statics.noUndo == 0 && history != nullptr) {
        record = history->makeUndoMovedFrames(selFrames, from, target, distanceLogical2DocX(offset.x),
                                              distanceLogical2DocY(offset.y));
        if (record == nullptr) {
            return 0;
        }
    }
    const int keptContinue = history != nullptr ? history->setContinueFlag(1) : 0;
    if (record != nullptr && history->storeUndoData(kUndoMoveFrames, record) == 0) {
        delete record;
        history->setContinueFlag(keptContinue);
        return 0;
    }
    moveSelectedFrames(target, selFrames, offset, 1);
    if (CEditorPainter* shown = view != nullptr ? view : painter) {
        shown->cachedValues[0] = shown->cachedValues[1] = 0;
    }
    if (target != from) {
        from->arrangeBasicFrame();
    }
    if (history != nullptr) {
        history->setContinueFlag(keptContinue);
    }
    stopEditingObject();
    return 1;
}
