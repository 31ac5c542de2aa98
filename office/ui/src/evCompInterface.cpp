#include "ui/evCompInterface.h"

#include <cstring>

#include "engine/engine_properties.h"
#include "ui/dvCommon.h"
#include "ui/dvDocManager.h"

namespace {

constexpr uint8_t kPageMapPosition = 65;
// The engine's start: 8 the page-turn kind, 1 the bookmark type, 16 bits a pixel.
constexpr uint8_t kPageTurnKind = 8;
constexpr uint8_t kBookmarkType = 1;
constexpr int kBitsPerPixel = 16;
constexpr uint32_t kDocumentBackground = 0x5A544B;
constexpr uint32_t kPageCachePages = 100;
// Screens open with these flags added for editing.
constexpr int kEditingOpenFlag = 0x20;
constexpr int kPlainTextType = 0;

uint32_t Little32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

}  // namespace

evCompInterface::evCompInterface() { engine_.CreateInstance(kEngineClass); }

evCompInterface::evCompInterface(evIEditorView* engine) : engine_(engine) {}

evCompInterface::~evCompInterface()
{
    Finalize();
    engine_ = nullptr;
}

uint8_t evCompInterface::Landscape() { return dvCommon::GetScreenStatus() == 1 ? 1 : 0; }

int evCompInterface::Initialize(dvDocManager* manager, int width, int height)
{
    if (Engine() == nullptr) {
        return 0;
    }
    manager_ = manager;
    CreateTimerList();
    return Succeeds(Engine()->IInitialize(width, height, kPageTurnKind, kBookmarkType, initialisationFlag_,
                                          kBitsPerPixel, 0, &evCompInterface::DocView_EvnetHandler));
}

void evCompInterface::Finalize()
{
    DeleteTimerList();
    if (state_ != 0) {
        state_ = 0;
        Call(&evIEditorView::IFinalize);
    }
}

void evCompInterface::ForgetDocument()
{
    state_ &= ~(kStateDocLoaded | kStateReflow | kStateSheetLoaded | kStatePlainText);
}

tqResult evCompInterface::OpenDoc(const char* path, int forEditing, int width, int height, int flags,
                                  const void* buffer, int length)
{
    ForgetDocument();
    if (forEditing != 0) {
        state_ |= kStateEditor;
        flags += kEditingOpenFlag;
    } else {
        state_ &= ~kStateEditor;
        if (manager_ != nullptr && manager_->GetFileType() == kPlainTextType) {
            state_ |= kStatePlainText;
        }
    }
    return Call(&evIEditorView::IOpen, path, width, height, Landscape(), flags, buffer, length, 0, 0, 0, 0, 0, 0, 0);
}

void evCompInterface::CloseDoc()
{
    if ((state_ & kStateInitialised) != 0 && Succeeds(Call(&evIEditorView::IClose))) {
        state_ = kStateInitialised;
        ClearTimerList();
    }
}

tqResult evCompInterface::NewDocument(const char* path, int width, int height, int slideTemplate)
{
    ForgetDocument();
    SetMode(1);
    return Call(&evIEditorView::INewDocument, path, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                slideTemplate, Landscape());
}

int evCompInterface::SaveDocument(const char* path)
{
    state_ |= kStateSaving;
    return Succeeds(Call(&evIEditorView::ISaveDocument, path));
}

tqResult evCompInterface::ChangeViewMode(int mode, int width, int height, uint8_t redraw)
{
    // The screens count editing as mode 0 and the viewer as 1; the engine's view modes are the
    // other way round (1 enters the editor, 0 leaves it). Passed on as the screens count
    // them, a viewed document switched to editing was told to leave the editor, and the
    // editor showed a blank page it could not type on.
    const int editing = mode == 0 ? 1 : 0;
    SetMode(editing);
    const int engineMode = mode == 0 || mode == 1 ? editing : mode;
    return Call(&evIEditorView::IChangeViewMode, engineMode, static_cast<uint32_t>(width),
                static_cast<uint32_t>(height), redraw);
}

void evCompInterface::ActionCancel()
{
    Call(&evIEditorView::ICancel);
    state_ &= ~kStateSaving;
}

void evCompInterface::PageMap(uint8_t on, int drawMode, int view, uint8_t a5)
{
    Call(&evIEditorView::ISetPageMap, on, kPageMapPosition, drawMode, view, a5, 0, 0);
}

void evCompInterface::SetMode(int editor)
{
    const bool editing = (state_ & kStateEditor) != 0;
    if (!editing && editor == 1) {
        state_ |= kStateEditor;
        PageMap(0, 0, 0, 0);
    } else if (editing && editor == 0) {
        PageMap(0, 1, 1, 1);
        state_ &= ~kStateEditor;
    } else if (!editing && editor == 0 && (state_ & kStateReflow) != 0) {
        PageMap(0, 1, 1, 1);
    }
    state_ &= ~kStateReflow;
}

void evCompInterface::SetReflowTextMode(int on)
{
    if (on != 0) {
        state_ |= kStateReflow;
        PageMap(0, 0, 0, 0);
    } else if ((state_ & kStateReflow) != 0) {
        state_ &= ~kStateReflow;
        PageMap(0, 1, 1, 1);
    }
}

void evCompInterface::ShowPagemap(int visible, int force)
{
    if ((state_ & (kStateEditor | kStatePlainText)) != 0) {
        if (force == 1) {
            PageMap(0, 0, 0, 0);
        }
        return;
    }
    Call(&evIEditorView::ISetPageMap, 1, kPageMapPosition, 1, visible, 1, 0, 0);
}

tqResult evCompInterface::SetViewMode(int viewMode)
{
    // The reflowed view is a toggle: asked for again while on, it turns off.
    SetReflowTextMode(viewMode == 5 && (state_ & kStateReflow) == 0 ? 1 : 0);
    return Call(&evIEditorView::ISetViewMode, viewMode);
}

tqResult evCompInterface::Rotate(int clockwise) { return Call(&evIEditorView::IRotate, clockwise != 0 ? 1 : 2, 0); }

tqResult evCompInterface::ChangeScreen(int width, int height)
{
    return Call(&evIEditorView::IChangeScreen, width, height, 0, Landscape(), 0);
}

const uint8_t* evCompInterface::PivotScreenEx(int width, int height)
{
    if ((state_ & kStateDocLoaded) == 0) {
        return nullptr;
    }
    const uint8_t* screen = nullptr;
    Call(&evIEditorView::IPivotScreenEx, Landscape(), &width, &height, &screen, &evCompInterface::DocView_EvnetHandler);
    return screen;
}

void evCompInterface::SetDocProperty()
{
    _tagEV_PROPERTIES properties{};
    if (!Succeeds(Call(&evIEditorView::IGetProperties, &properties))) {
        return;
    }
    properties.backgroundColour = kDocumentBackground;
    properties.thumbnailsEnabled = 1;  // the page cache
    properties.thumbnailMaximum = kPageCachePages;
    Call(&evIEditorView::ISetProperties, &properties);
}

int evCompInterface::GetCurrentPage()
{
    _tagEV_CONFIG_INFO config{};
    Call(&evIEditorView::IGetConfig, &config);
    return config.currentPage;
}

int evCompInterface::GetCurrentZoom()
{
    _tagEV_CONFIG_INFO config{};
    Call(&evIEditorView::IGetConfig, &config);
    return config.zoom;
}

int evCompInterface::PageInfo(int request, int value)
{
    int io = value;
    if (manager_ != nullptr) {
        manager_->OnInterfaceHandler(dvDocManager::kPageInfoInterface, request, &io);
    }
    return io;
}

int evCompInterface::SetPageInfoItem(int kind, int keep)
{
    const int shown = PageInfo(dvDocManager::kPageInfoReportKind, 0);
    if (shown != kind) {
        PageInfo(dvDocManager::kPageInfoShow, kind);
    } else if (keep == 1 && (state_ & kStatePageCounterShown) != 0) {
        PageInfo(dvDocManager::kPageInfoShow, kind);
    } else {
        PageInfo(dvDocManager::kPageInfoFadeOut, 0);
    }
    return 1;
}

void evCompInterface::ClearPageInfoItem()
{
    if (PageInfo(dvDocManager::kPageInfoReportKind, 0) != 0) {
        PageInfo(dvDocManager::kPageInfoHide, 0);
    }
}

int evCompInterface::GetZADCellStatusInfo_Editor()
{
    long status = 0;
    const tqResult result = Call(&evIEditorView::IGetZADCellStatusInfo_Editor, &status);
    return (result & 0x80000000u) != 0 ? 0 : static_cast<int32_t>(status);
}

tqResult evCompInterface::ZoomInOut(uint8_t zoomIn, int key) { return Call(&evIEditorView::IZoomInOut, zoomIn, key); }
int evCompInterface::SetZoom(int type, uint16_t percent, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                             int key, uint8_t clamp, uint32_t pointFlag, uint32_t x, uint32_t y)
{
    return Succeeds(
        Call(&evIEditorView::ISetZoom, type, percent, left, top, right, bottom, key, clamp, pointFlag, x, y));
}
tqResult evCompInterface::MovePage(int type, uint32_t page) { return Call(&evIEditorView::IMovePage, type, page); }
tqResult evCompInterface::ChangeDisplay(int mode) { return Call(&evIEditorView::IChangeDisplay, mode); }
tqResult evCompInterface::SetBaseEvent(uint32_t code) { return Call(&evIEditorView::ISetBaseEvent, code); }
tqResult evCompInterface::IThumbnail(int mode, int count, int a3, int a4, int page)
{
    return Call(&evIEditorView::IThumbnail, mode, count, a3, a4, page);
}
tqResult evCompInterface::SetFlick(int vx, int vy) { return Call(&evIEditorView::IFlick, vx, vy); }
tqResult evCompInterface::SetScroll(int type, int factor, int x, int y, int key)
{
    return Call(&evIEditorView::IScroll, type, factor, x, y, key);
}
int evCompInterface::GetViewPosInfo(_tagEV_SCREEN_INFO* out)
{
    return Succeeds(Call(&evIEditorView::IGetScreenPos, out));
}
tqResult evCompInterface::GetViewConfig(_tagEV_CONFIG_INFO* out) { return Call(&evIEditorView::IGetConfig, out); }
int evCompInterface::SearchWord(const char* text, uint8_t a2, uint8_t a3, uint8_t a4)
{
    return Succeeds(Call(&evIEditorView::ISearchStart, text, a2, a3, a4));
}
tqResult evCompInterface::SearchEnd() { return Call(&evIEditorView::ISearchStop); }
tqResult evCompInterface::SaveBookmark() { return Call(&evIEditorView::ISaveBookMark); }
tqResult evCompInterface::RemoveBookmark(const char* name) { return Call(&evIEditorView::IRemoveBookMark, name); }
tqResult evCompInterface::RemoveAllBookmark() { return Call(&evIEditorView::IRemoveAllBookMark); }
tqResult evCompInterface::GetBookmarkCount(int* out) { return Call(&evIEditorView::IGetBookmarkCounter, out); }
tqResult evCompInterface::GetBookmarkLabel(int index, _tagFENNIKBOOKMARKLABEL* out)
{
    return Call(&evIEditorView::IGetBookmarkLabel, index, out);
}
tqResult evCompInterface::SetBookmarkLabel(const _tagFENNIKBOOKMARKLABEL* label, uint16_t a2)
{
    return Call(&evIEditorView::ISetBookmarkLabel, label, a2);
}
tqResult evCompInterface::SetBookClip(const _tagFENNIKBOOKCLIP* clip, int* out)
{
    return Call(&evIEditorView::ISetBookClip, clip, out);
}
tqResult evCompInterface::GetBookClipName(int index, _tagFENNIKBOOKCLIP* clip)
{
    return Call(&evIEditorView::IGetBookClipName, index, clip);
}
tqResult evCompInterface::GetBookClipCount(int* out, const _tagFENNIKBOOKCLIP* clip)
{
    return Call(&evIEditorView::IGetBookClipCount, out, clip);
}
tqResult evCompInterface::ApplyBookClip(const _tagFENNIKBOOKCLIP* clip)
{
    return Call(&evIEditorView::IApplyBookClip, clip);
}
tqResult evCompInterface::DeleteBookClip(const _tagFENNIKBOOKCLIP* clip)
{
    return Call(&evIEditorView::IDeleteBookClip, clip);
}
tqResult evCompInterface::PrintDoc(int paper, int from, int to)
{
    return Call(&evIEditorView::IPrintDoc, paper, from, to);
}
tqResult evCompInterface::SetPrintEx(int a1, int a2, int a3, const char* text, int options, int a6, const char* text2,
                                     const char* text3)
{
    return Call(&evIEditorView::ISetPrintEx, a1, a2, a3, text, options, a6, text2, text3);
}
tqResult evCompInterface::SetPrintMode() { return Call(&evIEditorView::ISetPrintMode); }
tqResult evCompInterface::SetWebMode() { return Call(&evIEditorView::ISetWebMode); }
tqResult evCompInterface::GetTextToSpeachString(int a1, int a2, int flag)
{
    return Call(&evIEditorView::IGetTextToSpeachString, a1, a2, flag);
}
tqResult evCompInterface::EditDocument(int kind, uint32_t format, uint16_t native)
{
    return Call(&evIEditorView::IEditDocument, kind, format, native);
}
tqResult evCompInterface::SetFontAttribute(const char* name, int a2, uint32_t a3, uint32_t a4, long a5, long a6,
                                           uint32_t a7, uint32_t a8)
{
    return Call(&evIEditorView::ISetFontAttribute, name, a2, a3, a4, a5, a6, a7, a8);
}
tqResult evCompInterface::SetObjectAttribute(const _tagEV_GUI_OBJECT_ATT_INFO* info)
{
    return Call(&evIEditorView::ISetObjectAttribute, info);
}
tqResult evCompInterface::CreateTable(int rows, int columns, int a3)
{
    return Call(&evIEditorView::ICreateTable, rows, columns, a3);
}
tqResult evCompInterface::RedoUndo(int kind) { return Call(&evIEditorView::IRedoUndo, kind); }
tqResult evCompInterface::InputChar(uint16_t character) { return Call(&evIEditorView::IInputChar, character); }
tqResult evCompInterface::CaretMove(int move) { return Call(&evIEditorView::ICaretMove, move); }
tqResult evCompInterface::CaretShow(uint8_t show) { return Call(&evIEditorView::ICaretShow, show); }
tqResult evCompInterface::CaretMark(int kind, int value) { return Call(&evIEditorView::ICaretMark, kind, value); }
tqResult evCompInterface::BulletNumbering(int kind, int type, uint8_t option)
{
    return Call(&evIEditorView::IBulletNumbering, kind, type, option);
}
tqResult evCompInterface::HIDAction(int action, int x, int y, uint16_t a4)
{
    return Call(&evIEditorView::IHIDAction, action, x, y, a4);
}
tqResult evCompInterface::ImageInsert(const char* path) { return Call(&evIEditorView::IImageInsert, path); }
tqResult evCompInterface::CharInsert(int kind, uint16_t character)
{
    return Call(&evIEditorView::ICharInsert, kind, character);
}
tqResult evCompInterface::InsertString(const _tagEV_GUI_SET_INSERTSTRING_INFO* info)
{
    return Call(&evIEditorView::IInsertString, info);
}
tqResult evCompInterface::InsertString(const uint8_t* record, size_t size)
{
    if (record == nullptr || size != dvIME::kInsertStringRecordSize) {
        return evcomp::kFailed;
    }
    _tagEV_GUI_SET_INSERTSTRING_INFO info{};
    info.head = static_cast<uint16_t>(record[0] | record[1] << 8);
    std::memcpy(info.text, record + dvIME::kInsertTextAt, sizeof info.text);
    info.values[0] = static_cast<int32_t>(Little32(record + dvIME::kInsertFinalAt));
    info.values[1] = static_cast<int32_t>(Little32(record + dvIME::kInsertZeroAt));
    info.values[2] = static_cast<int32_t>(Little32(record + dvIME::kInsertCountAt));
    return InsertString(&info);
}
tqResult evCompInterface::ParagraphAlign(int align) { return Call(&evIEditorView::IParagraphAlign, align); }
tqResult evCompInterface::SetModeStatus(int mode) { return Call(&evIEditorView::ISetModeStatus, mode); }
tqResult evCompInterface::EditPageRedrawBitmap() { return Call(&evIEditorView::IEditPageRedrawBitmap); }
tqResult evCompInterface::ShowHideImage(int x) { return Call(&evIEditorView::IShowHideImage, x); }
tqResult evCompInterface::CellInsertDelete(int kind, int count)
{
    return Call(&evIEditorView::ICellInsertDelete, kind, count);
}
tqResult evCompInterface::CellMergeSeparate(int kind, int a2, int a3)
{
    return Call(&evIEditorView::ICellMergeSeparate, kind, a2, a3);
}
tqResult evCompInterface::Indentation(int x) { return Call(&evIEditorView::IIndentation, x); }
tqResult evCompInterface::BookmarkEditor(int mode, const char* name)
{
    return Call(&evIEditorView::IBookmarkEditor, mode, name);
}
tqResult evCompInterface::HyperlinkEditor(const char* a, const char* b)
{
    return Call(&evIEditorView::IHyperlinkEditor, a, b);
}
tqResult evCompInterface::PopupOffset(int onoff, int a2, int a3, int a4, int a5)
{
    return Call(&evIEditorView::IPopupOffset, onoff, a2, a3, a4, a5);
}
tqResult evCompInterface::SetParaAttribute(int v1, int v2, int v3, int v4, int v5, int v6, int v7, int v8, int v9,
                                           int v10)
{
    return Call(&evIEditorView::ISetParaAttribute, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10);
}
tqResult evCompInterface::SetReplace(const char* text, uint8_t a2, uint8_t a3, uint8_t a4, const char* replacement,
                                     int mode)
{
    return Call(&evIEditorView::ISetReplace, text, a2, a3, a4, replacement, mode);
}
tqResult evCompInterface::SetLineSpace(int spacing) { return Call(&evIEditorView::ISetLineSpace, spacing); }
tqResult evCompInterface::SetLineShape(int style, int width, int arrow, long colour)
{
    return Call(&evIEditorView::ISetLineShape, style, width, arrow, colour);
}
tqResult evCompInterface::SetTemplateShape(uint32_t shape, long value)
{
    return Call(&evIEditorView::ISetTemplateShape, shape, value);
}
tqResult evCompInterface::SetBorder(const _tagEV_GUI_BORDER_INFO* info)
{
    return Call(&evIEditorView::ISetBorder, info);
}
tqResult evCompInterface::SetColor(const _tagEV_GUI_SETCOLORS_INFO* info)
{
    return Call(&evIEditorView::ISetColors, info);
}
tqResult evCompInterface::SelectAll() { return Call(&evIEditorView::ISelectAll); }
tqResult evCompInterface::SlideNote(int a1, int a2, int a3) { return Call(&evIEditorView::ISlideNote, a1, a2, a3); }
tqResult evCompInterface::SlideNoteInput(int slide, const uint16_t* text, int count)
{
    return Call(&evIEditorView::ISlideNoteInput, slide, text, count);
}
tqResult evCompInterface::SlideObjStart(int a1, int a2, int a3)
{
    return Call(&evIEditorView::ISlideObjStart, a1, a2, a3);
}
tqResult evCompInterface::SlideObjStartEx(int a1, int a2, int a3)
{
    return Call(&evIEditorView::ISlideObjStartEx, a1, a2, a3);
}
tqResult evCompInterface::SlideObjInsert(int a1, int a2, int a3)
{
    return Call(&evIEditorView::ISlideObjInsert, a1, a2, a3);
}
tqResult evCompInterface::SetObjTextEdit() { return Call(&evIEditorView::ISetObjTextEdit); }
tqResult evCompInterface::SetObjDelete() { return Call(&evIEditorView::ISetObjDelete); }
tqResult evCompInterface::SetObjPos(uint32_t position) { return Call(&evIEditorView::ISetObjPos, position); }
tqResult evCompInterface::SetObjReszie(int width, int height)
{
    return Call(&evIEditorView::ISetObjResize, width, height);
}
tqResult evCompInterface::SlideAddMove(int code, int index, int templateType)
{
    return Call(&evIEditorView::ISlideAddMove, code, index, templateType);
}
tqResult evCompInterface::InsertTextBox() { return Call(&evIEditorView::IInsertTextBox); }
tqResult evCompInterface::SetScreenMode(int code) { return Call(&evIEditorView::ISetScreenMode, code); }
tqResult evCompInterface::InsertShape(uint32_t shape) { return Call(&evIEditorView::IInsertShape, shape); }
tqResult evCompInterface::SlideShow(int a1, int a2, int a3) { return Call(&evIEditorView::ISlideShow, a1, a2, a3); }
int evCompInterface::GetCaretString(uint8_t before, char* out, int length)
{
    return Succeeds(Call(&evIEditorView::IGetCaretString, before, out, length));
}
int evCompInterface::GetCharPos(int* a, int* b) { return Succeeds(Call(&evIEditorView::IGetCharPos, a, b)); }
tqResult evCompInterface::GetCaretInfo_Editor(void* out) { return Call(&evIEditorView::IGetCaretInfo_Editor, out); }
tqResult evCompInterface::GetFontAttInfo_Editor(void* out) { return Call(&evIEditorView::IGetFontAttInfo_Editor, out); }
tqResult evCompInterface::GetInvalidRect_Editor(void* out) { return Call(&evIEditorView::IGetInvalidRect_Editor, out); }
tqResult evCompInterface::GetWordEditorImageShow_Editor()
{
    return Call(&evIEditorView::IGetWordEditorImageShow_Editor);
}
int evCompInterface::DocumentModified_Editor() { return Succeeds(Call(&evIEditorView::IDocumentModified_Editor)); }
tqResult evCompInterface::GetEditorMode_Editor() { return Call(&evIEditorView::IGetEditorMode_Editor); }
tqResult evCompInterface::GetBookmarkCount_Editor(int* out)
{
    return Call(&evIEditorView::IGetBookmarkCount_Editor, out);
}
tqResult evCompInterface::GetBookmarkInfo_Editor(int index, char* out)
{
    return Call(&evIEditorView::IGetBookmarkInfo_Editor, index, out);
}
int evCompInterface::CanCellDelete_Editor() { return Succeeds(Call(&evIEditorView::ICanCellDelete_Editor)); }
int evCompInterface::GetHyperLinkInfo(int x, int y, int* kind, char* a, char* b, uint8_t* c)
{
    return Succeeds(Call(&evIEditorView::IGetHyperLinkInfo, x, y, kind, a, b, c));
}
tqResult evCompInterface::GetHyperLinkInfo_Editor(int* kind, char* a, char* b, uint8_t* c)
{
    return Call(&evIEditorView::IGetHyperLinkInfo_Editor, kind, a, b, c);
}
tqResult evCompInterface::GetParaAttInfo_Editor(_tagEV_GUI_SET_PARAATT_INFO* out)
{
    return Call(&evIEditorView::IGetParaAttInfo_Editor, out);
}
tqResult evCompInterface::GetScrollInfo_Editor(int* a, int* b, int* c, int* d, uint8_t* e)
{
    return Call(&evIEditorView::IGetScrollInfo_Editor, a, b, c, d, e);
}
tqResult evCompInterface::GetZADOpInfo_Editor(void* out) { return Call(&evIEditorView::IGetZADOpInfo_Editor, out); }
tqResult evCompInterface::GetZADSplitCellMaxNum_Editor(void* out)
{
    return Call(&evIEditorView::IGetZADSplitCellMaxNum_Editor, out);
}
tqResult evCompInterface::GetZADGrapAttrInfo_Editor(void* out)
{
    return Call(&evIEditorView::IGetZADGrapAttrInfo_Editor, out);
}
tqResult evCompInterface::GetEditStauts_Editor(int* out) { return Call(&evIEditorView::IGetEditStauts_Editor, out); }
tqResult evCompInterface::GetBulletType_Editor(int* a, int* b)
{
    return Call(&evIEditorView::IGetBulletType_Editor, a, b);
}
tqResult evCompInterface::GetSeparateMarkString_Editor(char* out)
{
    return Call(&evIEditorView::IGetSeparateMarkString_Editor, out);
}
tqResult evCompInterface::GetCellProperty_Editor(int* a, int* b, int* c, int* d, int* e)
{
    return Call(&evIEditorView::IGetCellProperty_Editor, a, b, c, d, e);
}
tqResult evCompInterface::GetSlideNoteStringLen_Editor(int* out, int slide)
{
    return Call(&evIEditorView::IGetSlideNoteStringLen_Editor, out, slide);
}
tqResult evCompInterface::GetSlideNoteString_Editor(uint16_t* out, int slide)
{
    return Call(&evIEditorView::IGetSlideNoteString_Editor, out, slide);
}
tqResult evCompInterface::SetSheetColor(long colour) { return Call(&evIEditorView::ISetSheetColor, colour); }
tqResult evCompInterface::SetSheetAlignment(uint16_t horizontal, uint16_t vertical)
{
    return Call(&evIEditorView::ISetSheetAlignment, horizontal, vertical);
}
tqResult evCompInterface::SheetFormat(int16_t a1, uint16_t a2, uint8_t a3, uint16_t a4, uint16_t a5, uint16_t a6,
                                      uint16_t a7, uint16_t a8)
{
    return Call(&evIEditorView::ISheetFormat, a1, a2, a3, a4, a5, a6, a7, a8);
}
tqResult evCompInterface::SheetFunction(int function) { return Call(&evIEditorView::ISheetFunction, function); }
tqResult evCompInterface::SheetRecalculate() { return Call(&evIEditorView::ISheetRecalculate); }
tqResult evCompInterface::SheetEdit(int kind, const char* text, uint16_t a3, uint16_t a4, uint16_t a5, uint8_t a6)
{
    return Call(&evIEditorView::ISheetEdit, kind, text, a3, a4, a5, a6);
}
tqResult evCompInterface::SheetFixFrame() { return Call(&evIEditorView::ISheetFixFrame); }
tqResult evCompInterface::SheetPageBreak() { return Call(&evIEditorView::ISheetPageBreak); }
tqResult evCompInterface::SheetProtection() { return Call(&evIEditorView::ISheetProtection); }
tqResult evCompInterface::SheetInsertCell(uint8_t insert, int kind)
{
    return Call(&evIEditorView::ISheetInsertCell, insert, kind);
}
tqResult evCompInterface::SheetInsertRows(uint8_t insert, int count)
{
    return Call(&evIEditorView::ISheetInsertRows, insert, count);
}
tqResult evCompInterface::SheetInsertColumns(uint8_t insert, int count)
{
    return Call(&evIEditorView::ISheetInsertColumns, insert, count);
}
tqResult evCompInterface::SheetShowHideRowCol(int kind, int value)
{
    return Call(&evIEditorView::ISheetShowHideRowCol, kind, value);
}
tqResult evCompInterface::SheetSetRowColSize(int code, int size, uint8_t a3)
{
    return Call(&evIEditorView::ISheetSetRowColSize, code, size, a3);
}
tqResult evCompInterface::SheetClear(int kind) { return Call(&evIEditorView::ISheetClear, kind); }
tqResult evCompInterface::SheetSort(uint8_t a1, int a2, int a3, int a4)
{
    return Call(&evIEditorView::ISheetSort, a1, a2, a3, a4);
}
tqResult evCompInterface::SheetFindReplace(const char* find, const char* replace,
                                           const _tagEV_SHEET_FORMAT_INFO* findFormat,
                                           const _tagEV_SHEET_FORMAT_INFO* replaceFormat, int a5)
{
    return Call(&evIEditorView::ISheetFindReplace, find, replace, findFormat, replaceFormat, a5);
}
tqResult evCompInterface::SheetFocus() { return Call(&evIEditorView::ISheetFocus); }
tqResult evCompInterface::SheetInputField(int value) { return Call(&evIEditorView::ISheetInputField, value); }
tqResult evCompInterface::SheetInsertChart(uint16_t type, _tagEV_RANGE range, uint16_t a3, const char* title,
                                           const char* xTitle, const char* yTitle, uint16_t a7)
{
    return Call(&evIEditorView::ISheetInsertChart, type, range, a3, title, xTitle, yTitle, a7);
}
tqResult evCompInterface::SheetMerge() { return Call(&evIEditorView::ISheetMerge); }
tqResult evCompInterface::SheetBorder(const _tagEV_SHEET_FORMAT_INFO* format)
{
    return Call(&evIEditorView::ISheetBorder, format);
}
tqResult evCompInterface::GetSheetCount(int* out) { return Call(&evIEditorView::IGetSheetCount, out); }
tqResult evCompInterface::GetCurrentSheetIndex(int* out) { return Call(&evIEditorView::IGetCurrentSheetIndex, out); }
tqResult evCompInterface::GetSheetNameList(char** out) { return Call(&evIEditorView::IGetSheetNameList, out); }
int evCompInterface::CanExtendSortRange() { return Succeeds(Call(&evIEditorView::ICanExtendSortRange)); }
int evCompInterface::GetSortRange(_tagEV_RANGE* out, uint8_t a2)
{
    return Succeeds(Call(&evIEditorView::IGetSortRange, out, a2));
}
tqResult evCompInterface::SetSortRange(const _tagEV_RANGE* range) { return Call(&evIEditorView::ISetSortRange, range); }
int evCompInterface::GetCellInfo(_tagEV_SHEET_CELL_INFO* out)
{
    return Succeeds(Call(&evIEditorView::IGetCellInfo, out));
}
int evCompInterface::GetFormatInfo(_tagEV_SHEET_FORMAT_INFO* out)
{
    return Succeeds(Call(&evIEditorView::IGetFormatInfo, out));
}
int evCompInterface::GetSheetInfo(_tagEV_SHEET_INFO* out, int index)
{
    return Succeeds(Call(&evIEditorView::IGetSheetInfo, out, index));
}
int evCompInterface::GetChartInfo(_tagEV_GUI_SHEET_CHART_EVENT* out)
{
    return Succeeds(Call(&evIEditorView::IGetChartInfo, out));
}
int evCompInterface::GetUseFontCount(short* out) { return Succeeds(Call(&evIEditorView::IGetUseFontCount, out)); }
int evCompInterface::GetUseFontNames(char** out) { return Succeeds(Call(&evIEditorView::IGetUseFontNames, out)); }
int evCompInterface::GetSystemFontCount(short* out) { return Succeeds(Call(&evIEditorView::IGetSystemFontCount, out)); }
int evCompInterface::GetSystemFontNames(char** out) { return Succeeds(Call(&evIEditorView::IGetSystemFontNames, out)); }
int evCompInterface::GetBorderProperty(_tagEV_GUI_BORDER_INFO* out)
{
    return Succeeds(Call(&evIEditorView::IGetBorderProperty, out));
}
