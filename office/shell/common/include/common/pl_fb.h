// The porting API's frame buffers: the LCD buffer the screen shows and off-screen buffers of
// 16-bit RGB565 pixels.
#pragma once

#include <cstdint>

using tqResult = uint32_t;

typedef class xbaFrameBuffer* PL_FB;

extern "C" {

// The LCD frame buffer, made on first use; stored in `out` too when it is given.
PL_FB pl_IFB_GetBufferHandle(PL_FB* out);
// An off-screen buffer of heap pixels; null when they cannot be allocated.
PL_FB pl_IFB_CreateBufferHandle(int width, int height, int ignored);
// Gives back the caller's hold on the buffer, deleting it with the last one (a memory drawing
// context over it holds it too). Null is ignored; the LCD buffer's slot is cleared first
// when it is that buffer.
void pl_IFB_DestroyBufferHandle(PL_FB handle);
void* pl_IFB_GetBufferPointer(PL_FB handle);
uint16_t pl_IFB_GetWidth(PL_FB handle);
uint16_t pl_IFB_GetHeight(PL_FB handle);
int pl_IFB_GetBitPerPixel();
// The rectangle, clipped to the screen, to the display: the buffer's Flush answer (1 when
// asked), 0 for a null handle or nothing left to flush.
int pl_IFB_FlushLCD(PL_FB handle, int x, int y, int width, int height);
// The screen frame buffer's figures, through the hooks the graphics factory sets: each answers
// 0x80300000 while none are set.
tqResult pl_IFB_GetInfo(int kind, void* out);
tqResult pl_IFB_SetInfo(int kind, uint32_t value);
tqResult pl_IFB_ResizeFrameBuffer(int width, int height);
void pl_IFB_SetUpdateMode(uint32_t mode);
void pl_IFB_Init();
tqResult pl_IFB_SetFrameBuffer(void* buffer);

}  // extern "C"

// How the three screen functions reach the screen frame buffer, which lives above this layer:
// the graphics factory sets the hooks while it exists (null clears them).
struct pl_IFB_ScreenHooks {
    tqResult (*getInfo)(int kind, void* out);
    tqResult (*setInfo)(int kind, uint32_t value);
    tqResult (*resize)(int width, int height);
};
void pl_IFB_SetScreenHooks(const pl_IFB_ScreenHooks* hooks);
