// The component library's one export: the engine's create function, kept in from the archive.
// Loaded into the app, the engine's file and code-page calls follow the back ends the app
// installed on the layer's objects (the creation record's seam state), its tick the platform's
// clock; the documents Vantor opens are read by the filters it registers as it loads: PDF,
// the word processor's plain text and DOCX (the format the word editor saves, so that what it
// saved opens again); the word editor (its commands, view, save, find and queries) stands
// behind the engine's editor calls, saving DOCX through the DOCX writer; workbooks open
// through the sheet frame (binary, CSV and XLSX), their sheet editor behind the sheet editor's
// calls, saving XLSX through the XLSX writer; a paste reads the platform's clipboard.
#include "docx/docx_reader.h"
#include "docx/docx_writer.h"
#include "engine/ev_comp_obj.h"
#include "engine/platform_clipboard.h"
#include "painter/word_editor_registration.h"
#include "pdf/pdf_filter.h"
#include "porting_kwd/kwd_back_end.h"
#include "ppt/PPTFilter.h"
#include "ppt/ppt97_export.h"
#include "pptx/pptx_filter.h"
#include "pptx/pptx_main.h"
#include "porting_kwd/pl_services.h"
#include "sheeteditor/sheet_editor_dispatch.h"
#include "sheetframe/workbook_filters.h"
#include "wordproc/word_filters.h"
#include "xlsx/xlsx_reader.h"
#include "xlsx/xlsx_writer.h"

namespace {

bool UsePlatformClipboard()
{
    PlatformClipboard readers;
    readers.text = pl_GetClipBoardDataString;
    readers.data = [](uint32_t caller, int32_t* kind, int32_t* length) {
        return pl_GetClipBoardData(caller, kind, length, 0);
    };
    readers.native = [](int32_t* kind, int32_t* length) { return pl_ClipBoard_GetNativeData(kind, length, 0); };
    readers.release = pl_ReleaseClipBoardData;
    SetPlatformClipboard(readers);
    return true;
}

[[maybe_unused]] __attribute__((used)) int (*const kExported)(tqComponentLoadRecord*) = CreateEditorViewerCompComponent;
[[maybe_unused]] const bool kOnThePlatform = (porting::UsePlatformTick(), true) && UsePlatformClipboard();
[[maybe_unused]] const bool kFiltersRegistered =
    RegisterPdfDocumentFilter() && RegisterWordDocumentFilters() && RegisterWordEditor() &&
    (RegisterDocxReader(), RegisterDocxWriter(), true) && RegisterWorkbookFilters() && RegisterSheetEditor() &&
    RegisterPptFilter() && RegisterPptxFilter() && (RegisterPptWriter(), RegisterPptxWriter(), true) &&
    (RegisterXlsxReader(), RegisterXlsxWriter(), true);
}  // namespace
