// The engine as a component: `CreateEditorViewerCompComponent` makes the component
// `editorViewerComp`, whose class 0xC001 is the interface object `evCompObj` the viewer UI
// drives. Each operation fills a request record for `TqSetGUIEvent` or calls one function of
// the engine's C API, and answers a result word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "common/component.h"
#include "engine/engine_properties.h"
#include "engine/gui_events.h"
#include "painter/bookclip_file.h"
#include "painter/bookmark_file.h"
#include "rt/event_queue.h"

namespace evcomp {

constexpr tqResult kOk = 0x41200000u;
constexpr tqResult kFailed = 0x81200000u;
constexpr tqResult kNullArgument = 0x81220101u;
constexpr tqResult kCounted = 0x40800000u;
constexpr tqResult kDestroyed = 0x40820402u;
constexpr tqResult kInstanceMade = 0x40100000u;
constexpr tqResult kInstanceRefused = 0x80100000u;

constexpr uint32_t kComponentType = 0xC000;
constexpr ECLSID kInterfaceClass = 0xC001;

// Where the operations hand their requests: `TqSetGUIEvent` unless a test records them.
// `size` is the record's size (sizeof its struct).
using RequestSink = int (*)(const FennikRequest* request, size_t size, FennikResultCallback callback);
extern RequestSink gRequestSink;
int SendToEngine(const FennikRequest* request, size_t size, FennikResultCallback callback);

// The text areas of the request records, in bytes with the terminating NUL.
constexpr size_t kPathArea = 1024;
constexpr size_t kPasswordArea = 1026;
constexpr size_t kSearchTextArea = 130;
constexpr size_t kReplacementArea = 128;
constexpr size_t kPrintTextArea = 1024;
constexpr size_t kFontNameArea = 32;
constexpr size_t kInsertTextArea = 514;
constexpr size_t kBookmarkNameArea = 128;
constexpr size_t kLinkTextArea = 2083;
// Sheet texts keep 93 characters: 94 bytes with the NUL in the 8-bit texts of a sheet.
constexpr size_t kSheetTextArea = 94;
constexpr int kSlideNoteCharacters = 2047;

// A path that does not fit its area would name another file once cut: refused.
bool PathFits(const char* path);

// Copies `text` (null reads as empty) into `area` bytes, cut at a UTF-8 character boundary
// so that no character is left half: the bytes copied.
size_t CopyCutText(char* out, size_t area, const char* text);

// A format block of the sheet's find and replace that carries no format: its kind (the u16
// at its start) and the words at 56 and 96 are -1.
void MarkWithoutFormat(uint8_t* block);

}  // namespace evcomp

// Screen position record of `IGetScreenPos` (eight 32-bit fields).
struct _tagEV_SCREEN_INFO {
    int32_t pageX, pageY, pageWidth, pageHeight;
    int32_t mapLeft, mapTop, mapWidth, mapHeight;
};
static_assert(sizeof(_tagEV_SCREEN_INFO) == 32);

// The view snapshot of `IGetConfig` (nineteen 32-bit fields).
struct _tagEV_CONFIG_INFO {
    int32_t currentPage;
    int32_t pageCount;
    int32_t stillLoading;
    int32_t zoom;
    int32_t zoomInfo;
    int32_t scrollInfo;
    int32_t rotation;
    int32_t memoInUse;
    int32_t minZoom;
    int32_t maxZoom;
    int32_t playerInfo;
    int32_t viewKind;
    int32_t zoomLevel;
    int32_t layoutFlag;
    int32_t fitZoom1;
    int32_t fitZoom2;
    int32_t extensionId;
    int32_t onlyOnePage;
    int32_t lastConfigWord;
};
static_assert(sizeof(_tagEV_CONFIG_INFO) == 76);

// The editors' records the UI hands in or gets back, sized as the UI lays them out. Their
// fields count in 32-bit words from the record's start.
struct _tagEV_GUI_OBJECT_ATT_INFO {
    int32_t words[12];
};
struct _tagEV_GUI_SET_INSERTSTRING_INFO {
    uint16_t head;
    char text[514];
    int32_t values[3];  // at 516, 520, 524
};
struct _tagEV_GUI_BORDER_INFO {
    int32_t words[11];
};
struct _tagEV_GUI_SETCOLORS_INFO {
    uint16_t head;
    uint16_t value;
    int32_t first;
    int32_t second;
};
struct _tagEV_GUI_SET_PARAATT_INFO {
    int32_t words[14];
};
struct _tagEV_SHEET_FORMAT_INFO {
    int32_t words[27];
};
struct _tagEV_RANGE {
    int32_t words[8];
};
struct _tagEV_SHEET_CELL_INFO {
    uint8_t bytes[164];
};
struct _tagEV_SHEET_INFO {
    uint8_t bytes[97];
};
struct _tagEV_GUI_SHEET_CHART_EVENT {
    uint8_t bytes[328];
};
static_assert(sizeof(_tagEV_GUI_OBJECT_ATT_INFO) == 48 && sizeof(_tagEV_GUI_SET_INSERTSTRING_INFO) == 528);
static_assert(sizeof(_tagEV_GUI_BORDER_INFO) == 44 && sizeof(_tagEV_GUI_SET_PARAATT_INFO) == 56);
static_assert(sizeof(_tagEV_SHEET_FORMAT_INFO) == 108 && sizeof(_tagEV_RANGE) == 32);

// The reference-count part: an optional owner counter, decremented on destruction.
class evIUnknownImp {
public:
    virtual ~evIUnknownImp();
    int32_t* ownerCounter = nullptr;
    int32_t refCount = 0;
};

// The mix-in every object of the component carries; empty.
class evCompCommon {};

// The operations the viewer UI calls, in slot order after the framework's five and the
// destructors.
class evIEditorView : public common_IUnknown {
public:
    virtual tqResult IInitialize(int width, int height, uint8_t pageTurnKind, uint8_t bookmarkType,
                                 uint8_t rememberPosition, int a6, uint8_t swapPixelBytes,
                                 FennikResultCallback callback) = 0;
    virtual tqResult IFinalize() = 0;
    virtual tqResult IOpen(const char* path, int a2, int a3, uint8_t a4, int source, const void* buffer, int length,
                           int a8, int a9, int a10, int a11, int a12, int a13, int a14) = 0;
    virtual tqResult IOpenEx(const char* path, uint8_t a2, const char* text) = 0;
    virtual tqResult IClose() = 0;
    virtual tqResult IMovePage(int type, uint32_t page) = 0;
    virtual tqResult IZoomInOut(uint8_t zoomIn, int key) = 0;
    virtual tqResult IFlick(int vx, int vy) = 0;
    virtual tqResult ISetZoom(int type, uint16_t percent, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                              int key, uint8_t clamp, uint32_t pointFlag, uint32_t x, uint32_t y) = 0;
    virtual tqResult IScroll(int type, int factor, int x, int y, int key) = 0;
    virtual tqResult IRotate(int type, int angle) = 0;
    virtual tqResult IReDraw() = 0;
    virtual tqResult ISetViewMode(int mode) = 0;
    virtual tqResult IChangeScreen(int width, int height, int a3, uint8_t a4, int a5) = 0;
    virtual tqResult IChangeDisplay(int mode) = 0;
    virtual tqResult IPivotScreen(int a1, int a2) = 0;
    virtual tqResult IScreenCaptureModeOnOff(uint8_t on) = 0;
    virtual tqResult ISetPageMap(uint8_t on, uint8_t position, int drawMode, int view, uint8_t a5, int leftRightMargin,
                                 int topBottomMargin) = 0;
    virtual tqResult IThumbnail(int mode, int count, int a3, int a4, int page) = 0;
    virtual tqResult IBookMarkOnOff(uint8_t on) = 0;
    virtual tqResult ISaveBookMark() = 0;
    virtual tqResult IApplyBookMark() = 0;
    virtual tqResult IRemoveBookMark(const char* name) = 0;
    virtual tqResult IRemoveAllBookMark() = 0;
    virtual tqResult IHyperLink(int box, int x, int y) = 0;
    virtual tqResult IHyperLinkEnd() = 0;
    virtual tqResult ISearchStart(const char* text, uint8_t a2, uint8_t a3, uint8_t a4) = 0;
    virtual tqResult ISearchStop() = 0;
    virtual tqResult IFindWordStart(int x, int y) = 0;
    virtual tqResult IFindWordNext(uint8_t direction) = 0;
    virtual tqResult IFindWordNextByPos(int x, int y) = 0;
    virtual tqResult IFindWordStop() = 0;
    virtual tqResult IMemo(int type, const char* text, int a3, int a4, int a5, int a6, int a7) = 0;
    virtual tqResult ITextPlay(int command, uint8_t a2, int a3, int a4) = 0;
    virtual tqResult IPrint(int paper, int a2, int a3, const char* text) = 0;
    virtual tqResult IThreadSuspend(uint8_t suspend) = 0;
    virtual tqResult ICancel() = 0;
    virtual tqResult ITimer(int id) = 0;
    virtual tqResult IGetConfig(_tagEV_CONFIG_INFO* out) = 0;
    virtual tqResult IGetProperties(_tagEV_PROPERTIES* out) = 0;
    virtual tqResult ISetProperties(const _tagEV_PROPERTIES* properties) = 0;
    virtual tqResult ISetPreview(void* info, FennikResultCallback callback) = 0;
    virtual tqResult ISetPreviewTimerCB(FennikResultCallback callback) = 0;
    virtual tqResult IExitPreview() = 0;
    virtual tqResult IPivotScreenEx(uint8_t a1, int* width, int* height, const uint8_t** screen,
                                    FennikResultCallback callback) = 0;
    virtual tqResult IGetScreenPos(_tagEV_SCREEN_INFO* out) = 0;
    virtual tqResult ISaveScreenCapture(const char* path, int* width, int* height) = 0;
    virtual tqResult IIsSavedBookmarkInfo(const char* path, uint8_t* out) = 0;
    virtual tqResult IExtractMemoInfo(char* a, char* b) = 0;
    virtual tqResult IExistMemo(uint8_t a) = 0;
    virtual tqResult IGetTextMemo(char** out) = 0;
    virtual tqResult IGetBookmarkCounter(int* out) = 0;
    virtual tqResult IGetBookmarkLabel(int index, _tagFENNIKBOOKMARKLABEL* out) = 0;
    virtual tqResult ISetBookmarkLabel(const _tagFENNIKBOOKMARKLABEL* label, uint16_t a2) = 0;
    virtual tqResult ISetEvent(const FennikRequest* request) = 0;
    virtual tqResult ISetBaseEvent(uint32_t code) = 0;
    // The editors' requests (slots 63 to 113, 136 to 157) and queries.
    virtual tqResult IChangeViewMode(int mode, uint32_t width, uint32_t height, uint8_t draw) = 0;
    virtual tqResult INewDocument(const char* path, uint32_t a2, uint32_t a3, int templateType, uint8_t a5) = 0;
    virtual tqResult ISaveDocument(const char* path) = 0;
    virtual tqResult IEditDocument(int kind, uint32_t format, uint16_t native) = 0;
    virtual tqResult ISetFontAttribute(const char* name, int a2, uint32_t a3, uint32_t a4, long a5, long a6,
                                       uint32_t a7, uint32_t a8) = 0;
    virtual tqResult ISetObjectAttribute(const _tagEV_GUI_OBJECT_ATT_INFO* info) = 0;
    virtual tqResult ICreateTable(int rows, int columns, int a3) = 0;
    virtual tqResult IRedoUndo(int kind) = 0;
    virtual tqResult IInputChar(uint16_t character) = 0;
    virtual tqResult ICaretMove(int move) = 0;
    virtual tqResult ICaretShow(uint8_t show) = 0;
    virtual tqResult ICaretMark(int kind, int value) = 0;
    virtual tqResult IBulletNumbering(int kind, int type, uint8_t option) = 0;
    virtual tqResult IHIDAction(int action, int x, int y, uint16_t a4) = 0;
    virtual tqResult IImageInsert(const char* path) = 0;
    virtual tqResult ICharInsert(int kind, uint16_t character) = 0;
    virtual tqResult IInsertString(const _tagEV_GUI_SET_INSERTSTRING_INFO* info) = 0;
    virtual tqResult IParagraphAlign(int align) = 0;
    virtual tqResult ISetModeStatus(int mode) = 0;
    virtual tqResult IEditPageRedrawBitmap() = 0;
    virtual tqResult IShowHideImage(int x) = 0;
    virtual tqResult ICellInsertDelete(int kind, int count) = 0;
    virtual tqResult ICellMergeSeparate(int kind, int a2, int a3) = 0;
    virtual tqResult IIndentation(int x) = 0;
    virtual tqResult IBookmarkEditor(int mode, const char* name) = 0;
    virtual tqResult IHyperlinkEditor(const char* a, const char* b) = 0;
    virtual tqResult IPopupOffset(int onoff, int a2, int a3, int a4, int a5) = 0;
    virtual tqResult ISetParaAttribute(int v1, int v2, int v3, int v4, int v5, int v6, int v7, int v8, int v9,
                                       int v10) = 0;
    virtual tqResult ISetReplace(const char* text, uint8_t a2, uint8_t a3, uint8_t a4, const char* replacement,
                                 int mode) = 0;
    virtual tqResult ISetWebMode() = 0;
    virtual tqResult ISetPrintMode() = 0;
    virtual tqResult ISelectAll() = 0;
    virtual tqResult ISetLineSpace(int spacing) = 0;
    virtual tqResult ISetLineShape(int style, int width, int arrow, long colour) = 0;
    virtual tqResult ISetTemplateShape(uint32_t shape, long value) = 0;
    virtual tqResult ISetBorder(const _tagEV_GUI_BORDER_INFO* info) = 0;
    virtual tqResult ISetColors(const _tagEV_GUI_SETCOLORS_INFO* info) = 0;
    virtual tqResult ISlideAddMove(int code, int index, int templateType) = 0;
    virtual tqResult IInsertTextBox() = 0;
    virtual tqResult ISetScreenMode(int code) = 0;
    virtual tqResult IInsertShape(uint32_t shape) = 0;
    virtual tqResult ISlideShow(int a1, int a2, int a3) = 0;
    virtual tqResult ISlideNote(int a1, int a2, int a3) = 0;
    virtual tqResult ISlideNoteInput(int slide, const uint16_t* text, int count) = 0;
    virtual tqResult ISlideObjStart(int a1, int a2, int a3) = 0;
    virtual tqResult ISlideObjStartEx(int a1, int a2, int a3) = 0;
    virtual tqResult ISlideObjInsert(int a1, int a2, int a3) = 0;
    virtual tqResult ISetObjTextEdit() = 0;
    virtual tqResult ISetObjDelete() = 0;
    virtual tqResult ISetObjResize(int width, int height) = 0;
    virtual tqResult ISetObjPos(uint32_t position) = 0;
    virtual tqResult IGetCaretInfo_Editor(void* out) = 0;
    virtual tqResult IGetFontAttInfo_Editor(void* out) = 0;
    virtual tqResult IGetZADOpInfo_Editor(void* out) = 0;
    virtual tqResult IGetZADSplitCellMaxNum_Editor(void* out) = 0;
    virtual tqResult IGetZADGrapAttrInfo_Editor(void* out) = 0;
    virtual tqResult IGetInvalidRect_Editor(void* out) = 0;
    virtual tqResult IGetWordEditorImageShow_Editor() = 0;
    virtual tqResult IDocumentModified_Editor() = 0;
    virtual tqResult IGetEditorMode_Editor() = 0;
    virtual tqResult IGetBookmarkCount_Editor(int* out) = 0;
    virtual tqResult IGetBookmarkInfo_Editor(int index, char* out) = 0;
    virtual tqResult ICanCellDelete_Editor() = 0;
    virtual tqResult IGetHyperLinkInfo(int x, int y, int* kind, char* a, char* b, uint8_t* c) = 0;
    virtual tqResult IGetHyperLinkInfo_Editor(int* kind, char* a, char* b, uint8_t* c) = 0;
    virtual tqResult IGetParaAttInfo_Editor(_tagEV_GUI_SET_PARAATT_INFO* out) = 0;
    virtual tqResult IGetScrollInfo_Editor(int* a, int* b, int* c, int* d, uint8_t* e) = 0;
    virtual tqResult IGetEditStauts_Editor(int* out) = 0;
    virtual tqResult IGetBulletType_Editor(int* a, int* b) = 0;
    virtual tqResult IGetSeparateMarkString_Editor(char* out) = 0;
    virtual tqResult IGetCellProperty_Editor(int* a, int* b, int* c, int* d, int* e) = 0;
    virtual tqResult IGetSlideNoteStringLen_Editor(int* out, int slide) = 0;
    virtual tqResult IGetSlideNoteString_Editor(uint16_t* out, int slide) = 0;
    virtual tqResult ISetSheetColor(long colour) = 0;
    virtual tqResult ISetSheetAlignment(uint16_t horizontal, uint16_t vertical) = 0;
    virtual tqResult ISheetFormat(int16_t a1, uint16_t a2, uint8_t a3, uint16_t a4, uint16_t a5, uint16_t a6,
                                  uint16_t a7, uint16_t a8) = 0;
    virtual tqResult ISheetFunction(int function) = 0;
    virtual tqResult ISheetRecalculate() = 0;
    virtual tqResult ISheetEdit(int kind, const char* text, uint16_t a3, uint16_t a4, uint16_t a5, uint8_t a6) = 0;
    virtual tqResult ISheetFixFrame() = 0;
    virtual tqResult ISheetPageBreak() = 0;
    virtual tqResult ISheetProtection() = 0;
    virtual tqResult ISheetInsertCell(uint8_t insert, int kind) = 0;
    virtual tqResult ISheetInsertRows(uint8_t insert, int count) = 0;
    virtual tqResult ISheetInsertColumns(uint8_t insert, int count) = 0;
    virtual tqResult ISheetShowHideRowCol(int kind, int value) = 0;
    virtual tqResult ISheetSetRowColSize(int code, int size, uint8_t a3) = 0;
    virtual tqResult ISheetClear(int kind) = 0;
    virtual tqResult ISheetSort(uint8_t a1, int a2, int a3, int a4) = 0;
    virtual tqResult ISheetFindReplace(const char* find, const char* replace,
                                       const _tagEV_SHEET_FORMAT_INFO* findFormat,
                                       const _tagEV_SHEET_FORMAT_INFO* replaceFormat, int a5) = 0;
    virtual tqResult ISheetFocus() = 0;
    virtual tqResult ISheetInputField(int value) = 0;
    virtual tqResult ISheetInsertChart(uint16_t type, _tagEV_RANGE range, uint16_t a3, const char* title,
                                       const char* xTitle, const char* yTitle, uint16_t a7) = 0;
    virtual tqResult ISheetMerge() = 0;
    virtual tqResult ISheetBorder(const _tagEV_SHEET_FORMAT_INFO* format) = 0;
    virtual tqResult IGetSheetCount(int* out) = 0;
    virtual tqResult IGetCurrentSheetIndex(int* out) = 0;
    virtual tqResult IGetSheetNameList(char** out) = 0;
    virtual tqResult ICanExtendSortRange() = 0;
    virtual tqResult IGetSortRange(_tagEV_RANGE* out, uint8_t a2) = 0;
    virtual tqResult ISetSortRange(const _tagEV_RANGE* range) = 0;
    virtual tqResult IGetCellInfo(_tagEV_SHEET_CELL_INFO* out) = 0;
    virtual tqResult IGetFormatInfo(_tagEV_SHEET_FORMAT_INFO* out) = 0;
    virtual tqResult IGetSheetInfo(_tagEV_SHEET_INFO* out, int index) = 0;
    virtual tqResult IGetChartInfo(_tagEV_GUI_SHEET_CHART_EVENT* out) = 0;
    virtual tqResult IGetUseFontCount(short* out) = 0;
    virtual tqResult IGetUseFontNames(char** out) = 0;
    virtual tqResult IGetSystemFontCount(short* out) = 0;
    virtual tqResult IGetSystemFontNames(char** out) = 0;
    virtual tqResult IGetBorderProperty(_tagEV_GUI_BORDER_INFO* out) = 0;
    virtual tqResult ISetBookClip(const _tagFENNIKBOOKCLIP* clip, int* out) = 0;
    virtual tqResult IGetBookClipName(int index, _tagFENNIKBOOKCLIP* clip) = 0;
    virtual tqResult IGetBookClipCount(int* out, const _tagFENNIKBOOKCLIP* clip) = 0;
    virtual tqResult IApplyBookClip(const _tagFENNIKBOOKCLIP* clip) = 0;
    virtual tqResult IDeleteBookClip(const _tagFENNIKBOOKCLIP* clip) = 0;
    virtual tqResult IPrintDoc(int paper, int from, int to) = 0;
    virtual tqResult IGetCaretString(uint8_t before, char* out, int length) = 0;
    virtual tqResult IGetCharPos(int* a, int* b) = 0;
    virtual tqResult IGetZADCellStatusInfo_Editor(long* out) = 0;
    virtual tqResult IGetTextToSpeachString(int a1, int a2, int flag) = 0;
    virtual tqResult ISetPrintEx(int a1, int a2, int a3, const char* text, int options, int a6, const char* text2,
                                 const char* text3) = 0;
    virtual tqResult IQueryInterface(ECLSID id, void** out) = 0;
    virtual int32_t GetRefCount() = 0;
};

class evCompObj final : public evCompCommon, public evIEditorView, public evIUnknownImp {
public:
    evCompObj() = default;
    ~evCompObj() override = default;

    tqResult AddRef() override;
    tqResult Release() override;

    tqResult IInitialize(int width, int height, uint8_t pageTurnKind, uint8_t bookmarkType, uint8_t rememberPosition,
                         int a6, uint8_t swapPixelBytes, FennikResultCallback callback) override;
    tqResult IFinalize() override;
    tqResult IOpen(const char* path, int a2, int a3, uint8_t a4, int source, const void* buffer, int length, int a8,
                   int a9, int a10, int a11, int a12, int a13, int a14) override;
    tqResult IOpenEx(const char* path, uint8_t a2, const char* text) override;
    tqResult IClose() override;
    tqResult IMovePage(int type, uint32_t page) override;
    tqResult IZoomInOut(uint8_t zoomIn, int key) override;
    tqResult IFlick(int vx, int vy) override;
    tqResult ISetZoom(int type, uint16_t percent, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom, int key,
                      uint8_t clamp, uint32_t pointFlag, uint32_t x, uint32_t y) override;
    tqResult IScroll(int type, int factor, int x, int y, int key) override;
    tqResult IRotate(int type, int angle) override;
    tqResult IReDraw() override;
    tqResult ISetViewMode(int mode) override;
    tqResult IChangeScreen(int width, int height, int a3, uint8_t a4, int a5) override;
    tqResult IChangeDisplay(int mode) override;
    tqResult IPivotScreen(int a1, int a2) override;
    tqResult IScreenCaptureModeOnOff(uint8_t on) override;
    tqResult ISetPageMap(uint8_t on, uint8_t position, int drawMode, int view, uint8_t a5, int leftRightMargin,
                         int topBottomMargin) override;
    tqResult IThumbnail(int mode, int count, int a3, int a4, int page) override;
    tqResult IBookMarkOnOff(uint8_t on) override;
    tqResult ISaveBookMark() override;
    tqResult IApplyBookMark() override;
    tqResult IRemoveBookMark(const char* name) override;
    tqResult IRemoveAllBookMark() override;
    tqResult IHyperLink(int box, int x, int y) override;
    tqResult IHyperLinkEnd() override;
    tqResult ISearchStart(const char* text, uint8_t a2, uint8_t a3, uint8_t a4) override;
    tqResult ISearchStop() override;
    tqResult IFindWordStart(int x, int y) override;
    tqResult IFindWordNext(uint8_t direction) override;
    tqResult IFindWordNextByPos(int x, int y) override;
    tqResult IFindWordStop() override;
    tqResult IMemo(int type, const char* text, int a3, int a4, int a5, int a6, int a7) override;
    tqResult ITextPlay(int command, uint8_t a2, int a3, int a4) override;
    tqResult IPrint(int paper, int a2, int a3, const char* text) override;
    tqResult IThreadSuspend(uint8_t suspend) override;
    tqResult ICancel() override;
    tqResult ITimer(int id) override;
    tqResult IGetConfig(_tagEV_CONFIG_INFO* out) override;
    tqResult IGetProperties(_tagEV_PROPERTIES* out) override;
    tqResult ISetProperties(const _tagEV_PROPERTIES* properties) override;
    tqResult ISetPreview(void* info, FennikResultCallback callback) override;
    tqResult ISetPreviewTimerCB(FennikResultCallback callback) override;
    tqResult IExitPreview() override;
    tqResult IPivotScreenEx(uint8_t a1, int* width, int* height, const uint8_t** screen,
                            FennikResultCallback callback) override;
    tqResult IGetScreenPos(_tagEV_SCREEN_INFO* out) override;
    tqResult ISaveScreenCapture(const char* path, int* width, int* height) override;
    tqResult IIsSavedBookmarkInfo(const char* path, uint8_t* out) override;
    tqResult IExtractMemoInfo(char* a, char* b) override;
    tqResult IExistMemo(uint8_t a) override;
    tqResult IGetTextMemo(char** out) override;
    tqResult IGetBookmarkCounter(int* out) override;
    tqResult IGetBookmarkLabel(int index, _tagFENNIKBOOKMARKLABEL* out) override;
    tqResult ISetBookmarkLabel(const _tagFENNIKBOOKMARKLABEL* label, uint16_t a2) override;
    tqResult ISetEvent(const FennikRequest* request) override;
    tqResult ISetBaseEvent(uint32_t code) override;
    tqResult IChangeViewMode(int mode, uint32_t width, uint32_t height, uint8_t draw) override;
    tqResult INewDocument(const char* path, uint32_t a2, uint32_t a3, int templateType, uint8_t a5) override;
    tqResult ISaveDocument(const char* path) override;
    tqResult IEditDocument(int kind, uint32_t format, uint16_t native) override;
    tqResult ISetFontAttribute(const char* name, int a2, uint32_t a3, uint32_t a4, long a5, long a6, uint32_t a7,
                               uint32_t a8) override;
    tqResult ISetObjectAttribute(const _tagEV_GUI_OBJECT_ATT_INFO* info) override;
    tqResult ICreateTable(int rows, int columns, int a3) override;
    tqResult IRedoUndo(int kind) override;
    tqResult IInputChar(uint16_t character) override;
    tqResult ICaretMove(int move) override;
    tqResult ICaretShow(uint8_t show) override;
    tqResult ICaretMark(int kind, int value) override;
    tqResult IBulletNumbering(int kind, int type, uint8_t option) override;
    tqResult IHIDAction(int action, int x, int y, uint16_t a4) override;
    tqResult IImageInsert(const char* path) override;
    tqResult ICharInsert(int kind, uint16_t character) override;
    tqResult IInsertString(const _tagEV_GUI_SET_INSERTSTRING_INFO* info) override;
    tqResult IParagraphAlign(int align) override;
    tqResult ISetModeStatus(int mode) override;
    tqResult IEditPageRedrawBitmap() override;
    tqResult IShowHideImage(int x) override;
    tqResult ICellInsertDelete(int kind, int count) override;
    tqResult ICellMergeSeparate(int kind, int a2, int a3) override;
    tqResult IIndentation(int x) override;
    tqResult IBookmarkEditor(int mode, const char* name) override;
    tqResult IHyperlinkEditor(const char* a, const char* b) override;
    tqResult IPopupOffset(int onoff, int a2, int a3, int a4, int a5) override;
    tqResult ISetParaAttribute(int v1, int v2, int v3, int v4, int v5, int v6, int v7, int v8, int v9,
                               int v10) override;
    tqResult ISetReplace(const char* text, uint8_t a2, uint8_t a3, uint8_t a4, const char* replacement,
                         int mode) override;
    tqResult ISetWebMode() override;
    tqResult ISetPrintMode() override;
    tqResult ISelectAll() override;
    tqResult ISetLineSpace(int spacing) override;
    tqResult ISetLineShape(int style, int width, int arrow, long colour) override;
    tqResult ISetTemplateShape(uint32_t shape, long value) override;
    tqResult ISetBorder(const _tagEV_GUI_BORDER_INFO* info) override;
    tqResult ISetColors(const _tagEV_GUI_SETCOLORS_INFO* info) override;
    tqResult ISlideAddMove(int code, int index, int templateType) override;
    tqResult IInsertTextBox() override;
    tqResult ISetScreenMode(int code) override;
    tqResult IInsertShape(uint32_t shape) override;
    tqResult ISlideShow(int a1, int a2, int a3) override;
    tqResult ISlideNote(int a1, int a2, int a3) override;
    tqResult ISlideNoteInput(int slide, const uint16_t* text, int count) override;
    tqResult ISlideObjStart(int a1, int a2, int a3) override;
    tqResult ISlideObjStartEx(int a1, int a2, int a3) override;
    tqResult ISlideObjInsert(int a1, int a2, int a3) override;
    tqResult ISetObjTextEdit() override;
    tqResult ISetObjDelete() override;
    tqResult ISetObjResize(int width, int height) override;
    tqResult ISetObjPos(uint32_t position) override;
    tqResult IGetCaretInfo_Editor(void* out) override;
    tqResult IGetFontAttInfo_Editor(void* out) override;
    tqResult IGetZADOpInfo_Editor(void* out) override;
    tqResult IGetZADSplitCellMaxNum_Editor(void* out) override;
    tqResult IGetZADGrapAttrInfo_Editor(void* out) override;
    tqResult IGetInvalidRect_Editor(void* out) override;
    tqResult IGetWordEditorImageShow_Editor() override;
    tqResult IDocumentModified_Editor() override;
    tqResult IGetEditorMode_Editor() override;
    tqResult IGetBookmarkCount_Editor(int* out) override;
    tqResult IGetBookmarkInfo_Editor(int index, char* out) override;
    tqResult ICanCellDelete_Editor() override;
    tqResult IGetHyperLinkInfo(int x, int y, int* kind, char* a, char* b, uint8_t* c) override;
    tqResult IGetHyperLinkInfo_Editor(int* kind, char* a, char* b, uint8_t* c) override;
    tqResult IGetParaAttInfo_Editor(_tagEV_GUI_SET_PARAATT_INFO* out) override;
    tqResult IGetScrollInfo_Editor(int* a, int* b, int* c, int* d, uint8_t* e) override;
    tqResult IGetEditStauts_Editor(int* out) override;
    tqResult IGetBulletType_Editor(int* a, int* b) override;
    tqResult IGetSeparateMarkString_Editor(char* out) override;
    tqResult IGetCellProperty_Editor(int* a, int* b, int* c, int* d, int* e) override;
    tqResult IGetSlideNoteStringLen_Editor(int* out, int slide) override;
    tqResult IGetSlideNoteString_Editor(uint16_t* out, int slide) override;
    tqResult ISetSheetColor(long colour) override;
    tqResult ISetSheetAlignment(uint16_t horizontal, uint16_t vertical) override;
    tqResult ISheetFormat(int16_t a1, uint16_t a2, uint8_t a3, uint16_t a4, uint16_t a5, uint16_t a6, uint16_t a7,
                          uint16_t a8) override;
    tqResult ISheetFunction(int function) override;
    tqResult ISheetRecalculate() override;
    tqResult ISheetEdit(int kind, const char* text, uint16_t a3, uint16_t a4, uint16_t a5, uint8_t a6) override;
    tqResult ISheetFixFrame() override;
    tqResult ISheetPageBreak() override;
    tqResult ISheetProtection() override;
    tqResult ISheetInsertCell(uint8_t insert, int kind) override;
    tqResult ISheetInsertRows(uint8_t insert, int count) override;
    tqResult ISheetInsertColumns(uint8_t insert, int count) override;
    tqResult ISheetShowHideRowCol(int kind, int value) override;
    tqResult ISheetSetRowColSize(int code, int size, uint8_t a3) override;
    tqResult ISheetClear(int kind) override;
    tqResult ISheetSort(uint8_t a1, int a2, int a3, int a4) override;
    tqResult ISheetFindReplace(const char* find, const char* replace, const _tagEV_SHEET_FORMAT_INFO* findFormat,
                               const _tagEV_SHEET_FORMAT_INFO* replaceFormat, int a5) override;
    tqResult ISheetFocus() override;
    tqResult ISheetInputField(int value) override;
    tqResult ISheetInsertChart(uint16_t type, _tagEV_RANGE range, uint16_t a3, const char* title, const char* xTitle,
                               const char* yTitle, uint16_t a7) override;
    tqResult ISheetMerge() override;
    tqResult ISheetBorder(const _tagEV_SHEET_FORMAT_INFO* format) override;
    tqResult IGetSheetCount(int* out) override;
    tqResult IGetCurrentSheetIndex(int* out) override;
    tqResult IGetSheetNameList(char** out) override;
    tqResult ICanExtendSortRange() override;
    tqResult IGetSortRange(_tagEV_RANGE* out, uint8_t a2) override;
    tqResult ISetSortRange(const _tagEV_RANGE* range) override;
    tqResult IGetCellInfo(_tagEV_SHEET_CELL_INFO* out) override;
    tqResult IGetFormatInfo(_tagEV_SHEET_FORMAT_INFO* out) override;
    tqResult IGetSheetInfo(_tagEV_SHEET_INFO* out, int index) override;
    tqResult IGetChartInfo(_tagEV_GUI_SHEET_CHART_EVENT* out) override;
    tqResult IGetUseFontCount(short* out) override;
    tqResult IGetUseFontNames(char** out) override;
    tqResult IGetSystemFontCount(short* out) override;
    tqResult IGetSystemFontNames(char** out) override;
    tqResult IGetBorderProperty(_tagEV_GUI_BORDER_INFO* out) override;
    tqResult ISetBookClip(const _tagFENNIKBOOKCLIP* clip, int* out) override;
    tqResult IGetBookClipName(int index, _tagFENNIKBOOKCLIP* clip) override;
    tqResult IGetBookClipCount(int* out, const _tagFENNIKBOOKCLIP* clip) override;
    tqResult IApplyBookClip(const _tagFENNIKBOOKCLIP* clip) override;
    tqResult IDeleteBookClip(const _tagFENNIKBOOKCLIP* clip) override;
    tqResult IPrintDoc(int paper, int from, int to) override;
    tqResult IGetCaretString(uint8_t before, char* out, int length) override;
    tqResult IGetCharPos(int* a, int* b) override;
    tqResult IGetZADCellStatusInfo_Editor(long* out) override;
    tqResult IGetTextToSpeachString(int a1, int a2, int flag) override;
    tqResult ISetPrintEx(int a1, int a2, int a3, const char* text, int options, int a6, const char* text2,
                         const char* text3) override;
    tqResult IQueryInterface(ECLSID id, void** out) override;
    int32_t GetRefCount() override { return refCount; }

    FennikResultCallback callback = nullptr;
    int32_t unused = 0;

private:
    // Sends `record` with the stored callback: the success word when the entry handled it.
    template <class Record>
    tqResult Send(const Record& record)
    {
        return Answer(evcomp::gRequestSink(reinterpret_cast<const FennikRequest*>(&record), sizeof record, callback));
    }
    // Sends `record` naming `path`: refused unless the object is ready, and with the null
    // argument word for a missing path or one too long for its area (a cut path would name
    // another file).
    template <class Record>
    tqResult SendWithPath(Record record, const char* path)
    {
        if (!Ready()) {
            return evcomp::kFailed;
        }
        if (path == nullptr || !evcomp::PathFits(path)) {
            return evcomp::kNullArgument;
        }
        record.path = path;
        return Send(record);
    }
    tqResult SendWords(uint16_t code, std::initializer_list<int32_t> words, uint16_t value = 0);
    // Request 45 with its text and options cut to their areas; a replacement (null: a plain
    // search) with its mode.
    tqResult SendSearch(const char* text, uint8_t a2, uint8_t a3, uint8_t a4, const char* replacement, int mode);
    // `count` of a caller's record's words from word `into` of the request on (null: a
    // missing record).
    tqResult SendRecordWords(uint16_t code, const int32_t* words, size_t count, size_t into);
    // A record of 16-bit values only: halves[k] at 2 + 2k.
    tqResult SendHalves(uint16_t code, std::initializer_list<uint16_t> halves);
    static tqResult Answer(int entryResult) { return entryResult == kGuiHandled ? evcomp::kOk : evcomp::kFailed; }
    bool Ready() const { return callback != nullptr; }
};

// Makes the interface object of class 0xC001 in the component heap.
class evCompFactory {
public:
    static evCompObj* CreateInstance(ECLSID id);
};

class editorViewerComp final : public common_IComponent, public evCompCommon {
public:
    editorViewerComp() : common_IComponent("EditorViewerComp") {}
    tqResult CreateInstance(ECLSID id, void** out) override;
    tqResult RegisterClass(tqCLSIDRegistry* registry, const char* library) override;
    tqResult UnregisterClass(tqCLSIDRegistry* registry) override;
    // An engine still started when the app ends (no finalize request came) closes its document
    // and ends, while the files and converters it runs on live.
    void ReleaseMiddlewareObjects() override;
};

extern "C" int CreateEditorViewerCompComponent(tqComponentLoadRecord* record);
