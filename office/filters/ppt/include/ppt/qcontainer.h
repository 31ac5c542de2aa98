// Container and Table: the importer's untyped lists. A Container keeps pointers in a chain
// of blocks (so inserts and removals move at most one block's elements) with a current
// position; a Table keeps key and value pairs sorted by key inside one. Neither owns what
// it points to.
#pragma once

#include <cstdint>

// One block of a container.
struct CBlock {
    CBlock* prev = nullptr;
    CBlock* next = nullptr;
    uint16_t capacity = 0;
    uint16_t count = 0;
    void** nodes = nullptr;
};

class Container {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFF;
    static constexpr uint16_t kMaxBlockSize = 0x3FF0;

    Container(uint16_t blockSize, uint16_t initSize, uint16_t reSize);
    // `count` null elements.
    explicit Container(uint32_t count);
    Container(const Container& other);
    Container& operator=(const Container& other);
    virtual ~Container();
    bool operator==(const Container& other) const;

    // Inserts at the current position, at an index (past the count appends) or before the
    // first occurrence of `before` (appends when absent); the current element stays current.
    void Insert(void* p);
    void Insert(void* p, uint32_t index);
    void Insert(void* p, void* before);
    // The removed pointer; null when there is none.
    void* Remove();
    void* Remove(uint32_t index);
    // The old pointer; null for an empty container, or `p` for an index out of range.
    void* Replace(void* p);
    void* Replace(void* p, uint32_t index);

    void Clear();
    void SetSize(uint32_t n);
    uint32_t Count() const { return total; }

    void* GetCurObject() const;
    uint32_t GetCurPos() const;
    void* GetObject(uint32_t index) const;
    void** GetObjectPtr(uint32_t index) const;
    uint32_t GetPos(const void* p) const;
    uint32_t GetPos(const void* p, uint32_t start, char forward) const;

    void* Seek(uint32_t index);
    void* First();
    void* Last();
    void* Next();
    void* Prev();

    uint16_t BlockSize() const { return blockSize; }
    uint16_t InitSize() const { return initSize; }
    uint16_t ReSize() const { return reSize; }
    // The node array when every element lies in one block; null otherwise.
    void* const* SingleBlockNodes() const { return first != nullptr && first == last ? first->nodes : nullptr; }
    uint32_t BlockCount() const;

private:
    CBlock* NewBlock(uint16_t capacity);
    static void FreeBlock(CBlock* block);
    // The block and offset of an index below the count; false when past it.
    bool Locate(uint32_t index, CBlock*& block, uint16_t& at) const;
    void InsertInBlock(CBlock* block, uint16_t at, void* p);
    void GrowBlock(CBlock* block, uint16_t capacity);
    void SplitBlock(CBlock* block, uint16_t at, void* p);
    void* RemoveAt(CBlock* block, uint16_t at);
    void SetCurrent(uint32_t index);
    void CopyFrom(const Container& other);

    CBlock* first = nullptr;
    CBlock* current = nullptr;
    CBlock* last = nullptr;
    uint16_t currentIndex = 0;
    uint16_t blockSize = 0;
    uint16_t initSize = 0;
    uint16_t reSize = 0;
    uint32_t total = 0;
};

// Key and value pairs sorted by key: the container's elements alternate key (as a
// pointer-sized integer) and value.
class Table : private Container {
public:
    static constexpr uint32_t kNoKey = 0xFFFFFFFF;

    Table(uint16_t pairsPerBlock, uint16_t reSizePairs);

    // 0 when the key is there already (nothing changes); 1 inserted.
    int Insert(uint32_t key, void* p);
    void* Remove(uint32_t key);
    void* Replace(uint32_t key, void* p);
    void* Get(uint32_t key) const;
    bool IsKeyValid(uint32_t key) const;
    uint32_t GetKey(const void* p) const;
    void* GetCurObject() const;
    uint32_t GetCurKey() const;
    uint32_t GetUniqueKey(uint32_t start) const;
    // The pair index of the key, or -1 with `*where` the pair index it would go to.
    int32_t SearchKey(uint32_t key, uint32_t* where) const;

    void* Seek(uint32_t key);
    void* Seek(void* p);
    void* First();
    void* Last();
    void* Next();
    void* Prev();

    uint32_t Count() const { return pairs; }
    void Clear()
    {
        Container::Clear();
        pairs = 0;
    }

private:
    uint32_t KeyAt(uint32_t pair) const;
    void* ValueOfCurrentKey() const;

    uint32_t pairs = 0;
};
