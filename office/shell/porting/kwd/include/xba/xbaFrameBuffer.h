// A frame buffer of 16-bit RGB565 pixels: a platform bitmap (the LCD buffer, which the host
// applet shows), pixels of the inline heap, or the caller's own.
#pragma once

#include <cstdint>

#include "kwd/graphics/bitmap.h"
#include "xba/xbaObject.h"

class xbaPlatformImage : public Kwd::Graphics::Bitmap, public xbaObject {
public:
    using xbaObject::operator new;
    using xbaObject::operator delete;
};

// Styles: what holds the pixels.
enum xbaFrameBufferStyle : uint8_t { kFbNone = 0, kFbLcdBitmap = 1, kFbHeapPixels = 2, kFbCallerPixels = 3 };

class xbaFrameBuffer : public xbaObject {
public:
    ~xbaFrameBuffer() override;

    // Null when it already has pixels or a bitmap, or when none resulted; else non-null.
    void* CreateFrameBuffer(uint8_t style, uint16_t width, uint16_t height, void* pixels);
    // A platform bitmap of that size in RGB565 (an existing one is kept); false when none.
    bool CreateLCDFrameBuffer(uint16_t width, uint16_t height);
    void DestroyFrameBuffer();
    bool IsFrameBufferCreated() const { return style != kFbNone; }
    void* GetBuffer();
    // The rectangle to the screen through the host applet, at once unless the applet is in
    // the background or the update mode is 1: 1 when asked, else 0. A bitmap buffer's only.
    int CopyToDisplay(int x, int y, int width, int height);
    int Flush(int x, int y, int w, int h) { return CopyToDisplay(x, y, w, h); }
    int CopyFromDisplay(int, int, int, int) { return 0; }
    // One more holder (see `holders`), and one given back: the last deletes the buffer.
    void Hold() { ++holders; }
    void Release()
    {
        if (--holders <= 0) {
            delete this;
        }
    }
    // The LCD buffer's container gives back its hold.
    void LeaveSlot() override { Release(); }

    // The LCD buffer of the container's slot, made on first use as a square of the larger
    // side of the applet's window (it covers the screen turned either way); null when it
    // cannot be made.
    static xbaFrameBuffer* getLcdFrameBuffer();
    // The LCD buffer in place, not made.
    static xbaFrameBuffer* existingLcdFrameBuffer();

    uint8_t style = kFbNone;
    uint16_t width = 0;
    uint16_t height = 0;
    xbaPlatformImage* bitmap = nullptr;
    void* pixels = nullptr;
    uint32_t syncUpdate = 0;
    uint32_t updateMode = 0;
    // Holders of the buffer: its maker (for the LCD buffer, the container's slot) and whatever
    // draws into its pixels; the maker gives its hold back through pl_IFB_DestroyBufferHandle
    // (or the container's finalizing), the others through Release.
    int holders = 1;
};

extern "C" void xbaFrameBuffer_SyncUpdate(uint32_t flag);
