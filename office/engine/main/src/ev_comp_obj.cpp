// The interface object's life and its viewer operations: each fills one request record or
// calls one function of the C API, and turns the outcome into a result word.
#include "engine/ev_comp_obj.h"

#include <algorithm>
#include <cstring>

#include "engine/event_loop.h"
#include "engine/lifecycle.h"
#include "engine/preview_mode.h"
#include "engine/print_and_save.h"
#include "engine/viewer_api.h"
#include "porting/host_seams.h"
#include "rt/mem_pool_layout.h"

using evcomp::kFailed;
using evcomp::kNullArgument;
using evcomp::kOk;

namespace evcomp {

int SendToEngine(const FennikRequest* request, size_t, FennikResultCallback callback)
{
    return TqSetGUIEvent(request, callback);
}

RequestSink gRequestSink = SendToEngine;

bool PathFits(const char* path) { return strnlen(path, kPathArea) < kPathArea; }

void MarkWithoutFormat(uint8_t* block)
{
    const uint16_t none16 = 0xFFFF;
    const int32_t none32 = -1;
    std::memcpy(block, &none16, sizeof none16);
    std::memcpy(block + 56, &none32, sizeof none32);
    std::memcpy(block + 96, &none32, sizeof none32);
}

size_t CopyCutText(char* out, size_t area, const char* text)
{
    if (area == 0) {
        return 0;
    }
    const size_t length = text == nullptr ? 0 : strnlen(text, area);
    size_t kept = std::min(length, area - 1);
    if (kept < length) {
        // Back off over continuation bytes to the start of the character that did not fit.
        while (kept > 0 && (static_cast<unsigned char>(text[kept]) & 0xC0) == 0x80) {
            --kept;
        }
    }
    if (kept > 0) {
        memcpy(out, text, kept);
    }
    out[kept] = '\0';
    return kept;
}

}  // namespace evcomp

namespace {

FennikPrintRequest PrintRequest(int quality, int32_t first, int32_t last, const char* path)
{
    FennikPrintRequest request{};
    request.requestCode = kResultRequestPrint;
    request.quality = static_cast<uint16_t>(quality);
    request.firstPage = first;
    request.lastPage = last;
    request.path = path;
    return request;
}

// Printing answers through its results: any entry result but 0 counts as taken.
tqResult SendPrintRequest(const FennikPrintRequest& request, FennikResultCallback callback)
{
    return evcomp::gRequestSink(reinterpret_cast<const FennikRequest*>(&request), sizeof request, callback) != 0
               ? kOk
               : kFailed;
}

// A clip's name read or a clip deleted answers non-zero; the busy viewer's refusal is
// non-zero too and did neither.
tqResult ClipCallAnswer(int result) { return result != 0 && result != kBookClipBusy ? kOk : kFailed; }

// Request 28 carries the UI's offsets negated; the smallest int has no negation.
int32_t NegatedSaturated(int32_t value) { return value == INT32_MIN ? INT32_MAX : -value; }

}  // namespace

evIUnknownImp::~evIUnknownImp()
{
    if (ownerCounter != nullptr) {
        --*ownerCounter;
    }
}

tqResult evCompObj::AddRef()
{
    ++refCount;
    return evcomp::kCounted;
}

tqResult evCompObj::Release()
{
    if (--refCount == 0) {
        delete this;
        return evcomp::kDestroyed;
    }
    return evcomp::kCounted;
}

tqResult evCompObj::SendWords(uint16_t code, std::initializer_list<int32_t> words, uint16_t value)
{
    FennikWordsRequest request{};
    request.requestCode = code;
    request.value = value;
    std::copy_n(words.begin(), std::min<size_t>(words.size(), std::size(request.words)), request.words);
    return Send(request);
}

tqResult evCompObj::SendHalves(uint16_t code, std::initializer_list<uint16_t> halves)
{
    FennikHalvesRequest request{};
    request.requestCode = code;
    std::copy_n(halves.begin(), std::min<size_t>(halves.size(), std::size(request.halves)), request.halves);
    return Send(request);
}

tqResult evCompObj::IInitialize(int width, int height, uint8_t pageTurnKind, uint8_t bookmarkType,
                                uint8_t rememberPosition, int a6, uint8_t swapPixelBytes,
                                FennikResultCallback resultCallback)
{
    if (resultCallback == nullptr) {
        return kNullArgument;
    }
    callback = resultCallback;
    FennikInitRequest request{};
    request.requestCode = kRequestInit;
    request.bitsPerPixel = a6;
    request.screenWidth = width;
    request.screenHeight = height;
    request.bookmarkInfoSaving = rememberPosition;
    request.bookmarkType = bookmarkType;
    request.scrollType = pageTurnKind;
    request.swappedOutputPixels = swapPixelBytes;
    return Send(request);
}

tqResult evCompObj::IFinalize()
{
    if (!Ready()) {
        return kFailed;
    }
    FennikHalvesRequest request{};
    request.requestCode = kRequestFinalize;
    request.halves[0] = 1;
    const tqResult result = Send(request);
    callback = nullptr;
    return result;
}

tqResult evCompObj::IOpen(const char* path, int a2, int a3, uint8_t a4, int source, const void* buffer, int length,
                          int a8, int a9, int a10, int a11, int a12, int a13, int a14)
{
    if (!Ready()) {
        return kFailed;
    }
    const bool fromMemory = source == 1;
    if (fromMemory ? (buffer == nullptr || length <= 0) : path == nullptr) {
        return kNullArgument;
    }
    if (path != nullptr && !evcomp::PathFits(path)) {
        return kNullArgument;
    }
    FennikOpenRequest request{};
    request.requestCode = kRequestOpen;
    request.openFlags = static_cast<uint16_t>(source);
    request.path = path;
    request.buffer = buffer;
    request.length = length;
    request.pageRange[0] = a8;
    request.pageRange[1] = a9;
    const int32_t parameters[] = {a10, a11, a12, a13, a14};
    std::copy(std::begin(parameters), std::end(parameters), request.openParameters);
    request.screenWidth = a2;
    request.screenHeight = a3;
    request.landscape = a4;
    return Send(request);
}

tqResult evCompObj::IOpenEx(const char* path, uint8_t a2, const char* text)
{
    if (!Ready()) {
        return kFailed;
    }
    if (path == nullptr || text == nullptr || !evcomp::PathFits(path)) {
        return kNullArgument;
    }
    char password[evcomp::kPasswordArea];
    evcomp::CopyCutText(password, sizeof password, text);
    FennikOpenExRequest request{};
    request.requestCode = kRequestOpenEx;
    request.path = path;
    request.password = password;
    request.landscape = a2;
    return Send(request);
}

tqResult evCompObj::IClose() { return Ready() ? SendWords(kRequestClose, {}) : kFailed; }

tqResult evCompObj::IMovePage(int type, uint32_t page)
{
    if (!Ready()) {
        return kFailed;
    }
    if (type >= 0 && type <= 5) {
        return SendWords(static_cast<uint16_t>(5 + type), {});
    }
    return SendWords(11, {static_cast<int32_t>(page)});
}

tqResult evCompObj::IZoomInOut(uint8_t zoomIn, int key)
{
    if (!Ready()) {
        return kFailed;
    }
    FennikScaleRequest request{};
    request.requestCode = zoomIn != 0 ? 12 : 13;
    request.keyState = static_cast<uint8_t>(key);
    return Send(request);
}

tqResult evCompObj::IFlick(int vx, int vy) { return Ready() ? SendWords(61, {vx, vy}) : kFailed; }

tqResult evCompObj::ISetZoom(int type, uint16_t percent, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                             int key, uint8_t clamp, uint32_t pointFlag, uint32_t x, uint32_t y)
{
    if (!Ready()) {
        return kFailed;
    }
    FennikScaleRequest request{};
    if (type == 0) {
        request.requestCode = 14;
        request.zoomPercent = percent;
        request.clamp = clamp;
        request.keyState = static_cast<uint8_t>(key);
        request.pointGiven = static_cast<uint8_t>(pointFlag);
        request.pointX = x;
        request.pointY = y;
    } else {
        request.requestCode = 15;
        const uint32_t region[] = {left, top, right, bottom};
        std::transform(std::begin(region), std::end(region), request.region,
                       [](uint32_t v) { return static_cast<int32_t>(v); });
    }
    return Send(request);
}

tqResult evCompObj::IScroll(int type, int factor, int x, int y, int key)
{
    if (!Ready()) {
        return kFailed;
    }
    if (type > 6 || type < 0) {
        return SendWords(28, {0, NegatedSaturated(x), NegatedSaturated(y)});
    }
    FennikScrollRequest request{};
    request.requestCode = static_cast<uint16_t>(21 + type);
    request.keyState = static_cast<uint8_t>(key);
    if (type == 6) {
        request.x = x;
        request.y = y;
    } else {
        request.scrollFactor = factor;
    }
    return Send(request);
}

tqResult evCompObj::IRotate(int type, int angle)
{
    if (!Ready()) {
        return kFailed;
    }
    if (type == 0) {
        return SendWords(30, {angle});
    }
    return SendWords(type == 1 ? 31 : 32, {});
}

tqResult evCompObj::IReDraw() { return Ready() ? SendWords(kRequestRedraw, {}) : kFailed; }

tqResult evCompObj::ISetViewMode(int mode)
{
    if (!Ready()) {
        return kFailed;
    }
    uint16_t code = 29;
    switch (mode) {
        case 1: {
            _tagEV_CONFIG_INFO config{};
            TqGetConfig(&config);
            code = config.rotation == 90 || config.rotation == 270 ? 17 : 16;
            break;
        }
        case 2: code = 17; break;
        case 3: code = 18; break;
        case 4: code = 19; break;
        case 5: code = 20; break;
        default: break;
    }
    FennikScaleRequest request{};
    request.requestCode = code;
    return Send(request);
}

tqResult evCompObj::IChangeScreen(int width, int height, int a3, uint8_t a4, int a5)
{
    return Ready() ? SendWords(44, {width, height, a3, a5, 0, a4}) : kFailed;
}

tqResult evCompObj::IChangeDisplay(int mode) { return Ready() ? SendWords(56, {}, mode == 1 ? 1 : 0) : kFailed; }

tqResult evCompObj::IPivotScreen(int a1, int a2) { return Ready() ? SendWords(33, {a1, a2}) : kFailed; }

tqResult evCompObj::IScreenCaptureModeOnOff(uint8_t on) { return Ready() ? SendWords(41, {on != 0 ? 1 : 0}) : kFailed; }

tqResult evCompObj::ISetPageMap(uint8_t on, uint8_t position, int drawMode, int view, uint8_t a5, int leftRightMargin,
                                int topBottomMargin)
{
    return Ready() ? SendWords(42, {on, position, drawMode, view, a5, leftRightMargin, topBottomMargin, 0}) : kFailed;
}

tqResult evCompObj::IThumbnail(int mode, int count, int a3, int a4, int page)
{
    if (!Ready()) {
        return kFailed;
    }
    FennikThumbnailRequest request{};
    request.requestCode = 54;
    request.mode = mode;
    request.count = count;
    request.value12 = a3;
    request.value16 = a4;
    request.page = page;
    return Send(request);
}

tqResult evCompObj::IBookMarkOnOff(uint8_t on)
{
    if (!Ready()) {
        return kFailed;
    }
    FennikBookmarkRequest request{};
    request.requestCode = 34;
    request.on = on != 0 ? 1 : 0;
    return Send(request);
}

tqResult evCompObj::ISaveBookMark() { return Ready() ? SendWords(35, {}) : kFailed; }

tqResult evCompObj::IApplyBookMark() { return Ready() ? SendWords(36, {}) : kFailed; }

tqResult evCompObj::IRemoveBookMark(const char* name)
{
    if (!Ready()) {
        return kFailed;
    }
    if (name != nullptr && !evcomp::PathFits(name)) {
        return kNullArgument;
    }
    FennikBookmarkRequest request{};
    request.requestCode = 37;
    request.name = name;
    return Send(request);
}

tqResult evCompObj::IRemoveAllBookMark()
{
    if (!Ready()) {
        return kFailed;
    }
    FennikBookmarkRequest request{};
    request.requestCode = 37;
    request.removeAll = 1;
    return Send(request);
}

tqResult evCompObj::IHyperLink(int box, int x, int y) { return Ready() ? SendWords(53, {2, box, x, y}) : kFailed; }

tqResult evCompObj::IHyperLinkEnd() { return Ready() ? SendWords(53, {0}) : kFailed; }

tqResult evCompObj::SendSearch(const char* text, uint8_t a2, uint8_t a3, uint8_t a4, const char* replacement, int mode)
{
    char find[evcomp::kSearchTextArea];
    char replace[evcomp::kReplacementArea];
    evcomp::CopyCutText(find, sizeof find, text);
    FennikSearchRequest request{};
    request.requestCode = 45;
    request.text = find;
    request.options[0] = a2;
    request.options[1] = a3;
    request.options[2] = a4;
    if (replacement != nullptr) {
        evcomp::CopyCutText(replace, sizeof replace, replacement);
        request.replaceMode = static_cast<uint8_t>(mode);
        request.replacement = replace;
    }
    return Send(request);
}

tqResult evCompObj::ISearchStart(const char* text, uint8_t a2, uint8_t a3, uint8_t a4)
{
    return Ready() ? SendSearch(text, a2, a3, a4, nullptr, 0) : kFailed;
}

tqResult evCompObj::ISearchStop() { return Ready() ? SendWords(51, {}, 1) : kFailed; }

tqResult evCompObj::IFindWordStart(int x, int y) { return Ready() ? SendWords(52, {1, x, y}, 1) : kFailed; }

tqResult evCompObj::IFindWordNext(uint8_t direction) { return Ready() ? SendWords(52, {direction}, 1) : kFailed; }

tqResult evCompObj::IFindWordNextByPos(int x, int y) { return IFindWordStart(x, y); }

tqResult evCompObj::IFindWordStop() { return Ready() ? SendWords(52, {}, 0) : kFailed; }

// Memo requests have no layout the engine takes: it refuses them, and so does this object.
tqResult evCompObj::IMemo(int, const char*, int, int, int, int, int) { return kFailed; }

tqResult evCompObj::ITextPlay(int command, uint8_t a2, int a3, int a4)
{
    return Ready() ? SendWords(39, {command, a2, a3, a4}) : kFailed;
}

tqResult evCompObj::IPrint(int paper, int a2, int a3, const char* text)
{
    if (!Ready()) {
        return kFailed;
    }
    if (text != nullptr && !evcomp::PathFits(text)) {
        return kNullArgument;
    }
    FennikPrintRequest request = PrintRequest(paper, a2, a3, text);
    return Send(request);
}

tqResult evCompObj::IThreadSuspend(uint8_t suspend)
{
    return Ready() ? SendWords(suspend != 0 ? kRequestSuspend : kRequestResume, {}) : kFailed;
}

tqResult evCompObj::ICancel() { return Ready() ? SendWords(kRequestCancel, {}) : kFailed; }

tqResult evCompObj::ITimer(int id) { return Ready() ? SendWords(kRequestTimer, {static_cast<uint8_t>(id)}) : kFailed; }

tqResult evCompObj::IGetConfig(_tagEV_CONFIG_INFO* out)
{
    if (!Ready()) {
        return kFailed;
    }
    if (out == nullptr) {
        return kNullArgument;
    }
    return TqGetConfig(out) == 1 ? kOk : kFailed;
}

tqResult evCompObj::IGetProperties(_tagEV_PROPERTIES* out)
{
    if (!Ready()) {
        return kFailed;
    }
    if (out == nullptr) {
        return kNullArgument;
    }
    _tagEV_PROPERTIES local{};
    TqGetViewerProperties(&local);
    *out = local;
    return kOk;
}

tqResult evCompObj::ISetProperties(const _tagEV_PROPERTIES* properties)
{
    if (!Ready()) {
        return kFailed;
    }
    if (properties == nullptr) {
        return kNullArgument;
    }
    const _tagEV_PROPERTIES copy = *properties;
    TqSetViewerProperties(&copy);
    return kOk;
}

// The preview runs beside the viewer's requests: its own entries, not TqSetGUIEvent.
tqResult evCompObj::ISetPreview(void* info, FennikResultCallback resultCallback)
{
    if (info == nullptr) {
        return kNullArgument;
    }
    TqSetPreviewEvent(static_cast<FennikPreviewRequest*>(info), resultCallback);
    return kOk;
}
tqResult evCompObj::ISetPreviewTimerCB(FennikResultCallback resultCallback)
{
    return TqPreviewTimerCB(resultCallback) != 0 ? kOk : kFailed;
}
tqResult evCompObj::IExitPreview() { return TqExitPreview(0) != 0 ? kOk : kFailed; }

// Memos are not offered through this object.
tqResult evCompObj::IExtractMemoInfo(char*, char*) { return kFailed; }
tqResult evCompObj::IExistMemo(uint8_t) { return kFailed; }
tqResult evCompObj::IGetTextMemo(char**) { return kFailed; }

tqResult evCompObj::IPivotScreenEx(uint8_t a1, int* width, int* height, const uint8_t** screen,
                                   FennikResultCallback resultCallback)
{
    if (!Ready()) {
        return kFailed;
    }
    if (width == nullptr || height == nullptr || screen == nullptr) {
        return kNullArgument;
    }
    *screen = static_cast<const uint8_t*>(TqPivotScreen(a1, width, height, resultCallback));
    return *screen != nullptr ? kOk : kFailed;
}

tqResult evCompObj::IGetScreenPos(_tagEV_SCREEN_INFO* out)
{
    if (!Ready()) {
        return kFailed;
    }
    if (out == nullptr) {
        return kNullArgument;
    }
    _tagEV_SCREEN_INFO local{};
    TqGetScreenPos(&local);
    *out = local;
    return kOk;
}

tqResult evCompObj::ISaveScreenCapture(const char* path, int* width, int* height)
{
    if (!Ready()) {
        return kFailed;
    }
    if (path == nullptr || width == nullptr || height == nullptr || !evcomp::PathFits(path)) {
        return kNullArgument;
    }
    return TqSaveScreenCapture(path, width, height) == 1 ? kOk : kFailed;
}

tqResult evCompObj::IIsSavedBookmarkInfo(const char* path, uint8_t* out)
{
    if (!Ready()) {
        return kFailed;
    }
    if (path == nullptr || out == nullptr || !evcomp::PathFits(path)) {
        return kNullArgument;
    }
    *out = static_cast<uint8_t>(TqIsSavedBookmarkInfo(path));
    return kOk;
}

tqResult evCompObj::IGetBookmarkCounter(int* out)
{
    if (!Ready()) {
        return kFailed;
    }
    if (out == nullptr) {
        return kNullArgument;
    }
    *out = TqGetBookmarkCount(0);
    return *out < 0 ? kFailed : kOk;
}

tqResult evCompObj::IGetBookmarkLabel(int index, _tagFENNIKBOOKMARKLABEL* out)
{
    if (!Ready()) {
        return kFailed;
    }
    if (out == nullptr) {
        return kNullArgument;
    }
    _tagFENNIKBOOKMARKLABEL local{};
    if (TqGetBookmarkLabel(index, &local) == 0) {
        return kFailed;
    }
    *out = local;
    return kOk;
}

tqResult evCompObj::ISetBookmarkLabel(const _tagFENNIKBOOKMARKLABEL* label, uint16_t a2)
{
    if (!Ready()) {
        return kFailed;
    }
    if (label == nullptr) {
        return kNullArgument;
    }
    const _tagFENNIKBOOKMARKLABEL copy = *label;
    return TqSetBookmarkLabel(&copy, a2 & 0xFF) != 0 ? kOk : kFailed;
}

tqResult evCompObj::ISetEvent(const FennikRequest* request)
{
    if (!Ready()) {
        return kFailed;
    }
    if (request == nullptr) {
        return kNullArgument;
    }
    return Answer(evcomp::gRequestSink(request, sizeof *request, callback));
}

tqResult evCompObj::ISetBaseEvent(uint32_t code)
{
    if (!Ready() || code >= 0xFFFF) {
        return kFailed;
    }
    return SendWords(static_cast<uint16_t>(code), {});
}

tqResult evCompObj::ISetBookClip(const _tagFENNIKBOOKCLIP* clip, int* out)
{
    if (!Ready()) {
        return kFailed;
    }
    if (clip == nullptr) {
        return kNullArgument;
    }
    const _tagFENNIKBOOKCLIP copy = *clip;
    const int result = TqSetBookClip(&copy);
    if (out != nullptr) {
        *out = result;
    }
    return result == kBookClipRefused || result == kBookClipBusy ? kFailed : kOk;
}

tqResult evCompObj::IGetBookClipName(int index, _tagFENNIKBOOKCLIP* clip)
{
    if (!Ready()) {
        return kFailed;
    }
    if (clip == nullptr) {
        return kNullArgument;
    }
    return ClipCallAnswer(TqGetBookClipName(index, clip));
}

tqResult evCompObj::IGetBookClipCount(int* out, const _tagFENNIKBOOKCLIP* clip)
{
    if (!Ready()) {
        return kFailed;
    }
    if (out == nullptr || clip == nullptr) {
        return kNullArgument;
    }
    *out = TqGetBookClipCount(clip);
    return *out == 0 ? kFailed : kOk;
}

tqResult evCompObj::IApplyBookClip(const _tagFENNIKBOOKCLIP* clip)
{
    if (!Ready()) {
        return kFailed;
    }
    if (clip == nullptr) {
        return kNullArgument;
    }
    // The clip's two texts, each kept within its 256-byte field.
    char first[256];
    char second[256];
    evcomp::CopyCutText(first, sizeof first, reinterpret_cast<const char*>(clip));
    evcomp::CopyCutText(second, sizeof second, reinterpret_cast<const char*>(clip) + 256);
    FennikBookClipRequest request{};
    request.requestCode = 60;
    request.first = first;
    request.second = second;
    return Send(request);
}

tqResult evCompObj::IDeleteBookClip(const _tagFENNIKBOOKCLIP* clip)
{
    if (!Ready()) {
        return kFailed;
    }
    if (clip == nullptr) {
        return kNullArgument;
    }
    return ClipCallAnswer(TqDeleteBookClip(clip));
}

tqResult evCompObj::IPrintDoc(int paper, int from, int to)
{
    if (!Ready()) {
        return kFailed;
    }
    const FennikPrintRequest request =
        PrintRequest(paper >= 1 && paper <= 6 ? paper : 0, std::min(from, to), std::max(from, to), nullptr);
    return SendPrintRequest(request, callback);
}

tqResult evCompObj::IGetTextToSpeachString(int a1, int a2, int flag)
{
    return Ready() ? SendWords(57, {a1, a2}, flag != 0 ? 0x3110 : 0x1110) : kFailed;
}

tqResult evCompObj::ISetPrintEx(int a1, int a2, int a3, const char* text, int options, int a6, const char* text2,
                                const char* text3)
{
    if (!Ready()) {
        return kFailed;
    }
    if (text != nullptr && !evcomp::PathFits(text)) {
        return kNullArgument;
    }
    FennikPrintRequest request = PrintRequest(a1, a2, a3, text);
    request.option = a6 > 0 ? (options | 0x10 | (a6 << 16)) : options;
    evcomp::CopyCutText(request.pageRanges, sizeof request.pageRanges, text2);
    evcomp::CopyCutText(request.outputFolder, sizeof request.outputFolder, text3);
    return SendPrintRequest(request, callback);
}

tqResult evCompObj::IQueryInterface(ECLSID, void**) { return 0; }

evCompObj* evCompFactory::CreateInstance(ECLSID id)
{
    if (id != evcomp::kInterfaceClass) {
        return nullptr;
    }
    return new evCompObj;
}

tqResult editorViewerComp::CreateInstance(ECLSID id, void** out)
{
    if (out == nullptr) {
        return evcomp::kInstanceRefused;
    }
    evCompObj* object = evCompFactory::CreateInstance(id);
    if (object == nullptr) {
        return evcomp::kInstanceRefused;
    }
    *out = static_cast<evIEditorView*>(object);
    return evcomp::kInstanceMade;
}

tqResult editorViewerComp::RegisterClass(tqCLSIDRegistry* registry, const char* library)
{
    return registry == nullptr ? kFailed : registry->RegisterComponent(evcomp::kComponentType, library);
}

tqResult editorViewerComp::UnregisterClass(tqCLSIDRegistry* registry)
{
    return registry == nullptr ? kFailed : registry->UnregisterComponent(evcomp::kComponentType);
}

void editorViewerComp::ReleaseMiddlewareObjects()
{
    if (gpMemPool == nullptr) {
        return;
    }
    B_CloseDoc();
    B_Finalize();
}

extern "C" int CreateEditorViewerCompComponent(tqComponentLoadRecord* record)
{
    if (record == nullptr) {
        return 0;
    }
    tqCQuorlinShareObj::AttachShareObj(record->shareObj);
    porting::FollowSeamState(static_cast<porting::SeamState*>(record->portingSeams));
    auto* component = new editorViewerComp;
    if (component == nullptr) {
        return 0;
    }
    record->component = component;
    return 1;
}
