#include "xba/xbaFrameBuffer.h"

#include <algorithm>

#include "common/component_heap.h"
#include "xba/xbaHostApplet.h"

namespace {

xbaHostApplet* g_applet = nullptr;

}  // namespace

xbaHostApplet* xbaHostApplet::instance() { return g_applet; }

void xbaHostApplet::setInstance(xbaHostApplet* applet) { g_applet = applet; }

bool xbaHostApplet::PostEvent(int, long, long, std::initializer_list<HeldBlock> held)
{
    // Nothing will take the blocks: they go back at once.
    for (const HeldBlock& block : held) {
        block.free(porting::ReleaseRecord(block.kind, block.handle));
    }
    return false;
}

xbaFrameBuffer::~xbaFrameBuffer()
{
    if (pixels != nullptr || bitmap != nullptr) {
        DestroyFrameBuffer();
    }
}

void* xbaFrameBuffer::CreateFrameBuffer(uint8_t newStyle, uint16_t newWidth, uint16_t newHeight, void* callerPixels)
{
    if (pixels != nullptr || bitmap != nullptr) {
        return nullptr;
    }
    if (newStyle == kFbHeapPixels) {
        // Formed in 64 bits: 65,535 squared twice over passes 32.
        const uint64_t bytes = uint64_t{newWidth} * newHeight * 2;
        pixels = bytes > 0 && bytes <= 0x7FFFFFFF ? common_IHeapInl_Alloc(static_cast<int>(bytes)) : nullptr;
    } else if (newStyle >= kFbCallerPixels) {
        pixels = callerPixels;
    } else if (newStyle == kFbLcdBitmap) {
        CreateLCDFrameBuffer(newWidth, newHeight);
    }
    if (pixels == nullptr && bitmap == nullptr) {
        return nullptr;
    }
    style = newStyle;
    width = newWidth;
    height = newHeight;
    return pixels != nullptr ? pixels : static_cast<void*>(bitmap);
}

bool xbaFrameBuffer::CreateLCDFrameBuffer(uint16_t newWidth, uint16_t newHeight)
{
    if (bitmap != nullptr) {
        return true;
    }
    auto* made = new xbaPlatformImage;
    if (made == nullptr) {
        return false;
    }
    if (IsFailed(made->Construct(Kwd::Graphics::Dimension(newWidth, newHeight),
                                 Kwd::Graphics::BITMAP_PIXEL_FORMAT_RGB565))) {
        delete made;
        return false;
    }
    bitmap = made;
    return true;
}

void xbaFrameBuffer::DestroyFrameBuffer()
{
    delete bitmap;
    bitmap = nullptr;
    if (style == kFbHeapPixels) {
        common_IHeapInl_Free(pixels);
    }
    pixels = nullptr;
    style = kFbNone;
    width = height = 0;
    syncUpdate = 0;
}

void* xbaFrameBuffer::GetBuffer()
{
    if (bitmap == nullptr) {
        return pixels;
    }
    Kwd::Graphics::BufferInfo info;
    if (IsFailed(bitmap->Lock(info))) {
        return nullptr;
    }
    bitmap->Unlock();
    return info.pPixels;
}

int xbaFrameBuffer::CopyToDisplay(int x, int y, int areaWidth, int areaHeight)
{
    xbaHostApplet* applet = xbaHostApplet::instance();
    if (bitmap == nullptr || applet == nullptr) {
        return 0;
    }
    applet->UpdateScreen(x, y, areaWidth, areaHeight, false, !applet->IsBackground() && updateMode != 1);
    return 1;
}

xbaFrameBuffer* xbaFrameBuffer::existingLcdFrameBuffer()
{
    return static_cast<xbaFrameBuffer*>(xbaGlVarMgr_getContainer()->slots[kXbaLcdFrameBuffer]);
}

xbaFrameBuffer* xbaFrameBuffer::getLcdFrameBuffer()
{
    xbaObject*& slot = xbaGlVarMgr_getContainer()->slots[kXbaLcdFrameBuffer];
    if (slot != nullptr) {
        return static_cast<xbaFrameBuffer*>(slot);
    }
    xbaHostApplet* applet = xbaHostApplet::instance();
    if (applet == nullptr) {
        return nullptr;
    }
    uint16_t windowWidth = 0;
    uint16_t windowHeight = 0;
    applet->GetWindowSize(windowWidth, windowHeight);
    const uint16_t side = std::max(windowWidth, windowHeight);
    auto* buffer = new xbaFrameBuffer;
    if (buffer == nullptr) {
        return nullptr;
    }
    if (buffer->CreateFrameBuffer(kFbLcdBitmap, side, side, nullptr) == nullptr) {
        delete buffer;
        return nullptr;
    }
    slot = buffer;
    return buffer;
}

extern "C" void xbaFrameBuffer_SyncUpdate(uint32_t flag)
{
    if (xbaFrameBuffer* lcd = xbaFrameBuffer::existingLcdFrameBuffer()) {
        lcd->syncUpdate = flag;
    }
}
