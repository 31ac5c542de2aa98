#include "xba/xbaAutoList.h"

void xbaAutoItem::FreeLink()
{
    if (list_ != nullptr) {
        list_->Remove(this);
    }
}

xbaAutoItem* xbaAutoList::MovePrev() { return cursor_ = cursor_ != nullptr ? cursor_->prev_ : nullptr; }

xbaAutoItem* xbaAutoList::MoveNext() { return cursor_ = cursor_ != nullptr ? cursor_->next_ : nullptr; }

xbaAutoItem* xbaAutoList::MovePrevToFirst()
{
    const bool wraps = cursor_ == head_;
    MovePrev();
    return wraps ? nullptr : cursor_;
}

xbaAutoItem* xbaAutoList::MoveNextToLast()
{
    const bool wraps = cursor_ == tail_;
    MoveNext();
    return wraps ? nullptr : cursor_;
}

xbaAutoItem* xbaAutoList::MoveFind(const xbaAutoItem* item)
{
    xbaAutoItem* kept = cursor_;
    for (xbaAutoItem* at = MoveHead(); at != nullptr; at = MoveNextToLast()) {
        if (at == item) {
            return at;
        }
    }
    cursor_ = kept;
    return nullptr;
}

xbaAutoItem* xbaAutoList::GetAt(uint32_t index) const
{
    if (index >= count_) {
        return nullptr;
    }
    xbaAutoItem* at = head_;
    while (index-- > 0) {
        at = at->next_;
    }
    return at;
}

bool xbaAutoList::Accepts(xbaAutoItem* item)
{
    if (item == nullptr || item->list_ == this) {
        return false;
    }
    item->FreeLink();
    return true;
}

void xbaAutoList::Link(xbaAutoItem* item, xbaAutoItem* prev, xbaAutoItem* next)
{
    item->list_ = this;
    if (count_ == 0) {
        item->prev_ = item->next_ = item;
        head_ = tail_ = cursor_ = item;
    } else {
        item->prev_ = prev;
        item->next_ = next;
        prev->next_ = item;
        next->prev_ = item;
    }
    ++count_;
}

int xbaAutoList::AddPrev(xbaAutoItem* at, xbaAutoItem* item)
{
    if ((at != nullptr && at->list_ != this) || !Accepts(item)) {
        return 0;
    }
    if (count_ == 0 || at == nullptr) {
        at = head_;
    }
    Link(item, at != nullptr ? at->prev_ : nullptr, at);
    if (at == head_ && count_ > 1) {
        head_ = item;
    }
    return 1;
}

int xbaAutoList::AddNext(xbaAutoItem* at, xbaAutoItem* item)
{
    if ((at != nullptr && at->list_ != this) || !Accepts(item)) {
        return 0;
    }
    if (count_ == 0 || at == nullptr) {
        at = tail_;
    }
    Link(item, at, at != nullptr ? at->next_ : nullptr);
    if (at == tail_ && count_ > 1) {
        tail_ = item;
    }
    return 1;
}

void xbaAutoList::Remove(xbaAutoItem* item)
{
    if (item == nullptr || item->list_ != this) {
        return;
    }
    if (count_ == 1) {
        head_ = tail_ = cursor_ = nullptr;
    } else {
        item->prev_->next_ = item->next_;
        item->next_->prev_ = item->prev_;
        head_ = head_ == item ? item->next_ : head_;
        tail_ = tail_ == item ? item->prev_ : tail_;
        cursor_ = cursor_ == item ? item->next_ : cursor_;
    }
    item->prev_ = item->next_ = nullptr;
    item->list_ = nullptr;
    --count_;
}

int xbaAutoList::RemoveFind(xbaAutoItem* item)
{
    xbaAutoItem* at = head_;
    for (uint32_t k = 0; k < count_; ++k, at = at->next_) {
        if (at == item) {
            Remove(item);
            return 1;
        }
    }
    return 0;
}

xbaAutoItem* xbaAutoList::Replace(xbaAutoItem* item)
{
    xbaAutoItem* old = cursor_;
    if (old == nullptr || item == nullptr || item == old) {
        return nullptr;
    }
    item->FreeLink();
    if (count_ == 1) {
        item->prev_ = item->next_ = item;
    } else {
        item->prev_ = old->prev_;
        item->next_ = old->next_;
        old->prev_->next_ = item;
        old->next_->prev_ = item;
    }
    item->list_ = this;
    head_ = head_ == old ? item : head_;
    tail_ = tail_ == old ? item : tail_;
    cursor_ = item;
    old->prev_ = old->next_ = nullptr;
    old->list_ = nullptr;
    return old;
}

void xbaAutoList::Destroy()
{
    // A list that does not own its items still lets go of them: left linked, they would point at
    // a list that is gone and leave it when they are destroyed.
    while (head_ != nullptr) {
        xbaAutoItem* item = head_;
        Remove(item);
        if (owns_) {
            delete item;
        }
    }
}
