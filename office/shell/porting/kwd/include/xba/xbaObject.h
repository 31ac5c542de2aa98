// The platform adapters' common base, their heap and the container that keeps their
// singletons.
#pragma once

#include <cstddef>

extern "C" {
// The platform allocator with sizes rounded up to a multiple of 4.
void* xbaHeap__Malloc(int size);
void* xbaHeap__Malloc_dbg(int size);
void xbaHeap__Free(void* block);
void* xbaHeap__Realloc(void* block, int size);
// A zero-terminated copy of `length` bytes from text + offset (0: the whole rest).
char* xbaHeap__AllocStr(const char* text, int offset, int length);
}

class xbaObject {
public:
    virtual ~xbaObject() = default;
    // The container lets go of its singleton: deleted unless something else still holds it.
    virtual void LeaveSlot() { delete this; }
    static void* operator new(size_t size) noexcept;
    static void* operator new(size_t, void* at) noexcept { return at; }
    static void operator delete(void* block) noexcept;
};

// The adapters' singletons: 0 the file manager, 1 the trace, 2 the resource manager, 3 the LCD
// frame buffer, 4 the clipboard, 5 text-to-speech, 6 printing, 7 reserved.
enum xbaSlot {
    kXbaFileMgr,
    kXbaTrace,
    kXbaResourceMgr,
    kXbaLcdFrameBuffer,
    kXbaClipBoard,
    kXbaTTS,
    kXbaPrint,
    kXbaReserved
};

struct xbaGlVarContainer {
    xbaObject* slots[8];
};

extern "C" {
void xbaGlVarMgr_initialize(xbaGlVarContainer* container);
xbaGlVarContainer* xbaGlVarMgr_getContainer();
// This copy of the layer uses `container` (the app's, handed to a component library as it
// loads) as it stands, without clearing it; null returns to the copy's own.
void xbaGlVarMgr_follow(xbaGlVarContainer* container);
// Destroys the objects of slots 0 to 7 in that order.
void xbaGlVarMgr_finalize();
}
