// Kernel memory for the file system: aligned blocks from the boot core's heap, each with a
// small header below the address handed out so that the free finds the block again. A block
// never crosses a 16 MiB boundary, which the DMA engines behind these buffers cannot.
#include <cstring>

#include "base/debug.h"
#include "base/spin.h"
#include "fs/boot_memory.h"
#include "fs/qtl4_bootloader.h"

namespace {
constexpr uint32_t kHeaderBytes = 12;  // heap id, magic, distance: three 32-bit words
constexpr uint32_t kSlackBytes = 76;
constexpr uint32_t kBoundaryShift = 24;  // the upper 8 bits of a phone address
constexpr uint32_t kMaxBlocks = 3;
const char kOwnFile[] = "qtl4_bootloader.c";

struct Block {
    uint8_t* p;
    uint32_t bytes;
};

bool CrossesBoundary(const Block& b)
{
    auto first = reinterpret_cast<uintptr_t>(b.p), last = first + b.bytes - 1;
    return (first >> kBoundaryShift) != (last >> kBoundaryShift);
}

[[noreturn]] void Fatal(const char* why)
{
    EdbgOutputDebugString("kernel memory: %s\r\n", why);
    SpinForever();
}

void GiveBack(Block* blocks, uint32_t count, int32_t nLine)
{
    for (uint32_t i = 0; i < count; ++i)
        MemFreeTraceMultiHeap(blocks[i].p, kOwnFile, nLine);
}

// A block of the heap that does not cross a boundary: a crossing block is kept (so the next
// request lands elsewhere) and another requested; the non-cacheable heap allows one retry,
// the cacheable heap two. Blocks not used are given back.
uint8_t* TakeBlock(uint32_t heap, uint32_t bytes, const char* szFileName, int32_t nLine)
{
    const uint32_t tries = heap == HEAP_KERNEL_CACHEABLE ? kMaxBlocks : kMaxBlocks - 1;
    Block blocks[kMaxBlocks];
    for (uint32_t n = 0; n < tries; ++n) {
        blocks[n] = {static_cast<uint8_t*>(MemAllocTraceEx(heap, bytes, szFileName, nLine)), bytes};
        if (blocks[n].p == nullptr) {
            GiveBack(blocks, n, __LINE__);
            return nullptr;
        }
        if (!CrossesBoundary(blocks[n])) {
            GiveBack(blocks, n, __LINE__);
            return blocks[n].p;
        }
    }
    Fatal("every block crosses a 16 MiB boundary");
}

void StoreWord(uint8_t* at, uint32_t value) { std::memcpy(at, &value, sizeof value); }

uint32_t LoadWord(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}
}  // namespace

void* MemKernelAllocTraceEx(uint32_t size, bool bCacheable, uint32_t alignment, const char* szFileName, int32_t nLine)
{
    uint32_t heap = bCacheable ? HEAP_KERNEL_CACHEABLE : HEAP_KERNEL_NONCACHEABLE;
    uint64_t align = alignment != 0 ? alignment : MEM_KERNEL_PAD_SIZE;
    // A small non-cacheable request is padded past the small-block limit by its alignment.
    if (!bCacheable)
        while (size + align <= SegHeapLargestBlockSize)
            align *= 2;
    uint64_t bytes = size + align + kSlackBytes;
    if (bytes > UINT32_MAX)
        return nullptr;  // would wrap into a block too small for the request
    uint8_t* block = TakeBlock(heap, static_cast<uint32_t>(bytes), szFileName, nLine);
    if (block == nullptr)
        return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(block);
    uintptr_t offset = (start + kHeaderBytes + align - 1) / align * align - start;
    uint8_t* p = block + offset;
    StoreWord(p - 12, heap);
    StoreWord(p - 8, MEM_KERNEL_HEAP_MAGIC);
    StoreWord(p - 4, static_cast<uint32_t>(offset));
    return p;
}

void* MemKernelAllocTrace(uint32_t size, const char* szFileName, int32_t nLine)
{
    return MemKernelAllocTraceEx(size, false, MEM_KERNEL_PAD_SIZE, szFileName, nLine);
}

// A block whose magic is gone was never handed out here or is freed twice: the heap can no
// longer be trusted, so the boot loader stops.
void MemKernelFreeTrace(void* p, const char* szFileName, int32_t nLine)
{
    auto* at = static_cast<uint8_t*>(p);
    if (at == nullptr || LoadWord(at - 8) != MEM_KERNEL_HEAP_MAGIC)
        Fatal("freed block without its magic");
    StoreWord(at - 8, 0);
    MemFreeTraceEx(LoadWord(at - 12), at - LoadWord(at - 4), szFileName, nLine);
}

void OemMemFree(uint32_t, void*, const char*, int32_t) { Fatal("OemMemFree is not supported in the boot loader"); }
