// When memory counts as too low for a memory-hungry step: the free heap figure against
// one screen's bytes and a reserve, with image buffers counted for image and sheet views.
#include <gtest/gtest.h>

#include "rt/engine_context.h"
#include "rt/engine_hooks.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_layout.h"
#include "rt_fixture.h"

namespace {

using rt_testing::EngineRuntime;

using MemoryLimit = EngineRuntime;

int g_inEditor = 0;
int g_flagWord = 0;

// A 480 x 800 screen at 16 bits: 768,000 bytes. With an empty heap the free figure is
// the budget less one block header and one chunk header.
TEST_F(MemoryLimit, FreeMemoryAgainstTheScreenAndAReserve)
{
    gFennikEngineHooks.screenWidth = [] { return 480; };
    gFennikEngineHooks.screenHeight = [] { return 800; };
    gFennikEngineHooks.bitsPerPixel = [] { return 16; };
    gFennikEngineHooks.painterInEditor = [] { return g_inEditor; };
    gFennikEngineHooks.painterFlagWord = [] { return g_flagWord; };
    gFennikEngineHooks.imageBufferInUse = [] { return 0; };
    struct Case {
        const char* why;
        int budget;
        int8_t documentType;
        int inEditor;
        int flagWord;
        int tooLow;
    } cases[] = {
        {"plenty", 4000000, 3, 0, 0, 0},
        {"no piece holds a screen and 512 KB", 1200000, 3, 0, 0, 1},
        {"a piece does, but not the screen and the 1 MB reserve", 1800000, 3, 0, 0, 1},
        {"an image view counts ten screens", 8000000, 12, 0, 0, 1},
        {"not in an editor", 8000000, 12, 1, 0, 0},
        {"a sheet view counts ten screens", 8000000, 10, 0, 0, 1},
        {"unless the painter's flag spares it", 8000000, 19, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        gpMemPool->budget = c.budget;
        Tqcontext.config.documentType = c.documentType;
        g_inEditor = c.inEditor;
        g_flagWord = c.flagWord;
        EXPECT_EQ(CheckMemoryLimit(), c.tooLow);
        EXPECT_EQ(CheckEditorMemoryLimit(), c.tooLow);
    }
    gpMemPool->budget = 8000000;
    EXPECT_EQ(CheckExcelMemoryLimit(1), 1);
    EXPECT_EQ(CheckExcelMemoryLimit(0), 0);
}

}  // namespace
