// The builders of the viewer's requests that carry no logic of their own beyond their
// checks: they copy the request's fields into the event and queue it.
#include <cstring>

#include "builder_support.h"
#include "rt/engine_hooks.h"

using namespace engine_builders;

namespace {

// Queues an event of N words taken from the request's words, after the viewer check.
template <int N>
int QueueWords(uint16_t eventCode, const FennikRequest* request, FennikResultCallback callback, int firstWord)
{
    auto event = MakeEvent<FennikWordsEvent<N>>(eventCode, request, callback);
    const auto& words = As<FennikWordsRequest>(request);
    for (int i = 0; i < N; ++i) {
        event.values[i] = words.words[firstWord + i];
    }
    return Queue(event);
}

int QueueBare(uint16_t eventCode, const FennikRequest* request, FennikResultCallback callback)
{
    return Queue(MakeEvent<FennikBareEvent>(eventCode, request, callback));
}

}  // namespace

namespace engine_builders {

int EditorMode() { return CallEngineHook(gFennikBuilderHooks.editorMode, 0); }

FennikViewState& ViewState()
{
    if (FennikViewState* state =
            CallEngineHook(gFennikBuilderHooks.viewState, static_cast<FennikViewState*>(nullptr))) {
        return *state;
    }
    static FennikViewState neutral;
    neutral = FennikViewState{100, 10, 1000, -1, -1, 0, 0, 0, 0, 0, {0, 0}};
    return neutral;
}
int DocumentType() { return CallEngineHook(gFennikBuilderHooks.documentType, 0); }
bool IsSpreadsheetDocument()
{
    const int type = DocumentType();
    return type == 10 || type == 19;
}

int QueueRedraw(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueBare(kEventRedraw, request, callback);
}

}  // namespace engine_builders

FennikBuilderHooks gFennikBuilderHooks{};

extern "C" {

int setGUIRotateEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (int ready = ViewerReady(true); ready != kGuiHandled) {
        return ready;
    }
    auto event = MakeEvent<FennikWordsEvent<1>>(kEventRotate, request, callback);
    if (request->requestCode == 30) {
        event.values[0] = As<FennikWordsRequest>(request).words[0];
    }
    return Queue(event);
}

int setGUIPivotScreenEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& words = As<FennikWordsRequest>(request);
    auto event = MakeEvent<FennikScreenEvent>(kEventScreen, request, callback);
    event.width = words.words[0];
    event.height = words.words[1];
    return Queue(event);
}

int setGUIChangeScreenEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (int ready = ViewerReady(true); ready != kGuiHandled) {
        return ready;
    }
    const auto& words = As<FennikWordsRequest>(request);
    const bool sameScreen = words.words[0] == CallEngineHook(gFennikEngineHooks.screenWidth, 0) &&
                            words.words[1] == CallEngineHook(gFennikEngineHooks.screenHeight, 0);
    if (sameScreen && words.words[2] == 0) {
        return QueueRedraw(request, callback);
    }
    auto event = MakeEvent<FennikScreenEvent>(kEventScreen, request, callback);
    event.width = words.words[0];
    event.height = words.words[1];
    event.value12 = static_cast<uint16_t>(words.words[2]);
    event.value16 = static_cast<uint16_t>(words.words[3]);
    event.value24 = words.words[5];
    return Queue(event);
}

int setGUIPagemapScrollEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (int ready = ViewerReady(true); ready != kGuiHandled) {
        return ready;
    }
    const auto& words = As<FennikWordsRequest>(request);
    auto event = MakeEvent<FennikPagemapScrollEvent>(kEventPagemapScroll, request, callback);
    event.x = words.words[1];
    event.y = words.words[2];
    return Queue(event);
}

int setGUIBookMarkEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& bookmark = As<FennikBookmarkRequest>(request);
    const uint16_t code = request->requestCode;
    if (IsViewerIdleMode() == 0) {
        if (code == 34) {
            CallEngineHook(gFennikBuilderHooks.useBookmark, 0, bookmark.on);
        }
        return kGuiUnsupported;
    }
    if (ThumbnailListShown()) {
        return kGuiBusy;
    }
    if (code == 35 && bookmark.on == 1) {
        CallEngineHook(gFennikBuilderHooks.saveBookmarkNow, 0, callback);
        return kGuiNothingQueued;
    }
    auto event = MakeEvent<FennikBookmarkEvent>(kEventBookmark, request, callback);
    if (code == 34) {
        event.on = bookmark.on != 0 ? 1 : 0;
    } else if (code == 37) {
        event.removeAll = static_cast<uint8_t>(bookmark.removeAll);
        if (!CopyText(event.name, bookmark.name)) {
            return kGuiNothingQueued;
        }
    }
    return Queue(event);
}

int setGUIMemoEvent(const FennikRequest*, FennikResultCallback) { return kGuiBusy; }

int setGUIScreenCaptureEvent(const FennikRequest*, FennikResultCallback) { return kGuiBusy; }

int setGUIPlayerEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (int ready = ViewerReady(true); ready != kGuiHandled) {
        return ready;
    }
    const auto& words = As<FennikWordsRequest>(request);
    auto event = MakeEvent<FennikWordsEvent<3>>(kEventPlayer, request, callback);
    event.header.requestCode = static_cast<uint16_t>(words.words[0]);
    for (int i = 0; i < 3; ++i) {
        event.values[i] = words.words[1 + i];
    }
    return Queue(event);
}

int setGUISearchEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (int ready = ViewerReady(true); ready != kGuiHandled) {
        return ready;
    }
    const auto& search = As<FennikSearchRequest>(request);
    auto event = MakeEvent<FennikSearchEvent>(kEventSearch, request, callback);
    if (!CopyText(event.text, search.text)) {
        return kGuiNothingQueued;
    }
    event.options[0] = search.options[0];
    event.options[1] = search.options[1];
    event.options[2] = search.options[2];
    event.options[3] = search.value148 <= 0 ? search.options[3] : 0;
    event.value148 = search.value148;
    event.replaceMode = search.replaceMode;
    if ((search.replaceMode == 1 || search.replaceMode == 2) && !CopyText(event.replacement, search.replacement)) {
        return kGuiNothingQueued;
    }
    return Queue(event);
}

int setGUIFindReplaceEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (int ready = ViewerReady(true); ready != kGuiHandled) {
        return ready;
    }
    const auto& find = As<FennikFindReplaceRequest>(request);
    auto event = MakeEvent<FennikFindReplaceEvent>(kEventSearch, request, callback);
    if (!CopyText(event.find, find.find) || !CopyText(event.replacement, find.replacement)) {
        return kGuiNothingQueued;
    }
    std::memcpy(event.findFormat, find.findFormat, sizeof(event.findFormat));
    std::memcpy(event.replaceFormat, find.replaceFormat, sizeof(event.replaceFormat));
    event.value476 = find.value476;
    return Queue(event);
}

int setGUIFindWordEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (int ready = ViewerReady(true); ready != kGuiHandled) {
        return ready;
    }
    auto event = MakeEvent<FennikWordsEvent<3>>(kEventFindWord, request, callback);
    const auto& words = As<FennikWordsRequest>(request);
    event.header.requestCode = words.value;
    for (int i = 0; i < 3; ++i) {
        event.values[i] = words.words[i];
    }
    return Queue(event);
}

int setGUIHyperLinkEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (int ready = ViewerReady(true); ready != kGuiHandled) {
        return ready;
    }
    auto event = MakeEvent<FennikWordsEvent<3>>(kEventHyperLink, request, callback);
    const auto& words = As<FennikWordsRequest>(request);
    event.header.requestCode = static_cast<uint16_t>(words.words[0]);
    for (int i = 0; i < 3; ++i) {
        event.values[i] = words.words[1 + i];
    }
    return Queue(event);
}

int setGUIChangePageDisplayEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (int ready = ViewerReady(false); ready != kGuiHandled) {
        return ready;
    }
    auto event = MakeEvent<FennikValueEvent>(kEventPageDisplay, request, callback);
    event.value = As<FennikWordsRequest>(request).value;
    return Queue(event);
}

int setGUISendInternalStringEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (int ready = ViewerReady(false); ready != kGuiHandled) {
        return ready;
    }
    const auto& words = As<FennikWordsRequest>(request);
    auto event = MakeEvent<FennikInternalStringEvent>(kEventInternalString, request, callback);
    event.options = words.value;
    for (int i = 0; i < 6; ++i) {
        event.values[i] = words.words[i];
    }
    return Queue(event);
}

int setGUIMediaLinkEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (int ready = ViewerReady(false); ready != kGuiHandled) {
        return ready;
    }
    return Queue(MakeEvent<FennikValueEvent>(kEventMediaLink, request, callback));
}

int setGUIBookClipEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& clip = As<FennikBookClipRequest>(request);
    auto event = MakeEvent<FennikBookClipEvent>(kEventBookClip, request, callback);
    if (!CopyText(event.first, clip.first) || !CopyText(event.second, clip.second)) {
        return kGuiNothingQueued;
    }
    return Queue(event);
}

int setGUIFlickEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (int ready = ViewerReady(false); ready != kGuiHandled) {
        return ready;
    }
    if (DocumentType() == 17) {
        return kGuiHandled;
    }
    return QueueWords<3>(kEventFlick, request, callback, 0);
}

int setGUIGetDrawUnderlineEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (g_FennikThreadAtom.viewerSuspended != 0) {
        return kGuiSuspended;
    }
    if (CallEngineHook(gFennikBuilderHooks.documentShown, 0) == 0) {
        return kGuiBusy;
    }
    return QueueWords<8>(kEventDrawUnderline, request, callback, 0);
}

int setGUIPageBgLoadEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (int ready = ViewerReady(false); ready != kGuiHandled) {
        return ready;
    }
    auto event = MakeEvent<FennikBgLoadEvent>(kEventBgLoad, request, callback);
    event.page = As<FennikWordsRequest>(request).words[0];
    return Queue(event);
}

int setGUIAgifEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (int ready = ViewerReady(false); ready != kGuiHandled) {
        return ready;
    }
    auto event = MakeEvent<FennikValueEvent>(kEventAgif, request, callback);
    event.header.requestCode = 46;
    event.value = As<FennikWordsRequest>(request).value;
    return Queue(event);
}

int setGUIHiddenPageBgLoadEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (int ready = ViewerReady(false); ready != kGuiHandled) {
        return ready;
    }
    return Queue(MakeEvent<FennikBgLoadEvent>(kEventHiddenPageBgLoad, request, callback));
}

int setGUIPageThumbnailEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (int ready = ViewerReady(false); ready != kGuiHandled) {
        return ready;
    }
    return QueueBare(kEventPageThumbnails, request, callback);
}

}  // extern "C"
