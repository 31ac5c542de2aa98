#include "ppt/qcontainer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t kMinBlockSize = 4;
// Tables of up to this many pairs find an insert's place by a scan.
constexpr uint32_t kLinearInsertPairs = 24;

uint16_t LoweredToStep(uint16_t size, uint16_t step)
{
    const uint16_t rest = size % step;
    return rest == 0 ? size : static_cast<uint16_t>(size - (step - rest));
}

}  // namespace

Container::Container(uint16_t blockSizeIn, uint16_t initSizeIn, uint16_t reSizeIn)
{
    blockSize = std::clamp<uint16_t>(blockSizeIn, kMinBlockSize, kMaxBlockSize);
    if (reSizeIn >= blockSize) {
        reSize = blockSize;
    } else {
        reSize = std::max<uint16_t>(reSizeIn, 2);
        blockSize = LoweredToStep(blockSize, reSize);
    }
    if (initSizeIn <= reSize) {
        initSize = reSize;
    } else if (initSizeIn >= blockSize) {
        initSize = blockSize;
    } else {
        initSize = LoweredToStep(initSizeIn, reSize);
    }
}

Container::Container(uint32_t count) : blockSize(kMaxBlockSize), initSize(1), reSize(1) { SetSize(count); }

Container::Container(const Container& other) { CopyFrom(other); }

Container& Container::operator=(const Container& other)
{
    if (this != &other) {
        Clear();
        CopyFrom(other);
    }
    return *this;
}

Container::~Container() { Clear(); }

void Container::CopyFrom(const Container& other)
{
    blockSize = other.blockSize;
    initSize = other.initSize;
    reSize = other.reSize;
    for (const CBlock* block = other.first; block != nullptr; block = block->next) {
        CBlock* copy = NewBlock(block->capacity);
        std::memcpy(copy->nodes, block->nodes, sizeof(void*) * block->count);
        copy->count = block->count;
        copy->prev = last;
        (last != nullptr ? last->next : first) = copy;
        last = copy;
        if (block == other.current) {
            current = copy;
        }
    }
    currentIndex = other.currentIndex;
    total = other.total;
}

bool Container::operator==(const Container& other) const
{
    if (total != other.total) {
        return false;
    }
    for (uint32_t i = 0; i < total; ++i) {
        if (GetObject(i) != other.GetObject(i)) {
            return false;
        }
    }
    return true;
}

CBlock* Container::NewBlock(uint16_t capacity)
{
    auto* block = new CBlock;
    block->capacity = capacity;
    block->nodes = new void*[capacity]();
    return block;
}

void Container::FreeBlock(CBlock* block)
{
    delete[] block->nodes;
    delete block;
}

uint32_t Container::BlockCount() const
{
    uint32_t n = 0;
    for (const CBlock* block = first; block != nullptr; block = block->next) {
        ++n;
    }
    return n;
}

bool Container::Locate(uint32_t index, CBlock*& block, uint16_t& at) const
{
    if (index >= total) {
        return false;
    }
    for (block = first; block != nullptr; block = block->next) {
        if (index < block->count) {
            at = static_cast<uint16_t>(index);
            return true;
        }
        index -= block->count;
    }
    return false;
}

void Container::SetCurrent(uint32_t index)
{
    if (total == 0) {
        current = first;
        currentIndex = 0;
        return;
    }
    CBlock* block = nullptr;
    uint16_t at = 0;
    if (!Locate(std::min(index, total - 1), block, at)) {
        return;
    }
    current = block;
    currentIndex = at;
}

void Container::GrowBlock(CBlock* block, uint16_t capacity)
{
    void** nodes = new void*[capacity]();
    std::memcpy(nodes, block->nodes, sizeof(void*) * block->count);
    delete[] block->nodes;
    block->nodes = nodes;
    block->capacity = capacity;
}

void Container::InsertInBlock(CBlock* block, uint16_t at, void* p)
{
    if (block->count == block->capacity) {
        if (block->capacity >= blockSize) {
            SplitBlock(block, at, p);
            return;
        }
        GrowBlock(block, static_cast<uint16_t>(std::min<uint32_t>(blockSize, uint32_t{block->capacity} + reSize)));
    }
    std::memmove(block->nodes + at + 1, block->nodes + at, sizeof(void*) * (block->count - at));
    block->nodes[at] = p;
    ++block->count;
}

// A full block at the block size gives part of its elements to a new neighbour: the upper
// half when the insert lies past the middle, else the lower part up to the middle.
void Container::SplitBlock(CBlock* block, uint16_t at, void* p)
{
    const uint16_t count = block->count;
    const bool atEdge = at == 0 || at == count;
    uint16_t capacity = reSize;
    const uint32_t half = (uint32_t{count} + 1) / 2;
    if (!atEdge && half >= reSize) {
        capacity = static_cast<uint16_t>(std::min<uint32_t>((half + reSize - 1) / reSize * reSize + reSize, blockSize));
    }
    CBlock* fresh = NewBlock(capacity);
    const bool follows = at == count || (!atEdge && at > count / 2);
    if (follows) {
        const uint16_t from = at == count ? count : static_cast<uint16_t>(count / 2);
        const uint16_t moved = static_cast<uint16_t>(count - from);
        std::memcpy(fresh->nodes, block->nodes + from, sizeof(void*) * moved);
        fresh->count = moved;
        block->count = from;
        InsertInBlock(fresh, static_cast<uint16_t>(at - from), p);
        fresh->prev = block;
        fresh->next = block->next;
        (block->next != nullptr ? block->next->prev : last) = fresh;
        block->next = fresh;
    } else {
        const uint16_t upTo = at == 0 ? 0 : static_cast<uint16_t>(count / 2);
        std::memcpy(fresh->nodes, block->nodes, sizeof(void*) * upTo);
        fresh->count = upTo;
        std::memmove(block->nodes, block->nodes + upTo, sizeof(void*) * (count - upTo));
        block->count = static_cast<uint16_t>(count - upTo);
        InsertInBlock(fresh, at, p);
        fresh->next = block;
        fresh->prev = block->prev;
        (block->prev != nullptr ? block->prev->next : first) = fresh;
        block->prev = fresh;
    }
}

void Container::Insert(void* p) { Insert(p, total == 0 ? 0 : GetCurPos()); }

void Container::Insert(void* p, uint32_t index)
{
    const bool wasEmpty = total == 0;
    const uint32_t currentPos = wasEmpty ? 0 : GetCurPos();
    if (first == nullptr) {
        first = last = current = NewBlock(initSize);
    }
    if (index >= total) {
        index = total;
    }
    CBlock* block = last;
    uint16_t at = last->count;
    if (index < total) {
        Locate(index, block, at);
    }
    InsertInBlock(block, at, p);
    ++total;
    SetCurrent(wasEmpty ? 0 : (index <= currentPos ? currentPos + 1 : currentPos));
}

void Container::Insert(void* p, void* before) { Insert(p, GetPos(before)); }

void* Container::RemoveAt(CBlock* block, uint16_t at)
{
    const uint32_t currentPos = GetCurPos();
    uint32_t removedPos = at;
    for (const CBlock* b = first; b != block; b = b->next) {
        removedPos += b->count;
    }
    void* removed = block->nodes[at];
    --total;
    if (block->count == 1 && total > 0) {
        (block->prev != nullptr ? block->prev->next : first) = block->next;
        (block->next != nullptr ? block->next->prev : last) = block->prev;
        FreeBlock(block);
    } else {
        std::memmove(block->nodes + at, block->nodes + at + 1, sizeof(void*) * (block->count - at - 1));
        --block->count;
        if (block->capacity > reSize + 4 && block->count == block->capacity - reSize - 4) {
            void** nodes = new void*[block->capacity - reSize]();
            std::memcpy(nodes, block->nodes, sizeof(void*) * block->count);
            delete[] block->nodes;
            block->nodes = nodes;
            block->capacity = static_cast<uint16_t>(block->capacity - reSize);
        }
    }
    SetCurrent(removedPos < currentPos ? currentPos - 1 : currentPos);
    return removed;
}

void* Container::Remove()
{
    if (total == 0) {
        return nullptr;
    }
    return RemoveAt(current, currentIndex);
}

void* Container::Remove(uint32_t index)
{
    CBlock* block = nullptr;
    uint16_t at = 0;
    return Locate(index, block, at) ? RemoveAt(block, at) : nullptr;
}

void* Container::Replace(void* p)
{
    if (total == 0) {
        return nullptr;
    }
    void* old = current->nodes[currentIndex];
    current->nodes[currentIndex] = p;
    return old;
}

void* Container::Replace(void* p, uint32_t index)
{
    CBlock* block = nullptr;
    uint16_t at = 0;
    if (!Locate(index, block, at)) {
        return p;
    }
    void* old = block->nodes[at];
    block->nodes[at] = p;
    return old;
}

void Container::Clear()
{
    for (CBlock* block = first; block != nullptr;) {
        CBlock* next = block->next;
        FreeBlock(block);
        block = next;
    }
    first = current = last = nullptr;
    currentIndex = 0;
    total = 0;
}

void Container::SetSize(uint32_t n)
{
    if (n == 0) {
        Clear();
        return;
    }
    if (n < total) {
        const uint32_t currentPos = GetCurPos();
        CBlock* block = nullptr;
        uint16_t at = 0;
        Locate(n - 1, block, at);
        for (CBlock* cut = block->next; cut != nullptr;) {
            CBlock* next = cut->next;
            FreeBlock(cut);
            cut = next;
        }
        block->next = nullptr;
        block->count = static_cast<uint16_t>(at + 1);
        last = block;
        total = n;
        SetCurrent(std::min(currentPos, n - 1));
        return;
    }
    const uint32_t currentPos = total == 0 ? 0 : GetCurPos();
    uint32_t missing = n - total;
    if (last != nullptr && last->count < blockSize) {
        const uint16_t room = static_cast<uint16_t>(std::min<uint32_t>(blockSize - last->count, missing));
        if (uint32_t{last->count} + room > last->capacity) {
            GrowBlock(last, static_cast<uint16_t>(last->count + room));
        }
        std::fill(last->nodes + last->count, last->nodes + last->count + room, nullptr);
        last->count = static_cast<uint16_t>(last->count + room);
        missing -= room;
    }
    while (missing > 0) {
        const uint16_t size = static_cast<uint16_t>(std::min<uint32_t>(blockSize, missing));
        CBlock* block = NewBlock(size);
        block->count = size;
        block->prev = last;
        (last != nullptr ? last->next : first) = block;
        last = block;
        missing -= size;
    }
    total = n;
    SetCurrent(currentPos);
}

void* Container::GetCurObject() const { return total == 0 ? nullptr : current->nodes[currentIndex]; }

uint32_t Container::GetCurPos() const
{
    if (total == 0) {
        return kNone;
    }
    uint32_t pos = currentIndex;
    for (const CBlock* block = first; block != current; block = block->next) {
        pos += block->count;
    }
    return pos;
}

void* Container::GetObject(uint32_t index) const
{
    void** slot = GetObjectPtr(index);
    return slot != nullptr ? *slot : nullptr;
}

void** Container::GetObjectPtr(uint32_t index) const
{
    CBlock* block = nullptr;
    uint16_t at = 0;
    return Locate(index, block, at) ? block->nodes + at : nullptr;
}

uint32_t Container::GetPos(const void* p) const
{
    uint32_t index = 0;
    for (const CBlock* block = first; block != nullptr; block = block->next) {
        for (uint16_t i = 0; i < block->count; ++i, ++index) {
            if (block->nodes[i] == p) {
                return index;
            }
        }
    }
    return kNone;
}

uint32_t Container::GetPos(const void* p, uint32_t start, char forward) const
{
    if (start >= total) {
        return kNone;
    }
    if (forward != 0) {
        for (uint32_t i = start; i < total; ++i) {
            if (GetObject(i) == p) {
                return i;
            }
        }
        return kNone;
    }
    for (uint32_t i = start + 1; i-- > 0;) {
        if (GetObject(i) == p) {
            return i;
        }
    }
    return kNone;
}

void* Container::Seek(uint32_t index)
{
    if (index >= total) {
        return nullptr;
    }
    SetCurrent(index);
    return GetCurObject();
}

void* Container::First() { return Seek(0); }

void* Container::Last() { return total == 0 ? nullptr : Seek(total - 1); }

void* Container::Next()
{
    if (total == 0) {
        return nullptr;
    }
    if (currentIndex + 1 < current->count) {
        ++currentIndex;
    } else if (current->next != nullptr) {
        current = current->next;
        currentIndex = 0;
    } else {
        return nullptr;
    }
    return GetCurObject();
}

void* Container::Prev()
{
    if (total == 0) {
        return nullptr;
    }
    if (currentIndex > 0) {
        --currentIndex;
    } else if (current->prev != nullptr) {
        current = current->prev;
        currentIndex = static_cast<uint16_t>(current->count - 1);
    } else {
        return nullptr;
    }
    return GetCurObject();
}

// ---------------------------------------------------------------------------------------

namespace {

void* KeyAsPointer(uint32_t key) { return reinterpret_cast<void*>(static_cast<uintptr_t>(key)); }
uint32_t AsKey(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

Table::Table(uint16_t pairsPerBlock, uint16_t reSizePairs)
    : Container(kMaxBlockSize, static_cast<uint16_t>(std::min<uint32_t>(pairsPerBlock * 2u, kMaxBlockSize)),
                static_cast<uint16_t>(std::min<uint32_t>(reSizePairs * 2u, kMaxBlockSize)))
{}

uint32_t Table::KeyAt(uint32_t pair) const
{
    void* const* nodes = SingleBlockNodes();
    return AsKey(nodes != nullptr ? nodes[pair * 2] : Container::GetObject(pair * 2));
}

int32_t Table::SearchKey(uint32_t key, uint32_t* where) const
{
    uint32_t low = 0;
    uint32_t high = pairs;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        const uint32_t k = KeyAt(middle);
        if (k == key) {
            return static_cast<int32_t>(middle);
        }
        if (k < key) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (where != nullptr) {
        *where = low;
    }
    return -1;
}

int Table::Insert(uint32_t key, void* p)
{
    uint32_t where = 0;
    if (pairs <= kLinearInsertPairs) {
        while (where < pairs && KeyAt(where) < key) {
            ++where;
        }
        if (where < pairs && KeyAt(where) == key) {
            return 0;
        }
    } else if (SearchKey(key, &where) >= 0) {
        return 0;
    }
    Container::Insert(KeyAsPointer(key), where * 2);
    Container::Insert(p, where * 2 + 1);
    ++pairs;
    return 1;
}

void* Table::Remove(uint32_t key)
{
    const int32_t pair = SearchKey(key, nullptr);
    if (pair < 0) {
        return nullptr;
    }
    void* value = Container::Remove(static_cast<uint32_t>(pair) * 2 + 1);
    Container::Remove(static_cast<uint32_t>(pair) * 2);
    --pairs;
    return value;
}

void* Table::Replace(uint32_t key, void* p)
{
    const int32_t pair = SearchKey(key, nullptr);
    return pair < 0 ? nullptr : Container::Replace(p, static_cast<uint32_t>(pair) * 2 + 1);
}

void* Table::Get(uint32_t key) const
{
    const int32_t pair = SearchKey(key, nullptr);
    return pair < 0 ? nullptr : Container::GetObject(static_cast<uint32_t>(pair) * 2 + 1);
}

bool Table::IsKeyValid(uint32_t key) const { return SearchKey(key, nullptr) >= 0; }

uint32_t Table::GetKey(const void* p) const
{
    for (uint32_t pair = 0; pair < pairs; ++pair) {
        if (Container::GetObject(pair * 2 + 1) == p) {
            return KeyAt(pair);
        }
    }
    return kNoKey;
}

void* Table::ValueOfCurrentKey() const
{
    const uint32_t pos = Container::GetCurPos();
    return pos == kNone ? nullptr : Container::GetObject(pos + 1);
}

void* Table::GetCurObject() const { return ValueOfCurrentKey(); }

uint32_t Table::GetCurKey() const
{
    const uint32_t pos = Container::GetCurPos();
    return pos == kNone ? kNoKey : AsKey(Container::GetObject(pos));
}

uint32_t Table::GetUniqueKey(uint32_t start) const
{
    if (pairs == 0 || KeyAt(pairs - 1) < start) {
        return start;
    }
    const uint32_t largest = KeyAt(pairs - 1);
    if (largest < 0xFFFFFFFE) {
        return largest + 1;
    }
    for (uint32_t key = start;; ++key) {
        if (key >= 0xFFFFFFFE) {
            key = 0;
        }
        if (!IsKeyValid(key)) {
            return key;
        }
    }
}

void* Table::Seek(uint32_t key)
{
    const int32_t pair = SearchKey(key, nullptr);
    if (pair < 0) {
        return nullptr;
    }
    Container::Seek(static_cast<uint32_t>(pair) * 2);
    return ValueOfCurrentKey();
}

void* Table::Seek(void* p)
{
    const uint32_t key = GetKey(p);
    return key == kNoKey && !IsKeyValid(key) ? nullptr : Seek(key);
}

void* Table::First() { return pairs == 0 ? nullptr : (Container::Seek(0), ValueOfCurrentKey()); }

void* Table::Last() { return pairs == 0 ? nullptr : (Container::Seek((pairs - 1) * 2), ValueOfCurrentKey()); }

void* Table::Next()
{
    const uint32_t pos = Container::GetCurPos();
    if (pos == kNone || pos / 2 + 1 >= pairs) {
        return nullptr;
    }
    Container::Seek((pos / 2 + 1) * 2);
    return ValueOfCurrentKey();
}

void* Table::Prev()
{
    const uint32_t pos = Container::GetCurPos();
    if (pos == kNone || pos / 2 == 0) {
        return nullptr;
    }
    Container::Seek((pos / 2 - 1) * 2);
    return ValueOfCurrentKey();
}
