// Footnote numbers kept in step with the text: a new reference numbered after the one
// before it, notes pasted in with the later ones renumbered up, notes of deleted
// references taken out with the later ones renumbered down.
#include <algorithm>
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
};

// Every footnote reference of the body from (line, index) on, in text order.
std::vector<Reference> ReferencesFrom(CLine* line, int index)
{
    std::vector<Reference> out;
    for (CLine* l = line; l != nullptr; l = l->getNext(), index = 0) {
        for (int i = index; i < l->getCharNum(); ++i) {
            CCharSet* c = l->getCharSet(i);
            if (c->isTypesetLink() == CTextProc::kFootnoteRef) {
                out.push_back({c, c->code});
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
void ShiftNumbers(FennikDoc* doc, CLine* line, int index, int from, int by)
{
    const std::vector<std::pair<CLine*, int>> lines = NoteLinesFrom(doc, from);
    const std::vector<Reference> refs = ReferencesFrom(line, index);
    for (const auto& [l, n] : lines) {
        Renumber(l, CTextProc::kFootnoteNumber, n + by);
    }
    for (const Reference& r : refs) {
        if (r.number >= from) {
            r.entry->code = static_cast<uint16_t>(r.number + by);
        }
    }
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
    CNote& option = doc->typesetInfo.m_footnote;
    const int n = getNewFootnoteNum(line, index, nullptr);
    CFrame* note = getFootnoteFrame(body);
    if (note == nullptr) {
        BRect area;
        getFirstFootnoteArea(doc, body, area);
        if ((note = makeFootnoteFrame(doc, body, area)) == nullptr) {
            return 0;
        }
    }
    // Later notes and their references (the pasted one's included) move up first.
    ShiftNumbers(doc, line, index, n, 1);
    if (CCharSet* mark = line->getCharSet(index); mark != nullptr && mark->isTypesetLink() == kFootnoteRef) {
        mark->code = static_cast<uint16_t>(n);
    }
    std::vector<CLine*> pasted;
    for (CLine* l = lines->getFirst(); l != nullptr; l = l->getNextInFrame()) {
        pasted.push_back(l);
    }
    CLine* before = nullptr;
    for (CLine* l = note->getFirstLine(); l != nullptr && before == nullptr; l = l->getNextInFrame()) {
        before = l->m_nNoteNum > n ? l : nullptr;
    }
    for (CLine* l : pasted) {
        lines->unLink(l);
        Renumber(l, kFootnoteNumber, n);
        if (before != nullptr) {
            note->lineList()->insertBefore(before, l);
        } else {
            note->lineList()->insertAtTail(l);
        }
    }
    ++option.m_nCount;
    line->setStatus(CLine::kDirty, 1);
    return n;
}

int CTextProc::deleteTypesetItems(FennikDoc* doc, CCharSetArray* chars, int* firstFootnote, int* cutNumber,
                                  int* firstEndnote, CLineList* footnoteOut, CLineList*)
{
    if (firstFootnote != nullptr) {
        *firstFootnote = 0;
    }
    if (cutNumber != nullptr) {
        *cutNumber = 0;
    }
    if (firstEndnote != nullptr) {
        *firstEndnote = 0;
    }
    if (doc == nullptr || chars == nullptr) {
        return 0;
    }
    CNote& option = doc->typesetInfo.m_footnote;
    std::vector<int> deleted;
    for (uint32_t i = 0; i < chars->count(); ++i) {
        const CCharSet* c = chars->getCharSet(static_cast<int>(i));
        if (c->isTypesetLink() == kFootnoteRef) {
            deleted.push_back(c->code);
        }
    }
    // From the last deleted note back, so that each renumbering leaves the earlier numbers be.
    std::sort(deleted.begin(), deleted.end());
    for (auto it = deleted.rbegin(); it != deleted.rend(); ++it) {
        const int n = *it;
        std::vector<CFrame*> emptied;
        for (const auto& [l, number] : NoteLinesFrom(doc, n)) {
            if (number != n) {
                continue;
            }
            CFrame* from = l->getFrame();
            l->m_pLineList->unLink(l);
            if (footnoteOut != nullptr) {
                footnoteOut->insertAtTail(l);
            } else {
                delete l;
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
        option.m_nCount = std::max(0, option.m_nCount - 1);
    }
    if (!deleted.empty()) {
        if (firstFootnote != nullptr) {
            *firstFootnote = deleted.front();
        }
        if (cutNumber != nullptr && footnoteOut != nullptr) {
            *cutNumber = deleted.front();
        }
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
    return static_cast<int>(deleted.size());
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
    for (CLine* l = getLastBasicLineOfDoc(doc); l != nullptr && l->m_nNoteNum != 0; l = l->getPrev()) {
        if (l->m_nNoteNum >= n) {
            Renumber(l, kEndnoteNumber, l->m_nNoteNum + 1);
        }
    }
    for (CLine* l = line; l != nullptr && l->m_nNoteNum == 0; l = l->getNext(), index = 0) {
        for (int i = index; i < l->getCharNum(); ++i) {
            CCharSet* c = l->getCharSet(i);
            if (c->isTypesetLink() == kEndnoteRef) {
                c->code = static_cast<uint16_t>(l == line && i == index ? n : c->code + (c->code >= n ? 1 : 0));
            }
        }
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
