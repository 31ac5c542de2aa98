// The instant memory: handles taken and released in stack order, each record placed at the
// cursor of the arena it nests in.
#include <new>

#include "framework/palCHeap.h"
#include "framework/tqCInstantMemoryHandler.h"

namespace {

constexpr uint32_t kArenaBytes = 0x40000;

struct InstantRecord {
    tqCInstantMemoryHandler* handler;
    InstantRecord* previous;
};

uint8_t* AlignUp(uint8_t* p)
{
    return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p) + 7) & ~uintptr_t{7});
}

}  // namespace

int palCHeap::IntializeInstantMemory()
{
    if (instantBlock_ != nullptr) {
        return 1;
    }
    auto* block = static_cast<uint8_t*>(IAlloc(kArenaBytes));
    if (block == nullptr) {
        return 0;
    }
    instantBlock_ = block;
    instantEnd_ = block + kArenaBytes;
    auto* record = new (AlignUp(block)) InstantRecord;
    auto* root = new (AlignUp(reinterpret_cast<uint8_t*>(record + 1))) tqCInstantMemoryHandler;
    instantStart_ = AlignUp(reinterpret_cast<uint8_t*>(root + 1));
    root->start = root->cursor = instantStart_;
    root->end = instantEnd_;
    *record = InstantRecord{root, nullptr};
    instantTop_ = reinterpret_cast<uint8_t*>(record);
    return 1;
}

void* palCHeap::GetInstantMemoryHandle(tqCInstantMemoryHandler* handler)
{
    if (handler == nullptr || instantTop_ == nullptr) {
        return nullptr;
    }
    auto* top = reinterpret_cast<InstantRecord*>(instantTop_);
    uint8_t* at = AlignUp(top->handler->cursor);
    // A handle needs its record inside the enclosing arena: without room there is none.
    if (at + sizeof(InstantRecord) > instantEnd_) {
        return nullptr;
    }
    auto* record = new (at) InstantRecord{handler, top};
    handler->start = handler->cursor = at + sizeof(InstantRecord);
    handler->end = instantEnd_;
    instantTop_ = reinterpret_cast<uint8_t*>(record);
    return handler;
}

void palCHeap::ReleaseInstantMemoryHandle()
{
    auto* top = reinterpret_cast<InstantRecord*>(instantTop_);
    if (top != nullptr && top->previous != nullptr) {
        instantTop_ = reinterpret_cast<uint8_t*>(top->previous);
    }
}
