#include "framework/palCRescueMemory.h"

#include "common/pl_heap.h"

palCRescueMemory::~palCRescueMemory() { FreeAllExceptionHandler(); }

EPAL_MemoryException palCRescueMemory::LevelOf(int64_t freeBytes)
{
    if (freeBytes < 0x40000) {
        return kMemoryLevel0;
    }
    if (freeBytes < 0x80000) {
        return kMemoryLevel1;
    }
    if (freeBytes < 0x100000) {
        return kMemoryLevel2;
    }
    return freeBytes < 0x180000 ? kMemoryLevel3 : kMemoryLevel4;
}

int palCRescueMemory::RunException(int64_t freeBytes)
{
    return turnedOff_ != 0 ? 0 : RunLevel(LevelOf(freeBytes + extraSize_));
}

int palCRescueMemory::RunLevel(EPAL_MemoryException level)
{
    if (level == level_) {
        return 0;
    }
    level_ = level;
    if (busy_ != 0) {
        return 0;
    }
    busy_ = 1;
    DistpachEvent(level);
    busy_ = 0;
    return 1;
}

void palCRescueMemory::DistpachEvent(EPAL_MemoryException level)
{
    for (Node* node = handlers_; node != nullptr; node = node->next) {
        node->handler(level, node->userData);
    }
}

void palCRescueMemory::RegisterMemoryException(PAL_MemoryExceptionHandler handler, void* userData)
{
    if (handler == nullptr) {
        return;
    }
    auto* node = static_cast<Node*>(pl_IHeap_Malloc(static_cast<int>(sizeof(Node))));
    if (node == nullptr) {
        return;
    }
    *node = Node{handler, userData, nullptr};
    Node** last = &handlers_;
    while (*last != nullptr) {
        last = &(*last)->next;
    }
    *last = node;
    ++handlerCount_;
}

void palCRescueMemory::UnregisterMemoryException(PAL_MemoryExceptionHandler handler, void* userData)
{
    for (Node** link = &handlers_; *link != nullptr; link = &(*link)->next) {
        Node* node = *link;
        if (node->handler == handler && node->userData == userData) {
            *link = node->next;
            pl_IHeap_Free(node);
            --handlerCount_;
            return;
        }
    }
}

void palCRescueMemory::FreeAllExceptionHandler()
{
    while (handlers_ != nullptr) {
        Node* next = handlers_->next;
        pl_IHeap_Free(handlers_);
        handlers_ = next;
    }
    handlerCount_ = 0;
}
