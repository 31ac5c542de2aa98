// Tables anchored in the text: which lines carry the parts of one table cut across pages,
// and the height a line takes from the tables standing in it.
#include <vector>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/text_engine.h"
#include "wordproc/text_proc.h"

namespace {

const CBTable* TableOf(const CFrame* frame)
{
    return frame != nullptr && frame->m_nType == CFrame::kTable ? static_cast<const CBTable*>(frame->m_pContent)
                                                                : nullptr;
}

// The table frame an entry anchors, or null.
CFrame* TableFrameOfEntry(const FennikDoc* doc, const CCharSet* entry)
{
    if (entry == nullptr || !entry->isAnchorLink()) {
        return nullptr;
    }
    CFrame* frame = entry->getFrame(doc);
    return TableOf(frame) != nullptr ? frame : nullptr;
}

struct NextPart {
    CFrame* frame = nullptr;
    CLine* line = nullptr;
};

// The next part of the line's table: a later anchor of the same table in this line, else
// the first table of the next line holding anything.
NextPart FindNextPart(FennikDoc* doc, CLine* line)
{
    if (doc == nullptr || line == nullptr) {
        return {};
    }
    std::vector<int> indexes;
    line->getTableLinkIndex(indexes);
    for (size_t i = 1; i < indexes.size(); ++i) {
        CFrame* before = TableFrameOfEntry(doc, line->getCharSet(indexes[i - 1]));
        CFrame* after = TableFrameOfEntry(doc, line->getCharSet(indexes[i]));
        if (CTextProc::isSameLogicalTable(before, after)) {
            return {after, line};
        }
    }
    if (indexes.empty()) {
        return {};
    }
    CFrame* last = TableFrameOfEntry(doc, line->getCharSet(indexes.back()));
    CLine* next = CTextProc::getNextValidLine(line);
    CFrame* first = next != nullptr ? next->getFirstTable() : nullptr;
    return CTextProc::isSameLogicalTable(last, first) ? NextPart{first, next} : NextPart{};
}

}  // namespace

void CLine::getTableLinkIndex(std::vector<int>& indexes) const
{
    indexes.clear();
    const FennikDoc* doc = getDocument();
    for (int i = 0; i < getCharNum(); ++i) {
        const CFrame* frame = TableFrameOfEntry(doc, getCharSet(i));
        if (frame != nullptr && frame->isInline()) {
            indexes.push_back(i);
        }
    }
}

CFrame* CLine::getFirstTable() const
{
    std::vector<int> indexes;
    getTableLinkIndex(indexes);
    return indexes.empty() ? nullptr : TableFrameOfEntry(getDocument(), getCharSet(indexes.front()));
}

int CLine::moveTableToFirstPos(FennikDoc* doc, int32_t tableId)
{
    for (int i = 0; i < getCharNum(); ++i) {
        const CBTable* table = TableOf(TableFrameOfEntry(doc, getCharSet(i)));
        if (table == nullptr || table->m_nTableID != tableId) {
            continue;
        }
        if (i > 0) {
            const CCharSet anchor = *getCharSet(i);
            m_pCharSets->RemoveAt(static_cast<uint32_t>(i));
            m_pCharSets->InsertAt(0, anchor);
            setStatus(kPositionsValid, 0);
            setStatus(kDirty, 1);
        }
        return 1;
    }
    return 0;
}

bool CTextProc::isSameLogicalTable(const CFrame* a, const CFrame* b)
{
    const CBTable* first = TableOf(a);
    const CBTable* second = TableOf(b);
    return first != nullptr && second != nullptr && first->m_nTableID == second->m_nTableID;
}

bool CTextProc::isInSameLogicalTable(FennikDoc* doc, CLine* line, int index)
{
    if (doc == nullptr || line == nullptr || index < 0 || index > line->getCharNum()) {
        return false;
    }
    CLine* previous = index == 0 ? line->getPrev() : line;
    const CCharSet* before =
        index == 0 ? (previous != nullptr ? previous->getLastLink() : nullptr) : line->getCharSet(index - 1);
    CLine* next = index == line->getCharNum() ? line->getNext() : line;
    const CCharSet* at =
        index == line->getCharNum() ? (next != nullptr ? next->getFirstLink() : nullptr) : line->getCharSet(index);
    return isSameLogicalTable(TableFrameOfEntry(doc, before), TableFrameOfEntry(doc, at));
}

CFrame* CTextProc::existPrevLinkedTable(FennikDoc* doc, CLine* previous, CLine* line)
{
    if (doc == nullptr || previous == nullptr || line == nullptr) {
        return nullptr;
    }
    CFrame* before = TableFrameOfEntry(doc, previous->getLastLink());
    CFrame* after = TableFrameOfEntry(doc, line->getFirstLink());
    return isSameLogicalTable(before, after) ? before : nullptr;
}

CLine* CTextProc::getLinkedTableStartLine(FennikDoc* doc, CLine* line)
{
    while (line != nullptr) {
        CLine* previous = line->getPrev();
        if (existPrevLinkedTable(doc, previous, line) == nullptr) {
            break;
        }
        line = previous;
    }
    return line;
}

CFrame* CTextProc::existLinkedTable(FennikDoc* doc, CLine* line) { return FindNextPart(doc, line).frame; }

CLine* CTextProc::getLinkedTableEndLine(FennikDoc* doc, CLine* line)
{
    for (NextPart next = FindNextPart(doc, line); next.line != nullptr && next.line != line;
         next = FindNextPart(doc, line)) {
        line = next.line;
    }
    return line;
}

CFrame* CTextProc::checkSplitTableLine(FennikDoc* doc, CLine* line)
{
    if (doc == nullptr || line == nullptr) {
        return nullptr;
    }
    std::vector<int> indexes;
    line->getTableLinkIndex(indexes);
    for (int index : indexes) {
        CFrame* frame = TableFrameOfEntry(doc, line->getCharSet(index));
        if (TableOf(frame)->getRowNum() > 1) {
            return frame;
        }
    }
    return nullptr;
}

int CTextProc::pullLinkedTableLink(FennikDoc* doc, CLine* line, int index, CFrame* table, CFrameList* frames)
{
    if (doc == nullptr || line == nullptr || table == nullptr || frames == nullptr) {
        return 0;
    }
    int pulled = 0;
    for (; line != nullptr; line = line->getNext(), index = 0) {
        while (index < line->getCharNum()) {
            CFrame* part = TableFrameOfEntry(doc, line->getCharSet(index));
            if (!isSameLogicalTable(part, table)) {
                return pulled;
            }
            if (deleteAnchorLink(doc, line, index) == 0) {
                return pulled;
            }
            frames->insertAtHead(part);
            ++pulled;
        }
    }
    return pulled;
}

int CTextEngine::resetHeightOfTableLine()
{
    const int count = line != nullptr ? line->getCharNum() : 0;
    if (count == 0 || charHeights.count() < static_cast<uint32_t>(count)) {
        return 0;
    }
    hasInlineTable = 0;
    int32_t least = 0;
    for (int i = 0; i < count; ++i) {
        const CCharSet* entry = line->getCharSet(i);
        if (entry->isAnchorLink()) {
            const CFrame* anchored = entry->getFrame(doc);
            if (anchored == nullptr) {
                return 0;
            }
            if (anchored->m_nType == CFrame::kTable && anchored->isInline()) {
                hasInlineTable = 1;
                set(charHeights, i, writesVertically != 0 ? anchored->width() : anchored->height());
            } else if (anchored->m_nType == CFrame::kTable) {
                set(charHeights, i, 0);
            }
        } else if (const int32_t beside = heightBesideOthers(entry, least); beside >= 0) {
            // A paragraph mark after the table took the height the table had.
            set(charHeights, i, beside);
        }
        const int32_t height = at(charHeights, i);
        least = height > 0 && (least == 0 || height < least) ? height : least;
    }
    takeHeightFromCharacters();
    return 1;
}

int CTextEngine::isSplitTableOfSeroDir()
{
    if (writesVertically == 0 || hasInlineTable == 0 || frame == nullptr || frame->m_nType != CFrame::kBasic ||
        line == nullptr) {
        return 0;
    }
    std::vector<int> indexes;
    line->getTableLinkIndex(indexes);
    for (int index : indexes) {
        const CFrame* table = TableFrameOfEntry(doc, line->getCharSet(index));
        if (table->width() > frame->width()) {
            return 1;
        }
    }
    return 0;
}
