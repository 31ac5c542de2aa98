#include "model/bidi_lists.h"

#include <climits>
#include <cstring>

#include "ebase/tq_alloc.h"
#include "rt/mem_pool.h"

namespace {

// The scratch block, shared by every reordering, and the count of heap drops it was taken
// under: closing a document drops the whole heap and the block with it.
void* s_pBidiMemBlock = nullptr;
size_t s_nMemBlockLen = 0;
long s_memBlockGeneration = 0;

void ForgetDroppedBlock()
{
    if (s_memBlockGeneration != FennikHeapGeneration()) {
        InitBidiMemBlock();
        s_memBlockGeneration = FennikHeapGeneration();
    }
}

// The block, at least `bytes` long; null when it cannot be had.
void* TakeBlock(size_t bytes)
{
    ForgetDroppedBlock();
    if (s_pBidiMemBlock != nullptr && s_nMemBlockLen >= bytes) {
        return s_pBidiMemBlock;
    }
    if (bytes > static_cast<size_t>(INT_MAX)) {
        return nullptr;
    }
    void* grown = TqMalloc(static_cast<int>(bytes));
    if (grown == nullptr) {
        return nullptr;
    }
    TqFree(s_pBidiMemBlock);
    s_pBidiMemBlock = grown;
    s_nMemBlockLen = bytes;
    return grown;
}

}  // namespace

void InitBidiMemBlock()
{
    s_pBidiMemBlock = nullptr;
    s_nMemBlockLen = 0;
}

size_t bidi_testing::ScratchBlockSize()
{
    ForgetDroppedBlock();
    return s_pBidiMemBlock != nullptr ? s_nMemBlockLen : 0;
}

bool BidiLists::Reset(uint32_t n)
{
    size_t count = PoolCount(n);
    size_t headBytes = 0;
    size_t itemBytes = 0;
    size_t total = 0;
    if (count < n || !TqSizeMul(count, sizeof(BIDIHeadNode), headBytes) ||
        !TqSizeMul(count, sizeof(BIDIItemNode), itemBytes) || !TqSizeAdd(headBytes, itemBytes, total)) {
        return false;
    }
    void* block = TakeBlock(total);
    if (block == nullptr) {
        return false;
    }
    std::memset(block, 0, total);
    heads_ = static_cast<BIDIHeadNode*>(block);
    items_ = reinterpret_cast<BIDIItemNode*>(static_cast<char*>(block) + headBytes);
    poolCount_ = static_cast<uint32_t>(count);
    headsTaken_ = 1;  // the first head waits, keyless, for the first segment
    itemsTaken_ = 0;
    top_ = heads_;
    last_ = heads_;
    return true;
}

BIDIItemNode* BidiLists::GetNewItemNode(uint16_t code, int16_t mark)
{
    if (itemsTaken_ >= poolCount_) {
        return nullptr;
    }
    BIDIItemNode* item = &items_[itemsTaken_++];
    item->used = 1;
    item->code = code;
    item->display = code;
    item->mark = mark;
    item->form = -1;
    return item;
}

void BidiLists::MoveToTopNode(BIDIHeadNode* head, BIDIItemNode* item)
{
    item->prev = nullptr;
    item->next = head->items;
    if (head->items != nullptr) {
        head->items->prev = item;
    } else {
        head->tail = item;
    }
    head->items = item;
}

void BidiLists::MoveToTailNode(BIDIHeadNode* head, BIDIItemNode* item)
{
    item->next = nullptr;
    item->prev = head->tail;
    if (head->tail != nullptr) {
        head->tail->next = item;
    } else {
        head->items = item;
    }
    head->tail = item;
}

BIDIHeadNode* BidiLists::GetBlockTopHead(BIDIHeadNode* head)
{
    bool outside = head->classType == 0;
    BIDIHeadNode* top = head;
    while (top->prev != nullptr && (top->prev->classType == 0) == outside) {
        top = top->prev;
    }
    return top;
}

BIDIHeadNode* BidiLists::GetNewHead(BIDIHeadNode* head, const void* key)
{
    if (head->key == nullptr) {
        head->key = key;
        if (head->prev == nullptr && head->next == nullptr) {
            top_ = head;
            last_ = head;
        }
        return head;
    }
    if (headsTaken_ >= poolCount_) {
        return nullptr;
    }
    BIDIHeadNode* fresh = &heads_[headsTaken_++];
    fresh->key = key;
    fresh->prev = last_;
    last_->next = fresh;
    last_ = fresh;
    return fresh;
}

void BidiLists::Unlink(BIDIHeadNode* head)
{
    if (head->prev != nullptr) {
        head->prev->next = head->next;
    } else {
        top_ = head->next;
    }
    if (head->next != nullptr) {
        head->next->prev = head->prev;
    } else {
        last_ = head->prev;
    }
    head->prev = nullptr;
    head->next = nullptr;
}

void BidiLists::MoveToPrevHead(BIDIHeadNode* before, BIDIHeadNode* head)
{
    if (before == head || before->prev == head) {
        return;
    }
    Unlink(head);
    head->prev = before->prev;
    head->next = before;
    if (before->prev != nullptr) {
        before->prev->next = head;
    } else {
        top_ = head;
    }
    before->prev = head;
}

void BidiLists::MoveToNextHead(BIDIHeadNode* after, BIDIHeadNode* head)
{
    if (after == head || after->next == head) {
        return;
    }
    Unlink(head);
    head->next = after->next;
    head->prev = after;
    if (after->next != nullptr) {
        after->next->prev = head;
    } else {
        last_ = head;
    }
    after->next = head;
}

void BidiLists::MoveToBlockTopHead(BIDIHeadNode* head)
{
    BIDIHeadNode* top = GetBlockTopHead(head);
    if (top != head) {
        MoveToPrevHead(top, head);
    }
}

BIDIHeadNode* BidiLists::MoveToTailHead(BIDIHeadNode* head) const { return last_ != nullptr ? last_ : head; }

BIDIHeadNode* BidiLists::GetNewHeadByCode(BIDIHeadNode* head, const void* key, uint32_t classType)
{
    if (head->classType == classType && head->key == key) {
        return head;
    }
    BIDIHeadNode* fresh = GetNewHead(head, key);
    if (fresh == nullptr || fresh == head) {
        if (fresh != nullptr) {
            fresh->classType = classType;
        }
        return fresh;
    }
    fresh->classType = classType;
    if (classType != head->classType || classType == 1) {
        MoveToBlockTopHead(fresh);
    } else {
        MoveToNextHead(head, fresh);
    }
    return fresh;
}

BIDIHeadNode* BidiLists::GetNewHeadByCodeInBound(BIDIHeadNode*& bound, BIDIHeadNode* head, const void* key,
                                                 uint32_t classType)
{
    if (head->classType == classType && head->key == key) {
        return head;
    }
    BIDIHeadNode* fresh = GetNewHead(head, key);
    if (fresh == nullptr || fresh == head) {
        if (fresh != nullptr) {
            fresh->classType = classType;
        }
        return fresh;
    }
    fresh->classType = classType;
    if (classType != head->classType || classType == 1) {
        MoveToBlockTopHeadInBound(bound, fresh);
        bound = fresh;
    } else {
        MoveToNextHead(head, fresh);
    }
    return fresh;
}
