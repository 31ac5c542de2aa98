// The GUI event entry's two questions: may this request run now (IsBlockingEvent), and
// which builder turns it into an event (TqBuildGUIEvent).
#include <iterator>

#include "builder_support.h"
#include "engine/print_and_save.h"
#include "rt/engine_hooks.h"
#include "rt/mem_pool_layout.h"

using namespace engine_builders;

namespace engine_builders {
int QueueRedraw(const FennikRequest* request, FennikResultCallback callback);
}

namespace {

using Builder = int (*)(const FennikRequest*, FennikResultCallback);

int RedrawRequest(const FennikRequest* request, FennikResultCallback callback)
{
    if (int ready = ViewerReady(true); ready != kGuiHandled) {
        return ready;
    }
    return QueueRedraw(request, callback);
}

// Requests 21 to 26 in a spreadsheet: the scroll keys move the caret, start and end are
// not offered.
int SpreadsheetScroll(const FennikRequest* request, FennikResultCallback callback)
{
    if (request->requestCode > 24) {
        return kGuiNotHandled;
    }
    FennikHalvesRequest caret{};
    caret.requestCode = static_cast<uint16_t>(request->requestCode - 21 + 276);
    return SetGUIInputCharEvent(reinterpret_cast<const FennikRequest*>(&caret), callback);
}

int ScrollRequest(const FennikRequest* request, FennikResultCallback callback)
{
    if (IsSpreadsheetDocument() && request->requestCode <= 26) {
        return SpreadsheetScroll(request, callback);
    }
    return setGUIScrollEvent(request, callback);
}

// A spreadsheet finds and replaces, other documents search. A record in the other layout
// than the document wants is never read as that layout: only its search text carries over.
int SearchRequest(const FennikRequest* request, FennikResultCallback callback)
{
    const bool findReplaceLayout = As<FennikSearchLayout>(request).layout == kFindReplaceLayout;
    if (IsSpreadsheetDocument()) {
        if (findReplaceLayout) {
            return setGUIFindReplaceEvent(request, callback);
        }
        FennikFindReplaceRequest find{};
        find.requestCode = request->requestCode;
        find.find = As<FennikSearchRequest>(request).text;
        return setGUIFindReplaceEvent(reinterpret_cast<const FennikRequest*>(&find), callback);
    }
    if (!findReplaceLayout) {
        return setGUISearchEvent(request, callback);
    }
    FennikSearchRequest search{};
    search.requestCode = request->requestCode;
    search.text = As<FennikFindReplaceRequest>(request).find;
    return setGUISearchEvent(reinterpret_cast<const FennikRequest*>(&search), callback);
}

int IndentRequest(const FennikRequest* request, FennikResultCallback callback)
{
    FennikRequest code = *request;
    return SetGUIIndentDepthEvent(&code, callback);
}

struct BuilderRow {
    uint16_t first;
    uint16_t last;
    Builder builder;
};

// Codes absent from this table (the entry's at-once requests among them) have no builder.
constexpr BuilderRow kBuilders[] = {
    {2, 2, setGUIOpenEvent},
    {3, 3, setGUIOpenExEvent},
    {5, 11, setGUISetPageEvent},
    {12, 20, setGUIScaleEvent},
    {21, 27, ScrollRequest},
    {28, 28, setGUIPagemapScrollEvent},
    {29, 29, setGUIScaleEvent},
    {30, 32, setGUIRotateEvent},
    {33, 33, setGUIPivotScreenEvent},
    {34, 37, setGUIBookMarkEvent},
    {38, 38, setGUIMemoEvent},
    {39, 39, setGUIPlayerEvent},
    {40, 40, setGUIPrintEvent},
    {41, 41, setGUIScreenCaptureEvent},
    {42, 43, setGUISetThunmnailEvent},
    {44, 44, setGUIChangeScreenEvent},
    {45, 45, SearchRequest},
    {50, 50, RedrawRequest},
    {52, 52, setGUIFindWordEvent},
    {53, 53, setGUIHyperLinkEvent},
    {54, 54, setGUIPageThumbnailValue},
    {56, 56, setGUIChangePageDisplayEvent},
    {57, 57, setGUISendInternalStringEvent},
    {59, 59, setGUIMediaLinkEvent},
    {60, 60, setGUIBookClipEvent},
    {61, 61, setGUIFlickEvent},
    {71, 71, setGUIGetDrawUnderlineEvent},
    {256, 260, setGUIViewModeEvent},
    {261, 261, setGUINewEvent},
    {262, 262, setGUISaveEvent},
    {263, 264, setGUIUnRedoEvent},
    {265, 271, SetGUIAttAlignEvent},
    {272, 283, SetGUIInputCharEvent},
    {284, 284, setGUIHIDActionEvent},
    {285, 287, setGUIEditEvent},
    {288, 288, setGUISelectAllEvent},
    {289, 290, setGUISetFontEvent},
    {292, 293, SetGUIScreenModeEvent},
    {294, 294, SetGUIObjectAttEvent},
    {295, 295, SetGUILineInsertEvent},
    {296, 296, SetGUIShpaeInsertEvent},
    {297, 297, SetGUIObjectPositionEvent},
    {298, 298, SetGUIObjectGradientEvent},
    {299, 299, setGUIBorderEvent},
    {300, 300, setGUISetColorsEvent},
    {301, 301, setGUIObjectTextEditEvent},
    {302, 302, setGUIObjectDeleteEvent},
    {303, 303, setGUIObjectResizeEvent},
    {304, 304, SetGUIScreenModeEvent},
    {305, 305, SetGUIShpaeInsertExEvent},
    {306, 306, setGUISetFontEvent},
    {307, 307, setGUIUnRedoEvent},
    {308, 308, SetGUIObjectAttEvent},
    {309, 309, setGUIBorderEvent},
    {512, 512, SetGUIInsertImgEvent},
    {513, 513, setGUIInsTableEvent},
    {514, 514, SetGUICaretInfoEvent},
    {515, 518, SetGUISelectInfoEvent},
    {519, 519, SetGUICellSizeEvent},
    {520, 521, SetGUIBulletNumberEvent},
    {522, 522, SetGUIEditPageRedrawEvent},
    {523, 524, setGUIWordEditorshowImageEvent},
    {525, 528, SetGUICellFunctionEvent},
    {529, 530, IndentRequest},
    {531, 531, SetGUIBookMarkEditorEvent},
    {532, 532, SetGUIHyperLinkEditorEvent},
    {533, 533, setGUIPopupOffsetEvent},
    {534, 534, SetGUIParaAttEvent},
    {535, 535, SetGUISearchAttrEvent},
    {537, 537, SetGUIDetailMarkEvent},
    {538, 538, SetGUIInsertStringEvent},
    {539, 539, SetGUILineSpaceEvent},
    {540, 540, SetGUIColumnEvent},
    {542, 542, SetGUICompBackColorEvent},
    {543, 543, SetGUIParaAttEvent},
    {544, 544, setGUISetColorsEvent},
    {545, 545, SetGUIGetPageThumbnailEvent},
    {768, 768, setGUISheetColorEvent},
    {769, 769, setGUISheetAlignmentEvent},
    {770, 770, setGUISheetFormatEvent},
    {771, 771, setGUISheetFunctionEvent},
    {772, 772, setGUISheetRecalculateEvent},
    {773, 773, setGUISheetEditEvent},
    {774, 774, setGUISheetFixFrameEvent},
    {775, 775, setGUISheetPageBreakEvent},
    {776, 776, setGUISheetProtectionEvent},
    {777, 777, setGUISheetInsertCellEvent},
    {778, 778, setGUISheetInsertRowEvent},
    {779, 779, setGUISheetInsertColEvent},
    {780, 780, setGUISheetShowRowEvent},
    {781, 781, setGUISheetShowColEvent},
    {782, 782, setGUISheetRowHeightEvent},
    {783, 783, setGUISheetColumnWidthEvent},
    {784, 784, setGUISheetDeleteContentEvent},
    {785, 785, setGUISheetDeleteFormatEvent},
    {786, 786, setGUISheetDeleteAllEvent},
    {787, 787, setGUISheetSortEvent},
    {788, 788, setGUISheetFocusEvent},
    {789, 789, setGUISheetInputFieldEvent},
    {790, 790, setGUISheetChartEvent},
    {791, 791, setGUISheetMergeEvent},
    {792, 792, setGUISheetWrapEvent},
    {1024, 1025, setGUIPPTSlideInDelEvent},
    {1026, 1026, setGUIPPTTextBoxInsertEvent},
    {1027, 1030, setGUIPPTSlideInDelEvent},
    {1031, 1031, SetGUIPPTSlideNoteEvent},
    {1032, 1037, SetGUIPPTSlidePageImgEvent},
};

bool TextPlayerAllows(uint16_t code) { return CodeBetween(code, 5, 11) || CodeIn(code, {33, 39, 44, 50}); }

bool SheetEditorRefuses(uint16_t code)
{
    return CodeIn(code, {20, 38, 39, 56, 57}) || CodeBetween(code, 29, 32) || CodeBetween(code, 52, 54);
}

}  // namespace

extern "C" {

int TqBuildGUIEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (request == nullptr) {
        return kGuiUnsupported;
    }
    const uint16_t code = request->requestCode;
    for (const BuilderRow& row : kBuilders) {
        if (CodeBetween(code, row.first, row.last)) {
            return row.builder(request, callback);
        }
    }
    return kGuiUnsupported;
}

int IsBlockingEvent(uint16_t code)
{
    if (g_FennikThreadAtom.viewerSuspended != 0 && !CodeIn(code, {1, 4, 48})) {
        return kGuiSuspended;
    }
    if (gpMemPool == nullptr && code != 0) {
        return kGuiNotInitialised;
    }
    if (BlockEvent_in_tvoutmode(code) != 0) {
        return kGuiBlockedInTvOut;
    }
    if (CodeIn(code, {1, 4}) || CodeBetween(code, 46, 49)) {
        return kGuiHandled;
    }
    if (CallEngineHook(gFennikBuilderHooks.textPlayerOn, 0) != 0) {
        return TextPlayerAllows(code) ? kGuiHandled : kGuiBusy;
    }
    const int editor = EditorMode();
    if (editor == 0) {
        return kGuiHandled;
    }
    if (g_FennikThreadAtom.saveState == kSaveStarted || g_FennikThreadAtom.saveState == kSaveStarted + 1) {
        return kGuiNothingQueued;
    }
    if (editor == 2 && SheetEditorRefuses(code)) {
        return kGuiUnsupported;
    }
    return kGuiHandled;
}

int IsUsableAction(int requestCode, int keyState)
{
    if (keyState == kKeyActionEnd) {
        return 1;
    }
    return (requestCode >= 12 && requestCode <= 14) || (requestCode >= 21 && requestCode <= 24) || requestCode == 27;
}

}  // extern "C"
