#include "xba/xbaObject.h"

#include <cstring>

#include "common/pl_heap.h"

namespace {

int Rounded(int size) { return size <= 0 || size > 0x7FFFFFFC ? size : (size + 3) & ~3; }

// The container lives in the host applet; until one installs its own, this one serves.
xbaGlVarContainer g_defaultContainer;
xbaGlVarContainer* g_container = &g_defaultContainer;

}  // namespace

extern "C" {

void* xbaHeap__Malloc(int size) { return pl_IHeap_Malloc(Rounded(size)); }
void* xbaHeap__Malloc_dbg(int size) { return xbaHeap__Malloc(size); }
void xbaHeap__Free(void* block) { pl_IHeap_Free(block); }
void* xbaHeap__Realloc(void* block, int size) { return pl_IHeap_Realloc(block, Rounded(size)); }

char* xbaHeap__AllocStr(const char* text, int offset, int length)
{
    if (text == nullptr || offset < 0) {
        return nullptr;
    }
    const char* from = text + offset;
    // Never past the text's end, whatever length is asked for.
    const size_t count = length > 0 ? strnlen(from, static_cast<size_t>(length)) : std::strlen(from);
    auto* copy = static_cast<char*>(xbaHeap__Malloc(static_cast<int>(count + 1)));
    if (copy != nullptr) {
        std::memcpy(copy, from, count);
        copy[count] = '\0';
    }
    return copy;
}

void xbaGlVarMgr_initialize(xbaGlVarContainer* container)
{
    g_container = container != nullptr ? container : &g_defaultContainer;
    *g_container = xbaGlVarContainer{};
}

xbaGlVarContainer* xbaGlVarMgr_getContainer() { return g_container; }

void xbaGlVarMgr_follow(xbaGlVarContainer* container)
{
    g_container = container != nullptr ? container : &g_defaultContainer;
}

void xbaGlVarMgr_finalize()
{
    for (xbaObject*& slot : g_container->slots) {
        if (slot != nullptr) {
            slot->LeaveSlot();
        }
        slot = nullptr;
    }
}

}  // extern "C"

void* xbaObject::operator new(size_t size) noexcept
{
    return size > 0x7FFFFFF0 ? nullptr : xbaHeap__Malloc(static_cast<int>(size));
}

void xbaObject::operator delete(void* block) noexcept { xbaHeap__Free(block); }
