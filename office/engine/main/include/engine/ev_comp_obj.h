// The engine as a component: `CreateEditorViewerCompComponent` makes the component
// `editorViewerComp`, whose class 0xC001 is the interface object `evCompObj` the viewer UI
// drives. Each operation fills a request record for `TqSetGUIEvent` or calls one function of
// the engine's C API, and answers a result word.
#pragma once

#include <cstddef>
#include <cstdint>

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

// Copies `text` (null reads as empty) into `area` bytes, cut at a UTF-8 character boundary
// so that no character is left half: the bytes copied.
size_t CopyCutText(char* out, size_t area, const char* text);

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
// destructors. Editor and sheet operations (the word, sheet and slide editors' requests and
// queries) are not offered yet: the UI sends those requests with `ISetEvent`.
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
    virtual tqResult ISetBookClip(const _tagFENNIKBOOKCLIP* clip, int* out) = 0;
    virtual tqResult IGetBookClipName(int index, _tagFENNIKBOOKCLIP* clip) = 0;
    virtual tqResult IGetBookClipCount(int* out, const _tagFENNIKBOOKCLIP* clip) = 0;
    virtual tqResult IApplyBookClip(const _tagFENNIKBOOKCLIP* clip) = 0;
    virtual tqResult IDeleteBookClip(const _tagFENNIKBOOKCLIP* clip) = 0;
    virtual tqResult IPrintDoc(int paper, int from, int to) = 0;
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
    tqResult ISetBookClip(const _tagFENNIKBOOKCLIP* clip, int* out) override;
    tqResult IGetBookClipName(int index, _tagFENNIKBOOKCLIP* clip) override;
    tqResult IGetBookClipCount(int* out, const _tagFENNIKBOOKCLIP* clip) override;
    tqResult IApplyBookClip(const _tagFENNIKBOOKCLIP* clip) override;
    tqResult IDeleteBookClip(const _tagFENNIKBOOKCLIP* clip) override;
    tqResult IPrintDoc(int paper, int from, int to) override;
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
    tqResult SendWords(uint16_t code, std::initializer_list<int32_t> words, uint16_t value = 0);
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
};

extern "C" int CreateEditorViewerCompComponent(tqComponentLoadRecord* record);
