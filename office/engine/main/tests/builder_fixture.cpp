#include "builder_fixture.h"

#include "engine/action_helper.h"

#include "fonts/fennik_font.h"
#include "painter/painter.h"
#include "rt/engine_context.h"
#include "rt/engine_hooks.h"
#include "rt/event_queue.h"

namespace engine_testing {

PainterState gPainter;

namespace {

// The builders reach the Painter through the hooks; a real record all the same, should a
// builder read it.
Painter gPainterRecord;

void InstallHooks()
{
    gFennikBuilderHooks.editorMode = [] { return gPainter.editorMode; };
    gFennikBuilderHooks.textPlayerOn = [] { return gPainter.textPlayer ? 1 : 0; };
    gFennikBuilderHooks.documentType = [] { return gPainter.documentType; };
    gFennikBuilderHooks.documentShown = [] { return gPainter.shown ? 1 : 0; };
    gFennikBuilderHooks.closeDocument = [] {
        ++gPainter.closeCalls;
        return 1;
    };
    gFennikBuilderHooks.useBookmark = [](int on) {
        ++gPainter.useBookmarkCalls;
        gPainter.lastUseBookmark = on;
        return 1;
    };
    gFennikBuilderHooks.saveBookmarkNow = [](FennikResultCallback) {
        ++gPainter.saveBookmarkCalls;
        return 1;
    };
    gFennikBuilderHooks.currentPage = [] { return gPainter.currentPage; };
    gFennikBuilderHooks.totalPages = [] { return gPainter.totalPages; };
    gFennikBuilderHooks.pageCached = [](int page) { return page == gPainter.cachedPage ? 1 : 0; };
    gFennikBuilderHooks.continuousLayout = [] { return gPainter.continuous ? 1 : 0; };
    gFennikBuilderHooks.setPageDirection = [](int, int y) { gPainter.directionY = y; };
    gFennikBuilderHooks.backgroundLoadRunning = [] { return gPainter.backgroundLoad ? 1 : 0; };
    gFennikBuilderHooks.viewState = [] { return &gPainter.view; };
    gFennikBuilderHooks.pointInPageRect = [](int page, int, int) {
        return page < gPainter.currentPage ? gPainter.previousRectHit : gPainter.nextRectHit;
    };
    gFennikBuilderHooks.thumbnailState = [] { return &gPainter.thumbnails; };
    gFennikBuilderHooks.applyPageMap = [](const FennikPageMapEvent* settings) {
        ++gPainter.pageMapApplied;
        gPainter.pageMap = *settings;
    };
    gFennikEngineHooks.screenWidth = [] { return gPainter.screenWidth; };
    gFennikEngineHooks.screenHeight = [] { return gPainter.screenHeight; };
}

}  // namespace

void BuilderTest::SetUp()
{
    EngineBase::SetUp();
    gPainter = PainterState{};
    gPainter.view = FennikViewState{100, 10, 400, -1, -1, 0, 0, 0, 0, 0, {0, 0}};
    InstallHooks();
    gPainterRecord = Painter{};
    gpPaint = &gPainterRecord;
}

void BuilderTest::TearDown()
{
    TqFlushEvent();
    gpPaint = nullptr;
    gFennikBuilderHooks = {};
    gActionHelper.Clear();
    EngineBase::TearDown();
}

std::vector<const _tagBASEEVENTTYPE*> BuilderTest::Queued()
{
    std::vector<const _tagBASEEVENTTYPE*> events;
    for (const _tagBASEEVENTTYPE* event : s_aEventQueue) {
        if (event != nullptr) {
            events.push_back(event);
        }
    }
    return events;
}

void BuilderTest::FillQueue()
{
    FennikBareEvent filler{};
    filler.header.eventCode = kEventRedraw;
    filler.header.size = sizeof(filler);
    while (s_aEventQueue[kEventQueueSlots - 1] == nullptr) {
        ASSERT_EQ(TqSetEvent(&filler.header), 1);
    }
}

}  // namespace engine_testing
