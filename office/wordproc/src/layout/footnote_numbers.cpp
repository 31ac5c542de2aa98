// Footnote numbers kept in step with the text: a new reference numbered after the one
// before it, notes pasted in with the later ones renumbered up, notes of deleted
// references taken out with the later ones renumbered down.
#include <algorithm>
#include <functional>
#include <vector>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "footnote_lines.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"

namespace {

struct Reference {
    CCharSet* entry;
    int number;
    CLine* line;
};

// Every footnote reference of the body from (line, index) on, in text order.
std::vector<Reference> ReferencesFrom(CLine* line, int index)
{
    std::vector<Reference> out;
    for (CLine* l = line; l != nullptr; l = l->getNext(), index = 0) {
        for (int i = index; i < l->getCharNum(); ++i) {
            CCharSet* c = l->getCharSet(i);
            if (c->isTypesetLink() == CTextProc::kFootnoteRef) {
                out.push_back({c, c->code, l});
            }
        }
    }
    return out;
}

// Every line of the footnotes numbered from `from` on, with its number now.
std::vector<std::pair<CLine*, int>> NoteLinesFrom(FennikDoc* doc, int from)
{
    std::vector<std::pair<CLine*, int>> out;
    for (CLine* l : FootnoteLinesInPageOrder(doc)) {
        if (l->m_nNoteNum >= from) {
            out.emplace_back(l, l->m_nNoteNum);
        }
    }
    return out;
}

// The note's line and its number marks take the number.
void Renumber(CLine* line, int kind, int n)
{
    line->m_nNoteNum = n;
    for (int i = 0; i < line->getCharNum(); ++i) {
        CCharSet* c = line->getCharSet(i);
        if (c->isTypesetLink() == kind) {
            c->code = static_cast<uint16_t>(n);
        }
    }
    line->setStatus(CLine::kDirty, 1);
}

// Footnotes numbered from `from` on move by `by`, their references after (line, index) too;
// the lines and entries are collected first, so that no number is taken for another's.
void ShiftNumbersOf(const std::vector<std::pair<CLine*, int>>& lines, const std::vector<Reference>& refs, int from,
                    int by)
{
    for (const auto& [l, n] : lines) {
        Renumber(l, CTextProc::kFootnoteNumber, n + by);
    }
    for (const Reference& r : refs) {
        if (r.number >= from) {
            r.entry->code = static_cast<uint16_t>(r.number + by);
            // Laid out again, so that its notes are placed again in their frame.
            r.line->setStatus(CLine::kDirty, 1);
        }
    }
}

void ShiftNumbers(FennikDoc* doc, CLine* line, int index, int from, int by)
{
    ShiftNumbersOf(NoteLinesFrom(doc, from), ReferencesFrom(line, index), from, by);
}

// The lines of `lines` whose note numbers lie in [1, upTo] (every line when upTo is 0), in
// their order.
std::vector<CLine*> BlockNoteLines(CLineList* lines, int upTo)
{
    std::vector<CLine*> out;
    for (CLine* l = lines->getFirst(); l != nullptr; l = l->getNextInFrame()) {
        if (upTo == 0 || (l->m_nNoteNum >= 1 && l->m_nNoteNum <= upTo)) {
            out.push_back(l);
        }
    }
    return out;
}

// The pasted footnote lines moved into the note frame before its first note numbered above
// `last` (at its end when none is), each line numbered by `number`.
void PlaceFootnoteLines(CFrame* note, CLineList* from, const std::vector<CLine*>& pasted, int last,
                        const std::function<int(const CLine*)>& number)
{
    CLine* before = nullptr;
    for (CLine* l = note->getFirstLine(); l != nullptr && before == nullptr; l = l->getNextInFrame()) {
        before = l->m_nNoteNum > last ? l : nullptr;
    }
    for (CLine* l : pasted) {
        const int n = number(l);
        from->unLink(l);
        Renumber(l, CTextProc::kFootnoteNumber, n);
        if (before != nullptr) {
            note->lineList()->insertBefore(before, l);
        } else {
            note->lineList()->insertAtTail(l);
        }
    }
}

// Every endnote line (after the body's last line) numbered from `from` on moves by `by`,
// and so do the endnote references of the body from (line, index) on.
void ShiftEndnoteNumbers(FennikDoc* doc, CLine* line, int index, int from, int by)
{
    for (CLine* l = CTextProc::getLastBasicLineOfDoc(doc); l != nullptr && l->m_nNoteNum != 0; l = l->getPrev()) {
        if (l->m_nNoteNum >= from) {
            Renumber(l, CTextProc::kEndnoteNumber, l->m_nNoteNum + by);
        }
    }
    for (CLine* l = line; l != nullptr && l->m_nNoteNum == 0; l = l->getNext(), index = 0) {
        for (int i = index; i < l->getCharNum(); ++i) {
            CCharSet* c = l->getCharSet(i);
            if (c->isTypesetLink() == CTextProc::kEndnoteRef && c->code >= from) {
                c->code = static_cast<uint16_t>(c->code + by);
                l->setStatus(CLine::kDirty, 1);
            }
        }
    }
}

// The first `count` references of the kind from (line, index) on; fewer when the text
// holds fewer.
std::vector<CCharSet*> PastedReferences(CLine* line, int index, int kind, int count)
{
    std::vector<CCharSet*> out;
    for (CLine* l = line; l != nullptr && static_cast<int>(out.size()) < count; l = l->getNext(), index = 0) {
        for (int i = index; i < l->getCharNum() && static_cast<int>(out.size()) < count; ++i) {
            if (l->getCharSet(i)->isTypesetLink() == kind) {
                out.push_back(l->getCharSet(i));
            }
        }
    }
    return out;
}

}  // namespace

int CTextProc::getNewFootnoteNum(CLine* line, int index, CLine** noteLine)
{
    if (noteLine != nullptr) {
        *noteLine = nullptr;
    }
    FennikDoc* doc = line != nullptr && line->getFrame() != nullptr ? line->getFrame()->getDocument() : nullptr;
    if (doc == nullptr || doc->typesetInfo.m_footnote.m_nCount == 0) {
        return 1;
    }
    for (CLine* l = line; l != nullptr; l = l->getPrev(), index = l != nullptr ? l->getCharNum() : 0) {
        for (int i = std::min(index, l->getCharNum()) - 1; i >= 0; --i) {
            const CCharSet* c = l->getCharSet(i);
            if (c->isTypesetLink() == kFootnoteRef) {
                if (noteLine != nullptr) {
                    *noteLine = getNoteLine(doc, kFootnoteRef, c->code);
                }
                return c->code + 1;
            }
        }
    }
    return 1;
}

void CTextProc::reNumNoteLine(int kind, int n, int, CLine* line)
{
    const int old = line != nullptr ? line->m_nNoteNum : 0;
    for (CLine* l = line; l != nullptr && l->m_nNoteNum == old; l = l->getNextInFrame()) {
        Renumber(l, kind, n);
    }
}

int CTextProc::renumberBasicFootnoteLink(CLine* line, CLine* end, int index, int n, int)
{
    FennikDoc* doc = line != nullptr && line->getFrame() != nullptr ? line->getFrame()->getDocument() : nullptr;
    if (doc == nullptr) {
        return 0;
    }
    std::vector<Reference> refs;
    for (const Reference& r : ReferencesFrom(line, index)) {
        refs.push_back(r);
    }
    if (refs.empty()) {
        return n;
    }
    n = n == 0 ? refs.front().number : n;
    // Each reference's note by its number before any changes.
    const std::vector<std::pair<CLine*, int>> lines = NoteLinesFrom(doc, 1);
    const CLine* stop = end != nullptr ? end->getNext() : nullptr;
    CLine* at = line;
    size_t k = 0;
    for (; k < refs.size() && n <= doc->typesetInfo.m_footnote.m_nCount; ++k, ++n) {
        for (CLine* l = at; l != nullptr && l != stop; l = l->getNext()) {
            at = l;
            bool here = false;
            for (int i = 0; i < l->getCharNum() && !here; ++i) {
                here = l->getCharSet(i) == refs[k].entry;
            }
            if (here) {
                break;
            }
        }
        if (at == stop) {
            break;
        }
        refs[k].entry->code = static_cast<uint16_t>(n);
        for (const auto& [l, old] : lines) {
            if (old == refs[k].number) {
                Renumber(l, kFootnoteNumber, n);
            }
        }
    }
    return n;
}

int CTextProc::pasteFnoteLineOfMark(FennikDoc* doc, CLine* line, int index, CLineList* lines)
{
    CFrame* body = line != nullptr ? line->getFrame() : nullptr;
    if (doc == nullptr || body == nullptr || body->m_nType != CFrame::kBasic || lines == nullptr ||
        lines->getFirst() == nullptr) {
        return 0;
    }
    const int n = getNewFootnoteNum(line, index, nullptr);
    CFrame* note = CTextProc::footnoteFrameFor(doc, body);
    if (note == nullptr) {
        return 0;
    }
    // Later notes and their references (the pasted one's included) move up first.
    ShiftNumbers(doc, line, index, n, 1);
    if (CCharSet* mark = line->getCharSet(index); mark != nullptr && mark->isTypesetLink() == kFootnoteRef) {
        mark->code = static_cast<uint16_t>(n);
    }
    PlaceFootnoteLines(note, lines, BlockNoteLines(lines, 0), n, [n](const CLine*) { return n; });
    ++doc->typesetInfo.m_footnote.m_nCount;
    line->setStatus(CLine::kDirty, 1);
    return n;
}

int CTextProc::pasteFnoteLineOfColMark(FennikDoc* doc, CLine* line, int index, int first, int count, CLineList* lines)
{
    CFrame* body = line != nullptr ? line->getFrame() : nullptr;
    if (doc == nullptr || body == nullptr || body->m_nType != CFrame::kBasic || lines == nullptr || count <= 0 ||
        first <= 0) {
        return 0;
    }
    const std::vector<CCharSet*> pasted = PastedReferences(line, index, kFootnoteRef, count);
    const std::vector<CLine*> noteLines = BlockNoteLines(lines, count);
    CFrame* note = static_cast<int>(pasted.size()) == count ? CTextProc::footnoteFrameFor(doc, body) : nullptr;
    if (note == nullptr) {
        return 0;
    }
    // Later notes and the references after the pasted ones move up by the block's count; the
    // pasted references are counted by their entries, since their codes are the block's own.
    std::vector<Reference> after = ReferencesFrom(line, index);
    after.erase(after.begin(), after.begin() + count);
    ShiftNumbersOf(NoteLinesFrom(doc, first), after, first, count);
    for (int k = 0; k < count; ++k) {
        pasted[static_cast<size_t>(k)]->code = static_cast<uint16_t>(first + k);
    }
    PlaceFootnoteLines(note, lines, noteLines, first + count - 1,
                       [first](const CLine* l) { return first + l->m_nNoteNum - 1; });
    // The block's later notes number from 1 again, for the rows still to come.
    for (CLine* l = lines->getFirst(); l != nullptr; l = l->getNextInFrame()) {
        Renumber(l, kFootnoteNumber, l->m_nNoteNum - count);
    }
    doc->typesetInfo.m_footnote.m_nCount += count;
    line->setStatus(CLine::kDirty, 1);
    return first;
}

int CTextProc::takeOutNotesOf(FennikDoc* doc, const CCharSetArray* chars, CLineList* footnoteOut, CLineList* endnoteOut,
                              int* firstFootnote, int* firstEndnote)
{
    std::vector<int> footnotes;
    std::vector<int> endnotes;
    for (uint32_t i = 0; chars != nullptr && i < chars->count(); ++i) {
        const CCharSet* c = chars->getCharSet(static_cast<int>(i));
        if (c->isTypesetLink() == kFootnoteRef) {
            footnotes.push_back(c->code);
        } else if (c->isTypesetLink() == kEndnoteRef) {
            endnotes.push_back(c->code);
        }
    }
    // From the last deleted note back, so that each renumbering leaves the earlier numbers be;
    // the lines taken out keep their numbers and go out in text order.
    std::sort(footnotes.begin(), footnotes.end());
    std::sort(endnotes.begin(), endnotes.end());
    for (auto it = footnotes.rbegin(); doc != nullptr && it != footnotes.rend(); ++it) {
        const int n = *it;
        std::vector<CFrame*> emptied;
        CLine* put = footnoteOut != nullptr ? footnoteOut->getFirst() : nullptr;
        for (const auto& [l, number] : NoteLinesFrom(doc, n)) {
            if (number != n) {
                continue;
            }
            CFrame* from = l->getFrame();
            l->m_pLineList->unLink(l);
            if (footnoteOut == nullptr) {
                delete l;
            } else if (put != nullptr) {
                footnoteOut->insertBefore(put, l);
            } else {
                footnoteOut->insertAtTail(l);
            }
            if (from != nullptr && std::find(emptied.begin(), emptied.end(), from) == emptied.end()) {
                emptied.push_back(from);
            }
        }
        for (CFrame* f : emptied) {
            if (f->getFirstLine() == nullptr) {
                deleteEmptyFnoteFrame(f);
            }
        }
        ShiftNumbers(doc, getFirstBasicLineOfDoc(doc), 0, n + 1, -1);
        doc->typesetInfo.m_footnote.m_nCount = std::max(0, doc->typesetInfo.m_footnote.m_nCount - 1);
    }
    for (auto it = endnotes.rbegin(); doc != nullptr && it != endnotes.rend(); ++it) {
        const int n = *it;
        std::vector<CLine*> lines;
        for (CLine* l = getLastBasicLineOfDoc(doc); l != nullptr && l->m_nNoteNum != 0; l = l->getPrev()) {
            if (l->m_nNoteNum == n) {
                lines.insert(lines.begin(), l);
            }
        }
        CLine* put = endnoteOut != nullptr ? endnoteOut->getFirst() : nullptr;
        for (CLine* l : lines) {
            l->m_pLineList->unLink(l);
            if (endnoteOut == nullptr) {
                delete l;
            } else if (put != nullptr) {
                endnoteOut->insertBefore(put, l);
            } else {
                endnoteOut->insertAtTail(l);
            }
        }
        ShiftEndnoteNumbers(doc, getFirstBasicLineOfDoc(doc), 0, n + 1, -1);
        doc->typesetInfo.m_endnote.m_nCount = std::max(0, doc->typesetInfo.m_endnote.m_nCount - 1);
    }
    if (firstFootnote != nullptr) {
        *firstFootnote = footnotes.empty() ? 0 : footnotes.front();
    }
    if (firstEndnote != nullptr) {
        *firstEndnote = endnotes.empty() ? 0 : endnotes.front();
    }
    return static_cast<int>(footnotes.size() + endnotes.size());
}

int CTextProc::deleteTypesetItems(FennikDoc* doc, CCharSetArray* chars, int* firstFootnote, int* cutNumber,
                                  int* firstEndnote, CLineList* footnoteOut, CLineList* endnoteOut)
{
    if (cutNumber != nullptr) {
        *cutNumber = 0;
    }
    if (doc == nullptr || chars == nullptr) {
        takeOutNotesOf(nullptr, nullptr, nullptr, nullptr, firstFootnote, firstEndnote);
        return 0;
    }
    int first = 0;
    const int taken = takeOutNotesOf(doc, chars, footnoteOut, endnoteOut, &first, firstEndnote);
    if (firstFootnote != nullptr) {
        *firstFootnote = first;
    }
    if (cutNumber != nullptr && footnoteOut != nullptr) {
        *cutNumber = first;
    }
    // Later references of the array number down past the deleted ones before them.
    for (uint32_t i = 0, gone = 0; i < chars->count(); ++i) {
        CCharSet* c = chars->getCharSet(static_cast<int>(i));
        if (c->isTypesetLink() == kFootnoteRef) {
            c->code = static_cast<uint16_t>(std::max<int>(1, c->code - static_cast<int>(gone)));
            ++gone;
        }
    }
    chars->resize(0);
    return taken;
}

int CTextProc::putBackNotes(FennikDoc* doc, CFrame* body, CLineList* footnotes, CLineList* endnotes)
{
    if (doc == nullptr) {
        return 0;
    }
    if (footnotes != nullptr && !footnotes->isEmpty()) {
        std::vector<CLine*> lines = BlockNoteLines(footnotes, 0);
        std::stable_sort(lines.begin(), lines.end(),
                         [](const CLine* a, const CLine* b) { return a->m_nNoteNum < b->m_nNoteNum; });
        const int first = lines.front()->m_nNoteNum;
        const int last = lines.back()->m_nNoteNum;
        // The note that follows them now decides the frame; else the body frame's own.
        CFrame* note = nullptr;
        for (CLine* l : FootnoteLinesInPageOrder(doc)) {
            if (l->m_nNoteNum >= first) {
                note = l->getFrame();
                break;
            }
        }
        note = note != nullptr ? note : (body != nullptr ? CTextProc::footnoteFrameFor(doc, body) : nullptr);
        if (note == nullptr) {
            return 0;
        }
        ShiftNumbers(doc, getFirstBasicLineOfDoc(doc), 0, first, last - first + 1);
        PlaceFootnoteLines(note, footnotes, lines, last, [](const CLine* l) { return l->m_nNoteNum; });
        doc->typesetInfo.m_footnote.m_nCount += last - first + 1;
    }
    if (endnotes != nullptr && !endnotes->isEmpty()) {
        std::vector<CLine*> lines = BlockNoteLines(endnotes, 0);
        std::stable_sort(lines.begin(), lines.end(),
                         [](const CLine* a, const CLine* b) { return a->m_nNoteNum < b->m_nNoteNum; });
        const int first = lines.front()->m_nNoteNum;
        const int last = lines.back()->m_nNoteNum;
        CLine* after = nullptr;
        for (CLine* l = getLastBasicLineOfDoc(doc); l != nullptr && after == nullptr; l = l->getPrev()) {
            after = l->m_nNoteNum == 0 || l->m_nNoteNum < first ? l : nullptr;
        }
        if (after == nullptr || after->m_pLineList == nullptr) {
            return 0;
        }
        ShiftEndnoteNumbers(doc, getFirstBasicLineOfDoc(doc), 0, first, last - first + 1);
        CLineList* list = after->m_pLineList;
        for (CLine* l : lines) {
            endnotes->unLink(l);
            l->setStatus(CLine::kDirty, 1);
            list->insertAfter(after, l);
            after = l;
        }
        doc->typesetInfo.m_endnote.m_nCount += last - first + 1;
    }
    return 1;
}

int CTextProc::getNewEndNoteNum(CLine* line, int index, CLine** lastLine)
{
    if (lastLine != nullptr) {
        *lastLine = nullptr;
    }
    FennikDoc* doc = line != nullptr && line->getFrame() != nullptr ? line->getFrame()->getDocument() : nullptr;
    if (doc == nullptr) {
        return 1;
    }
    int n = 0;
    for (CLine* l = line; l != nullptr && n == 0; l = l->getPrev(), index = l != nullptr ? l->getCharNum() : 0) {
        for (int i = std::min(index, l->getCharNum()) - 1; i >= 0 && n == 0; --i) {
            const CCharSet* c = l->getCharSet(i);
            n = c->isTypesetLink() == kEndnoteRef ? c->code : 0;
        }
    }
    if (lastLine != nullptr) {
        // The last line of that endnote, or the body's last line before the endnotes.
        CLine* found = nullptr;
        for (CLine* l = getLastBasicLineOfDoc(doc); l != nullptr; l = l->getPrev()) {
            if (l->m_nNoteNum == 0 || (n != 0 && l->m_nNoteNum == n)) {
                found = l;
                break;
            }
        }
        *lastLine = found;
    }
    return n + 1;
}

int CTextProc::resetEndNoteNum(CLine* line, CLine* end, int index, int n)
{
    // The endnote references from (line, index) to `end` (not into the endnotes) take
    // running numbers from n, the endnotes' lines and number marks with them.
    std::vector<std::pair<CCharSet*, int>> refs;
    const CLine* stop = end != nullptr ? end->getNext() : nullptr;
    for (CLine* l = line; l != nullptr && l != stop && l->m_nNoteNum == 0; l = l->getNext(), index = 0) {
        for (int i = index; i < l->getCharNum(); ++i) {
            CCharSet* c = l->getCharSet(i);
            if (c->isTypesetLink() == kEndnoteRef) {
                refs.emplace_back(c, c->code);
            }
        }
    }
    FennikDoc* doc = line != nullptr && line->getFrame() != nullptr ? line->getFrame()->getDocument() : nullptr;
    if (doc == nullptr || refs.empty()) {
        return n;
    }
    n = n == 0 ? refs.front().second : n;
    std::vector<std::pair<CLine*, int>> notes;
    for (CLine* l = getLastBasicLineOfDoc(doc); l != nullptr && l->m_nNoteNum != 0; l = l->getPrev()) {
        notes.emplace_back(l, l->m_nNoteNum);
    }
    for (const auto& [entry, old] : refs) {
        entry->code = static_cast<uint16_t>(n);
        for (const auto& [l, number] : notes) {
            if (number == old) {
                Renumber(l, kEndnoteNumber, n);
            }
        }
        ++n;
    }
    return n;
}

int CTextProc::pasteEnoteLineOfMark(FennikDoc* doc, CLine* line, int index, CLineList* lines)
{
    if (doc == nullptr || line == nullptr || lines == nullptr || lines->getFirst() == nullptr) {
        return 0;
    }
    CLine* after = nullptr;
    const int n = getNewEndNoteNum(line, index, &after);
    if (after == nullptr || after->m_pLineList == nullptr) {
        return 0;
    }
    // The last line of the endnote before, or the body's last line: the pasted lines follow it.
    after = n > 1 ? getLastLineNote(after) : after;
    // Later endnotes and their references move up first, the pasted reference takes n.
    CCharSet* mark = line->getCharSet(index);
    mark = mark != nullptr && mark->isTypesetLink() == kEndnoteRef ? mark : nullptr;
    if (mark != nullptr) {
        mark->code = 0;
    }
    ShiftEndnoteNumbers(doc, line, index, n, 1);
    if (mark != nullptr) {
        mark->code = static_cast<uint16_t>(n);
    }
    std::vector<CLine*> pasted;
    for (CLine* l = lines->getFirst(); l != nullptr; l = l->getNextInFrame()) {
        pasted.push_back(l);
    }
    CLineList* list = after->m_pLineList;
    for (CLine* l : pasted) {
        lines->unLink(l);
        Renumber(l, kEndnoteNumber, n);
        list->insertAfter(after, l);
        after = l;
    }
    ++doc->typesetInfo.m_endnote.m_nCount;
    {
        // Laid out at once, from the first pasted line on.
        FennikAtomicOperation guard(Tqcontext);
        arrangeDirtyLine(doc, pasted.front());
    }
    return n;
}

int CTextProc::pasteEnoteLineOfColMark(FennikDoc* doc, CLine* line, int index, int first, int count, CLineList* lines)
{
    if (doc == nullptr || line == nullptr || line->m_nNoteNum != 0 || lines == nullptr || count <= 0 || first <= 0) {
        return 0;
    }
    const std::vector<CCharSet*> pasted = PastedReferences(line, index, kEndnoteRef, count);
    CLine* after = nullptr;
    getNewEndNoteNum(line, index, &after);
    if (static_cast<int>(pasted.size()) != count || after == nullptr || after->m_pLineList == nullptr) {
        return 0;
    }
    // The last line of the endnote numbered first - 1, or the body's last line.
    for (CLine* l = getLastBasicLineOfDoc(doc); l != nullptr && l->m_nNoteNum != 0; l = l->getPrev()) {
        if (l->m_nNoteNum == first - 1) {
            after = getLastLineNote(l);
            break;
        }
    }
    // The pasted references are taken out of the shift by their codes being put after it.
    std::vector<uint16_t> codes;
    for (CCharSet* c : pasted) {
        codes.push_back(c->code);
        c->code = 0;
    }
    ShiftEndnoteNumbers(doc, line, index, first, count);
    for (int k = 0; k < count; ++k) {
        pasted[static_cast<size_t>(k)]->code = static_cast<uint16_t>(first + k);
    }
    CLineList* list = after->m_pLineList;
    for (CLine* l : BlockNoteLines(lines, count)) {
        const int n = first + l->m_nNoteNum - 1;
        lines->unLink(l);
        Renumber(l, kEndnoteNumber, n);
        list->insertAfter(after, l);
        after = l;
    }
    for (CLine* l = lines->getFirst(); l != nullptr; l = l->getNextInFrame()) {
        Renumber(l, kEndnoteNumber, l->m_nNoteNum - count);
    }
    doc->typesetInfo.m_endnote.m_nCount += count;
    line->setStatus(CLine::kDirty, 1);
    return first;
}

namespace {

// The lines put in order of their note numbers, the lines of one note as they stood.
void SortNoteLines(std::vector<CLine*> lines)
{
    if (std::is_sorted(lines.begin(), lines.end(),
                       [](const CLine* a, const CLine* b) { return a->m_nNoteNum < b->m_nNoteNum; })) {
        return;
    }
    CLineList* list = lines.front()->m_pLineList;
    CLine* before = lines.back()->getNextInFrame();
    std::stable_sort(lines.begin(), lines.end(),
                     [](const CLine* a, const CLine* b) { return a->m_nNoteNum < b->m_nNoteNum; });
    for (CLine* l : lines) {
        list->unLink(l);
    }
    for (CLine* l : lines) {
        l->setStatus(CLine::kDirty, 1);
        if (before != nullptr) {
            list->insertBefore(before, l);
        } else {
            list->insertAtTail(l);
        }
    }
}

}  // namespace

void CTextProc::renumberNotesInTextOrder(FennikDoc* doc)
{
    CLine* first = doc != nullptr ? getFirstBasicLineOfDoc(doc) : nullptr;
    if (first == nullptr) {
        return;
    }
    std::vector<std::pair<CCharSet*, CLine*>> refs;
    std::vector<uint16_t> before;
    for (CLine* l = first; l != nullptr && l->m_nNoteNum == 0; l = l->getNext()) {
        for (int i = 0; i < l->getCharNum(); ++i) {
            CCharSet* c = l->getCharSet(i);
            if (c->isTypesetLink() == kFootnoteRef || c->isTypesetLink() == kEndnoteRef) {
                refs.emplace_back(c, l);
                before.push_back(c->code);
            }
        }
    }
    if (refs.empty()) {
        return;
    }
    renumberBasicFootnoteLink(first, nullptr, 0, 1, 0);
    resetEndNoteNum(first, nullptr, 0, 1);
    for (size_t k = 0; k < refs.size(); ++k) {
        if (refs[k].first->code != before[k]) {
            refs[k].second->setStatus(CLine::kDirty, 1);
        }
    }
    // Each footnote frame's lines, and the endnotes, in the order of their new numbers.
    std::vector<CLine*> frameLines;
    for (CLine* l : FootnoteLinesInPageOrder(doc)) {
        if (!frameLines.empty() && frameLines.back()->getFrame() != l->getFrame()) {
            SortNoteLines(frameLines);
            frameLines.clear();
        }
        frameLines.push_back(l);
    }
    if (!frameLines.empty()) {
        SortNoteLines(frameLines);
    }
    std::vector<CLine*> endnotes;
    for (CLine* l = getLastBasicLineOfDoc(doc); l != nullptr && l->m_nNoteNum != 0; l = l->getPrev()) {
        endnotes.insert(endnotes.begin(), l);
    }
    if (!endnotes.empty()) {
        SortNoteLines(endnotes);
    }
}
