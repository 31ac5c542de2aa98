#include "viewer_records_view.h"

#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "sheet_text.h"

SheetRecordView ViewOfSheet(const KDWPage* page)
{
    SheetRecordView view;
    const KDWSheet* sheet = page != nullptr ? page->GetSheet() : nullptr;
    if (sheet == nullptr) {
        return view;
    }
    view.present = true;
    view.isSheetType = const_cast<KDWSheet*>(sheet)->GetType() == kKDWSheet;
    view.sheetIndex = sheet->sheetIndex;
    view.showGridLines = sheet->showGridLines;
    view.printGridLines = sheet->isShowGridLines();
    view.sheetFlag = sheet->sheetFlag;
    view.emptyMark = sheet->viewFlag;
    view.defaultRowHeight = sheet->defaultRowHeight;
    view.defaultColWidth = sheet->defaultColWidth;
    view.views[0] = sheet->view1;
    view.views[1] = sheet->view2;
    view.views[2] = sheet->view3;
    view.views[3] = sheet->view4;
    const int32_t margins[6] = {sheet->getLeftMargin(),   sheet->getRightMargin(),  sheet->getTopMargin(),
                                sheet->getBottomMargin(), sheet->getHeaderMargin(), sheet->getFooterMargin()};
    std::copy(margins, margins + 6, view.margins);
    view.header = Utf8(sheet->getHeader());
    view.footer = Utf8(sheet->getFooter());
    for (uint32_t i = 0; i < sheet->rcInfos.count(); ++i) {
        const KDWRCInfo* run = sheet->rcInfos[i];
        view.runs.push_back({run->isRow != 0, run->first, run->last, run->size});
    }
    for (uint32_t r = 0; r < sheet->rows.count(); ++r) {
        const KDWRow* row = sheet->rows[r];
        view.cellsPerRow.push_back(row != nullptr ? row->GetCellSize() : 0);
        for (int c = 0; row != nullptr && c < row->GetCellSize(); ++c) {
            const KDWCell* cell = row->cells[c];
            view.cellsEmpty = view.cellsEmpty && cell != nullptr && cell->text.isEmpty() && cell->formatWord == 0;
            if (cell != nullptr) {
                view.cells.push_back({static_cast<int>(r), c, cell->formatWord, Utf8(cell->text), cell->numeric != 0});
            }
        }
    }
    for (int i = 0; i < sheet->GetMergedCellSize(); ++i) {
        const KDWMergedCell* range = sheet->getMergedCells(static_cast<uint32_t>(i));
        view.merged.push_back({range->firstRow, range->firstCol, range->lastRow, range->lastCol});
    }
    return view;
}
