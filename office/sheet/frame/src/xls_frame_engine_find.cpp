// The painter's find and replace over a workbook's sheets reaches the frame here: its find on
// the current sheet, its end, the sheet shown by visible position and the visible count.
#include "painter/sheet_find.h"
#include "sheetframe/workbook_filters.h"
#include "sheetframe/xls_find_replace_info.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_format_info.h"
#include "sheetmodel/xls_sheet.h"

namespace {

int FindHook(Painter*, BString& find, BString& replace, void* findFormat, void* replaceFormat, int flags, int restart,
             int wrapped, SheetFindReplaceEvent*)
{
    if (g_pXLSFrame == nullptr) {
        return 0;
    }
    // The format flags name records the request carries; without them there is no format
    // to match or to apply.
    if (findFormat == nullptr) {
        flags &= ~xlsFindReplaceInfo::kMatchFormat;
    }
    if (replaceFormat == nullptr) {
        flags &= ~xlsFindReplaceInfo::kApplyFormat;
    }
    return g_pXLSFrame->OnFind(find, replace, static_cast<_tagFENNIKSHEETFORMATINFO*>(findFormat),
                               static_cast<_tagFENNIKSHEETFORMATINFO*>(replaceFormat), flags,
                               static_cast<char>(restart), static_cast<char>(wrapped), nullptr);
}

void FindEndHook(Painter*)
{
    if (g_pXLSFrame != nullptr) {
        g_pXLSFrame->OnFindEnd();
    }
}

// A sheet still loading cannot be searched: the search ends there.
int ShowSheetHook(Painter*, int page)
{
    if (g_pXLSFrame == nullptr || page < 1 || page > g_pXLSFrame->GetVisibleSheetCount()) {
        return 0;
    }
    const int index = g_pXLSFrame->GetSheetIndex(page - 1);
    const xlsSheet* sheet = g_pXLSFrame->book() != nullptr ? g_pXLSFrame->book()->getSheet(index) : nullptr;
    if (sheet == nullptr || !sheet->isLoadMarked()) {
        return 0;
    }
    return g_pXLSFrame->OnSelectSheetCommand(static_cast<unsigned>(index)) > 0 ? 1 : 0;
}

int SheetCountHook(Painter*) { return g_pXLSFrame != nullptr ? g_pXLSFrame->GetVisibleSheetCount() : 0; }

}  // namespace

void RegisterSheetFind() { gSheetFindHooks = SheetFindHooks{FindHook, FindEndHook, ShowSheetHook, SheetCountHook}; }
