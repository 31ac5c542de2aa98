#include "ebase/tq_alloc.h"
#include "rt/mem_pool.h"
#include "wordproc/undo_engine.h"

CUndoCommand::~CUndoCommand() { delete data; }

int CStack::reserve(int n)
{
    if (n <= capacity) {
        return 1;
    }
    const int grown = capacity == 0 ? 16 : capacity * 2;
    const int wanted = grown < n ? n : grown;
    auto* bigger = static_cast<CUndoCommand**>(TqMalloc(static_cast<int>(sizeof(CUndoCommand*)) * wanted));
    if (bigger == nullptr) {
        return 0;
    }
    for (int i = 0; i < size; ++i) {
        bigger[i] = entries[i];
    }
    TqFree(entries);
    entries = bigger;
    capacity = wanted;
    return 1;
}

int CStack::bottomGroupLength() const
{
    int n = size > 0 ? 1 : 0;
    while (n < size && entries[n]->group != 0) {
        ++n;
    }
    return n;
}

CUndoCommand* CStack::push(CUndoCommand* entry)
{
    if (entry == nullptr || reserve(size + 1) == 0) {
        return nullptr;
    }
    // Room is made by whole groups, oldest first. The newest group, open or being moved to
    // the other stack, is never cut: it may outgrow the stack.
    while (size >= maxSize && bottomGroupLength() < size) {
        removeBottom(bottomGroupLength());
    }
    entries[size++] = entry;
    return entry;
}

CUndoCommand* CStack::pop(bool deleteIt)
{
    if (size == 0) {
        return nullptr;
    }
    CUndoCommand* top = entries[--size];
    if (deleteIt) {
        delete top;
        return nullptr;
    }
    return top;
}

CUndoCommand* CStack::peek() const { return size > 0 ? entries[size - 1] : nullptr; }

void CStack::removeBottom(int n)
{
    n = n < size ? n : size;
    for (int i = 0; i < n; ++i) {
        delete entries[i];
    }
    for (int i = n; i < size; ++i) {
        entries[i - n] = entries[i];
    }
    size -= n;
}

void CStack::removeAllElements()
{
    removeBottom(size);
    TqFree(entries);
    entries = nullptr;
    capacity = 0;
}
