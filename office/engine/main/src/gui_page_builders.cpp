// Page moves (requests 5 to 11) and the page-cache event of the timer.
#include "builder_support.h"
#include "rt/engine_hooks.h"

using namespace engine_builders;

namespace {

constexpr int kPdfExtension = 6;
constexpr int32_t kPageEventConstant = 64;
constexpr int32_t kShownAtItsEnd = 32;
constexpr int32_t kShownAtItsStart = 8;

struct PageTarget {
    int32_t page;  // 0: refused
    int32_t hint;
};

// The page a move request aims at, from the current page and the page count.
PageTarget TargetOf(uint16_t code, int32_t current, int32_t total, int32_t requested)
{
    switch (code) {
        case 5: return {current == 1 ? 0 : 1, 0};
        case 6:
        case 7: return {current <= 1 ? 0 : current - 1, code == 7 ? kShownAtItsEnd : 0};
        case 8:
        case 9: return {current >= total ? 0 : current + 1, code == 9 ? kShownAtItsStart : 0};
        case 10: return {current >= total ? 0 : total, 0};
        default: return {requested, 0};
    }
}

int CurrentPage()
{
    const int painterPage = CallEngineHook(gFennikBuilderHooks.currentPage, 0);
    if (g_FennikThreadAtom.thumbnailMode == 3) {
        const FennikThumbnailState* thumbnails =
            CallEngineHook(gFennikBuilderHooks.thumbnailState, static_cast<FennikThumbnailState*>(nullptr));
        return thumbnails != nullptr && thumbnails->page != 0 ? thumbnails->page : painterPage;
    }
    return painterPage;
}

}  // namespace

extern "C" {

int setGUISetPageEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& words = As<FennikWordsRequest>(request);
    const uint16_t code = request->requestCode;
    const int32_t requested = words.words[0];
    const int32_t pdfPage = words.words[1];
    if (g_FennikThreadAtom.viewerSuspended != 0) {
        return kGuiSuspended;
    }
    if (CallEngineHook(gFennikBuilderHooks.documentShown, 0) == 0 || (code == 11 && requested == 0 && pdfPage == 0)) {
        return kGuiBusy;
    }
    const int32_t current = CurrentPage();
    if (Tqcontext.config.documentExtension == kPdfExtension && pdfPage != 0) {
        auto jump = MakeEvent<FennikPdfPageJumpEvent>(kEventPdfPageJump, request, callback);
        jump.currentPage = current;
        jump.targetPage = pdfPage;
        return Queue(jump);
    }
    const int32_t total = CallEngineHook(gFennikBuilderHooks.totalPages, 0);
    const PageTarget target = TargetOf(code, current, total, requested);
    if (target.page <= 0) {
        return kGuiBusy;
    }
    if (gFennikBuilderHooks.setPageDirection != nullptr) {
        gFennikBuilderHooks.setPageDirection(0, target.page < current ? -1 : 1);
    }
    const bool samePageShown = CallEngineHook(gFennikBuilderHooks.continuousLayout, 0) == 0 && EditorMode() != 3 &&
                               g_FennikThreadAtom.thumbnailMode != 3 &&
                               requested == CallEngineHook(gFennikBuilderHooks.currentPage, 0);
    if (target.page > total || samePageShown) {
        return kGuiBusy;
    }
    if (g_FennikThreadAtom.thumbnailMode == 3) {
        auto pageRequest = MakeEvent<FennikPageRequestEvent>(kEventPageRequest, request, callback);
        pageRequest.header.requestCode = 11;
        pageRequest.page = target.page;
        return Queue(pageRequest);
    }
    auto event = MakeEvent<FennikPageEvent>(kEventPage, request, callback);
    event.targetPage = target.page;
    event.constant64 = kPageEventConstant;
    event.cacheValid = CallEngineHook(gFennikBuilderHooks.pageCached, 0, target.page) != 0 ? 1 : 0;
    event.pageEndHint = target.hint;
    return Queue(event);
}

int setGUIPageCacheEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (CallEngineHook(gFennikBuilderHooks.backgroundLoadRunning, 0) != 0) {
        return kGuiBusy;
    }
    if (int ready = ViewerReady(false); ready != kGuiHandled) {
        return ready;
    }
    auto event = MakeEvent<FennikBareEvent>(kEventPageRequest, request, callback);
    event.header.requestCode = kPageCacheRequestCode;
    return Queue(event);
}

}  // extern "C"
