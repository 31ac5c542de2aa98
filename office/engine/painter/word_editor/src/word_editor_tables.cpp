#include "painter/word_editor_tables.h"

#include "painter/painter.h"
#include "painter/word_editor.h"
#include "painter/word_editor_view.h"
#include "wordproc/caret.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/tables/cell_line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/undo_engine.h"

namespace {

constexpr uint16_t kTableParagraphMark = 10;
constexpr int32_t kFloatingTableHeight = 507;
constexpr int32_t kSplitRoomy = 10;
constexpr int32_t kSplitTight = 2;

bool InTableFrame(const CFrame* frame)
{
    return frame != nullptr && (frame->m_nType == CFrame::kCell || frame->m_nType == CFrame::kTable);
}

// Deletion answers as status bits, for marked cells and for the caret's cell.
int32_t MarkedDeletionBits(int answer)
{
    switch (answer) {
        case CTableEngine::kDeleteRowsOrColumns:
        case CTableEngine::kDeleteWholeTable: return 0xC0;
        case CTableEngine::kDeleteRowsOnly: return 0x80;
        case CTableEngine::kDeleteColumnsOnly: return 0x40;
        default: return 0;
    }
}

const CBCell* CellOf(const CFrame* frame)
{
    return frame != nullptr && frame->m_nType == CFrame::kCell ? static_cast<const CBCell*>(frame->m_pCell) : nullptr;
}

int32_t MarkedStatus(FennikDoc& doc)
{
    CTableEngine& tables = doc.tableEngine;
    int32_t bits = kCellsMarked | MarkedDeletionBits(GetCanCellDelete_ZAD());
    if (tables.hasSplitCellOfMarking(nullptr) == 0) {
        bits |= kCellsInsertable;
    }
    if (GetCanMergeCell_ZAD() != 0) {
        bits |= kCellsMergeable;
    }
    return bits;
}

int32_t CaretCellStatus(FennikDoc& doc)
{
    const CCaret& caret = doc.cmdEngine.caret;
    const CFrame* frame = caret.line != nullptr ? caret.line->getFrame() : nullptr;
    if (!InTableFrame(frame)) {
        return 0;
    }
    if (caret.status != CCaret::kCaret) {
        return kCellInTable;
    }
    int32_t bits = kCellInTable | MarkedDeletionBits(GetCanCellDelete_ZAD());
    const CBCell* cell = CellOf(frame);
    if ((bits & 0xC0) != 0 && cell != nullptr && !cell->isSplitCell()) {
        bits |= kCellsInsertable;
    }
    return bits;
}

// The table on a paragraph of its own at the caret, as one undo step.
int TableAtCaret(FennikDoc& doc)
{
    CCmdEngine& engine = doc.cmdEngine;
    CCaret& caret = engine.caret;
    CUndoEngine& undo = doc.undoEngine;
    const int previous = undo.setContinueFlag(1);
    if (caret.column != 0 || !caret.line->isParaStart()) {
        caret.insert(kTableParagraphMark, 0, 0, 1);
    }
    const CCharSet* at = caret.line != nullptr ? caret.line->getCharSet(caret.column) : nullptr;
    if (at == nullptr || at->code != kTableParagraphMark) {
        caret.insert(kTableParagraphMark, 0, 0, 1);
        caret.leftOnly();
    }
    const int result = doc.tableEngine.createTable(&doc, 0, 1);
    undo.setContinueFlag(previous);
    return result == 0 ? kTableInserted : kTableRefused;
}

// Without a caret: the caret at the first line whose top shows on the screen.
void CaretAtFirstShownLine(FennikDoc& doc)
{
    CCmdEngine& engine = doc.cmdEngine;
    CPage* page = doc.getEditingPage(engine.startPage);
    for (CLine* line = page != nullptr ? page->getFirstLine() : nullptr; line != nullptr; line = line->getNext()) {
        const CFrame* frame = line->getFrame();
        if (frame != nullptr && engine.frame2LogicalY(frame, line->m_nBase - line->m_nAscent) > 0) {
            engine.caret.update(line, 0, CCaret::kCaret, 1, 1);
            return;
        }
    }
}

}  // namespace

int GetCanCellDelete_ZAD()
{
    FennikDoc* doc = theDOvizDoc;
    return doc != nullptr ? doc->tableEngine.canDeleteCell() : 0;
}

int GetCanMergeCell_ZAD()
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr) {
        return 0;
    }
    CTableEngine& tables = doc->tableEngine;
    if (tables.markFrameSets.size() == 1 && tables.markFrameSets.at(0) != nullptr &&
        tables.markFrameSets.at(0)->count() == 1) {
        return 0;
    }
    return tables.isMarkingRectangle();
}

int GetZADCellStatusInfo_ZAD()
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || doc->cmdEngine.caret.status == CCaret::kNone) {
        return 0;
    }
    return doc->tableEngine.hasCellMarking() ? MarkedStatus(*doc) : CaretCellStatus(*doc);
}

int GetZADSplitCellMaxNum_ZAD(_tagTqBWPSPLITCELLMAXNUM* record)
{
    FennikDoc* doc = theDOvizDoc;
    const CBTable* table = doc != nullptr ? doc->tableEngine.curTable : nullptr;
    const CFrame* frame = table != nullptr ? table->m_pFrame : nullptr;
    if (record == nullptr || frame == nullptr || frame->m_pPage == nullptr) {
        return 0;
    }
    const CPaperSize& paper = frame->m_pPage->m_paper;
    record->rows = frame->height() < paper.m_nHeight ? kSplitRoomy : kSplitTight;
    record->columns = frame->width() < paper.m_nWidth ? kSplitRoomy : kSplitTight;
    return 1;
}

int GetCellProperty_ZAD(uint32_t* fill, uint32_t* colour, uint32_t* unused, uint32_t* availability, int32_t* style)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || fill == nullptr || colour == nullptr || unused == nullptr || availability == nullptr ||
        style == nullptr) {
        return 0;
    }
    int cellStyle = 0;
    const int answer = doc->tableEngine.getCellStyle(*fill, *colour, *unused, *availability, cellStyle);
    *style = cellStyle;
    return answer;
}

int GetBorderProperty_ZAD(_tagGUIBORDERINFO* border)
{
    FennikDoc* doc = theDOvizDoc;
    return doc != nullptr && border != nullptr ? doc->tableEngine.getBorderProperty(*border) : 0;
}

int DezizEvavido_CellFunction_ZAD(Painter*, int32_t code, int16_t kind, uint16_t rows, uint16_t columns)
{
    const EditorEntry entry;
    if (!entry) {
        return 0;
    }
    CTableEngine& tables = entry.doc->tableEngine;
    const int32_t status = GetZADCellStatusInfo_ZAD();
    switch (code) {
        case kCellInsert:
            return (status & kCellsInsertable) != 0 && kind >= 0 && kind <= 3 ? tables.insertCell(kind, 1) : 0;
        case kCellDelete:
            if (kind == 1 && (status & kCellRowsOrColumnsDeletable) != 0) {
                return tables.deleteCell(1);
            }
            return kind == 0 && (status & kCellCellsDeletable) != 0 ? tables.deleteCell(0) : 0;
        case kCellMerge: return (status & kCellsMergeable) != 0 ? tables.mergeCell() : 0;
        case kCellSplit: return tables.splitCell(rows, columns, 0);
        default: return 0;
    }
}

int DezizEvavido_InsTable_ZAD(Painter* painter, uint8_t rows, uint8_t columns, uint32_t)
{
    const EditorEntry entry;
    if (!entry || rows == 0 || columns == 0) {
        return kTableRefused;
    }
    FennikDoc& doc = *entry.doc;
    CCmdEngine& engine = entry.engine();
    CTableEngine& tables = doc.tableEngine;
    tables.newTableRows = rows;
    tables.newTableCols = columns;
    tables.createNewTableID();
    if (const CFrame* selected = engine.selFrames != nullptr ? engine.selFrames->getFirstFrame() : nullptr;
        selected != nullptr && selected->m_pAnchorLine != nullptr) {
        CLine* anchor = selected->m_pAnchorLine;
        engine.clearAllStatus();
        engine.caret.update(anchor, selected->m_nAnchorPos + 1, CCaret::kCaret, 1, 1);
    }
    if (engine.caret.status == CCaret::kNone) {
        CaretAtFirstShownLine(doc);
    }
    int result = kTableRefused;
    if (engine.caret.status == CCaret::kCaret && engine.caret.line != nullptr) {
        result = TableAtCaret(doc);
    } else if (CPage* page = engine.getCurrentPage(0); page != nullptr) {
        const int32_t width = page->m_paper.m_nWidth * 10 / 15;
        const int32_t left = (page->m_paper.m_nWidth - width) / 2;
        const int32_t top = page->m_paper.m_nHeight / 5;
        result = engine.eventCreateTable(page, BRect(left, top, left + width, top + kFloatingTableHeight)) != nullptr
                     ? kTableInserted
                     : kTableRefused;
    }
    SetCorrectPage_ZAD(painter);
    return result;
}
