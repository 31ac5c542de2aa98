// Objects anchored in the text during layout: placed after their line is finished, found by
// their anchor (one cached answer), moved with their contents, climbed from to the body
// frame that holds them, hit by the pen, and taken out with their entries.
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/bookmark.h"
#include "wordproc/draw_unit.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/run_around.h"
#include "wordproc/text_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace {

// m_flags[3] bit 5: a page-placed object above its line went to its frame's first line in
// this layout; it does so once.
constexpr uint8_t kReanchoredBit = 0x20;

bool IsBodyText(const CFrame* frame) { return frame != nullptr && frame->m_nType == CFrame::kBasic; }

CFrame* FrameOfEntry(const FennikDoc* doc, const CCharSet* c)
{
    return c != nullptr && c->isAnchorLink() && doc != nullptr ? doc->frameList.getFrame(c->code) : nullptr;
}

bool CachedAnswerHolds(const FennikDoc* doc, int id)
{
    const CLocation& at = doc->anchorCache;
    const CCharSet* c = at.line != nullptr ? at.line->getCharSet(at.index) : nullptr;
    return c != nullptr && c->isAnchorLink() && c->code == static_cast<uint16_t>(id);
}

// A page-placed wrapping object whose top lies above the previous line goes to the body
// frame's first line, which starts the pass again; 1 when it moved.
int ReanchorAboveLine(FennikDoc* doc, CFrame* holder, CLine* line, CFrame* object, const BRect& rect)
{
    if (!(doc->isWordLayout() || doc->isHwpLayout()) || object->wrapType() == 0 || object->m_nVertRel != 0 ||
        (object->m_flags[3] & kReanchoredBit) != 0 || !IsBodyText(holder) || holder->isVertical()) {
        return 0;
    }
    const CLine* prev = line->getPrevInFrame();
    CLine* first = holder->getFirstLine();
    if (prev == nullptr || rect.top >= holder->m_rcFrame.top + prev->m_nBase || first == nullptr || first == line) {
        return 0;
    }
    if (object->moveAnchorNode(first, 0) == 0) {
        return 0;
    }
    object->m_flags[3] = static_cast<uint8_t>(object->m_flags[3] | kReanchoredBit);
    // Every line from the frame's first one down to this one now meets an object anchored
    // above it, and the line after this one has not followed its move in the pass broken
    // off here. Dirty, they keep the restarted pass from stopping at a line that ends as it
    // did, short of them.
    for (CLine* l = first; l != nullptr; l = l->getNextInFrame()) {
        l->setStatus(CLine::kDirty, 1);
        if (l == line) {
            break;
        }
    }
    if (CLine* after = line->getNext(); after != nullptr) {
        after->setStatus(CLine::kDirty, 1);
    }
    line->m_flags2 = static_cast<uint16_t>(line->m_flags2 | CLine::kRestartBit);
    return 1;
}

// A paragraph-anchored object moves to its place, and its area in the run-around list moves
// with it, from the page it stood on to the page its anchor is on now.
void PlaceWrappingObject(FennikDoc* doc, CPage* page, CFrame* object, const BRect& rect)
{
    CPage* before = object->m_pPage;
    CTextProc::moveAnchorObject(doc, page, object, rect.left, rect.top, 1);
    if (before != nullptr && before != page && before->m_pRunAroundArray != nullptr) {
        before->m_pRunAroundArray->remove(object->m_nID);
    }
    if (object->wrapType() != 0) {
        CTextProc::addOneRunAround(page, object);
    } else if (page->m_pRunAroundArray != nullptr) {
        page->m_pRunAroundArray->remove(object->m_nID);
    }
}

// A frame that leaves the text leaves its page's run-around list: a later frame may be given
// its id.
void ForgetRunAround(CFrame* object)
{
    if (object->m_pPage != nullptr && object->m_pPage->m_pRunAroundArray != nullptr) {
        object->m_pPage->m_pRunAroundArray->remove(object->m_nID);
    }
}

}  // namespace

void CTextEngine::resetPositionOfAnchorObject()
{
    int movedAway = 0;
    for (uint32_t k = 0; k < anchorIndexes.count(); ++k) {
        const int index = static_cast<int>(anchorIndexes[k]) - movedAway;
        CFrame* object = FrameOfEntry(doc, line->getCharSet(index));
        if (object == nullptr) {
            continue;
        }
        object->m_pAnchorLine = line;
        object->m_nAnchorPos = static_cast<uint16_t>(index);
        if (!object->isInline()) {
            BRect rect = line->getPageRectOfParaAnchor(object, 0);
            if (rect.IsEmpty()) {
                continue;
            }
            if (ReanchorAboveLine(doc, frame, line, object, rect) != 0) {
                ++movedAway;
                continue;
            }
            // Where the run-around merge slid it past the objects before it.
            if (doc->isWordLayout() && !object->m_rcSaved.IsEmpty()) {
                rect = object->m_rcSaved;
            }
            PlaceWrappingObject(doc, page, object, rect);
            continue;
        }
        const int32_t position =
            static_cast<uint32_t>(index) < line->m_arPos.count() ? static_cast<int32_t>(line->m_arPos[index]) : 0;
        if (frame->isVertical()) {
            CTextProc::moveAnchorObject(doc, page, object,
                                        frame->m_rcFrame.right - line->m_nBase + object->m_rcDist.left,
                                        frame->m_rcFrame.top + object->m_rcDist.top + position, 1);
            continue;
        }
        // The object's bottom and the wrap distance below it stand on the baseline, lowered
        // by the share of the line spacing above the line's text.
        const int32_t left = frame->m_rcFrame.left + object->m_rcDist.left + position;
        // A table stands on the line's top, where it was cut to fit the frame.
        if (object->m_nType == CFrame::kTable) {
            CTextProc::moveAnchorObject(doc, page, object, left,
                                        frame->m_rcFrame.top + line->m_nBase - line->m_nAscent + object->m_rcDist.top,
                                        1);
            continue;
        }
        int32_t bottom = frame->m_rcFrame.top + line->m_nBase - object->m_rcDist.bottom;
        bottom += CTextProc::getLineSpaceAbove(doc, line);
        const int32_t span = object->m_rcFrame.bottom - object->m_rcFrame.top;
        CTextProc::moveAnchorObject(doc, page, object, left, bottom - span, 1);
    }
}

void CTextProc::resetAnchorPositionCache(FennikDoc* doc)
{
    if (doc != nullptr) {
        doc->anchorCacheId = 0;
        doc->anchorCache.setLocation(nullptr, 0, -1);
    }
}

int CTextProc::findAnchorPositionInText(FennikDoc* doc, CFrame* frame, int id, CLocation& location, int flags)
{
    if (frame == nullptr || !frame->isTextFrame()) {
        return 0;
    }
    for (CLine* l = frame->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
        if (!l->isAnchorSearch()) {
            continue;
        }
        for (int i = 0; i < l->getCharNum(); ++i) {
            const CCharSet* c = l->getCharSet(i);
            if (!c->isAnchorLink()) {
                continue;
            }
            if (c->code == static_cast<uint16_t>(id)) {
                location.setLocation(l, i, -1);
                return 1;
            }
            CFrame* inner = FrameOfEntry(doc, c);
            if (inner == nullptr) {
                continue;
            }
            int found = 0;
            if (inner->m_nType == CFrame::kGroup) {
                found = findAnchorPositionInList(doc, inner->getChildList(), id, location, flags);
            } else if (inner->m_nType == CFrame::kTable) {
                found = findAnchorPositionInTable(doc, inner, id, location, flags);
            } else {
                found = findAnchorPositionInText(doc, inner, id, location, flags);
            }
            if (found != 0) {
                return 1;
            }
        }
    }
    return 0;
}

int CTextProc::findAnchorPositionInList(FennikDoc* doc, CFrameList* list, int id, CLocation& location, int flags)
{
    for (CFrame* f = list != nullptr ? list->getFirst() : nullptr; f != nullptr; f = list->getNext(f)) {
        if ((flags & kSearchSelf) != 0 && f->anchorId() == static_cast<uint16_t>(id)) {
            return 1;
        }
        int found = 0;
        if (f->m_nType == CFrame::kGroup) {
            // A group's own hit leaves the location alone: the copy is taken only on success.
            CLocation inner = location;
            found = findAnchorPositionInList(doc, f->getChildList(), id, inner, flags | kSearchSelf);
            if (found != 0 && inner.isValid()) {
                location = inner;
            }
        } else if (f->m_nType == CFrame::kTable) {
            found = findAnchorPositionInTable(doc, f, id, location, flags);
        } else {
            found = findAnchorPositionInText(doc, f, id, location, flags);
        }
        if (found != 0) {
            return 1;
        }
    }
    return 0;
}

int CTextProc::getAnchorPositionInPage(FennikDoc* doc, CPage* page, int id, CLocation& location, int flags)
{
    if (doc == nullptr || page == nullptr) {
        return 0;
    }
    if (doc->anchorCacheId != static_cast<uint16_t>(id)) {
        resetAnchorPositionCache(doc);
        doc->anchorCacheId = static_cast<uint16_t>(id);
    } else if (CachedAnswerHolds(doc, id)) {
        location = doc->anchorCache;
        return 1;
    }
    location.setLocation(nullptr, 0, -1);
    int found = 0;
    if ((flags & kSearchBody) != 0) {
        found = findAnchorPositionInList(doc, page->m_pBasicList, id, location, flags & ~kSearchSelf);
    }
    if (found == 0 && doc->isSlideDoc()) {
        CFrameList* objects = page->getAnchorFrameList(doc);
        for (CFrame* f = objects != nullptr ? objects->getFirst() : nullptr; f != nullptr && found == 0;
             f = objects->getNext(f)) {
            if (f->m_pPage != page) {
                continue;
            }
            if (f->anchorId() == static_cast<uint16_t>(id)) {
                location.setLocation(nullptr, 0, -1);
                return 1;
            }
            found = f->m_nType == CFrame::kGroup ? findAnchorPositionInList(doc, f->getChildList(), id, location, flags)
                                                 : findAnchorPositionInText(doc, f, id, location, flags);
        }
    }
    if (found != 0 && location.isValid()) {
        doc->anchorCache = location;
    }
    return found;
}

int CTextProc::getAnchorPositionInPageArray(FennikDoc* doc, CPageArray* pages, int id, CLocation& location, int flags)
{
    for (uint32_t n = 1; pages != nullptr && n <= pages->count(); ++n) {
        if (getAnchorPositionInPage(doc, pages->getPage(static_cast<int>(n)), id, location, flags) != 0) {
            return 1;
        }
        // A long search shows its progress and lets the other fibers run between pages.
        FennikThreadAtom& atom = g_FennikThreadAtom;
        atom.progressDone += atom.progressDone < atom.progressTotal ? 1 : 0;
        FennikThreadYield(Tqcontext);
    }
    return 0;
}

int CTextProc::getAnchorPositionInDoc(FennikDoc* doc, int id, CLocation& location, int flags)
{
    if (doc == nullptr) {
        return 0;
    }
    const bool masterEditing = (doc->viewFlags & FennikDoc::kMasterEditing) != 0;
    if ((flags & kSearchMasterOnly) != 0 && masterEditing) {
        return getAnchorPositionInPageArray(doc, &doc->masterPages, id, location, flags);
    }
    if ((flags & kSearchMasterFirst) != 0 &&
        getAnchorPositionInPageArray(doc, &doc->masterPages, id, location, flags) != 0) {
        return 1;
    }
    if ((flags & kSearchEditing) != 0) {
        return getAnchorPositionInPageArray(doc, &doc->getEditingPageArray(), id, location, flags);
    }
    return 0;
}

void CTextProc::moveFrame(FennikDoc* doc, CPage* page, CFrame* frame, int32_t dx, int32_t dy, int)
{
    if (frame == nullptr) {
        return;
    }
    frame->setPage(page, 7);
    frame->m_rcFrame.Move(dx, dy);
    if (frame->m_nType == CFrame::kGroup) {
        moveFrameList(doc, page, frame->getChildList(), dx, dy);
    } else if (frame->isTextFrame()) {
        moveDataInTextFrame(doc, page, frame, dx, dy);
    } else if (frame->m_nType == CFrame::kTable) {
        CTableProc::readjustCellFrames(doc, page, frame, dx, dy);
    }
}

void CTextProc::moveFrameList(FennikDoc* doc, CPage* page, CFrameList* frames, int32_t dx, int32_t dy)
{
    if (frames == nullptr || (dx == 0 && dy == 0)) {
        return;
    }
    for (CFrame* f = frames->getFirst(); f != nullptr; f = frames->getNext(f)) {
        moveFrame(doc, page, f, dx, dy);
    }
}

void CTextProc::moveDataInTextFrame(FennikDoc* doc, CPage* page, CFrame* frame, int32_t dx, int32_t dy)
{
    for (CLine* l = frame->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
        if (l->getStatus(CLine::kAnchors) == 0) {
            continue;
        }
        for (int i = 0; i < l->getCharNum(); ++i) {
            CFrame* inner = FrameOfEntry(doc, l->getCharSet(i));
            if (inner != nullptr && inner != frame) {
                moveFrame(doc, page, inner, dx, dy);
            }
        }
    }
}

void CTextProc::moveAnchorObject(FennikDoc* doc, CPage* page, CFrame* frame, int32_t x, int32_t y, int invalidate)
{
    if (frame == nullptr || (frame->m_rcFrame.left == x && frame->m_rcFrame.top == y && frame->m_pPage == page)) {
        return;
    }
    frame->setPage(page, 7);
    const bool redraw = invalidate != 0 && doc != nullptr;
    if (redraw) {
        invalidateFrame(doc, frame);
    }
    moveFrame(doc, page, frame, x - frame->m_rcFrame.left, y - frame->m_rcFrame.top);
    if (redraw) {
        invalidateFrame(doc, frame);
    }
}

void CTextProc::moveFrameWithOrgPara(FennikDoc* doc, CPage* page, CFrame* frame)
{
    if (frame == nullptr || frame->m_pAnchorLine == nullptr || frame->isInline() ||
        (frame->m_nVertRel != 2 && frame->m_nVertRel != 3)) {
        return;
    }
    BRect rect = frame->m_pAnchorLine->getPageRectOfParaAnchor(frame, 0);
    if (!rect.IsEmpty()) {
        moveAnchorObject(doc, page, frame, rect.left, rect.top, 0);
    }
}

int CTextProc::setFrameAnchorPosition(FennikDoc* doc, CFrame* frame)
{
    if (doc == nullptr || frame == nullptr || !frame->isInline()) {
        return 0;
    }
    CLocation at;
    int found = frame->m_pPage != nullptr &&
                getAnchorPositionInPage(doc, frame->m_pPage, frame->anchorId(), at, kSearchPage) != 0;
    if (found == 0) {
        found = getAnchorPositionInDoc(doc, frame->anchorId(), at, kSearchDoc);
    }
    if (found == 0 || at.line == nullptr) {
        return 0;
    }
    frame->m_pAnchorLine = at.line;
    frame->m_nAnchorPos = static_cast<uint16_t>(at.index);
    return 1;
}

CPage* CTextProc::restoreBackwardPointOfPage(FennikDoc* doc, CFrame* frame)
{
    if (doc == nullptr || frame == nullptr || !frame->isInline()) {
        // Cells reach their table's page once tables are built; other frames keep theirs.
        return nullptr;
    }
    CLocation at;
    if (getAnchorPositionInDoc(doc, frame->anchorId(), at, kSearchDoc) == 0 || at.line == nullptr) {
        return nullptr;
    }
    CFrame* holder = at.line->getFrame();
    if (holder == nullptr) {
        return nullptr;
    }
    CPage* page = holder->m_pPage;
    if (page == nullptr && holder->isInline()) {
        page = restoreBackwardPointOfPage(doc, holder);
    }
    if (page != nullptr) {
        frame->setPage(page, 7);
    }
    return page;
}

CFrame* CTextProc::getAnchorParent(FennikDoc* doc, CFrame* frame)
{
    CLocation at;
    if (frame == nullptr || !frame->isInline() ||
        getAnchorPositionInPage(doc, frame->m_pPage, frame->anchorId(), at, kSearchPage) == 0 || at.line == nullptr) {
        return nullptr;
    }
    return at.line->getFrame();
}

CFrame* CTextProc::getAnchorBasicFrame(FennikDoc*, CFrame* frame)
{
    if (frame == nullptr || frame->m_pPage == nullptr || frame->m_pPage->m_pBasicList == nullptr ||
        !(frame->isInline() || frame->m_nType == CFrame::kCell)) {
        return nullptr;
    }
    CFrameList* basics = frame->m_pPage->m_pBasicList;
    for (CFrame* b = basics->getFirst(); b != nullptr; b = basics->getNext(b)) {
        for (CLine* l = b->getFirstLine(); l != nullptr && !l->isOverFrame(); l = l->getNextInFrame()) {
            if (l->getStatus(CLine::kAnchors) == 0) {
                continue;
            }
            for (int i = 0; i < l->getCharNum(); ++i) {
                const CCharSet* c = l->getCharSet(i);
                if (c->isAnchorLink() && c->code == frame->anchorId()) {
                    return b;
                }
            }
        }
    }
    return nullptr;
}

CFrame* CTextProc::getParentBasicFrameOfFrame(CFrame* frame, CLine** line, int* index)
{
    if (frame == nullptr || frame->m_nType == CFrame::kBasic) {
        return nullptr;
    }
    for (CFrame* f = frame; f != nullptr && f->m_pAnchorLine != nullptr;) {
        CLine* anchor = f->m_pAnchorLine;
        CFrame* holder = anchor->getFrame();
        if (holder == nullptr) {
            return nullptr;
        }
        if (holder->m_nType == CFrame::kBasic) {
            if (line != nullptr) {
                *line = anchor;
            }
            if (index != nullptr) {
                *index = f->m_nAnchorPos;
            }
            return holder;
        }
        f = holder;
    }
    return nullptr;
}

bool CFrame::ptInObject(const BPoint& point, int32_t tolerance) const
{
    BRect area = m_rcFrame;
    area.InflateRect(tolerance, tolerance);
    return area.ptInRect(point);
}

CFrame* CTextProc::detectAnchorObjectInText(FennikDoc* doc, CFrame* frame, const BPoint& point)
{
    if (frame == nullptr || !frame->isTextFrame()) {
        return frame;
    }
    for (CLine* l = frame->getFirstLine(); l != nullptr && !l->isOverFrame(); l = l->getNextInFrame()) {
        if (l->getStatus(CLine::kAnchors) == 0) {
            continue;
        }
        for (int i = 0; i < l->getCharNum(); ++i) {
            CFrame* object = FrameOfEntry(doc, l->getCharSet(i));
            if (object == nullptr || object == frame || !object->ptInObject(point, kObjectHitTolerance)) {
                continue;
            }
            if (object->m_nType == CFrame::kTable) {
                return detectAnchorObjectInTable(doc, object, point);
            }
            return object->isTextFrame() ? detectAnchorObjectInText(doc, object, point) : object;
        }
    }
    return frame;
}

CFrame* CTextProc::detectAnchorObjectInTable(FennikDoc*, CFrame* table, const BPoint&)
{
    // Without cells the table itself is what is hit.
    return table;
}

void CTextProc::updateParentOfAnchor(FennikDoc* doc, CFrame* frame, int pageLimit)
{
    CLocation at;
    if (doc == nullptr || frame == nullptr || !frame->isInline() ||
        getAnchorPositionInDoc(doc, frame->anchorId(), at, kSearchDoc) == 0 || at.line == nullptr) {
        return;
    }
    CFrame* holder = at.line->getFrame();
    CPage* page = at.line->getPage();
    if (holder == nullptr) {
        return;
    }
    const bool body = IsBodyText(holder);
    if (pageLimit != 0 && body && doc->pageLimit != 0 && page != nullptr && page->m_nPageNum >= doc->pageLimit) {
        return;
    }
    CLine* first = at.line;
    if (pageLimit != 0 && body) {
        first = holder->getFirstLine();
    } else if (at.index == 0 && at.line->getPrevInFrame() != nullptr) {
        first = at.line->getPrevInFrame();
    }
    for (CLine* l = first; l != nullptr; l = l->getNextInFrame()) {
        l->setStatus(CLine::kDirty, 1);
        if (l == at.line) {
            break;
        }
    }
    updateDrawLines(doc, first, at.line, 2, 1);
    if (holder->isInline()) {
        updateParentOfAnchor(doc, holder, pageLimit);
    }
}

int CTextProc::pullAnchorFrame(FennikDoc* doc, CCharSetArray* chars, CFrameList* frames)
{
    if (doc == nullptr || chars == nullptr || frames == nullptr) {
        return 0;
    }
    int any = 0;
    for (int i = 0; i < chars->n(); ++i) {
        CFrame* object = FrameOfEntry(doc, chars->getCharSet(i));
        if (object != nullptr) {
            ForgetRunAround(object);
            doc->frameList.unLink(object);
            frames->insertAtTail(object, -99999);
            any = 1;
        }
    }
    return any;
}

int CTextProc::deleteAnchorLink(FennikDoc* doc, CLine* line, int index, int)
{
    const CCharSet* c = line != nullptr ? line->getCharSet(index) : nullptr;
    if (doc == nullptr || c == nullptr || !c->isAnchorLink()) {
        return 0;
    }
    CFrame* object = FrameOfEntry(doc, c);
    if (object != nullptr) {
        ForgetRunAround(object);
        doc->frameList.unLink(object);
        object->m_pAnchorLine = nullptr;
    }
    line->m_pCharSets->RemoveAt(static_cast<uint32_t>(index));
    if (static_cast<uint32_t>(index) < line->m_arPos.count()) {
        line->m_arPos.RemoveAt(static_cast<uint32_t>(index));
    }
    line->setStatus(CLine::kDirty, 1);
    if (doc->anchorCache.line == line) {
        resetAnchorPositionCache(doc);
    }
    doc->cmdEngine.caret.setCaretStatus(0);
    doc->setModifiedFlag(1);
    return 1;
}

int32_t CTextProc::getOverlapHeightWithHeader(CPage* page, const CFrame* frame)
{
    CFrameList* special = page != nullptr ? page->m_pSpecialList : nullptr;
    for (CFrame* f = special != nullptr ? special->getFirst() : nullptr; f != nullptr; f = special->getNext(f)) {
        if (f->m_nType != CFrame::kHeader) {
            continue;
        }
        // A vertical frame's lines start at its right edge: a header beyond it overlaps.
        int32_t overlap = frame->isVertical() ? frame->m_rcFrame.right - f->m_rcFrame.left
                                              : f->m_rcFrame.bottom - frame->m_rcFrame.top;
        return overlap > 0 ? overlap : 0;
    }
    return 0;
}

void CTextProc::drawAnchorObject(Painter* painter, TqDC* dc, CDrawUnit& unit, CFrame* frame, int32_t x, int32_t y)
{
    if (frame == nullptr || dc == nullptr) {
        return;
    }
    if (frame->m_pPage == nullptr) {
        restoreBackwardPointOfPage(theDOvizDoc, frame);
    }
    const int32_t savedX = unit.offsetX;
    const int32_t savedY = unit.offsetY;
    unit.offsetX += x - unit.doc2LogicalX(frame->m_rcFrame.left - frame->m_rcDist.left, 1);
    unit.offsetY += y - unit.doc2LogicalY(frame->m_rcFrame.top, 1);
    frame->draw(painter, dc, unit);
    unit.offsetX = savedX;
    unit.offsetY = savedY;
}
