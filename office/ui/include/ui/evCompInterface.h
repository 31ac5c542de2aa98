// The UI's only door to the office engine: it holds the engine's interface object (class
// 0xC001), turns each screen's request into one engine call and keeps a state word of what
// the engine is doing (initialised, a document loaded, a save running, the display mode).
// Results come back through the callback given at initialisation, on the UI thread; the
// proxy turns them into messages to the current document screen and pumps the engine with a
// 20 ms timer while it has work.
#pragma once

#include <cstdint>
#include <utility>

#include "common/component.h"
#include "engine/ev_comp_obj.h"
#include "ui/dvAppObject.h"
#include "ui/dvIME.h"

class dvDocManager;
class evCompInterface;
struct _tagFENNIKEVENTPROCESS;
struct FennikFormulaFieldPayload;

// One of the proxy's two platform timers (0 the engine pump, 1 the page counter).
struct evCompTimer {
    tqSmartPTR timer;
    int number = 0;
    evCompInterface* owner = nullptr;
};

// The input method hands the keypad's text for the open document to the proxy.
class evCompInterface : public dvAppObject, public dvIDocumentTextInput {
public:
    enum : uint32_t {
        kStateInitialised = 0x002,
        kStateDocLoaded = 0x004,
        kStateSaving = 0x008,
        kStatePageMapPending = 0x010,
        kStateReflow = 0x020,
        kStateEditor = 0x040,
        kStateTimerRunning = 0x080,
        kStateSheetLoaded = 0x100,
        kStatePageCounterShown = 0x200,
        kStatePlainText = 0x400,
    };
    static constexpr ECLSID kEngineClass = 49153;
    static constexpr int kEnginePump = 0;
    static constexpr int kPageCounterTimer = 1;
    static constexpr unsigned kEnginePumpMs = 20;
    static constexpr unsigned kPageCounterMs = 3000;
    // The kinds the page counter overlay shows.
    static constexpr int kPageInfoPage = 1;
    static constexpr int kPageInfoZoom = 2;

    // The engine object made by its class id; null when the framework cannot make it.
    evCompInterface();
    // Over a given engine object (it takes a reference).
    explicit evCompInterface(evIEditorView* engine);
    ~evCompInterface() override;

    // Life cycle.
    int Initialize(dvDocManager* manager, int width, int height);
    void Finalize();

    // Documents.
    tqResult OpenDoc(const char* path, int forEditing, int width, int height, int flags, const void* buffer,
                     int length);
    void CloseDoc();
    tqResult NewDocument(const char* path, int width, int height, int slideTemplate);
    int SaveDocument(const char* path);
    tqResult ChangeViewMode(int mode, int width, int height, uint8_t redraw);
    void ActionCancel();

    // Display state.
    void SetMode(int editor);
    void SetReflowTextMode(int on);
    void ShowPagemap(int visible, int force);
    tqResult SetViewMode(int viewMode);
    tqResult Rotate(int clockwise);
    tqResult ChangeScreen(int width, int height);
    // The turned screen's image the engine gives; null without a document.
    const uint8_t* PivotScreenEx(int width, int height);
    void SetDocProperty();
    int GetCurrentPage();
    int GetCurrentZoom();
    int SetPageInfoItem(int kind, int keep);
    void ClearPageInfoItem();

    // Forwarded to the engine operation of the same name (with the prefix I); the operations
    // answering int give 1 when the engine succeeded, else 0.
    // Navigation and view
    tqResult ZoomInOut(uint8_t zoomIn, int key);
    int SetZoom(int type, uint16_t percent, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom, int key,
                uint8_t clamp, uint32_t pointFlag, uint32_t x, uint32_t y);
    tqResult MovePage(int type, uint32_t page);
    tqResult ChangeDisplay(int mode);
    tqResult SetBaseEvent(uint32_t code);
    tqResult IThumbnail(int mode, int count, int a3, int a4, int page);
    tqResult SetFlick(int vx, int vy);
    tqResult SetScroll(int type, int factor, int x, int y, int key);
    int GetViewPosInfo(_tagEV_SCREEN_INFO* out);
    tqResult GetViewConfig(_tagEV_CONFIG_INFO* out);
    // Search, bookmarks, book clips, print, speech
    int SearchWord(const char* text, uint8_t a2, uint8_t a3, uint8_t a4);
    tqResult SearchEnd();
    tqResult SaveBookmark();
    tqResult RemoveBookmark(const char* name);
    tqResult RemoveAllBookmark();
    tqResult GetBookmarkCount(int* out);
    tqResult GetBookmarkLabel(int index, _tagFENNIKBOOKMARKLABEL* out);
    tqResult SetBookmarkLabel(const _tagFENNIKBOOKMARKLABEL* label, uint16_t a2);
    tqResult SetBookClip(const _tagFENNIKBOOKCLIP* clip, int* out);
    tqResult GetBookClipName(int index, _tagFENNIKBOOKCLIP* clip);
    tqResult GetBookClipCount(int* out, const _tagFENNIKBOOKCLIP* clip);
    tqResult ApplyBookClip(const _tagFENNIKBOOKCLIP* clip);
    tqResult DeleteBookClip(const _tagFENNIKBOOKCLIP* clip);
    tqResult PrintDoc(int paper, int from, int to);
    tqResult SetPrintEx(int a1, int a2, int a3, const char* text, int options, int a6, const char* text2,
                        const char* text3);
    tqResult SetPrintMode();
    tqResult SetWebMode();
    tqResult GetTextToSpeachString(int a1, int a2, int flag);
    // Word and slide editing
    tqResult EditDocument(int kind, uint32_t format, uint16_t native);
    tqResult SetFontAttribute(const char* name, int a2, uint32_t a3, uint32_t a4, long a5, long a6, uint32_t a7,
                              uint32_t a8);
    tqResult SetObjectAttribute(const _tagEV_GUI_OBJECT_ATT_INFO* info);
    tqResult CreateTable(int rows, int columns, int a3);
    tqResult RedoUndo(int kind);
    tqResult InputChar(uint16_t character);
    tqResult CaretMove(int move);
    tqResult CaretShow(uint8_t show);
    tqResult CaretMark(int kind, int value);
    tqResult BulletNumbering(int kind, int type, uint8_t option);
    tqResult HIDAction(int action, int x, int y, uint16_t a4);
    tqResult ImageInsert(const char* path);
    tqResult CharInsert(int kind, uint16_t character) override;
    tqResult InsertString(const _tagEV_GUI_SET_INSERTSTRING_INFO* info);
    // The input method's inserted-string record, read field by field; a record of another
    // size is refused.
    tqResult InsertString(const uint8_t* record, size_t size) override;
    tqResult ParagraphAlign(int align);
    tqResult SetModeStatus(int mode);
    tqResult EditPageRedrawBitmap();
    tqResult ShowHideImage(int x);
    tqResult CellInsertDelete(int kind, int count);
    tqResult CellMergeSeparate(int kind, int a2, int a3);
    tqResult Indentation(int x);
    tqResult BookmarkEditor(int mode, const char* name);
    tqResult HyperlinkEditor(const char* a, const char* b);
    tqResult PopupOffset(int onoff, int a2, int a3, int a4, int a5);
    tqResult SetParaAttribute(int v1, int v2, int v3, int v4, int v5, int v6, int v7, int v8, int v9, int v10);
    tqResult SetReplace(const char* text, uint8_t a2, uint8_t a3, uint8_t a4, const char* replacement, int mode);
    tqResult SetLineSpace(int spacing);
    tqResult SetLineShape(int style, int width, int arrow, long colour);
    tqResult SetTemplateShape(uint32_t shape, long value);
    tqResult SetBorder(const _tagEV_GUI_BORDER_INFO* info);
    tqResult SetColor(const _tagEV_GUI_SETCOLORS_INFO* info);
    tqResult SelectAll();
    tqResult SlideNote(int a1, int a2, int a3);
    tqResult SlideNoteInput(int slide, const uint16_t* text, int count);
    tqResult SlideObjStart(int a1, int a2, int a3);
    tqResult SlideObjStartEx(int a1, int a2, int a3);
    tqResult SlideObjInsert(int a1, int a2, int a3);
    tqResult SetObjTextEdit();
    tqResult SetObjDelete();
    tqResult SetObjPos(uint32_t position);
    tqResult SetObjReszie(int width, int height);
    tqResult SlideAddMove(int code, int index, int templateType);
    tqResult InsertTextBox();
    tqResult SetScreenMode(int code);
    tqResult InsertShape(uint32_t shape);
    tqResult SlideShow(int a1, int a2, int a3);
    int GetCaretString(uint8_t before, char* out, int length);
    int GetCharPos(int* a, int* b);
    // Editor queries
    tqResult GetCaretInfo_Editor(void* out);
    tqResult GetFontAttInfo_Editor(void* out);
    tqResult GetInvalidRect_Editor(void* out);
    tqResult GetWordEditorImageShow_Editor();
    int DocumentModified_Editor();
    tqResult GetEditorMode_Editor();
    tqResult GetBookmarkCount_Editor(int* out);
    tqResult GetBookmarkInfo_Editor(int index, char* out);
    int CanCellDelete_Editor();
    int GetHyperLinkInfo(int x, int y, int* kind, char* a, char* b, uint8_t* c);
    tqResult GetHyperLinkInfo_Editor(int* kind, char* a, char* b, uint8_t* c);
    tqResult GetParaAttInfo_Editor(_tagEV_GUI_SET_PARAATT_INFO* out);
    tqResult GetScrollInfo_Editor(int* a, int* b, int* c, int* d, uint8_t* e);
    tqResult GetZADOpInfo_Editor(void* out);
    tqResult GetZADSplitCellMaxNum_Editor(void* out);
    tqResult GetZADGrapAttrInfo_Editor(void* out);
    tqResult GetEditStauts_Editor(int* out);
    tqResult GetBulletType_Editor(int* a, int* b);
    tqResult GetSeparateMarkString_Editor(char* out);
    tqResult GetCellProperty_Editor(int* a, int* b, int* c, int* d, int* e);
    tqResult GetSlideNoteStringLen_Editor(int* out, int slide);
    tqResult GetSlideNoteString_Editor(uint16_t* out, int slide);
    int32_t GetZADCellStatusInfo_Editor();
    // Spreadsheet
    tqResult SetSheetColor(long colour);
    tqResult SetSheetAlignment(uint16_t horizontal, uint16_t vertical);
    tqResult SheetFormat(int16_t a1, uint16_t a2, uint8_t a3, uint16_t a4, uint16_t a5, uint16_t a6, uint16_t a7,
                         uint16_t a8);
    tqResult SheetFunction(int function);
    tqResult SheetRecalculate();
    tqResult SheetEdit(int kind, const char* text, uint16_t a3, uint16_t a4, uint16_t a5, uint8_t a6);
    tqResult SheetFixFrame();
    tqResult SheetPageBreak();
    tqResult SheetProtection();
    tqResult SheetInsertCell(uint8_t insert, int kind);
    tqResult SheetInsertRows(uint8_t insert, int count);
    tqResult SheetInsertColumns(uint8_t insert, int count);
    tqResult SheetShowHideRowCol(int kind, int value);
    tqResult SheetSetRowColSize(int code, int size, uint8_t a3);
    tqResult SheetClear(int kind);
    tqResult SheetSort(uint8_t a1, int a2, int a3, int a4);
    tqResult SheetFindReplace(const char* find, const char* replace, const _tagEV_SHEET_FORMAT_INFO* findFormat,
                              const _tagEV_SHEET_FORMAT_INFO* replaceFormat, int a5);
    tqResult SheetFocus();
    tqResult SheetInputField(int value);
    tqResult SheetInsertChart(uint16_t type, _tagEV_RANGE range, uint16_t a3, const char* title, const char* xTitle,
                              const char* yTitle, uint16_t a7);
    tqResult SheetMerge();
    tqResult SheetBorder(const _tagEV_SHEET_FORMAT_INFO* format);
    tqResult GetSheetCount(int* out);
    tqResult GetCurrentSheetIndex(int* out);
    tqResult GetSheetNameList(char** out);
    int CanExtendSortRange();
    int GetSortRange(_tagEV_RANGE* out, uint8_t a2);
    tqResult SetSortRange(const _tagEV_RANGE* range);
    int GetCellInfo(_tagEV_SHEET_CELL_INFO* out);
    int GetFormatInfo(_tagEV_SHEET_FORMAT_INFO* out);
    int GetSheetInfo(_tagEV_SHEET_INFO* out, int index);
    int GetChartInfo(_tagEV_GUI_SHEET_CHART_EVENT* out);
    int GetUseFontCount(short* out);
    int GetUseFontNames(char** out);
    int GetSystemFontCount(short* out);
    int GetSystemFontNames(char** out);
    int GetBorderProperty(_tagEV_GUI_BORDER_INFO* out);

    // Results (the callback given to the engine) and the timers.
    static void DocView_EvnetHandler(void* record);
    void OnDocViewProcess(const _tagFENNIKEVENTPROCESS* record);
    int CreateTimerList();
    void SetTimer(int number, unsigned milliseconds);
    void KillTimer(int number);
    void ClearTimerList();
    void DeleteTimerList();
    static tqResult OnTimer(void* record);

    uint32_t GetState() const { return state_; }
    evIEditorView* Engine() const { return static_cast<evIEditorView*>(engine_.Get()); }

private:
    // The engine's answer to `operation`, or the refusal word without an engine.
    template <class... Parameters, class... Arguments>
    tqResult Call(tqResult (evIEditorView::*operation)(Parameters...), Arguments&&... arguments)
    {
        evIEditorView* engine = Engine();
        return engine != nullptr ? (engine->*operation)(std::forward<Arguments>(arguments)...) : evcomp::kFailed;
    }
    static int Succeeds(tqResult result) { return (result & 0x40000000u) != 0 ? 1 : 0; }
    // 1 when the screen stands in landscape.
    static uint8_t Landscape();
    void PageMap(uint8_t on, int drawMode, int view, uint8_t a5);
    // Clears the bits a new document starts without.
    void ForgetDocument();
    // The document screen's page-counter requests and sheet flags.
    int PageInfo(int request, int value);
    int SheetFlags(int request);
    void Message(int message, intptr_t a, intptr_t b);
    void OnDrawnPage(const _tagFENNIKEVENTPROCESS& record, int viewType);
    void OnSheetResult(const _tagFENNIKEVENTPROCESS& record, int viewType);
    void OnEditorResult(const _tagFENNIKEVENTPROCESS& record, int viewType);
    void OnSheetEditorResult(const _tagFENNIKEVENTPROCESS& record);
    void OnFormulaField(uint32_t type, const FennikFormulaFieldPayload& field);

    tqSmartPTR engine_;
    dvDocManager* manager_ = nullptr;
    uint32_t state_ = 0;
    uint8_t initialisationFlag_ = 1;
    evCompTimer timers_[2];
};
