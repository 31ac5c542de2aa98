#include "viewer_sheet_records.h"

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
