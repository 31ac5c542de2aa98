#include "viewer_sheet_records.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "model/kdw_page.h"
#include "model/kdw_sheet.h"

namespace {

constexpr int16_t kDefaultRowHeight = 255;
constexpr int16_t kDefaultColWidth = 800;
constexpr uint32_t kLastRow = 1048575;
constexpr uint32_t kLastCol = 16383;

using OwnedSheet = std::unique_ptr<KDWSheet, void (*)(KDWSheet*)>;

KDWRCInfo* NewRun(bool isRow, uint32_t last, int16_t size)
{
    KDWRCInfo* run = KDWNew<KDWRCInfo>();
    if (run != nullptr) {
        run->isRow = isRow ? 1 : 0;
        run->last = last;
        run->size16 = size;
        run->size = size;
    }
    return run;
}

}  // namespace

KDWSheet* NewViewerSheet(const ViewerSheetSettings& settings)
{
    KDWSheet* sheet = KDWNew<KDWSheet>();
    if (sheet == nullptr) {
        return nullptr;
    }
    sheet->showGridLines = settings.showGridLines;
    sheet->sheetFlag = settings.absoluteAnchors;
    sheet->defaultRowHeight = kDefaultRowHeight;
    sheet->defaultColWidth = kDefaultColWidth;
    sheet->sheetIndex = settings.page;
    // The sheet's four layout words start at 0 and nothing changes them.
    sheet->view1 = sheet->view2 = sheet->view3 = sheet->view4 = 0;
    if (settings.hasPrint) {
        sheet->setShowGridLines(settings.printGridLines);
        const int32_t* m = settings.margins;
        sheet->setMargin(m[0], m[1], m[2], m[3], m[4], m[5]);
        sheet->setHeader(settings.header);
        sheet->setFooter(settings.footer);
    }
    return sheet;
}

KDWSheet* NewSubstituteSheet()
{
    ViewerSheetSettings settings;
    OwnedSheet sheet(NewViewerSheet(settings), KDWDelete<KDWSheet>);
    if (sheet == nullptr || sheet->RCInfoReSize(2) == 0) {
        return nullptr;
    }
    sheet->rcInfos[0u] = NewRun(true, kLastRow, kDefaultRowHeight);
    sheet->rcInfos[1u] = NewRun(false, kLastCol, kDefaultColWidth);
    if (sheet->rcInfos[0u] == nullptr || sheet->rcInfos[1u] == nullptr || sheet->RowReSize(1) == 0) {
        return nullptr;
    }
    KDWRow* row = KDWNew<KDWRow>();
    sheet->rows[0u] = row;
    if (row == nullptr || row->CellReSize(1) == 0) {
        return nullptr;
    }
    row->cells[0u] = KDWNew<KDWCell>();
    return row->cells[0u] != nullptr ? sheet.release() : nullptr;
}

bool AddSheetToPage(KDWPage* page, KDWSheet* sheet) { return page->dataObjects.Add(sheet) != nullptr; }

void MarkSheetEmpty(KDWSheet* sheet) { sheet->viewFlag = 1; }

void DeleteViewerSheet(KDWSheet* sheet) { KDWDelete(sheet); }

KDWSheet* SheetOfPage(KDWPage* page) { return page != nullptr ? page->GetSheet() : nullptr; }

void ClearViewerSheet(KDWSheet* sheet)
{
    sheet->RowReSize(0);
    sheet->RCInfoReSize(0);
    sheet->MergedCellReSize(0);
    sheet->rowCount = 0;
}

void SetViewerGridLines(KDWSheet* sheet, bool shown) { sheet->showGridLines = shown ? 1 : 0; }

bool AddViewerSizes(KDWSheet* sheet, bool rows, int first, int last, int64_t twips)
{
    KDWRCInfo* run = KDWNew<KDWRCInfo>();
    if (run == nullptr) {
        return false;
    }
    run->isRow = rows ? 1 : 0;
    run->first = static_cast<uint32_t>(first);
    run->last = static_cast<uint32_t>(last);
    run->size = static_cast<int32_t>(std::clamp<int64_t>(twips, 0, INT32_MAX));
    run->size16 = static_cast<int16_t>(std::min<int64_t>(run->size, INT16_MAX));
    run->hidden = twips <= 0 ? 1 : 0;
    if (sheet->rcInfos.Add(run) == nullptr) {
        KDWDelete(run);
        return false;
    }
    return true;
}

bool SizeViewerRows(KDWSheet* sheet, int rows)
{
    if (sheet->RowReSize(static_cast<uint32_t>(rows)) == 0) {
        return false;
    }
    sheet->rowCount = static_cast<uint32_t>(rows);
    return true;
}

bool PutViewerCell(KDWSheet* sheet, int row, int col, int width, const ViewerCell& cell)
{
    if (row < 0 || static_cast<uint32_t>(row) >= sheet->rows.count() || col < 0 || col >= width) {
        return false;
    }
    KDWRow*& cells = sheet->rows[static_cast<uint32_t>(row)];
    if (cells == nullptr && ((cells = KDWNew<KDWRow>()) == nullptr ||
                             cells->CellReSize(static_cast<int16_t>(std::min(width, INT16_MAX))) == 0)) {
        return false;
    }
    std::unique_ptr<KDWCell, void (*)(KDWCell*)> made(KDWNew<KDWCell>(), KDWDelete<KDWCell>);
    if (made == nullptr || static_cast<uint32_t>(col) >= cells->cells.count()) {
        return false;
    }
    made->formatWord = cell.format;
    made->text = cell.text;
    made->charCount = static_cast<int16_t>(std::min<uint32_t>(cell.text.length(), INT16_MAX));
    made->numeric = cell.numeric ? 1 : 0;
    KDWDelete(cells->cells[static_cast<uint32_t>(col)]);
    cells->cells[static_cast<uint32_t>(col)] = made.release();
    return true;
}

bool AddViewerMerge(KDWSheet* sheet, int firstRow, int firstCol, int lastRow, int lastCol)
{
    KDWMergedCell* range = KDWNew<KDWMergedCell>();
    if (range == nullptr) {
        return false;
    }
    range->firstRow = firstRow;
    range->firstCol = firstCol;
    range->lastRow = lastRow;
    range->lastCol = lastCol;
    if (sheet->AddMergeCell(range) == 0) {
        KDWDelete(range);
        return false;
    }
    return true;
}

void SortViewerMerges(KDWSheet* sheet) { sheet->SortMergedCells(); }
