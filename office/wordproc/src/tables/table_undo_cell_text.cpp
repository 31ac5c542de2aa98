// The texts of marked cells taken out and given back, and the undo record of clearing them
// (2006), which keeps the bookmarks and anchored frames those texts hold.
#include "table_undo_steps.h"

#include <memory>
#include <utility>
#include <vector>

#include "wordproc/bookmark.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_undo_records.h"
#include "wordproc/text_proc.h"

CCellTexts::Row::~Row() { table_undo::DeleteEach(lists); }

CCellTexts::~CCellTexts() { table_undo::DeleteEach(rows); }

CUndoResetCellText::~CUndoResetCellText()
{
    deleteCellTextInfo();
    delete bookmarks;
    delete frames;
}

void CUndoResetCellText::deleteCellTextInfo()
{
    delete texts;
    texts = nullptr;
}

namespace {

// An empty text like the cell's: one line holding its last paragraph mark with that line's
// paragraph attribute, style and bullet. Null when memory is short or the cell has no text.
CLineList* EmptyTextLike(CFrame* frame)
{
    const CLine* last = frame->getLastLine();
    const int count = last != nullptr ? last->getCharNum() : 0;
    if (count == 0) {
        return nullptr;
    }
    // Owned until whole: the engine's stop unwinds past the returns.
    std::unique_ptr<CLineList> list(new CLineList);
    std::unique_ptr<CLine> line(list != nullptr ? new CLine : nullptr);
    CCharSetArray* chars = line != nullptr ? line->charSets() : nullptr;
    if (chars == nullptr || chars->InsertAt(0, *last->getCharSet(count - 1)) == 0) {
        return nullptr;
    }
    line->m_nParaAttrID = last->m_nParaAttrID;
    line->m_nStyleID = last->m_nStyleID;
    line->m_nBulletID = last->m_nBulletID;
    line->setStatus(CLine::kParaPosition, 3);
    line->setStatus(CLine::kDirty, 1);
    list->insertAtTail(line.release());
    return list.release();
}

// The list made the frame's text.
void GiveText(CFrame* frame, CLineList* list)
{
    list->m_pFrame = frame;
    frame->m_pContent = list;
    for (CLine* line = list->getFirst(); line != nullptr; line = line->getNextInFrame()) {
        line->setStatus(CLine::kDirty, 1);
    }
}

// The bookmark entries and anchored frames of the texts taken out of the document into new
// containers (left null when there are none); false when memory is short (nothing moved).
bool TakeOutLinks(FennikDoc* doc, CCellTexts& texts, CBookMarkArray*& bookmarks, CFrameList*& frames)
{
    CCharSetArray marks;
    CCharSetArray notes;  // note references stay with their text: the search wants a place
    CCharSetArray anchors;
    for (uint32_t r = 0; r < texts.rows.size(); ++r) {
        const CCellTexts::Row* row = texts.rows.at(r);
        for (uint32_t i = 0; i < row->lists.size(); ++i) {
            if (CLineList* list = row->lists.at(i)) {
                CTextProc::searchSpecialLinksInLineList(doc, list, &marks, &notes, &anchors);
            }
        }
    }
    if (anchors.n() > 0) {
        frames = new CFrameList;
        if (frames == nullptr) {
            return false;
        }
        if (CTextProc::pullAnchorFrame(doc, &anchors, frames) == 0) {
            delete frames;
            frames = nullptr;
        }
    }
    if (marks.n() > 0) {
        bookmarks = new CBookMarkArray;
        if (bookmarks == nullptr) {
            return false;
        }
        CTextProc::deleteBookmarkItems(doc, &marks, bookmarks);
        if (bookmarks->count() == 0) {
            delete bookmarks;
            bookmarks = nullptr;
        }
    }
    return true;
}

// The kept bookmark entries and anchored frames back in the document; the containers freed.
void PutBackLinks(FennikDoc* doc, CBookMarkArray*& bookmarks, CFrameList*& frames)
{
    if (bookmarks != nullptr) {
        while (CBookMark* item = bookmarks->itemAt(0)) {
            bookmarks->takeItem(item->id);
            if (doc->bookmarkArray.appendItem(item) == 0) {
                delete item;  // a bookmark whose entry cannot be kept is no bookmark
            }
        }
        delete bookmarks;
        bookmarks = nullptr;
    }
    if (frames != nullptr) {
        doc->frameList.insertAtHead(frames);
        delete frames;
        frames = nullptr;
    }
}

}  // namespace

namespace table_undo {

void GiveBackClearedCellText(FennikDoc* doc, CUndoResetCellText* record)
{
    if (doc == nullptr || record == nullptr || record->texts == nullptr) {
        return;
    }
    CUndoEngine::setCellTextInfo(&doc->tableEngine, &record->marking, record->texts);
    PutBackLinks(doc, record->bookmarks, record->frames);
    record->deleteCellTextInfo();
}

}  // namespace table_undo

CCellTexts* CUndoEngine::collectCellTextInfo(CTableEngine* engine, const CCellMarkingInfo* marking)
{
    if (engine == nullptr || marking == nullptr) {
        return nullptr;
    }
    auto* texts = new CCellTexts;
    if (texts == nullptr) {
        return nullptr;
    }
    // Every empty text is made before any cell changes.
    std::vector<std::pair<CBCell*, std::unique_ptr<CLineList>>> made;
    auto dropMade = [&] { delete texts; };
    bool failed = false;
    bool walked = false;
    try {
        walked = table_undo::ForEachMarkedCell(*engine, *marking, [&](CBCell* cell, uint32_t rowEntry, int) {
            if (rowEntry >= texts->rows.size()) {
                auto* row = new CCellTexts::Row;
                int added = 0;
                try {
                    added = row != nullptr ? texts->rows.Add(row) : 0;
                } catch (...) {
                    delete row;
                    throw;
                }
                if (added == 0) {
                    delete row;
                    failed = true;
                    return false;
                }
            }
            std::unique_ptr<CLineList> empty(cell->m_pFrame != nullptr ? EmptyTextLike(cell->m_pFrame) : nullptr);
            if (empty == nullptr) {
                failed = true;
                return false;
            }
            made.emplace_back(cell, std::move(empty));
            if (texts->rows.GetLast()->lists.Add(nullptr) == 0) {
                failed = true;
                return false;
            }
            // Queued before any text moves: the moves below then request nothing.
            engine->queueArrangeCell(cell);
            return true;
        });
    } catch (...) {
        dropMade();
        throw;
    }
    if (failed || !walked) {
        dropMade();
        return nullptr;
    }
    size_t next = 0;
    for (uint32_t r = 0; r < texts->rows.size(); ++r) {
        CCellTexts::Row* row = texts->rows.at(r);
        for (uint32_t i = 0; i < row->lists.size(); ++i, ++next) {
            auto& [cell, empty] = made[next];
            row->lists.insert(i, cell->m_pFrame->getLineList());
            GiveText(cell->m_pFrame, empty.release());
        }
    }
    return texts;
}

void CUndoEngine::setCellTextInfo(CTableEngine* engine, const CCellMarkingInfo* marking, CCellTexts* texts)
{
    if (engine == nullptr || marking == nullptr || texts == nullptr) {
        return;
    }
    table_undo::ForEachMarkedCell(*engine, *marking, [&](CBCell* cell, uint32_t rowEntry, int index) {
        if (rowEntry >= texts->rows.size() || static_cast<uint32_t>(index) >= texts->rows.at(rowEntry)->lists.size()) {
            return false;
        }
        auto* list = static_cast<CLineList*>(texts->rows.at(rowEntry)->lists.take(static_cast<uint32_t>(index)));
        if (list != nullptr && cell->m_pFrame != nullptr) {
            delete cell->m_pFrame->getLineList();
            GiveText(cell->m_pFrame, list);
            engine->queueArrangeCell(cell);
        } else {
            delete list;
        }
        return true;
    });
}

CUndoResetCellText* CUndoEngine::makeUndoClearCellText(CCmdEngine* cmd)
{
    FennikDoc* doc = cmd != nullptr ? cmd->document : nullptr;
    CTableEngine* engine = doc != nullptr ? &doc->tableEngine : nullptr;
    if (engine == nullptr || engine->curTable == nullptr || engine->cellMarkState == 0) {
        return nullptr;
    }
    auto* record = new CUndoResetCellText;
    if (record == nullptr) {
        return nullptr;
    }
    try {
        if (record->marking.setCellMarkingInfo(engine) != 0) {
            record->tableId = engine->curTableId;
            record->texts = collectCellTextInfo(engine, &record->marking);
        }
    } catch (...) {
        delete record;
        throw;
    }
    if (record->texts == nullptr) {
        delete record;
        return nullptr;
    }
    // The texts go back when what they anchor cannot be kept: such a clearing is not made.
    auto giveBack = [&] {
        table_undo::GiveBackClearedCellText(doc, record);
        engine->arrangeCells.RemoveAll();
        delete record;
    };
    bool kept = false;
    try {
        kept = TakeOutLinks(doc, *record->texts, record->bookmarks, record->frames);
    } catch (...) {
        giveBack();
        throw;
    }
    if (!kept) {
        giveBack();
        return nullptr;
    }
    return record;
}

int CUndoEngine::undoClearCellText(CCmdEngine* cmd, CUndoResetCellText* record)
{
    FennikDoc* doc = cmd != nullptr ? cmd->document : nullptr;
    if (doc == nullptr || record == nullptr || record->texts == nullptr) {
        return 0;
    }
    CTableEngine& engine = doc->tableEngine;
    if (!table_undo::TakeUpTable(engine, record->tableId)) {
        return 0;
    }
    CCellTexts* present = collectCellTextInfo(&engine, &record->marking);
    if (present == nullptr) {
        return 0;
    }
    CBookMarkArray* bookmarks = nullptr;
    CFrameList* frames = nullptr;
    if (!TakeOutLinks(doc, *present, bookmarks, frames)) {
        setCellTextInfo(&engine, &record->marking, present);
        delete present;
        PutBackLinks(doc, bookmarks, frames);
        engine.adjustVerticalRedrawTable(1, 1);
        return 0;
    }
    setCellTextInfo(&engine, &record->marking, record->texts);
    PutBackLinks(doc, record->bookmarks, record->frames);
    record->deleteCellTextInfo();
    record->texts = present;
    record->bookmarks = bookmarks;
    record->frames = frames;
    markChangeMade(cmd);
    engine.adjustVerticalRedrawTable(1, 1);
    return 1;
}
