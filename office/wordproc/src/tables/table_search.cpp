// The table frame of a table id, searched through pages, their frame lists, tables, their
// cells and the anchors in text, as the search mask asks.
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int kBasicList = 0x2;
constexpr int kExtraDocList = 0x4;
constexpr int kSpecialLists = 0x8 | 0x10 | 0x20;
constexpr int kAlsoEditingPages = 0x200;
constexpr int kMainPagesFirst = 0x400;
constexpr int kMainPagesOnly = 0x800;
// Objects anchored in the text of objects anchored in text, followed this deep at most.
constexpr int kDeepestAnchorChain = 32;

bool Matches(const CFrame* frame, int id)
{
    return frame->m_nType == CFrame::kTable && frame->m_pContent != nullptr &&
           static_cast<const CBTable*>(frame->m_pContent)->m_nTableID == id;
}

CFrame* InText(FennikDoc* doc, CFrame* text, int id, CLocation& at, int mask, int depth);

CFrame* InTable(FennikDoc* doc, CFrame* tableFrame, int id, CLocation& at, int mask, int depth)
{
    if (Matches(tableFrame, id)) {
        return tableFrame;
    }
    const auto* table = static_cast<const CBTable*>(tableFrame->m_pContent);
    for (const CCellList* row = table != nullptr ? table->getFirstCellList() : nullptr; row != nullptr;
         row = row->getNext()) {
        for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            if (CFrame* found =
                    cell->m_pFrame != nullptr ? InText(doc, cell->m_pFrame, id, at, mask, depth) : nullptr) {
                return found;
            }
        }
    }
    return nullptr;
}

CFrame* InText(FennikDoc* doc, CFrame* text, int id, CLocation& at, int mask, int depth)
{
    if (depth > kDeepestAnchorChain || !text->isTextFrame()) {
        return nullptr;
    }
    for (CLine* line = text->getFirstLine(); line != nullptr && line->getFrame() == text;
         line = line->getNextInFrame()) {
        if (line->getStatus(CLine::kAnchors) == 0) {
            continue;
        }
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* entry = line->getCharSet(i);
            CFrame* object = entry->isAnchorLink() ? entry->getFrame(doc) : nullptr;
            if (object == nullptr || object == text) {
                continue;
            }
            if (Matches(object, id)) {
                at.line = line;
                at.index = i;
                return object;
            }
            CFrame* found = object->m_nType == CFrame::kTable ? InTable(doc, object, id, at, mask, depth + 1)
                                                              : InText(doc, object, id, at, mask, depth + 1);
            if (found != nullptr) {
                return found;
            }
        }
    }
    return nullptr;
}

}  // namespace

CFrame* CTableProc::searchTableWithIDInText(FennikDoc* doc, CFrame* text, int id, CLocation& at, int mask)
{
    return doc != nullptr && text != nullptr && id >= 0 ? InText(doc, text, id, at, mask, 0) : nullptr;
}

CFrame* CTableProc::searchTableWithIDInTable(FennikDoc* doc, CFrame* tableFrame, int id, CLocation& at, int mask)
{
    return doc != nullptr && tableFrame != nullptr && tableFrame->m_nType == CFrame::kTable && id >= 0
               ? InTable(doc, tableFrame, id, at, mask, 0)
               : nullptr;
}

CFrame* CTableProc::searchTableWithIDInList(FennikDoc* doc, CFrameList* list, int id, CLocation& at, int mask)
{
    if (doc == nullptr || list == nullptr || id < 0) {
        return nullptr;
    }
    for (CFrame* frame = list->getFirst(); frame != nullptr; frame = list->getNext(frame)) {
        CFrame* found = nullptr;
        if (frame->m_nType == CFrame::kGroup) {
            found = searchTableWithIDInList(doc, frame->getChildList(), id, at, mask);
        } else if (frame->m_nType == CFrame::kTable) {
            found = searchTableWithIDInTable(doc, frame, id, at, mask);
        } else if (frame->isTextFrame()) {
            found = searchTableWithIDInText(doc, frame, id, at, mask);
        }
        if (found != nullptr) {
            return found;
        }
    }
    return nullptr;
}

CFrame* CTableProc::searchTableWithIDInPage(FennikDoc* doc, CPage* page, int id, CLocation& at, int mask)
{
    if (page == nullptr) {
        return nullptr;
    }
    CFrame* found = nullptr;
    if ((mask & kBasicList) != 0) {
        found = searchTableWithIDInList(doc, page->m_pBasicList, id, at, mask);
    }
    if (found == nullptr && (mask & kSpecialLists) != 0) {
        found = searchTableWithIDInList(doc, page->m_pSpecialList, id, at, mask);
    }
    return found;
}

CFrame* CTableProc::searchTableWithIDInPages(FennikDoc* doc, CPageArray* pages, int id, CLocation& at, int mask)
{
    if (doc == nullptr || pages == nullptr || id < 0) {
        return nullptr;
    }
    for (int n = 1; n <= static_cast<int>(pages->count()); ++n) {
        if (CFrame* found = searchTableWithIDInPage(doc, pages->getPage(n), id, at, mask)) {
            return found;
        }
    }
    // Word documents keep their anchored objects in the document's lists: the master
    // pages' in one, the body's in the other.
    if (doc->docType == 3 && (mask & kExtraDocList) != 0) {
        CFrameList* extra = pages == &doc->masterPages ? &doc->masterFrameList : &doc->frameList;
        return searchTableWithIDInList(doc, extra, id, at, mask);
    }
    return nullptr;
}

CFrame* CTableProc::searchTableWithIDInDoc(FennikDoc* doc, int id, CLocation& at, int mask)
{
    if (doc == nullptr || id < 0) {
        return nullptr;
    }
    const bool masterEditing = (doc->viewFlags & FennikDoc::kMasterEditing) != 0;
    if ((mask & kMainPagesOnly) != 0 && masterEditing) {
        return searchTableWithIDInPages(doc, &doc->masterPages, id, at, mask | kExtraDocList);
    }
    if ((mask & kMainPagesOnly) == 0 && (mask & kMainPagesFirst) != 0) {
        if (CFrame* found = searchTableWithIDInPages(doc, &doc->masterPages, id, at, mask | kExtraDocList)) {
            return found;
        }
        if ((mask & kAlsoEditingPages) == 0) {
            return nullptr;
        }
    }
    return searchTableWithIDInPages(doc, &doc->getEditingPageArray(), id, at, mask);
}

CFrame* CTableProc::searchTableWithID(FennikDoc* doc, int id, int mask)
{
    CLocation at;
    return searchTableWithIDInDoc(doc, id, at, mask);
}
