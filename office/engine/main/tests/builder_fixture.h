// The engine floor with a stand-in Painter whose state the tests set: shown document,
// editor mode, text player, document type and device screen, read through the hooks.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "base_fixture.h"
#include "engine/gui_event_builders.h"

namespace engine_testing {

struct PainterState {
    bool exists = true;
    bool shown = true;
    int editorMode = 0;
    bool textPlayer = false;
    int documentType = 3;
    int screenWidth = 480;
    int screenHeight = 800;
    int useBookmarkCalls = 0;
    int lastUseBookmark = -1;
    int saveBookmarkCalls = 0;
    int closeCalls = 0;
    int currentPage = 1;
    int totalPages = 1;
    int cachedPage = 0;
    bool continuous = false;
    int directionY = 0;
    bool backgroundLoad = false;
    FennikViewState view{};
    int previousRectHit = 0;  // page rectangles of the thumbnail list that the point lies in
    int nextRectHit = 0;
    FennikThumbnailState thumbnails{};
    int pageMapApplied = 0;
    FennikPageMapEvent pageMap{};
};

extern PainterState gPainter;

class BuilderTest : public base_testing::EngineBase {
protected:
    void SetUp() override;
    void TearDown() override;

    // The queued events, oldest first.
    static std::vector<const _tagBASEEVENTTYPE*> Queued();
    template <class Event>
    static const Event& QueuedAs(int index)
    {
        return *reinterpret_cast<const Event*>(Queued().at(static_cast<size_t>(index)));
    }
    // Fills every slot of the queue, so that the next copy cannot be queued.
    static void FillQueue();
    static int Build(const void* request)
    {
        return TqBuildGUIEvent(static_cast<const FennikRequest*>(request), nullptr);
    }
};

}  // namespace engine_testing
