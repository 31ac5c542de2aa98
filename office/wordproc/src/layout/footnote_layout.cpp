// Footnotes laid out with their references: a body frame's notes stand in its footnote
// frame at the frame's foot, the body above them; a note longer than its page's room
// continues in the footnote frame of the next body frame, in front of that frame's own.
#include <algorithm>
#include <utility>
#include <vector>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/tables/table.h"
#include "wordproc/text_att.h"
#include "wordproc/text_proc.h"
#include "footnote_lines.h"

std::vector<CLine*> FootnoteLinesInPageOrder(FennikDoc* doc)
{
    std::vector<CLine*> out;
    for (uint32_t p = 1; doc != nullptr && p <= doc->bodyPages.count(); ++p) {
        const CPage* page = doc->bodyPages.getPage(static_cast<int>(p));
        for (CFrame* f = page->m_pSpecialList != nullptr ? page->m_pSpecialList->getFirst() : nullptr; f != nullptr;
             f = page->m_pSpecialList->getNext(f)) {
            for (CLine* l = f->m_nType == CFrame::kNote ? f->getFirstLine() : nullptr; l != nullptr;
                 l = l->getNextInFrame()) {
                out.push_back(l);
            }
        }
    }
    return out;
}

namespace {

// The footnote references in the cells of the table `c` anchors, in number order; none
// when the table is cut into pieces (the cut takes each piece's notes with its rows).
std::vector<tagTABLEARRANGEFNOTEINFO> WholeTableReferences(FennikDoc* doc, const CCharSet* c)
{
    std::vector<tagTABLEARRANGEFNOTEINFO> entries;
    CFrame* anchored = doc != nullptr && c->isAnchorLink() ? c->getFrame(doc) : nullptr;
    auto* table = anchored != nullptr && anchored->m_nType == CFrame::kTable
                      ? static_cast<CBTable*>(anchored->m_pContent)
                      : nullptr;
    // The pieces are looked for only for a table with references: the search may read the
    // whole text.
    if (table != nullptr && table->getFnoteInfo(doc, nullptr, nullptr, entries, 0) > 0 &&
        (CBTable::getLinked(doc, table, false) != nullptr || CBTable::getLinked(doc, table, true) != nullptr)) {
        entries.clear();
    }
    return entries;
}

// The smallest and the greatest note number the line's footnote references give, those in
// the cells of a whole table it anchors among them (their notes stand on the table's page;
// the notes of a cut table's pieces go with their rows as it is cut); 0 and 0 without.
std::pair<int, int> ReferenceRange(const CLine* line)
{
    int first = 0;
    int last = 0;
    const auto take = [&](int n) {
        first = first == 0 ? n : std::min(first, n);
        last = std::max(last, n);
    };
    const CFrame* frame = line != nullptr ? line->getFrame() : nullptr;
    FennikDoc* doc = frame != nullptr ? frame->getDocument() : nullptr;
    for (int i = 0; line != nullptr && i < line->getCharNum(); ++i) {
        const CCharSet* c = line->getCharSet(i);
        if (c->isTypesetLink() == CTextProc::kFootnoteRef) {
            take(c->code);
        } else if (c->isAnchorLink()) {
            for (const tagTABLEARRANGEFNOTEINFO& e : WholeTableReferences(doc, c)) {
                take(e.noteNumber);
            }
        }
    }
    return {first, last};
}

// Footnote references in the line: the greatest note number, 0 without.
int LastReference(const CLine* line) { return ReferenceRange(line).second; }

int32_t SeparatorSpace(const CNote& option)
{
    return option.m_nBodyGap + (option.m_bSepShown != 0 ? option.m_nSepGap + option.m_sepLine.m_nWidth : 0);
}

// The frame's lines, in order.
std::vector<CLine*> LinesOf(const CFrame* frame)
{
    std::vector<CLine*> out;
    for (CLine* l = frame != nullptr ? frame->getFirstLine() : nullptr; l != nullptr; l = l->getNextInFrame()) {
        out.push_back(l);
    }
    return out;
}

void MarkDirty(CFrame* frame)
{
    for (CLine* l : LinesOf(frame)) {
        l->setStatus(CLine::kDirty, 1);
    }
}

// Lines of the frame in note-number order: `lines` go in before the first line of a higher
// number.
void InsertInOrder(CFrame* frame, const std::vector<CLine*>& lines)
{
    CLineList* list = frame->lineList();
    for (CLine* line : lines) {
        CLine* before = nullptr;
        for (CLine* l = frame->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
            if (l->m_nNoteNum > line->m_nNoteNum) {
                before = l;
                break;
            }
        }
        if (line->m_pLineList != nullptr) {
            line->m_pLineList->unLink(line);
        }
        if (before != nullptr) {
            list->insertBefore(before, line);
        } else {
            list->insertAtTail(line);
        }
        line->setStatus(CLine::kDirty, 1);
    }
}

// The note lines of the frame that stand placed, not waiting below its text.
std::vector<CLine*> PlacedLinesOf(const CFrame* frame)
{
    std::vector<CLine*> out;
    for (CLine* l : LinesOf(frame)) {
        if (!l->isOverFrame()) {
            out.push_back(l);
        }
    }
    return out;
}

// Notes that stood placed and now wait for their references: the body lines from after
// `line` down to the one holding the last such reference are made dirty, so that the pass
// goes on to that line, which takes its notes up again. Without this a pass that ends early
// (the lines below end as before) leaves the notes waiting, unlike a fresh layout.
void KeepPassGoingToReferences(CLine* line, const std::vector<CLine*>& waiting, const std::vector<CLine*>& placedBefore)
{
    int last = 0;
    for (CLine* l : waiting) {
        if (std::find(placedBefore.begin(), placedBefore.end(), l) != placedBefore.end()) {
            last = std::max(last, l->m_nNoteNum);
        }
    }
    for (CLine* l = last > 0 ? line->getNext() : nullptr; l != nullptr && l->m_nNoteNum == 0; l = l->getNext()) {
        l->setStatus(CLine::kDirty, 1);
        if (LastReference(l) >= last) {
            return;
        }
    }
}

CFrame* NextBodyFrame(FennikDoc* doc, CFrame* body)
{
    if (CFrame* next = CTextProc::getNextTextFrame(body)) {
        return next;
    }
    CPage* page = body->m_pPage;
    CPage* following = page != nullptr ? doc->bodyPages.getPage(page->m_nPageNum + 1) : nullptr;
    if (following == nullptr && page != nullptr) {
        following = CTextProc::insertPage(doc, page);
    }
    return following != nullptr ? following->getFirstBasic() : nullptr;
}

// The frame's lines of notes after `last`, taken out of it in their order. They come last
// in the frame, which holds its lines in note order.
std::vector<CLine*> TakeNotesAfter(CFrame* note, int last)
{
    std::vector<CLine*> after;
    for (CLine* l = note->getLastLine(); l != nullptr && l->m_nNoteNum > last; l = l->getPrevInFrame()) {
        after.push_back(l);
    }
    std::reverse(after.begin(), after.end());
    for (CLine* l : after) {
        note->getLineList()->unLink(l);
    }
    return after;
}

// The note frame's top put where its lines up to note `last` just fit, never above `limit`
// (page twips); the lines after them returned, taken out of the frame. The notes after
// `last` are never placed here now, so they are taken out before the frame is laid out:
// laying out every note still waiting for its reference at each reference would make a
// document's layout grow with the square of its notes.
std::vector<CLine*> TrimTo(FennikDoc* doc, CFrame* note, int last, int32_t limit)
{
    const std::vector<CLine*> later = TakeNotesAfter(note, last);
    note->m_rcFrame.top = limit;
    MarkDirty(note);
    CTextProc::arrangeOnlyOneFrame(doc, note);
    const CLine* keep = CTextProc::getLineForResizingFrame(note, last);
    std::vector<CLine*> rest;
    bool after = keep == nullptr;
    for (CLine* l : LinesOf(note)) {
        if (after || l->isOverFrame()) {
            rest.push_back(l);
        }
        after = after || l == keep;
    }
    for (CLine* l : rest) {
        note->getLineList()->unLink(l);
    }
    rest.insert(rest.end(), later.begin(), later.end());
    if (keep != nullptr) {
        const int32_t height = CTextProc::getArrangedHeightInFrame(note, keep);
        note->m_rcFrame.top = std::max(limit, note->m_rcFrame.bottom - height);
        MarkDirty(note);
        CTextProc::arrangeOnlyOneFrame(doc, note);
    }
    return rest;
}

// Note lines that did not fit go on to the next body frame's footnote frame, in front of
// its own notes, with all the room below the separator space; what still does not fit
// goes on again. `line` holds the references of the carried notes.
int CarryOn(FennikDoc* doc, CFrame* body, CLine* line, std::vector<CLine*> lines, int last)
{
    const CNote& option = doc->typesetInfo.m_footnote;
    for (int hops = 0; !lines.empty(); ++hops) {
        CFrame* next = hops < 10000 ? NextBodyFrame(doc, body) : nullptr;
        CFrame* note = next != nullptr ? CTextProc::footnoteFrameFor(doc, next) : nullptr;
        if (note == nullptr) {
            return 0;
        }
        const std::vector<CLine*> placedBefore = PlacedLinesOf(note);
        InsertInOrder(note, lines);
        int32_t top = next->m_rcFrame.top + SeparatorSpace(option);
        if (const CFrame* header = next->m_pPage->getFirstHeaderFrame()) {
            top = std::max(top, header->m_rcFrame.bottom);
        }
        // Only the carried notes are placed here now; the frame's own follow their references.
        const int lastCarried = std::max(last, lines.back()->m_nNoteNum);
        std::vector<CLine*> rest = TrimTo(doc, note, lastCarried, top);
        std::vector<CLine*> carried;
        std::vector<CLine*> own;
        for (CLine* l : rest) {
            (l->m_nNoteNum <= lastCarried ? carried : own).push_back(l);
        }
        // The frame's own later notes stay in it, waiting below its text for their references.
        InsertInOrder(note, own);
        for (CLine* l : own) {
            l->m_nBase = CLine::kOverFrame;
        }
        KeepPassGoingToReferences(line, own, placedBefore);
        lines = carried;
        body = next;
    }
    return 1;
}

}  // namespace

CFrame* CTextProc::footnoteFrameFor(FennikDoc* doc, CFrame* body)
{
    if (CFrame* note = getFootnoteFrame(body)) {
        return note;
    }
    BRect area;
    getFirstFootnoteArea(doc, body, area);
    return makeFootnoteFrame(doc, body, area);
}

CFrame* CTextProc::getFootnoteFrame(const CFrame* body)
{
    if (body == nullptr || body->m_pPage == nullptr || body->m_nSplitFromID == 0) {
        return nullptr;
    }
    CFrame* f = body->m_pPage->getFrame(body->m_nSplitFromID);
    return f != nullptr && f->m_nType == CFrame::kNote ? f : nullptr;
}

CFrame* CTextProc::makeFootnoteFrame(FennikDoc* doc, CFrame* body, const BRect& rect)
{
    if (doc == nullptr || body == nullptr || body->m_pPage == nullptr || body->m_pPage->m_pSpecialList == nullptr) {
        return nullptr;
    }
    auto* frame = new CFrame();
    if (frame == nullptr || (frame->m_pContent = frame->newElementByType(CFrame::kNote)) == nullptr) {
        delete frame;
        return nullptr;
    }
    frame->m_nType = CFrame::kNote;
    frame->m_nID = static_cast<int32_t>(++doc->frameIdCounter);
    frame->m_flags[0] = static_cast<uint8_t>((frame->m_flags[0] & ~0x30) | 0x01 | (2 << 4));
    frame->m_rcFrame = rect;
    frame->setPage(body->m_pPage, 0);
    frame->m_nPageNum = body->m_pPage->m_nPageNum;
    frame->m_nTextDir = body->m_nTextDir;
    frame->m_nSplitFromID = body->m_nID;
    body->m_nSplitFromID = frame->m_nID;
    frame->m_rcDist.top = SeparatorSpace(doc->typesetInfo.m_footnote);
    // After the previous footnote frame of the page, else at the head of its special frames.
    CFrameList* list = body->m_pPage->m_pSpecialList;
    if (CFrame* previous = getPrevFnoteFrameInPage(body)) {
        list->insertAfter(previous, frame);
    } else {
        list->insertAtHead(frame);
    }
    return frame;
}

CFrame* CTextProc::makeFootnoteFrame(FennikDoc* doc, CFrame* body, const BRect& rect, int n)
{
    CFrame* frame = makeFootnoteFrame(doc, body, rect);
    if (frame != nullptr && makeFootnoteInsertLine(doc, frame, n) == nullptr) {
        deleteEmptyFnoteFrame(frame);
        return nullptr;
    }
    return frame;
}

CLine* CTextProc::makeFootnoteInsertLine(FennikDoc* doc, CFrame* frame, int n)
{
    CLineList* list = frame != nullptr ? frame->lineList() : nullptr;
    if (doc == nullptr || list == nullptr) {
        return nullptr;
    }
    auto* line = new CLine();
    if (line == nullptr || line->charSets() == nullptr || line->charSets()->resize(2) == 0) {
        delete line;
        return nullptr;
    }
    // The note style's text: here the document's default attribute and paragraph.
    (*line->charSets())[0] = CCharSet(static_cast<uint16_t>(n), 0, CCharSet::kTypeset, kFootnoteNumber);
    (*line->charSets())[1] = CCharSet(10, 0, CCharSet::kText, 0);
    line->m_nNoteNum = n;
    const CTextAtt* att = doc->textAttArray.getAttr(0);
    line->m_nAscent = att != nullptr ? att->hanSize : 0;
    line->m_nDescent = 0;
    line->setStatus(CLine::kParaPosition, 3);
    line->setStatus(CLine::kDirty, 1);
    list->insertAtTail(line);
    return line;
}

void CTextProc::getFirstFootnoteArea(FennikDoc* doc, const CFrame* body, BRect& rect)
{
    rect = body->m_rcFrame;
    const CPage* page = body->m_pPage;
    if (page != nullptr && page->m_column.getRegionCount() <= 1) {
        if (const CFrame* footer = page->getFirstFooterFrame()) {
            const int32_t line = page->m_footer.m_bSepShown != 0 ? page->m_footer.m_sepLine.m_nWidth : 0;
            rect.bottom = std::min(rect.bottom, footer->m_rcFrame.top - page->m_footer.m_nBodyGap - line);
        }
    }
    const CTextAtt* att = doc != nullptr ? doc->textAttArray.getAttr(0) : nullptr;
    rect.top = rect.bottom - (att != nullptr ? att->hanSize : 0);
}

void CTextProc::getFootnoteArea(FennikDoc* doc, const CFrame* frame, BRect& rect, int first)
{
    if (first != 0) {
        getFirstFootnoteArea(doc, frame, rect);
    } else {
        changeFootnoteArea(doc, frame, rect);
    }
}

void CTextProc::changeFootnoteArea(FennikDoc* doc, const CFrame* frame, BRect& rect)
{
    rect = frame->m_rcFrame;
    const CParaAtt* para = doc->paraAttArray.getAttr(0);
    const CTextAtt* att = doc->textAttArray.getAttr(0);
    const CLine* first = frame->getFirstLine();
    rect.top -= (para != nullptr ? para->spaceBefore + para->spaceAfter : 0) + (att != nullptr ? att->hanSize : 0) +
                (first != nullptr ? getLineSpace(doc, first, false, false) : 0);
}

CLine* CTextProc::getNoteLine(FennikDoc* doc, int kind, int n)
{
    if (doc == nullptr || n <= 0) {
        return nullptr;
    }
    if (kind == kFootnoteRef) {
        for (CLine* l : FootnoteLinesInPageOrder(doc)) {
            if (l->m_nNoteNum == n) {
                return l;
            }
        }
        return nullptr;
    }
    if (kind == kEndnoteRef) {
        CLine* found = nullptr;
        for (CLine* l = getLastBasicLineOfDoc(doc); l != nullptr && l->m_nNoteNum != 0; l = l->getPrev()) {
            found = l->m_nNoteNum == n ? l : found;
        }
        return found;
    }
    return nullptr;
}

CLine* CTextProc::getFirstNoteLineOfSameNum(CLine* line)
{
    while (line != nullptr && line->m_nNoteNum != 0 && line->getPrevInFrame() != nullptr &&
           line->getPrevInFrame()->m_nNoteNum == line->m_nNoteNum) {
        line = line->getPrevInFrame();
    }
    return line;
}

CLine* CTextProc::getLastLineNote(CLine* line)
{
    while (line != nullptr && line->m_nNoteNum != 0 && line->getNextInFrame() != nullptr &&
           line->getNextInFrame()->m_nNoteNum == line->m_nNoteNum) {
        line = line->getNextInFrame();
    }
    return line;
}

CLine* CTextProc::getLastLineOfNoteNum(CLine* line) { return getLastLineNote(line); }

int CTextProc::getFirstFnoteNumInFrame(FennikDoc*, const CFrame* frame, const CLine* line)
{
    for (const CLine* l = line != nullptr    ? line
                          : frame != nullptr ? frame->getFirstLine()
                                             : nullptr;
         l != nullptr; l = l->getNextInFrame()) {
        if (const int first = ReferenceRange(l).first; first != 0) {
            return first;
        }
    }
    return 0;
}

int CTextProc::getFirstFnoteNumInPage(FennikDoc* doc, const CPage* page, const CFrame* frame, const CLine* line)
{
    for (const CFrame* f = frame; f != nullptr && f->m_pPage == page; f = getNextTextFrame(f)) {
        if (const int n = getFirstFnoteNumInFrame(doc, f, f == frame ? line : nullptr); n != 0) {
            return n;
        }
    }
    return 0;
}

namespace {

// The footnote frame of the nearest body frame of the page in the step's direction.
CFrame* FnoteFrameInPage(const CFrame* frame, CFrame* (*step)(const CFrame*))
{
    for (const CFrame* f = frame != nullptr ? step(frame) : nullptr; f != nullptr && f->m_pPage == frame->m_pPage;
         f = step(f)) {
        if (CFrame* note = CTextProc::getFootnoteFrame(f)) {
            return note;
        }
    }
    return nullptr;
}

}  // namespace

CFrame* CTextProc::getPrevFnoteFrameInPage(const CFrame* frame) { return FnoteFrameInPage(frame, getPrevTextFrame); }
CFrame* CTextProc::getNextFnoteFrameInPage(const CFrame* frame) { return FnoteFrameInPage(frame, getNextTextFrame); }

void CTextProc::deleteEmptyFnoteFrame(CFrame* frame)
{
    if (frame == nullptr || frame->m_nType != CFrame::kNote || frame->getFirstLine() != nullptr ||
        frame->m_pPage == nullptr) {
        return;
    }
    CPage* page = frame->m_pPage;
    if (CFrame* body = page->getFrame(frame->m_nSplitFromID); body != nullptr && body->m_nSplitFromID == frame->m_nID) {
        body->m_nSplitFromID = 0;
    }
    page->m_pSpecialList->remove(frame);
}

int CTextProc::footnoteRearrange(FennikDoc* doc, CFrame* body, CLine* line, int, int last, int32_t height)
{
    if (doc == nullptr || body == nullptr || line == nullptr || body->m_nType != CFrame::kBasic ||
        (doc->docType == 15 && (doc->docFlags & FennikDoc::kNotesOrHeaders) == 0) || last <= 0) {
        return 1;
    }
    const CNote& option = doc->typesetInfo.m_footnote;
    const int32_t bottom = height != 0 ? height : getArrangedHeightInFrame(body, line);
    const int32_t limit = body->m_rcFrame.top + bottom + option.m_nBodyGap +
                          (option.m_bSepShown != 0 ? option.m_sepLine.m_nWidth + option.m_nSepGap : 0);
    CFrame* note = CTextProc::footnoteFrameFor(doc, body);
    if (note == nullptr) {
        return 0;
    }
    const std::vector<CLine*> placedBefore = PlacedLinesOf(note);
    // The notes this line references come to its frame, wherever they waited or were
    // continued: every line of them in page order, which is their text's order.
    const int first = getFirstFnoteNumInFrame(doc, body, line);
    std::vector<CLine*> gathered;
    std::vector<CFrame*> left;
    for (CLine* l : first > 0 ? FootnoteLinesInPageOrder(doc) : std::vector<CLine*>()) {
        if (l->m_nNoteNum >= first && l->m_nNoteNum <= last) {
            gathered.push_back(l);
            CFrame* f = l->getFrame();
            if (f != note && std::find(left.begin(), left.end(), f) == left.end()) {
                left.push_back(f);
            }
        }
    }
    for (CLine* l : gathered) {
        l->m_pLineList->unLink(l);
    }
    InsertInOrder(note, gathered);
    for (CFrame* f : left) {
        if (f->getFirstLine() == nullptr) {
            deleteEmptyFnoteFrame(f);
        }
    }
    if (note->getFirstLine() == nullptr) {
        deleteEmptyFnoteFrame(note);
        return 1;
    }
    // The first note line must stand below the line and the separator space.
    const CLine* head = note->getFirstLine();
    const int32_t needs = head->m_nAscent + head->m_nDescent + getLineSpace(doc, head, false, false);
    std::vector<CLine*> rest;
    if (note->m_rcFrame.bottom - needs < limit) {
        rest = LinesOf(note);
        for (CLine* l : rest) {
            note->getLineList()->unLink(l);
        }
        deleteEmptyFnoteFrame(note);
    } else {
        rest = TrimTo(doc, note, last, limit);
    }
    std::vector<CLine*> carried;
    std::vector<CLine*> later;
    for (CLine* l : rest) {
        (l->m_nNoteNum <= last ? carried : later).push_back(l);
    }
    // Notes referenced further on wait below the frame's text.
    if (!later.empty()) {
        CFrame* holder = getFootnoteFrame(body) != nullptr ? note : CTextProc::footnoteFrameFor(doc, body);
        InsertInOrder(holder, later);
        for (CLine* l : later) {
            l->m_nBase = CLine::kOverFrame;
        }
        KeepPassGoingToReferences(line, later, placedBefore);
    }
    return CarryOn(doc, body, line, carried, last);
}

int CTextProc::arrangeFootnotesOfLine(FennikDoc* doc, CFrame* body, CLine* line)
{
    const int last = line != nullptr ? LastReference(line) : 0;
    return last > 0 ? footnoteRearrange(doc, body, line, 0, last, 0) : 1;
}

bool CTextProc::refersToNotes(const CLine* line) { return LastReference(line) > 0; }

bool CTextProc::firstNoteStandsWithLine(FennikDoc* doc, const CFrame* body, const CLine* line)
{
    const int first = ReferenceRange(line).first;
    const CLine* head = first > 0 ? getNoteLine(doc, 1, first) : nullptr;
    return head == nullptr || (head->getFrame() == getFootnoteFrame(body) && !head->isOverFrame());
}

int CTextProc::processFootnoteTextOver(FennikDoc* doc, CFrame* frame, int n)
{
    if (doc == nullptr || frame == nullptr || frame->m_nType != CFrame::kNote ||
        getOverFrameFirstLine(frame) == nullptr) {
        return 0;
    }
    doc->cmdEngine.callRearrangeFnote(frame->m_pPage, n);
    return 1;
}

int CTextProc::processFootnoteDeleteChar(FennikDoc* doc, CFrame* frame, int n)
{
    CLine* last = frame != nullptr && frame->m_nType == CFrame::kNote ? frame->getLastLine() : nullptr;
    if (doc == nullptr || last == nullptr || last->isOverFrame()) {
        return 0;
    }
    // Room left below the notes' text: the page's notes and body are laid out again.
    const int32_t height = frame->m_rcFrame.bottom - frame->m_rcFrame.top;
    if (getArrangedHeightInFrame(frame, last) >= height - getLineSpace(doc, last, false, false)) {
        return 0;
    }
    doc->cmdEngine.callRearrangeFnote(frame->m_pPage, n);
    return 1;
}

void CTextProc::updateFootnoteFrameWithColumn(CPage* page)
{
    if (page == nullptr || page->m_pSpecialList == nullptr) {
        return;
    }
    CFrame* first = nullptr;
    std::vector<CFrame*> others;
    for (CFrame* f = page->m_pSpecialList->getFirst(); f != nullptr; f = page->m_pSpecialList->getNext(f)) {
        if (f->m_nType != CFrame::kNote) {
            continue;
        }
        if (first == nullptr) {
            first = f;
        } else {
            others.push_back(f);
        }
    }
    for (CFrame* f : others) {
        if (CFrame* body = page->getFrame(f->m_nSplitFromID); body != nullptr && body->m_nSplitFromID == f->m_nID) {
            body->m_nSplitFromID = 0;
        }
        page->m_pSpecialList->remove(f);
    }
    CFrame* body = page->getFirstBasic();
    if (first == nullptr || body == nullptr) {
        return;
    }
    if (CFrame* old = page->getFrame(first->m_nSplitFromID); old != nullptr && old->m_nSplitFromID == first->m_nID) {
        old->m_nSplitFromID = 0;
    }
    first->m_rcFrame.left = body->m_rcFrame.left;
    first->m_rcFrame.right = body->m_rcFrame.right;
    first->m_rcFrame.bottom = body->m_rcFrame.bottom;
    first->m_rcFrame.top = body->m_rcFrame.bottom;
    first->m_nSplitFromID = body->m_nID;
    body->m_nSplitFromID = first->m_nID;
    MarkDirty(first);
}

namespace {

// The lines of note n and after, from note n's first line in the frame on, taken out.
std::vector<CLine*> TakeFrom(CFrame* note, int n)
{
    std::vector<CLine*> out;
    for (CLine* l : LinesOf(note)) {
        if (l->m_nNoteNum >= n) {
            out.push_back(l);
        }
    }
    for (CLine* l : out) {
        note->getLineList()->unLink(l);
    }
    return out;
}

// The frame shrinks to its remaining lines, or leaves its page when none remain.
void ShrinkOrRemove(CFrame* note)
{
    CLine* last = note->getLastLine();
    if (last == nullptr) {
        CTextProc::deleteEmptyFnoteFrame(note);
        return;
    }
    note->m_rcFrame.top = note->m_rcFrame.bottom - CTextProc::getArrangedHeightInFrame(note, last);
}

// Lines put at the head of the footnote frame of `body` (made when missing), in order.
int PutAtHead(FennikDoc* doc, CFrame* body, const std::vector<CLine*>& lines)
{
    CFrame* note = body != nullptr ? CTextProc::footnoteFrameFor(doc, body) : nullptr;
    if (note == nullptr) {
        return 0;
    }
    CLine* head = note->getFirstLine();
    for (CLine* l : lines) {
        if (head != nullptr) {
            note->lineList()->insertBefore(head, l);
        } else {
            note->lineList()->insertAtTail(l);
        }
        l->setStatus(CLine::kDirty, 1);
    }
    return 1;
}

bool NeverMovesNotes(const FennikDoc* doc)
{
    return doc->docType == 15 && (doc->docFlags & FennikDoc::kNotesOrHeaders) == 0;
}

}  // namespace

int CTextProc::pushFootnoteLines(FennikDoc* doc, CPage* page, CFrame* body, int n)
{
    CFrame* note = getFootnoteFrame(body);
    if (doc == nullptr || page == nullptr || note == nullptr || NeverMovesNotes(doc)) {
        return 0;
    }
    bool holds = false;
    for (CLine* l : LinesOf(note)) {
        holds = holds || l->m_nNoteNum == n;
    }
    CFrame* next = holds ? NextBodyFrame(doc, body) : nullptr;
    if (next == nullptr) {
        return 0;
    }
    if (PutAtHead(doc, next, TakeFrom(note, n)) == 0) {
        return 0;
    }
    ShrinkOrRemove(note);
    return 1;
}

int CTextProc::moveFnoteToNextFrame(FennikDoc* doc, CPage* page, CFrame* body, int n)
{
    if (doc == nullptr || body == nullptr || NeverMovesNotes(doc)) {
        return 0;
    }
    const CFrame* after = getNextTextFrame(body);
    if (after == nullptr || after->m_pPage != page) {
        return moveFnoteToNextPage(doc, page, n);
    }
    return pushFootnoteLines(doc, page, body, n);
}

int CTextProc::moveFnoteToNextPage(FennikDoc* doc, CPage* page, int n)
{
    if (doc == nullptr || page == nullptr || NeverMovesNotes(doc)) {
        return 0;
    }
    // Note n's frame on this page, and the page's footnote frames after it.
    CFrame* from = nullptr;
    std::vector<CFrame*> later;
    for (CFrame* f = page->m_pSpecialList->getFirst(); f != nullptr; f = page->m_pSpecialList->getNext(f)) {
        if (f->m_nType != CFrame::kNote) {
            continue;
        }
        if (from != nullptr) {
            later.push_back(f);
            continue;
        }
        for (CLine* l : LinesOf(f)) {
            from = l->m_nNoteNum == n ? f : from;
        }
    }
    if (from == nullptr) {
        return 0;
    }
    CPage* next = doc->bodyPages.getPage(page->m_nPageNum + 1);
    while (next != nullptr && next->getFirstBasic() == nullptr) {
        next = doc->bodyPages.getPage(next->m_nPageNum + 1);
    }
    if (next == nullptr && (next = insertPage(doc, page)) == nullptr) {
        return 0;
    }
    std::vector<CLine*> moved = TakeFrom(from, n);
    for (CFrame* f : later) {
        const std::vector<CLine*> rest = TakeFrom(f, 0);
        moved.insert(moved.end(), rest.begin(), rest.end());
        deleteEmptyFnoteFrame(f);
    }
    if (PutAtHead(doc, next->getFirstBasic(), moved) == 0) {
        return 0;
    }
    ShrinkOrRemove(from);
    return 1;
}
