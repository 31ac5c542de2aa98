// Footnotes referenced from a table's cells: found in note order for the layout that moves
// them with their rows, and numbered in text order, a cut cell's references once.
#include <algorithm>
#include <vector>

#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace {

CBTable* TableAnchoredBy(FennikDoc* doc, const CCharSet* entry)
{
    CFrame* frame = entry->isAnchorLink() ? entry->getFrame(doc) : nullptr;
    return frame != nullptr && frame->m_nType == CFrame::kTable ? static_cast<CBTable*>(frame->m_pContent) : nullptr;
}

// Where the reference's line stands as the layout measures note room: below the holder's
// top, or left of the right edge of a holder that runs vertically.
int32_t PositionOf(const CFrame* holder, const CFrame* text, const CLine* line)
{
    if (holder == nullptr) {
        return text->m_rcFrame.top + line->m_nBase;
    }
    if (holder->isVertical()) {
        return holder->m_rcFrame.right - (text->m_rcFrame.left + line->m_nBase);
    }
    return text->m_rcFrame.top + line->m_nBase - holder->m_rcFrame.top;
}

void Insert(std::vector<tagTABLEARRANGEFNOTEINFO>& entries, const tagTABLEARRANGEFNOTEINFO& entry)
{
    auto at = std::upper_bound(entries.begin(), entries.end(), entry,
                               [](const tagTABLEARRANGEFNOTEINFO& a, const tagTABLEARRANGEFNOTEINFO& b) {
                                   return a.noteNumber < b.noteNumber;
                               });
    entries.insert(at, entry);
}

void CollectInTable(FennikDoc* doc, const CBTable* table, CFrame* holder, std::vector<tagTABLEARRANGEFNOTEINFO>& out);

// Every line of the cell's frame is read: not every writer keeps the lines' reference flags.
void CollectInCell(FennikDoc* doc, const CBCell* cell, CFrame* holder, std::vector<tagTABLEARRANGEFNOTEINFO>& out)
{
    CFrame* text = cell->m_pFrame;
    for (CLine* line = text != nullptr && text->lineList() != nullptr ? text->getFirstLine() : nullptr; line != nullptr;
         line = line->getNextInFrame()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* entry = line->getCharSet(i);
            if (entry->isTypesetLink() == CTextProc::kFootnoteRef) {
                Insert(out, {entry->code, PositionOf(holder, text, line), line, i});
            } else if (const CBTable* nested = TableAnchoredBy(doc, entry)) {
                CollectInTable(doc, nested, holder, out);
            }
        }
    }
}

void CollectInTable(FennikDoc* doc, const CBTable* table, CFrame* holder, std::vector<tagTABLEARRANGEFNOTEINFO>& out)
{
    for (const CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            CollectInCell(doc, cell, holder, out);
        }
    }
}

struct Reference {
    CCharSet* entry;
    CLine* note;
};

void ReferencesInTable(FennikDoc* doc, CBTable* table, int kind, std::vector<Reference>& out);

// The cell's references of the kind in text order, through its later parts, with their
// notes as numbered now: all are found before any number changes.
void ReferencesInCell(FennikDoc* doc, CBCell* cell, int kind, std::vector<Reference>& out)
{
    if (cell->m_nSplitIndex == CBCell::kMiddlePart || cell->m_nSplitIndex == CBCell::kLastPart) {
        return;
    }
    for (CBCell* part = cell; part != nullptr; part = CTableProc::getNextSplitCell(doc, part)) {
        CFrame* text = part->m_pFrame;
        for (CLine* line = text != nullptr && text->lineList() != nullptr ? text->getFirstLine() : nullptr;
             line != nullptr; line = line->getNextInFrame()) {
            for (int i = 0; i < line->getCharNum(); ++i) {
                CCharSet* entry = line->getCharSet(i);
                if (entry->isTypesetLink() == kind) {
                    out.push_back({entry, CTextProc::getNoteLine(doc, kind, entry->code)});
                } else if (CBTable* nested = TableAnchoredBy(doc, entry)) {
                    ReferencesInTable(doc, nested, kind, out);
                }
            }
        }
    }
}

void ReferencesInTable(FennikDoc* doc, CBTable* table, int kind, std::vector<Reference>& out)
{
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            ReferencesInCell(doc, cell, kind, out);
        }
    }
}

void Number(const std::vector<Reference>& refs, int kind, int& first, int& count)
{
    const int noteKind = kind == CTextProc::kFootnoteRef ? CTextProc::kFootnoteNumber : CTextProc::kEndnoteNumber;
    for (const Reference& r : refs) {
        if (first == 0) {
            first = r.entry->code;
        }
        r.entry->code = static_cast<uint16_t>(first);
        if (r.note != nullptr) {
            CTextProc::reNumNoteLine(noteKind, first, 0, r.note);
        }
        ++first;
        ++count;
    }
}

bool IsNoteKind(int kind) { return kind == CTextProc::kFootnoteRef || kind == CTextProc::kEndnoteRef; }

}  // namespace

int CBTable::getFnoteInfo(FennikDoc* doc, CFrame* holder, CLine*, std::vector<tagTABLEARRANGEFNOTEINFO>& entries, int)
{
    if (doc == nullptr) {
        return 0;
    }
    const size_t before = entries.size();
    CollectInTable(doc, this, holder, entries);
    return static_cast<int>(entries.size() - before);
}

void CBTable::reNumNoteNode(FennikDoc* doc, int kind, int& first, int& count)
{
    std::vector<Reference> refs;
    if (doc != nullptr && IsNoteKind(kind)) {
        ReferencesInTable(doc, this, kind, refs);
    }
    Number(refs, kind, first, count);
}

void CBCell::reNumNoteNode(FennikDoc* doc, int kind, int& first, int& count)
{
    std::vector<Reference> refs;
    if (doc != nullptr && IsNoteKind(kind)) {
        ReferencesInCell(doc, this, kind, refs);
    }
    Number(refs, kind, first, count);
}
