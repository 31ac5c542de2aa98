// Frame buffers: what each style holds, the LCD buffer made once as a square covering the
// screen turned either way, and the LCD flush clipped to the screen before it asks the host
// applet for the update (at once only in the foreground and update mode 0).
#include <gtest/gtest.h>

#include <vector>

#include "common/pl_fb.h"
#include "common/pl_results.h"
#include "xba/xbaFrameBuffer.h"
#include "xba/xbaHostApplet.h"

namespace {

struct Update {
    int x, y, width, height;
    bool show;
    bool operator==(const Update& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height && show == other.show;
    }
};

void PrintTo(const Update& u, std::ostream* os)
{
    *os << "(" << u.x << ", " << u.y << ", " << u.width << ", " << u.height << (u.show ? ", shown)" : ", held)");
}

class FakeApplet final : public xbaHostApplet {
public:
    void UpdateScreen(int x, int y, int width, int height, bool, bool show) override
    {
        updates.push_back({x, y, width, height, show});
    }
    void GetWindowSize(uint16_t& width, uint16_t& height) const override
    {
        width = 480;
        height = 800;
    }
    bool IsBackground() const override { return background; }

    std::vector<Update> updates;
    bool background = false;
};

class FrameBuffers : public ::testing::Test {
protected:
    void SetUp() override
    {
        xbaGlVarMgr_initialize(nullptr);
        xbaHostApplet::setInstance(&applet);
    }
    void TearDown() override
    {
        xbaGlVarMgr_finalize();
        xbaHostApplet::setInstance(nullptr);
    }
    FakeApplet applet;
};

TEST_F(FrameBuffers, EachStyleHoldsItsPixels)
{
    xbaFrameBuffer heap;
    void* pixels = heap.CreateFrameBuffer(kFbHeapPixels, 4, 3, nullptr);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(heap.GetBuffer(), pixels);
    static_cast<uint16_t*>(pixels)[11] = 0xFFFF;  // the last of 4 x 3
    EXPECT_EQ(heap.CreateFrameBuffer(kFbHeapPixels, 8, 8, nullptr), nullptr) << "a second creation is refused";
    EXPECT_EQ(heap.width, 4);
    EXPECT_EQ(heap.GetBuffer(), pixels) << "and the first buffer kept";

    uint16_t own[6] = {};
    xbaFrameBuffer caller;
    EXPECT_EQ(caller.CreateFrameBuffer(kFbCallerPixels, 3, 2, own), own);
    caller.DestroyFrameBuffer();  // the caller's pixels are not freed (ASan would see it)
    EXPECT_FALSE(caller.IsFrameBufferCreated());

    xbaFrameBuffer none;
    EXPECT_EQ(none.CreateFrameBuffer(kFbNone, 4, 4, own), nullptr);
    EXPECT_EQ(none.CreateFrameBuffer(kFbHeapPixels, 0, 4, nullptr), nullptr) << "no pixels";
    EXPECT_EQ(none.CreateFrameBuffer(kFbHeapPixels, 0xFFFF, 0xFFFF, nullptr), nullptr)
        << "8 GB of pixels: refused, not wrapped to a small block";
    EXPECT_FALSE(none.IsFrameBufferCreated());

    xbaFrameBuffer bitmap;
    ASSERT_NE(bitmap.CreateFrameBuffer(kFbLcdBitmap, 5, 5, nullptr), nullptr);
    EXPECT_NE(bitmap.GetBuffer(), nullptr) << "the bitmap's own pixels";
    EXPECT_EQ(bitmap.GetBuffer(), bitmap.GetBuffer()) << "left unlocked";
}

TEST_F(FrameBuffers, TheLcdBufferIsMadeOnceAndCoversBothTurns)
{
    PL_FB out = nullptr;
    PL_FB lcd = pl_IFB_GetBufferHandle(&out);
    ASSERT_NE(lcd, nullptr);
    EXPECT_EQ(out, lcd);
    EXPECT_EQ(pl_IFB_GetWidth(lcd), 800);
    EXPECT_EQ(pl_IFB_GetHeight(lcd), 800);
    EXPECT_EQ(pl_IFB_GetBitPerPixel(), 16);
    EXPECT_EQ(pl_IFB_GetBufferHandle(nullptr), lcd);
    EXPECT_NE(pl_IFB_GetBufferPointer(lcd), nullptr);
    xbaFrameBuffer_SyncUpdate(1);
    pl_IFB_SetUpdateMode(1);
    EXPECT_EQ(lcd->syncUpdate, 1u);
    EXPECT_EQ(lcd->updateMode, 1u);
    pl_IFB_DestroyBufferHandle(lcd);
    EXPECT_EQ(xbaFrameBuffer::existingLcdFrameBuffer(), nullptr) << "its slot is cleared";
    pl_IFB_DestroyBufferHandle(nullptr);

    PL_FB off = pl_IFB_CreateBufferHandle(10, 20, 0);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->style, kFbHeapPixels);
    EXPECT_EQ(pl_IFB_GetHeight(off), 20);
    EXPECT_NE(pl_IFB_GetBufferHandle(nullptr), off) << "a new LCD buffer, not the off-screen one";
    pl_IFB_DestroyBufferHandle(off);
    EXPECT_EQ(pl_IFB_CreateBufferHandle(0, 5, 0), nullptr);

    EXPECT_EQ(pl_IFB_GetInfo(1, &out), pl::kFailed) << "no screen frame buffer";
    EXPECT_EQ(pl_IFB_SetInfo(9, 1), pl::kFailed);
    EXPECT_EQ(pl_IFB_ResizeFrameBuffer(10, 10), pl::kFailed);
    EXPECT_EQ(pl_IFB_SetFrameBuffer(nullptr), pl::kOk);

    xbaGlVarMgr_finalize();
    xbaHostApplet::setInstance(nullptr);
    EXPECT_EQ(pl_IFB_GetBufferHandle(nullptr), nullptr) << "no applet, no screen to cover";
}

struct FlushRow {
    int x, y, width, height;
    std::vector<Update> updates;
    const char* why;
};

TEST_F(FrameBuffers, TheLcdFlushIsClippedToTheScreen)
{
    const FlushRow rows[] = {
        {10, 20, 10, 10, {{10, 20, 10, 10, true}}, "inside"},
        {-10, 0, 30, 10, {{0, 0, 20, 10, true}}, "a negative x moves to 0, the width shrinks by as much"},
        {5, -15, 10, 20, {{5, 0, 10, 5, true}}, "a negative y likewise"},
        {470, 790, 30, 30, {{470, 790, 10, 10, true}}, "cut at the right and bottom edges"},
        {480, 0, 10, 10, {}, "x at the screen's width"},
        {0, 800, 10, 10, {}, "y at the screen's height"},
        {-10, 0, 10, 10, {}, "moved to 0 with nothing left"},
        {5, 5, 0, 10, {}, "no width"},
        {5, 5, 10, -1, {}, "a negative height"},
        {-2000000000, 0, 2000000100, 4, {{0, 0, 100, 4, true}}, "far off to the left"},
    };
    PL_FB lcd = pl_IFB_GetBufferHandle(nullptr);
    ASSERT_NE(lcd, nullptr);
    for (const FlushRow& row : rows) {
        applet.updates.clear();
        EXPECT_EQ(pl_IFB_FlushLCD(lcd, row.x, row.y, row.width, row.height), row.updates.empty() ? 0 : 1) << row.why;
        EXPECT_EQ(applet.updates, row.updates) << row.why;
    }
    EXPECT_EQ(pl_IFB_FlushLCD(nullptr, 0, 0, 10, 10), 0);

    applet.updates.clear();
    applet.background = true;
    EXPECT_EQ(pl_IFB_FlushLCD(lcd, 0, 0, 4, 4), 1);
    applet.background = false;
    pl_IFB_SetUpdateMode(1);
    EXPECT_EQ(pl_IFB_FlushLCD(lcd, 0, 0, 4, 4), 1);
    const std::vector<Update> held = {{0, 0, 4, 4, false}, {0, 0, 4, 4, false}};
    EXPECT_EQ(applet.updates, held) << "in the background and in update mode 1 the update waits";

    applet.updates.clear();
    PL_FB off = pl_IFB_CreateBufferHandle(10, 10, 0);
    EXPECT_EQ(pl_IFB_FlushLCD(off, 0, 0, 4, 4), 0) << "an off-screen buffer has no display";
    EXPECT_TRUE(applet.updates.empty());
    pl_IFB_DestroyBufferHandle(off);
}

}  // namespace
