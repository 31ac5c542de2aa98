// Characters put into and taken out of the body text, paragraph marks splitting and joining
// lines, every change made whole or not at all: what a change needs is made before anything
// of the text is touched.
#include <algorithm>
#include <memory>
#include <vector>

#include "rt/engine_context.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "../document/text_codes.h"

namespace {

void MarkForLayout(CLine* line)
{
    line->setStatus(CLine::kDirty, 1);
    line->setStatus(CLine::kPositionsValid, 0);
}

// The line and the one before it in its paragraph (which may take text back now).
void MarkChangeAt(CLine* line)
{
    MarkForLayout(line);
    if (CLine* previous = line->getPrev(); previous != nullptr && !line->isParaStart()) {
        MarkForLayout(previous);
    }
}

void SetParaBits(CLine* line, bool start, bool end)
{
    line->setStatus(CLine::kParaPosition, (start ? 1 : 0) | (end ? 2 : 0));
}

// A line of the paragraph of `model`, holding `count` entries; null when memory fails.
CLine* NewLineLike(const CLine* model, uint32_t count)
{
    // Owned until handed back: the engine's stop in the entries' request frees the line.
    std::unique_ptr<CLine> line(new CLine());
    if (line == nullptr) {
        return nullptr;
    }
    CCharSetArray* chars = line->charSets();
    if (chars == nullptr || chars->resize(count) == 0) {
        return nullptr;
    }
    line->m_nParaAttrID = model->m_nParaAttrID;
    line->m_nStyleID = model->m_nStyleID;
    line->m_nNoteNum = model->m_nNoteNum;
    MarkForLayout(line.get());
    return line.release();
}

bool IsLastLineOfText(const CLine* line) { return line->getNext() == nullptr; }

// The next line goes on the paragraph's text, unless it starts with a later piece of the
// table the line ends with: each piece of a cut table heads a line of its own, and the
// layout cuts only a line's first table, so pieces gathered into one line could never be
// cut or joined again as a fresh layout would.
bool TextGoesOnIn(CLine* line)
{
    CLine* next = line->getNext();
    return !line->isParaEnd() && next != nullptr && !next->isParaStart() &&
           CTextProc::existPrevLinkedTable(line->getDocument(), line, next) == nullptr;
}

// An object anchored at an entry that moves to `to` is anchored there: the line it names is
// freed, and the layout may look at the object's holder before it reaches the entry again.
void FollowEntry(FennikDoc* doc, const CCharSet& entry, const CLine* from, CLine* to, int index)
{
    CFrame* object = entry.isAnchorLink() && doc != nullptr ? entry.getFrame(doc) : nullptr;
    if (object != nullptr && object->m_pAnchorLine == from) {
        object->m_pAnchorLine = to;
        object->m_nAnchorPos = static_cast<uint16_t>(index);
    }
}

// An end of the caret on a joined line moves with its text: its column, and its real column
// (its place in the text where that differs from its place on screen: tabs, wide characters,
// right-to-left runs) when it has one.
void FollowCaretEnd(CLine*& line, int32_t& column, int32_t& realColumn, const CLine* from, CLine* to, int offset)
{
    if (line != from) {
        return;
    }
    line = to;
    column += offset;
    if (realColumn >= 0) {
        realColumn += offset;
    }
}

// The caret and its selection's other end on a joined line move with its text.
void FollowCaret(CCaret& caret, const CLine* from, CLine* to, int offset)
{
    FollowCaretEnd(caret.line, caret.column, caret.realColumn, from, to, offset);
    FollowCaretEnd(caret.anchorLine, caret.anchorColumn, caret.anchorRealColumn, from, to, offset);
}

// What kinds of entries `from` holds, `to` holds once it has taken them: look-ups pass over
// lines that hold none.
void TakeWhatItHolds(CLine* to, const CLine* from)
{
    for (const CLine::Status holds : {CLine::kAnchors, CLine::kBookmarks, CLine::kFootnotes, CLine::kEndnotes,
                                      CLine::kFields, CLine::kTableAnchor}) {
        if (from->getStatus(holds) != 0) {
            to->setStatus(holds, 1);
        }
    }
}

// The rest of the paragraph joins the line, so that the layout breaks it again from there
// as it breaks a new paragraph (a pass that only pulls text back can leave a break where a
// fresh layout puts none). Without memory the lines stay as they are: only their layout
// may differ.
void JoinRestOfParagraph(CLine* start)
{
    std::vector<CLine*> rest;
    int more = 0;
    for (CLine* l = start; TextGoesOnIn(l); l = l->getNext()) {
        rest.push_back(l->getNext());
        more += l->getNext()->getCharNum();
    }
    const int n = start->getCharNum();
    if (more == 0 || start->charSets() == nullptr || start->m_pCharSets->resize(static_cast<uint32_t>(n + more)) == 0) {
        return;
    }
    FennikDoc* doc = start->getDocument();
    int k = n;
    for (CLine* next : rest) {
        if (doc != nullptr) {
            FollowCaret(doc->cmdEngine.caret, next, start, k);
        }
        for (int i = 0; i < next->getCharNum(); ++i) {
            const CCharSet& entry = *next->getCharSet(i);
            (*start->m_pCharSets)[static_cast<uint32_t>(k)] = entry;
            FollowEntry(doc, entry, next, start, k++);
        }
        TakeWhatItHolds(start, next);
        SetParaBits(start, start->isParaStart(), next->isParaEnd());
        CTextProc::deleteOneLine(next);
    }
    MarkForLayout(start);
    // The lines after it in its frame are placed again: the paragraph may take fewer lines.
    for (CLine* l = start->getNextInFrame(); l != nullptr; l = l->getNextInFrame()) {
        MarkForLayout(l);
    }
}

// Where the text of each frame on screen ends, from a changed frame on, in screen
// coordinates: compared before and after a layout pass, since lines taken up (or pages
// emptied) leave their old ink below the new ends.
std::vector<BRect> TextEndsOnScreen(FennikDoc* doc, CFrame* frame)
{
    std::vector<BRect> ends;
    while (frame != nullptr && frame->m_pPage != nullptr && frame->m_pPage->m_nPageNum <= doc->cmdEngine.endPage) {
        CLine* last = frame->getLastLine();
        BRect area;
        if (last == nullptr || CTextProc::getInvalidateArea(doc, frame, last, area) == 0) {
            break;
        }
        doc->cmdEngine.page2Logical(frame->m_pPage, area);
        ends.push_back(area);
        CLine* next = last->getNext();
        frame = next != nullptr ? next->getFrame() : nullptr;
    }
    return ends;
}

bool SameRect(const BRect& a, const BRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The views are told what a pass changed: the arranged lines from `first` where they stand
// now, and every text end on screen that moved, where it was.
void RedrawArranged(FennikDoc* doc, CLine* first, CLine* last, const std::vector<BRect>& before)
{
    if (first == nullptr) {
        return;
    }
    const std::vector<BRect> after = TextEndsOnScreen(doc, first->getFrame());
    bool moved = false;
    for (size_t i = 0; i < before.size(); ++i) {
        if (i < after.size() && SameRect(before[i], after[i])) {
            continue;
        }
        moved = true;
        BRect old = before[i];
        doc->InvalidateRect(&old);
    }
    CTextProc::drawUpdatedLines(doc, first, last, moved ? 2 : 0);
}

}  // namespace

int CTextProc::insertCharSet(FennikDoc* doc, CLine* line, int index, const CCharSet& entry, CLocation* end)
{
    return insertCharSetArray(doc, line, index, &entry, 1, end);
}

int CTextProc::insertCharSetArray(FennikDoc* doc, CLine* line, int index, const CCharSet* entries, int count,
                                  CLocation* end)
{
    const int n = line != nullptr ? line->getCharNum() : 0;
    if (doc == nullptr || line == nullptr || line->m_pLineList == nullptr || entries == nullptr || count <= 0 ||
        index < 0 || index > n) {
        return 0;
    }
    // Each mark ends its line: the text after it goes to a new line, the caret line's tail
    // to the last of them.
    std::vector<int> marks;
    for (int i = 0; i < count; ++i) {
        if (entries[i].code == text_codes::kParagraphMark && entries[i].getLinkType() == CCharSet::kText) {
            marks.push_back(i);
        }
    }
    if (marks.empty()) {
        CCharSetArray* chars = line->charSets();
        if (chars == nullptr || chars->resize(static_cast<uint32_t>(n + count)) == 0) {
            return 0;
        }
        for (int i = n - 1; i >= index; --i) {
            (*chars)[static_cast<uint32_t>(i + count)] = (*chars)[static_cast<uint32_t>(i)];
        }
        for (int i = 0; i < count; ++i) {
            (*chars)[static_cast<uint32_t>(index + i)] = entries[i];
        }
        MarkChangeAt(line);
        if (end != nullptr) {
            end->setLocation(line, index + count, -1);
        }
        return 1;
    }
    // The new lines are owned here until linked, however the insertion ends.
    std::vector<std::unique_ptr<CLine>> made;
    for (size_t k = 0; k < marks.size(); ++k) {
        const int from = marks[k] + 1;
        const int to = k + 1 < marks.size() ? marks[k + 1] + 1 : count;
        const int tail = k + 1 < marks.size() ? 0 : n - index;
        std::unique_ptr<CLine> next(NewLineLike(line, static_cast<uint32_t>(to - from + tail)));
        if (next == nullptr) {
            return 0;
        }
        made.push_back(std::move(next));
        CCharSetArray& chars = *made.back()->m_pCharSets;
        for (int i = from; i < to; ++i) {
            chars[static_cast<uint32_t>(i - from)] = entries[i];
        }
        for (int i = 0; i < tail; ++i) {
            chars[static_cast<uint32_t>(to - from + i)] = *line->getCharSet(index + i);
        }
    }
    const int head = index + marks.front() + 1;
    if (line->charSets() == nullptr || line->m_pCharSets->resize(static_cast<uint32_t>(std::max(head, n))) == 0) {
        return 0;
    }
    CCharSetArray& chars = *line->m_pCharSets;
    for (int i = 0; i <= marks.front(); ++i) {
        chars[static_cast<uint32_t>(index + i)] = entries[i];
    }
    chars.resize(static_cast<uint32_t>(head));
    // Paragraph bits: the caret line now ends a paragraph, the new lines start theirs, and
    // the last one ends where the caret line's paragraph ended.
    const bool endedParagraph = line->isParaEnd();
    SetParaBits(line, line->isParaStart(), true);
    CLine* after = line;
    for (size_t k = 0; k < made.size(); ++k) {
        SetParaBits(made[k].get(), true, k + 1 < made.size() || endedParagraph);
        line->m_pLineList->insertAfter(after, made[k].get());
        after = made[k].release();
    }
    MarkChangeAt(line);
    if (end != nullptr) {
        end->setLocation(after, count - (marks.back() + 1), -1);
    }
    return 1;
}

int CTextProc::countCharSetsTo(CLine* line, int index, int count)
{
    int available = 0;
    for (CLine* l = line; l != nullptr && available < count; l = l->getNext()) {
        available += l->getCharNum() - (l == line ? index : 0);
        if (IsLastLineOfText(l)) {
            // The text's final paragraph mark stays.
            --available;
        }
    }
    return std::min(available, count);
}

int CTextProc::deleteCharSet(FennikDoc* doc, CLine* line, int index, int count, CCharSetArray* out)
{
    if (doc == nullptr || line == nullptr || index < 0 || index > line->getCharNum() || count <= 0 ||
        countCharSetsTo(line, index, count) < count) {
        return 0;
    }
    const int kept = out != nullptr ? out->n() : 0;
    if (out != nullptr && out->resize(static_cast<uint32_t>(kept + count)) == 0) {
        return 0;
    }
    CLine* first = line;
    std::vector<CLine*> emptied;
    int taken = 0;
    for (CLine* l = line; taken < count; index = 0) {
        const int n = l->getCharNum();
        const int m = std::min(count - taken, n - index);
        const bool joins = index + m == n && m > 0 && l->endsWithParagraphMark();
        if (out != nullptr) {
            for (int i = 0; i < m; ++i) {
                (*out)[static_cast<uint32_t>(kept + taken + i)] = (*l->m_pCharSets)[static_cast<uint32_t>(index + i)];
            }
        }
        if (m > 0) {
            l->m_pCharSets->removeCharSets(index, m);
            MarkForLayout(l);
        }
        taken += m;
        CLine* next = l->getNext();
        if (joins && next != nullptr) {
            // The next paragraph joins this one and takes its attributes.
            SetParaBits(l, l->isParaStart(), false);
            SetParaBits(next, false, next->isParaEnd());
            for (CLine* j = next; j != nullptr; j = j->isParaEnd() ? nullptr : j->getNext()) {
                j->m_nParaAttrID = l->m_nParaAttrID;
                j->m_nStyleID = l->m_nStyleID;
            }
            MarkForLayout(next);
        }
        if (l->getCharNum() == 0) {
            emptied.push_back(l);
        }
        l = next;
        if (l == nullptr) {
            break;
        }
    }
    // An emptied line goes; the line after it takes its paragraph start.
    CLine* redo = first;
    for (CLine* l : emptied) {
        CLine* next = l->getNext();
        if (next == nullptr) {
            continue;
        }
        if (l->isParaStart()) {
            SetParaBits(next, true, next->isParaEnd());
        }
        if (redo == l) {
            redo = next;
        }
        CLine* previous = l->getPrev();
        if (previous != nullptr && redo == next && !next->isParaStart()) {
            MarkForLayout(previous);
        }
        deleteOneLine(l);
    }
    MarkChangeAt(redo);
    return 1;
}

CLine* CTextProc::arrangeAndExpandFrame(FennikDoc* doc, CLine* first, CLine* lastChanged, int, int mode)
{
    if (first == nullptr) {
        return nullptr;
    }
    // A cell's lines stay in their cell: its own pass lays them out and fits the cell.
    if (CFrame* holder = first->getFrame(); holder != nullptr && holder->m_nType == CFrame::kCell) {
        return arrangeExpandRedrawCellFrame(doc, holder, first, lastChanged, 0, mode);
    }
    // A change marks the lines before it that may take text back: the pass starts at the
    // first of the marked run.
    CLine* start = first;
    while (start->getPrev() != nullptr && start->getPrev()->isDirty()) {
        start = start->getPrev();
    }
    // A changed line heading a frame may now fit in the room left at the foot of the frame
    // before it, which only arranging that frame's last line pulls back.
    if (CLine* before = start->getPrev(); before != nullptr && start->getPrevInFrame() == nullptr) {
        MarkForLayout(before);
        start = before;
    }
    for (CLine* l = start; l != nullptr && l->isDirty(); l = l->getNext()) {
        JoinRestOfParagraph(l);
    }
    const int fatalBefore = Tqcontext.fatalErrorPending;
    CFrame* frame = start->getFrame();
    // The pass leaves the lines before it alone (it may take the one it starts with): the
    // redraw starts after the one before, or at the flow's start.
    CLine* const untouched = start->getPrev();
    const std::vector<BRect> before = TextEndsOnScreen(doc, frame);
    CLine* last = arrangeDirtyLine(doc, start);
    updateTypesetFrame(doc, frame);
    // Text taken out at the end leaves the pages after the last line empty, before a break
    // the pages up to it.
    if (CLine* end = getLastBasicLineOfDoc(doc); end != nullptr && end->getPage() != nullptr) {
        deleteEmptyPage(doc, end->getPage()->m_nPageNum + 1);
        closeEmptyPages(doc);
    }
    if (Tqcontext.fatalErrorPending != 0 && fatalBefore == 0) {
        // A pass cut short by a refused request leaves lines where they stood (and may have
        // taken the line it began with): all are marked, so that the next pass places them.
        for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
            MarkForLayout(l);
        }
        doc->UpdateAllViews(static_cast<CFrame*>(nullptr));
    } else if (frame != nullptr) {
        RedrawArranged(doc, untouched != nullptr ? untouched->getNext() : frame->getFirstLine(), last, before);
    }
    return last;
}

int CTextProc::countCharSetsBetween(CLine* first, int from, CLine* last, int to)
{
    int count = 0;
    for (CLine* l = first; l != nullptr; l = l->getNext()) {
        if (l == last) {
            return count + to - (l == first ? from : 0);
        }
        count += l->getCharNum() - (l == first ? from : 0);
    }
    return -1;
}

int CTextProc::replaceCharSets(FennikDoc* doc, const CLocation& at, int oldLength, const uint16_t* text, int length,
                               CLocation* end)
{
    if (doc == nullptr || at.line == nullptr || oldLength < 0 || length < 0 || (length > 0 && text == nullptr) ||
        countCharSetsTo(at.line, at.index, oldLength) < oldLength) {
        return 0;
    }
    for (int i = 0; i < length; ++i) {
        if (text[i] == text_codes::kParagraphMark) {
            return 0;
        }
    }
    // The entries overwritten, walked over line ends; none of them may be a paragraph mark.
    std::vector<std::pair<CLine*, int>> places;
    CLine* line = at.line;
    int index = at.index;
    for (int i = 0; i < oldLength; ++i, ++index) {
        while (line != nullptr && index >= line->getCharNum()) {
            line = line->getNext();
            index = 0;
        }
        if (line == nullptr || line->getCharSet(index)->code == text_codes::kParagraphMark) {
            return 0;
        }
        places.emplace_back(line, index);
    }
    const int kept = std::min(oldLength, length);
    CLocation after;
    after.setLocation(line, index, -1);
    if (kept < oldLength) {
        after.setLocation(places[static_cast<size_t>(kept)].first, places[static_cast<size_t>(kept)].second, -1);
    }
    if (length > oldLength) {
        // The new entries take the attribute of the entry at the place.
        const CCharSet* model = at.line->getCharSet(at.index);
        const uint16_t attr = model != nullptr ? model->attrId : 0;
        CCharSetArray extra;
        if (extra.resize(static_cast<uint32_t>(length - oldLength)) == 0) {
            return 0;
        }
        for (int i = oldLength; i < length; ++i) {
            extra[static_cast<uint32_t>(i - oldLength)] = CCharSet(text[i], attr, 0, 0);
        }
        CLine* target = after.line != nullptr ? after.line : at.line;
        if (insertCharSetArray(doc, target, after.line != nullptr ? after.index : at.index, &extra[0], extra.n(),
                               end) == 0) {
            return 0;
        }
    } else if (kept < oldLength && deleteCharSet(doc, after.line, after.index, oldLength - kept, nullptr) == 0) {
        return 0;
    }
    for (int i = 0; i < kept; ++i) {
        CLine* l = places[static_cast<size_t>(i)].first;
        l->getCharSet(places[static_cast<size_t>(i)].second)->code = text[i];
        MarkChangeAt(l);
    }
    if (end != nullptr && length <= oldLength) {
        end->setLocation(after.line, after.index, -1);
    }
    return 1;
}

int CTextProc::getSetCharSetAttID(CLocation& from, CLocation& to, BArray<uint16_t>& ids, char set)
{
    if (from.line == nullptr || to.line == nullptr) {
        return 0;
    }
    if (set == 0) {
        ids.RemoveAll();
    }
    uint32_t k = 0;
    for (CLine* l = from.line; l != nullptr; l = l->getNext()) {
        const int first = l == from.line ? from.index : 0;
        const int last = l == to.line ? to.index : l->getCharNum();
        for (int i = first; i < last; ++i, ++k) {
            CCharSet* c = l->getCharSet(i);
            if (set == 0) {
                if (ids.Add(c->attrId) == 0) {
                    return 0;
                }
            } else if (k < ids.count()) {
                c->attrId = ids[k];
                MarkChangeAt(l);
            }
        }
        if (l == to.line) {
            return set == 0 || k == ids.count() ? 1 : 0;
        }
    }
    return 0;
}

namespace {

// One value per paragraph of the range (its first line, or the range's first line) read into
// `values`, or written back to every line of its paragraph; written lines and the line after
// them are laid out again, since spacing and indents move what follows.
template <typename Value, typename Read, typename Write>
int GetSetPerParagraph(CLocation& from, CLocation& to, BArray<Value>& values, char set, Read read, Write write)
{
    if (from.line == nullptr || to.line == nullptr) {
        return 0;
    }
    if (set == 0) {
        values.RemoveAll();
    }
    uint32_t k = 0;
    Value current{};
    for (CLine* l = from.line; l != nullptr; l = l->getNext()) {
        if (l->isParaStart() || l == from.line) {
            if (set == 0) {
                if (values.Add(read(l)) == 0) {
                    return 0;
                }
            } else if (k < values.count()) {
                current = values[k];
            }
            ++k;
        }
        if (set != 0) {
            write(l, current);
            MarkForLayout(l);
        }
        if (l == to.line) {
            if (set != 0 && l->getNext() != nullptr) {
                MarkForLayout(l->getNext());
            }
            return set == 0 || k == values.count() ? 1 : 0;
        }
    }
    return 0;
}

}  // namespace

int CTextProc::getSetLineParaAttID(CLocation& from, CLocation& to, BArray<uint16_t>& ids, char set)
{
    return GetSetPerParagraph(
        from, to, ids, set, [](const CLine* l) { return static_cast<uint16_t>(l->m_nParaAttrID); },
        [](CLine* l, uint16_t id) { l->m_nParaAttrID = id; });
}

int CTextProc::getSetLineBulletDepth(CLocation& from, CLocation& to, BArray<uint8_t>& depths, char set)
{
    return GetSetPerParagraph(
        from, to, depths, set, [](const CLine* l) { return static_cast<uint8_t>(l->bulletDepth()); },
        [](CLine* l, uint8_t depth) { l->setBulletDepth(depth); });
}

namespace {

// A page that shows nothing: no line and no floating object.
bool ShowsNothing(FennikDoc* doc, const CPage* page)
{
    return page != nullptr && page->isEmpty(false) && page->getFirstSpecial(doc) == nullptr;
}

}  // namespace

int CTextProc::closeEmptyPages(FennikDoc* doc)
{
    if (doc == nullptr) {
        return 0;
    }
    CPageArray& pages = doc->getEditingPageArray();
    int first = 0;
    for (int i = static_cast<int>(pages.count()) - 1; i > 1; --i) {
        if (ShowsNothing(doc, pages.getPage(i)) && !ShowsNothing(doc, pages.getPage(i + 1))) {
            pages.Delete(i, 1, true);
            first = i;
        }
    }
    if (first == 0) {
        return 0;
    }
    // The pages from the first that went have new numbers: each takes again its section's
    // paper, headers and numbering, or those of the page before.
    for (int n = first; n <= static_cast<int>(pages.count()); ++n) {
        CPage* page = pages.getPage(n);
        if (CLine* line = page != nullptr ? page->getFirstLine() : nullptr) {
            line->followSection(doc, page);
        }
    }
    return 1;
}

int CTextProc::deleteEmptyPage(FennikDoc* doc, int n)
{
    if (doc == nullptr) {
        return 0;
    }
    int deleted = 0;
    CPageArray& pages = doc->getEditingPageArray();
    for (int i = static_cast<int>(pages.count()); i >= n && i > 1; --i) {
        CPage* page = pages.getPage(i);
        // A page holding a floating object stays with it.
        if (page != nullptr && page->isEmpty(false) && page->getFirstSpecial(doc) == nullptr) {
            pages.Delete(i, 1, true);
            deleted = 1;
        }
    }
    return deleted;
}
