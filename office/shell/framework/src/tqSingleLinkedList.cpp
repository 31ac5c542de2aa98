#include "framework/tqSingleLinkedList.h"

#include "framework/palCClassFactory.h"
#include "framework/palCMemPool.h"

namespace {
constexpr int32_t kNodeBytes = static_cast<int32_t>(sizeof(tqSingleLinkedList::Node));
}  // namespace

tqSingleLinkedList::tqSingleLinkedList()
    : pool_(static_cast<efIMemPool*>(palCClassFactory::CreateInstance(palCMemPool::kClassId)))
{
    if (pool_ != nullptr) {
        pool_->AddRef();
    }
}

tqSingleLinkedList::~tqSingleLinkedList()
{
    RemoveAll();
    if (pool_ != nullptr) {
        pool_->Release();
    }
}

int tqSingleLinkedList::AddHead(void* p)
{
    if (p == nullptr) {
        return 1;
    }
    void* block = nullptr;
    if (pool_ == nullptr || pool_->ICreate(kNodeBytes, &block) != 0x40360100u || block == nullptr) {
        return 0;
    }
    auto* node = static_cast<Node*>(block);
    *node = Node{p, head_};
    head_ = node;
    if (tail_ == nullptr) {
        tail_ = node;
    }
    ++count_;
    return 1;
}

void tqSingleLinkedList::RemoveAll()
{
    while (head_ != nullptr) {
        Node* node = head_;
        head_ = node->next;
        pool_->IRelease(kNodeBytes, node);
    }
    tail_ = nullptr;
    count_ = 0;
}
