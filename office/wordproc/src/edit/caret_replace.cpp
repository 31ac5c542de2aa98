// Characters replaced at the caret: overwrite typing, and the input method's composition,
// which turns the character it composes into the next one as keys come; and the caret's
// selection modes.
#include "wordproc/caret.h"

#include "format_edits.h"
#include "undo_group.h"
#include "wordproc/app_static.h"
#include "wordproc/char_pos.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"
#include "../document/text_codes.h"

namespace {

// The last code of the narrow (one byte) characters.
constexpr uint16_t kLastNarrow = 254;
// The caret modes setCurCaretMode sets for tables.
constexpr int kOneCellSelected = 2;
constexpr int kTableSelection = 3;
constexpr int kCellResizing = 4;

bool Overwritable(const CCharSet* c)
{
    return c != nullptr && c->isReadable() && c->code != text_codes::kParagraphMark;
}

// What mode 3 of the caret selects in the table.
enum TableSelection { kWholeTable = 0, kCellRow = 1, kCellColumn = 2, kOneCell = 3 };

// A column is marked from its cell in the table's first row: the marking's ends are its
// top and the chain's foot.
CBCell* ColumnHead(const CTableEngine& tables, CBCell* cell)
{
    const CBTable* first = tables.getFirstTable(cell->getTable());
    CCellList* top = first != nullptr ? first->getFirstCellList() : nullptr;
    if (top == nullptr || cell->m_pRow == top) {
        return cell;
    }
    CBCell* head = top->getSamePosCell(cell);
    return head != nullptr ? head : cell;
}

// A table set in the text and cut over pages cannot be picked up as one object: its cells
// are marked. Any other table frame becomes the selected object.
int SelectWholeTable(CCmdEngine& engine, CTableEngine& tables, CBCell& cell)
{
    CFrame* tableFrame = cell.getTableFrame();
    if (tableFrame == nullptr) {
        return 0;
    }
    if (tableFrame->isInline() && tables.getFirstTable(cell.getTable()) != tables.getLastTable(cell.getTable())) {
        return tables.markAllCell() != 0 ? 1 : 0;
    }
    engine.setArrowMode();
    CFrameSet* selected = engine.selFrames;
    if (selected == nullptr) {
        return 0;
    }
    if (selected->getFirstFrame() == tableFrame) {
        return 1;
    }
    // Already selected further back: moved to the head, not listed twice.
    for (CElement* e = selected->getFirst(); e != nullptr; e = selected->getNext(e)) {
        if (e->frame == tableFrame) {
            selected->unlink(e);
            selected->insertAtHead(e);
            return 1;
        }
    }
    return selected->insertAtHead(tableFrame);
}

}  // namespace

int CCaret::replace(uint16_t code, int overwrite, int recordUndo)
{
    if (document() == nullptr || line == nullptr || line->getCharNum() == 0) {
        return 0;
    }
    return overwrite != 0 ? overwriteAt(code, recordUndo) : replaceComposed(code);
}

int CCaret::overwriteAt(uint16_t code, int recordUndo)
{
    if (status == kSelection || code == text_codes::kTab || code == text_codes::kParagraphMark) {
        return 1;
    }
    FennikDoc* doc = document();
    CLine* const startLine = line;
    const int startColumn = column;
    const int startRealColumn = realColumn;
    // Where nothing is overwritten the caret stays where the caller inserts.
    auto restore = [&](int result) {
        line = startLine;
        column = startColumn;
        realColumn = startRealColumn;
        return result;
    };
    takeRealColumn();
    if (column >= line->getCharNum()) {
        if (line->getNext() == nullptr) {
            return restore(1);
        }
        line = line->getNext();
        column = 0;
    }
    const CCharSet* at = line->getCharSet(column);
    if (!Overwritable(at)) {
        return restore(1);
    }
    // A wide character takes the room of two narrow ones; a character of two units goes
    // whole, no half of it left alone.
    const CCharSet* after = line->getCharSet(column + 1);
    const bool pair =
        text_codes::IsHighSurrogate(at->code) && after != nullptr && text_codes::IsLowSurrogate(after->code);
    const bool twoNarrow =
        code > kLastNarrow && at->code <= kLastNarrow && Overwritable(after) && after->code <= kLastNarrow;
    const int count = pair || twoNarrow ? 2 : 1;
    CCharPos place;
    if (place.setCharPos(doc, line->getFrame(), line, column) == 0) {
        return restore(0);
    }
    UndoGroup group(doc);
    const bool recorded = format_edits::RecordsUndo(recordUndo);
    const int deleted = recorded ? doc->undoEngine.makeUndoDeleteChar(doc, line->getFrame(), line, column, count, 1)
                                 : CTextProc::deleteCharSet(doc, line, column, count, nullptr);
    if (deleted == 0) {
        return restore(0);
    }
    if (!recorded) {
        // A change without a record: the history no longer fits the text.
        doc->undoEngine.resetUndoData();
    }
    settleAt(place);
    doc->setModifiedFlag(1);
    return 1;
}

int CCaret::replaceComposed(uint16_t code)
{
    // Composition turns one wide character into another in its place; a mark, a tab or a
    // narrow code written there would stand in the line without the paragraph knowing it,
    // and half of a character of two units would stand alone.
    if (status != kCaret || code <= kLastNarrow || text_codes::IsSurrogate(code) || availableInput() == 0) {
        return 0;
    }
    FennikDoc* doc = document();
    CLine* const startLine = line;
    const int startColumn = column;
    if (column == 0) {
        CLine* previous = line->getPrev();
        if (previous == nullptr) {
            return 0;
        }
        line = previous;
        column = previous->getCharNum();
    }
    CCharSet* composed = line->getCharSet(column - 1);
    auto refuse = [&] {
        line = startLine;
        column = startColumn;
        return 0;
    };
    if (composed == nullptr || !composed->isReadable() || composed->code <= kLastNarrow ||
        text_codes::IsSurrogate(composed->code)) {
        return refuse();
    }
    UndoGroup group(doc);
    if (AppStatic().noUndo != 0) {
        // A change without a record: the history no longer fits the text.
        doc->undoEngine.resetUndoData();
    } else {
        // Recorded before the change, so that a record refused leaves the text as it was.
        // Each step is undone on its own: the input method's keys are the user's edits.
        CLocation at;
        at.setLocation(line, column - 1, -1);
        const uint16_t standing = composed->code;
        if (doc->undoEngine.makeUndoReplaceString(doc, at, &standing, 1, &code, 1) == 0) {
            return refuse();
        }
    }
    composed->code = code;
    doc->setModifiedFlag(1);
    CLine* last = line;
    if (CFrame* frame = line->getFrame();
        frame != nullptr && frame->m_nType == CFrame::kBasic && line->getNext() != nullptr) {
        // A body line's new character can change how the line after it starts.
        last = line->getNext();
    }
    CTextProc::drawUpdatedLines(doc, line, last, 0);
    show();
    return 1;
}

int CCaret::setCurCaretMode(int mode, int kind)
{
    CTableEngine* tables = engine != nullptr ? engine->getTableEngine() : nullptr;
    if (mode > kCellResizing || mode == 0 || mode == 1) {
        if (mode <= 1 && tables != nullptr) {
            tables->setNormalCaret();
        }
        caretMode = static_cast<uint8_t>(mode);
        return 1;
    }
    int taken = 0;
    if (mode == kOneCellSelected) {
        taken = OnSelectOneCell();
    } else if (mode == kTableSelection) {
        taken = selectInTable(kind);
    } else if (mode == kCellResizing) {
        taken = tables == nullptr || tables->hasCellMarking() ? 1 : 0;
    }
    if (taken != 0) {
        caretMode = static_cast<uint8_t>(mode);
    }
    return taken;
}

int CCaret::OnSelectOneCell()
{
    CTableEngine* tables = engine != nullptr ? engine->getTableEngine() : nullptr;
    if (tables == nullptr) {
        return 0;
    }
    if (CBCell* cell = tables->getCellOfCaret(); cell != nullptr) {
        return tables->markOneCell(cell) != 0 ? 1 : 0;
    }
    if (!tables->hasCellMarking() || tables->markOneCell(nullptr) == 0) {
        return 0;
    }
    tables->setCellMark(1);
    return 1;
}

int CCaret::selectInTable(int kind)
{
    CTableEngine* tables = engine != nullptr ? engine->getTableEngine() : nullptr;
    if (tables == nullptr || tables->curTable == nullptr) {
        return 0;
    }
    CBCell* cell = tables->hasCellMarking() ? tables->markStartCell : tables->getCellOfCaret();
    if (cell == nullptr || cell->getTable() == nullptr) {
        return 0;
    }
    // While cells are marked the caret is off the table: the next selection, the plain
    // caret and a composition step take the marking's start as the place, as after the pen
    // marks a row or a column.
    const auto takeCaretOff = [tables](int marked) {
        if (marked != 0) {
            tables->setCaretOnTable();
        }
        return marked != 0 ? 1 : 0;
    };
    switch (kind) {
        case kWholeTable: return SelectWholeTable(*engine, *tables, *cell);
        case kCellRow: return takeCaretOff(tables->markHorizontalCells(cell));
        case kCellColumn: return takeCaretOff(tables->markVerticalCells(ColumnHead(*tables, cell)));
        case kOneCell: return tables->markOneCell(cell) != 0 ? 1 : 0;
        default: return 0;
    }
}
