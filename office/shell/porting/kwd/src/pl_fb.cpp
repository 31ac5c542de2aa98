// The porting API's frame buffers over the frame-buffer adapter.
#include <algorithm>

#include "common/pl_fb.h"
#include "common/pl_results.h"
#include "xba/xbaFrameBuffer.h"
#include "xba/xbaHostApplet.h"

namespace {

// A span [at, at + length) clipped to [0, limit): false when nothing is left.
bool Clip(int& at, int& length, int limit)
{
    if (at < 0) {
        length += at;
        at = 0;
    }
    if (length <= 0 || at >= limit) {
        return false;
    }
    length = std::min(length, limit - at);
    return true;
}

const pl_IFB_ScreenHooks* g_screen = nullptr;

}  // namespace

void pl_IFB_SetScreenHooks(const pl_IFB_ScreenHooks* hooks) { g_screen = hooks; }

extern "C" {

PL_FB pl_IFB_GetBufferHandle(PL_FB* out)
{
    xbaFrameBuffer* lcd = xbaFrameBuffer::getLcdFrameBuffer();
    if (out != nullptr) {
        *out = lcd;
    }
    return lcd;
}

PL_FB pl_IFB_CreateBufferHandle(int width, int height, int)
{
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) {
        return nullptr;
    }
    auto* buffer = new xbaFrameBuffer;
    if (buffer == nullptr) {
        return nullptr;
    }
    if (buffer->CreateFrameBuffer(kFbHeapPixels, static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                                  nullptr) == nullptr) {
        delete buffer;
        return nullptr;
    }
    return buffer;
}

void pl_IFB_DestroyBufferHandle(PL_FB handle)
{
    if (handle == nullptr) {
        return;
    }
    xbaObject*& slot = xbaGlVarMgr_getContainer()->slots[kXbaLcdFrameBuffer];
    if (slot == handle) {
        slot = nullptr;
    }
    handle->Release();
}

void* pl_IFB_GetBufferPointer(PL_FB handle) { return handle != nullptr ? handle->GetBuffer() : nullptr; }

uint16_t pl_IFB_GetWidth(PL_FB handle) { return handle != nullptr ? handle->width : 0; }

uint16_t pl_IFB_GetHeight(PL_FB handle) { return handle != nullptr ? handle->height : 0; }

int pl_IFB_GetBitPerPixel() { return 16; }

int pl_IFB_FlushLCD(PL_FB handle, int x, int y, int width, int height)
{
    xbaHostApplet* applet = xbaHostApplet::instance();
    if (handle == nullptr || applet == nullptr) {
        return 0;
    }
    uint16_t screenWidth = 0;
    uint16_t screenHeight = 0;
    applet->GetWindowSize(screenWidth, screenHeight);
    if (width <= 0 || height <= 0 || !Clip(x, width, screenWidth) || !Clip(y, height, screenHeight)) {
        return 0;
    }
    return handle->Flush(x, y, width, height);
}

tqResult pl_IFB_GetInfo(int kind, void* out)
{
    return g_screen != nullptr ? g_screen->getInfo(kind, out) : pl::kFailed;
}

tqResult pl_IFB_SetInfo(int kind, uint32_t value)
{
    return g_screen != nullptr ? g_screen->setInfo(kind, value) : pl::kFailed;
}

tqResult pl_IFB_ResizeFrameBuffer(int width, int height)
{
    return g_screen != nullptr ? g_screen->resize(width, height) : pl::kFailed;
}

void pl_IFB_SetUpdateMode(uint32_t mode)
{
    if (xbaFrameBuffer* lcd = xbaFrameBuffer::existingLcdFrameBuffer()) {
        lcd->updateMode = mode;
    }
}

void pl_IFB_Init() {}

tqResult pl_IFB_SetFrameBuffer(void*) { return pl::kOk; }

}  // extern "C"
