// Handing body lines back to the frames they stood in, and filling the room a page edit
// leaves. Both only relink lines and mark them; the next pass lays them out.
#include "wordproc/page_flow.h"

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace page_flow {
namespace {

// The body frames of pages `first` on, in reading order, each given to `visit`.
template <typename Visit>
void ForEachBodyFrame(const CPageArray& pages, int first, Visit&& visit)
{
    for (int n = first < 1 ? 1 : first; n <= static_cast<int>(pages.count()); ++n) {
        const CPage* page = pages.getPage(n);
        for (CFrame* f = page->getFirstBasic(); f != nullptr; f = page->m_pBasicList->getNext(f)) {
            visit(f);
        }
    }
}

// A line this code moved or marked, whose positions are gone; not a line laid out since
// that an earlier step left marked, whose layout is no part of this edit.
bool Moved(const CLine* line) { return line->isDirty() && line->getStatus(CLine::kPositionsValid) == 0; }

void Relink(CLine* line, CLineList* to, bool atHead)
{
    // Marked on the page it leaves and on the one it goes to.
    line->markChanged();
    line->m_pLineList->unLink(line);
    if (atHead) {
        to->insertAtHead(line);
    } else {
        to->insertAtTail(line);
    }
    line->markChanged();
}

// The first line of the body frames after `frame`, or null.
CLine* FirstLineAfter(const CFrame* frame)
{
    for (CFrame* f = CTextProc::getNextTextFrame(frame); f != nullptr; f = CTextProc::getNextTextFrame(f)) {
        if (CLine* line = f->getFirstLine()) {
            return line;
        }
    }
    return nullptr;
}

// The last line of the body frames before `frame`, or null.
CLine* LastLineBefore(const CFrame* frame)
{
    for (CFrame* f = CTextProc::getPrevTextFrame(frame); f != nullptr; f = CTextProc::getPrevTextFrame(f)) {
        if (CLine* line = f->getLastLine()) {
            return line;
        }
    }
    return nullptr;
}

}  // namespace

bool Flows(const FennikDoc* doc, const CPageArray& pages)
{
    return doc != nullptr && !doc->isSlideDoc() && &pages == &doc->bodyPages;
}

int RoomForLines(BArray<int32_t>& lines, const CPageArray& pages, int first)
{
    uint32_t frames = 0;
    ForEachBodyFrame(pages, first, [&](CFrame*) { ++frames; });
    return lines.resize(frames);
}

void KeepLines(BArray<int32_t>& lines, const CPageArray& pages, int first)
{
    uint32_t slot = 0;
    ForEachBodyFrame(pages, first, [&](CFrame* f) {
        if (slot < lines.count()) {
            lines[slot++] = f->getLineList() != nullptr ? static_cast<int32_t>(f->getLineList()->getTotalLine()) : 0;
        }
    });
}

int GiveLinesBack(const BArray<int32_t>& lines, CPageArray& pages, int first)
{
    uint32_t slot = 0;
    int moved = 0;
    ForEachBodyFrame(pages, first, [&](CFrame* f) {
        if (slot >= lines.count()) {
            return;
        }
        const bool last = slot + 1 == lines.count();
        const int32_t wanted = lines[slot++];
        // A frame that never held a line has no list yet: it wants none.
        CLineList* list = f->getLineList();
        if (list == nullptr) {
            return;
        }
        int32_t held = static_cast<int32_t>(list->getTotalLine());
        CFrame* next = CTextProc::getNextTextFrame(f);
        for (; held > wanted && !last && next != nullptr && next->getLineList() != nullptr; --held) {
            Relink(list->getLast(), next->getLineList(), true);
            ++moved;
        }
        for (CLine* head = nullptr; held < wanted && (head = FirstLineAfter(f)) != nullptr; ++held) {
            Relink(head, list, false);
            ++moved;
        }
    });
    return moved;
}

void FillRoom(FennikDoc* doc, CPageArray& pages, int first)
{
    if (MarkRoom(pages, first) != 0) {
        LayOutMarked(doc, pages, first);
    }
}

int MarkRoom(CPageArray& pages, int first)
{
    int marked = 0;
    ForEachBodyFrame(pages, first, [&](CFrame* f) {
        if (f != f->m_pPage->getFirstBasic() || f->m_pPage->getFirstLine() != nullptr) {
            return;
        }
        // A page with no body line takes the first line of a later page, as its first layout
        // would, unless the text before it ends in a page break: no text flows across one.
        const CLine* before = LastLineBefore(f);
        if (before != nullptr && before->havePageOrColBreakInFrame()) {
            return;
        }
        if (CLine* head = FirstLineAfter(f)) {
            marked += CTextProc::pullHeadLineOfNextFrame(f, head->getFrame());
        }
    });
    // Only a last line that text after it may flow up to: not the document's last, nor one
    // ending in a page break.
    for (int n = first > 1 ? first - 1 : 1; n < static_cast<int>(pages.count()); ++n) {
        CLine* last = pages.getPage(n)->getLastLine();
        if (last != nullptr && last->getNext() != nullptr && !last->havePageOrColBreakInFrame()) {
            last->markChanged();
            ++marked;
        }
    }
    return marked;
}

int LayOutMarked(FennikDoc* doc, CPageArray& pages, int first)
{
    // Each pass starts again from the page before: a pass may free the line it started at.
    CLine* before = nullptr;
    for (uint32_t passes = 0; passes <= pages.count(); ++passes) {
        CLine* marked = nullptr;
        for (int n = first > 1 ? first - 1 : 1; marked == nullptr && n <= static_cast<int>(pages.count()); ++n) {
            marked = pages.getPage(n)->getFirstLine();
        }
        while (marked != nullptr && !Moved(marked)) {
            marked = marked->getNext();
        }
        if (marked == nullptr) {
            return 1;
        }
        // One a refused request left for the next pass.
        if (marked == before) {
            return 0;
        }
        CTextProc::arrangeDirtyLine(doc, marked);
        before = marked;
    }
    return 0;
}

}  // namespace page_flow
