// Characters between lines, lines between frames, frames onto new pages. Every move makes
// its target first and takes the characters from their source only once they have a place,
// so a short heap leaves the text where it was.
#include <memory>
#include <vector>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/section_info.h"
#include "wordproc/text_proc.h"

namespace {

// A new line taking the paragraph of `like`, or null.
CLine* NewLineLike(const CLine* like)
{
    std::unique_ptr<CLine> line(new CLine());
    if (line == nullptr || line->charSets() == nullptr) {
        return nullptr;
    }
    line->m_nParaAttrID = like->m_nParaAttrID;
    line->m_nStyleID = like->m_nStyleID;
    line->m_nNoteNum = like->m_nNoteNum;
    line->m_status[2] = static_cast<uint8_t>((like->m_status[2] & 0xF0) | 0x01);
    return line.release();
}

// Characters [from, to) of a line's.
struct CharRange {
    const CCharSetArray* chars = nullptr;
    int from = 0;
    int to = 0;
};

// The characters of `first` then those of `second` into `out`, an empty array, in storage
// of their size. A long paragraph is broken line by line: room to spare, for each of its
// lines, took so much of the heap that a page's lines filled the pool block its page record
// had taken, and every page needed a block of its own until none was left. False when
// memory fails.
bool CopyOfTheirSize(CCharSetArray& out, CharRange first, CharRange second = {})
{
    if (out.resizeExactly(static_cast<uint32_t>(first.to - first.from + second.to - second.from)) == 0) {
        return false;
    }
    int copied = 0;
    for (const CharRange& range : {first, second}) {
        if (range.to > range.from) {
            if (out.TqCopy(range.chars, range.from, range.to, copied > 0) != range.to - range.from) {
                return false;
            }
            copied += range.to - range.from;
        }
    }
    return true;
}

// A new line like `like` holding its characters [from, to), or null.
CLine* CopyOfRange(const CLine* like, int from, int to)
{
    std::unique_ptr<CLine> copy(NewLineLike(like));
    if (copy == nullptr || (to > from && !CopyOfTheirSize(*copy->charSets(), {like->m_pCharSets, from, to}))) {
        return nullptr;
    }
    copy->markChanged();
    return copy.release();
}

void RemoveRange(CLine* line, int from, int to)
{
    if (to > from) {
        line->m_pCharSets->removeCharSets(from, to - from);
    }
    line->markChanged();
}

// Where the pieces of `line` after its first start. A line end ends a piece however short
// (but for the mark after it, which stays on its line): the layout starts a line after it
// all the same, and a piece running on past it would be handed on, less a line, for every
// line up to the piece's end (a paragraph of a `<br>` every few letters, whole, costs its
// length for each of its lines). A line of more than two pieces is also cut every `piece`
// characters, but never before a line end, the mark or a space: the end stays on the line
// of the character before it, and the spaces after a word that fills the line hang at its
// end, as on the line laid out whole.
std::vector<int> PieceStarts(const CLine* line, int piece)
{
    std::vector<int> starts;
    const int n = line != nullptr && line->m_pCharSets != nullptr ? line->getCharNum() : 0;
    const bool cutsRuns = piece > 0 && n > 2 * piece;
    int from = 0;
    for (int i = 1; i < n; ++i) {
        const CCharSet* at = line->getCharSet(i);
        const bool afterEnd = line->getCharSet(i - 1)->isCROrSoftEnterLink() && !at->isCRLink();
        const bool full = cutsRuns && i - from >= piece && !at->isCROrSoftEnterLink() && !at->isSpace();
        if (afterEnd || full) {
            starts.push_back(i);
            from = i;
        }
    }
    return starts;
}

}  // namespace

CLine* CTextProc::moveToNextLine(CLine* line, int index, CLine* target)
{
    if (line == nullptr || line->m_pCharSets == nullptr || index < 0 || index >= line->getCharNum()) {
        return nullptr;
    }
    // Deleted unless it gets its place, also when a short heap unwinds from here.
    std::unique_ptr<CLine> made;
    if (target == nullptr) {
        made.reset(NewLineLike(line));
        if (made == nullptr) {
            return nullptr;
        }
        target = made.get();
    }
    CCharSetArray* to = target->charSets();
    if (to == nullptr) {
        return nullptr;
    }
    CCharSetArray moved;
    if (!CopyOfTheirSize(moved, {line->m_pCharSets, index, line->getCharNum()}, {to, 0, to->n()})) {
        return nullptr;
    }
    // What stays goes into storage of its own size: a line broken off a long paragraph
    // would otherwise keep the room of the whole rest of it, once for every line.
    CCharSetArray kept;
    if (index > 0 && !CopyOfTheirSize(kept, {line->m_pCharSets, 0, index})) {
        return nullptr;
    }
    // Nothing can fail from here on; both records become their lines' own as `moved` and
    // `kept` go out of scope.
    to->assign(moved);
    if (index > 0) {
        line->m_pCharSets->assign(kept);
    } else {
        line->m_pCharSets->RemoveAll();
    }
    if (made != nullptr) {
        line->m_pLineList->insertAfter(line, made.release());
    }
    line->markChanged();
    target->markChanged();
    return target;
}

int CTextProc::cutLongLine(CLine* line, int piece)
{
    const std::vector<int> starts = PieceStarts(line, piece);
    if (starts.empty()) {
        return 1;
    }
    const int n = line->getCharNum();
    // Deleted unless they get their places, also when a short heap unwinds from here.
    std::vector<std::unique_ptr<CLine>> pieces;
    pieces.reserve(starts.size());
    for (size_t k = 0; k < starts.size(); ++k) {
        std::unique_ptr<CLine> next(CopyOfRange(line, starts[k], k + 1 < starts.size() ? starts[k + 1] : n));
        if (next == nullptr) {
            return 0;
        }
        pieces.push_back(std::move(next));
    }
    CCharSetArray kept;
    if (!CopyOfTheirSize(kept, {line->m_pCharSets, 0, starts.front()})) {
        return 0;
    }
    // Nothing can fail from here on.
    const int position = line->getStatus(CLine::kParaPosition);
    line->m_pCharSets->assign(kept);
    line->setStatus(CLine::kParaPosition, position & 1);
    line->markChanged();
    CLine* after = line;
    for (std::unique_ptr<CLine>& next : pieces) {
        // The paragraph ends on the last piece only once its mark is there: a text still
        // being read (a web page's paragraph before its block ends) goes on on that line.
        const bool ends = next == pieces.back() && next->endsWithParagraphMark();
        next->setStatus(CLine::kParaPosition, ends ? position & 2 : 0);
        line->m_pLineList->insertAfter(after, next.get());
        after = next.release();
    }
    return 1;
}

CLine* CTextProc::moveToPrevLine(CLine* line, int count, CLine* target)
{
    if (line == nullptr || target == nullptr || count < 1 || count > line->getCharNum()) {
        return nullptr;
    }
    CCharSetArray* to = target->charSets();
    // The line taken into grows by what it takes and no more (see CopyOfTheirSize).
    if (to == nullptr || to->resizeExactly(static_cast<uint32_t>(to->n() + count)) == 0 ||
        to->resize(static_cast<uint32_t>(to->n() - count)) == 0 ||
        to->TqCopy(line->m_pCharSets, 0, count, true) != count) {
        return nullptr;
    }
    line->m_pCharSets->removeCharSets(0, count);
    line->markChanged();
    target->markChanged();
    return target;
}

int CTextProc::pullCharLines(CLine* first, CLine* last, int from, int to, CLineList* out)
{
    if (first == nullptr || last == nullptr || out == nullptr || from < 0 || from > first->getCharNum() || to < 0 ||
        to > last->getCharNum() || (first == last && from > to)) {
        return 0;
    }
    CLine* between = first;
    while (between != nullptr && between != last) {
        between = between->getNext();
    }
    if (between == nullptr) {
        return 0;  // last does not follow first
    }
    // Both copies are made before anything leaves the document.
    std::unique_ptr<CLine> head(CopyOfRange(first, from, first == last ? to : first->getCharNum()));
    std::unique_ptr<CLine> tail(first == last ? nullptr : CopyOfRange(last, 0, to));
    if (head == nullptr || (first != last && tail == nullptr)) {
        return 0;
    }
    out->insertAtTail(head.release());
    if (first == last) {
        RemoveRange(first, from, to);
        return 1;
    }
    RemoveRange(first, from, first->getCharNum());
    for (CLine* line = first->getNext(); line != last;) {
        CLine* next = line->getNext();
        line->markChanged();
        line->m_pLineList->unLink(line);
        line->m_nBase = 0;
        out->insertAtTail(line);
        line = next;
    }
    RemoveRange(last, 0, to);
    out->insertAtTail(tail.release());
    return 1;
}

int CTextProc::pullCharSets(CLine* line, int from, int count, CCharSetArray* out)
{
    if (line == nullptr || out == nullptr || from < 0 || from > line->getCharNum() || count < 0) {
        return 0;
    }
    CCharSetArray taken;
    int start = from;
    for (CLine* l = line; l != nullptr && taken.n() < count; l = l->getNext(), start = 0) {
        int end = l->getCharNum() - start < count - taken.n() ? l->getCharNum() : start + count - taken.n();
        if (end > start && taken.TqCopy(l->m_pCharSets, start, end, true) != end - start) {
            return 0;
        }
    }
    if (taken.n() < count || (count > 0 && out->Append(taken) == 0)) {
        return 0;
    }
    int left = count;
    start = from;
    for (CLine* l = line; left > 0; l = l->getNext(), start = 0) {
        int k = l->getCharNum() - start < left ? l->getCharNum() - start : left;
        RemoveRange(l, start, start + k);
        left -= k;
    }
    return 1;
}

namespace {

// A line moved onto another frame is laid out there anew.
void MarkMoved(CLine* line)
{
    line->setStatus(CLine::kDirty, 1);
    line->setStatus(CLine::kPositionsValid, 0);
    line->m_nBase = 0;
}

// The lines from `line` to its frame's end, then those of the page's basic frames after
// that frame when `page` is given, moved to the head of `to` in their order. A long text
// read in sits in its first page's frame until the layout breaks it into pages, each page
// moving the rest on: the rest is spliced whole, its lines marked in the one walk that
// hands them to their new list, so that a read of many pages costs little more per page
// than a look at each line of the rest.
int MoveLinesToFrameHead(CLine* line, const CPage* page, CLineList* to)
{
    CLineList* from = line != nullptr ? line->m_pLineList : nullptr;
    if (from == nullptr || to == nullptr || to == from) {
        return 0;
    }
    CPage* left = line->getPage();
    CLine* last = from->moveTailTo(line, to, nullptr, MarkMoved);
    CFrame* holder = from->m_pFrame;
    if (page != nullptr && page->m_pBasicList != nullptr && holder != nullptr && holder->m_pPage == page) {
        for (CFrame* f = page->m_pBasicList->getNext(holder); f != nullptr; f = page->m_pBasicList->getNext(f)) {
            if (CLine* first = f->getFirstLine(); first != nullptr) {
                last = f->getLineList()->moveTailTo(first, to, last, MarkMoved);
            }
        }
    }
    // Both pages show the lines no more, or anew.
    for (CPage* shown : {left, line->getPage()}) {
        if (shown != nullptr) {
            shown->setModifiedFlag(1);
        }
    }
    return 1;
}

}  // namespace

int CTextProc::moveTailLinesToNextFrame(CLine* line, CFrame* frame)
{
    return MoveLinesToFrameHead(line, nullptr, frame != nullptr ? frame->lineList() : nullptr);
}

int32_t CTextProc::furnitureAfter(const CPage* page)
{
    int32_t set = page->m_nFurniture;
    for (CFrame* f = page->getFirstBasic(); f != nullptr; f = page->m_pBasicList->getNext(f)) {
        for (const CLine* l = f->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
            const CSectionInfomation* s = l->m_pSection;
            if (s != nullptr && s->furniture >= 0 && (l->m_flags2 & CLine::kSectionApplied) != 0 &&
                (s->startKind == CSectionInfomation::kContinuous || s->startKind == CSectionInfomation::kNewColumn)) {
                set = s->furniture;
            }
        }
    }
    return set;
}

CPage* CTextProc::insertPage(FennikDoc* doc, CPage* after)
{
    if (doc == nullptr || after == nullptr || after->m_pPageArray == nullptr) {
        return nullptr;
    }
    CPageArray* array = after->m_pPageArray;
    std::unique_ptr<CPage> page(new CPage(array));
    if (page == nullptr || !page->complete()) {
        return nullptr;
    }
    page->m_paper = after->m_paper;
    // A new page goes on in the columns the page before ends with.
    page->m_column = after->m_column;
    page->m_column.keepLastRegionOnly();
    page->m_header = after->m_header;
    page->m_footer = after->m_footer;
    page->m_nMasterIdx = after->m_nMasterIdx;
    page->m_flags |= after->m_flags & CPage::kShowsMasterObjects;
    page->m_nPageNum = after->m_nPageNum + 1;
    // A later page of the section of the page before; a page whose header or footer could
    // not be copied is not made.
    page->m_nFurniture = furnitureAfter(after);
    if (page->makeBasicFrameWithCV(doc) == 0 || furnishPage(doc, page.get(), false) == 0 ||
        array->insertNext(after->m_nPageNum, page.get(), true) == 0) {
        return nullptr;
    }
    return page.release();
}

int CTextProc::moveToNextFrame(FennikDoc* doc, CPage* page, CFrame* frame, CLine* line)
{
    if (frame == nullptr || line == nullptr) {
        return 0;
    }
    if (frame->m_nType != CFrame::kBasic) {
        return 1;
    }
    CFrame* next = getNextTextFrame(frame);
    if (next == nullptr) {
        return moveToNextPage(doc, page, frame, line);
    }
    return moveTailLinesToNextFrame(line, next);
}

int CTextProc::moveToNextPage(FennikDoc* doc, CPage* page, CFrame* frame, CLine* line)
{
    if (frame == nullptr || line == nullptr || page == nullptr) {
        return 0;
    }
    if (frame->m_nType != CFrame::kBasic) {
        return 1;
    }
    CPage* target = page->m_pPageArray != nullptr ? page->m_pPageArray->getPage(page->m_nPageNum + 1) : nullptr;
    CFrame* to = target != nullptr ? target->getFirstBasic() : nullptr;
    if (to == nullptr) {
        target = insertPage(doc, page);
        to = target != nullptr ? target->getFirstBasic() : nullptr;
    }
    // Everything after the line on its page goes with it: lines of the page's later columns
    // and of a section's columns below, left behind, would come before it in the text.
    if (to == nullptr || MoveLinesToFrameHead(line, page, to->lineList()) == 0) {
        postProcOverFrame(doc, frame, line);
        return 0;
    }
    return 1;
}

int CTextProc::moveToNewPage(FennikDoc* doc, CPage* page, CFrame* frame, CLine* line)
{
    CPage* target = insertPage(doc, page);
    CFrame* to = target != nullptr ? target->getFirstBasic() : nullptr;
    if (to == nullptr || moveTailLinesToNextFrame(line, to) == 0) {
        postProcOverFrame(doc, frame, line);
        return 0;
    }
    return 1;
}

int CTextProc::isBreakLine(const CLine* line)
{
    const CCharSet* last = line != nullptr ? line->getLastLink() : nullptr;
    if (last == nullptr) {
        return 0;
    }
    if (last->isPageBreak() || last->isColBreak()) {
        return last->isPageBreak() ? 2 : 1;
    }
    for (int i = 0; i < line->getCharNum(); ++i) {
        const CCharSet* c = line->getCharSet(i);
        if (c->isPageBreak() || c->isColBreak()) {
            return c->isPageBreak() ? 2 : 1;
        }
    }
    return 0;
}

CLine* CTextProc::getNextPullHeadLine(const CFrame* emptied, const CLine* pulled)
{
    if (emptied == nullptr || pulled == nullptr || emptied->m_nType != CFrame::kBasic ||
        emptied->getFirstLine() != nullptr) {
        return nullptr;
    }
    const CFrame* into = pulled->getFrame();
    bool onePage = into != nullptr && into->m_pPage == emptied->m_pPage;
    // Text after a break stays where the break sent it.
    if (isBreakLine(pulled) != 0 && !onePage && emptied->m_pPage->getFirstLine() == nullptr) {
        return nullptr;
    }
    if (onePage && isBreakLine(pulled) == 2) {
        return nullptr;
    }
    for (CFrame* next = getNextTextFrame(emptied); next != nullptr; next = getNextTextFrame(next)) {
        if (CLine* head = next->getFirstLine()) {
            return head;
        }
    }
    return nullptr;
}

int CTextProc::pullHeadLineOfNextFrame(CFrame* frame, CFrame* next)
{
    CLineList* to = frame != nullptr ? frame->lineList() : nullptr;
    CLine* head = next != nullptr ? next->getFirstLine() : nullptr;
    if (to == nullptr || head == nullptr || head->startsSection()) {
        return 0;
    }
    // A body frame emptied by the pull takes the first line of the frame after it in turn, so
    // that no frame of the chain is left blank between two that hold text.
    for (;;) {
        head->m_pLineList->unLink(head);
        head->markChanged();
        to->insertAtTail(head);
        CLine* following = getNextPullHeadLine(next, head);
        if (following == nullptr || following->startsSection() || (to = next->lineList()) == nullptr) {
            return 1;
        }
        next = following->getFrame();
        head = following;
    }
}

void CTextProc::postProcOverFrame(FennikDoc*, CFrame* frame, CLine* line)
{
    if (frame == nullptr || line == nullptr) {
        return;
    }
    for (CLine* l = line; l != nullptr; l = l->getNextInFrame()) {
        l->markChanged();
        l->m_nBase = CLine::kOverFrame;
        CLine* prev = l->getPrevInFrame();
        int position = prev == nullptr || prev->endsWithParagraphMark() ? 1 : 0;
        position |= l->endsWithParagraphMark() ? 2 : 0;
        l->setStatus(CLine::kParaPosition, position);
    }
}

CLine* CTextProc::getOverFrameFirstLine(const CFrame* frame)
{
    for (CLine* l = frame != nullptr ? frame->getFirstLine() : nullptr; l != nullptr; l = l->getNextInFrame()) {
        if (l->isOverFrame()) {
            return l;
        }
    }
    return nullptr;
}

int32_t CTextProc::getArrangedHeightInFrame(const CFrame* frame, const CLine* line)
{
    if (line == nullptr) {
        return 0;
    }
    FennikDoc* doc = frame != nullptr ? frame->getDocument() : nullptr;
    int32_t space = doc == nullptr || doc->isHwpLayout() ? 0 : getLineSpace(doc, line, doc->isSlideDoc(), false);
    return line->m_nBase + line->m_nDescent + space;
}

int32_t CTextProc::getTopPosOfLine(CPage*, const CFrame* frame, const CLine* line)
{
    const CLine* above = line != nullptr ? line->getPrevInFrame() : nullptr;
    FennikDoc* doc = frame != nullptr ? frame->getDocument() : nullptr;
    if (above == nullptr || doc == nullptr) {
        return 0;
    }
    int32_t top = above->m_nBase + getLineSpace(doc, above, false, false);
    if (above->isParaEnd()) {
        top += doc->paraAttArray.getAttr(line->m_nParaAttrID)->spaceBefore;
    }
    return top;
}

CFrame* CTextProc::getNextTextFrame(const CFrame* frame)
{
    if (frame == nullptr || frame->m_nType != CFrame::kBasic || frame->m_pPage == nullptr) {
        return nullptr;
    }
    CPage* page = frame->m_pPage;
    if (CFrame* next = page->m_pBasicList->getNext(frame)) {
        return next;
    }
    CPageArray* array = page->m_pPageArray;
    for (int i = page->m_nPageNum + 1; array != nullptr && i <= static_cast<int>(array->count()); ++i) {
        if (CFrame* first = array->getPage(i)->getFirstBasic()) {
            return first;
        }
    }
    return nullptr;
}

CFrame* CTextProc::getPrevTextFrame(const CFrame* frame)
{
    if (frame == nullptr || frame->m_nType != CFrame::kBasic || frame->m_pPage == nullptr) {
        return nullptr;
    }
    CPage* page = frame->m_pPage;
    if (CFrame* prev = page->m_pBasicList->getPrev(frame)) {
        return prev;
    }
    CPageArray* array = page->m_pPageArray;
    for (int i = page->m_nPageNum - 1; array != nullptr && i >= 1; --i) {
        if (CFrame* last = array->getPage(i)->getLastBasic()) {
            return last;
        }
    }
    return nullptr;
}

CFrame* CTextProc::createDefaultBasicFrame(FennikDoc* doc, CPage* page)
{
    if (doc == nullptr || page == nullptr || page->m_pBasicList == nullptr) {
        return nullptr;
    }
    return page->makeBasicFrameWithCV(doc) != 0 ? page->getLastBasic() : nullptr;
}

CLine* CTextProc::getFirstBasicLineOfDoc(FennikDoc* doc) { return doc != nullptr ? doc->getFirstLine() : nullptr; }

CLine* CTextProc::getLastBasicLineOfDoc(FennikDoc* doc) { return doc != nullptr ? doc->getLastLine() : nullptr; }

CLine* CTextProc::getLastLineOfFrame(const CFrame* frame) { return frame != nullptr ? frame->getLastLine() : nullptr; }

CLine* CTextProc::getFirstBasicLineOfPage(const CPage* page)
{
    return page != nullptr ? page->getFirstLine() : nullptr;
}

CLine* CTextProc::getLastBasicLineOfPage(const CPage* page) { return page != nullptr ? page->getLastLine() : nullptr; }

int CTextProc::changeColumnOfPage(FennikDoc* doc, int first)
{
    if (doc == nullptr || doc->pagination.m_bFaces == 0) {
        return 0;
    }
    CPageArray& pages = doc->getEditingPageArray();
    CPage* odd = pages.getPage(1);
    CPage* even = pages.count() >= 2 ? pages.getPage(2) : odd;
    int changed = 0;
    for (int n = first < 1 ? 1 : first; odd != nullptr && n <= static_cast<int>(pages.count()); ++n) {
        CPage* page = pages.getPage(n);
        const CPage* reference = n % 2 == 1 ? odd : even;
        const CColumn& want = reference->m_column;
        CColumn& has = page->m_column;
        bool mirrored = page != reference && page->m_paper.m_nWidth == reference->m_paper.m_nWidth &&
                        page->m_paper.m_nHeight == reference->m_paper.m_nHeight && has.m_nLeft == want.m_nRight &&
                        has.m_nRight == want.m_nLeft;
        if (!mirrored) {
            continue;
        }
        if (want.m_nLeft == want.m_nRight) {
            break;
        }
        int32_t dx = has.m_nRight - has.m_nLeft;
        has = want;
        moveFrameListOnly(page->m_pBasicList, dx, 0);
        moveFrameListOnly(page->m_pSpecialList, dx, 0);
        ++changed;
    }
    return changed;
}

void CTextProc::moveFrameListOnly(CFrameList* list, int32_t dx, int32_t dy)
{
    for (CFrame* frame = list != nullptr ? list->getFirst() : nullptr; frame != nullptr; frame = list->getNext(frame)) {
        frame->m_rcFrame.Move(dx, dy);
    }
}

CFrame* CTextProc::getLastBasicFrame(FennikDoc* doc)
{
    for (uint32_t i = doc != nullptr ? doc->bodyPages.count() : 0; i > 0; --i) {
        if (CFrame* frame = doc->bodyPages.getPage(static_cast<int>(i))->getLastBasic()) {
            return frame;
        }
    }
    return nullptr;
}

void CTextProc::deleteOneLine(CLine* line)
{
    if (line != nullptr) {
        line->remove();
    }
}
