// Room for the scalars one reading makes inside its containers: numbers, booleans and dates
// share a few heap blocks instead of taking one each (a mail record holds eleven). Each
// scalar keeps its own count and behaves as any value; its block is given back when the
// last scalar in it is freed, so one kept scalar holds at most one block of kCells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "yx/base/allocator.h"
#include "yx/base/datetime.h"
#include "yx/base/scalars.h"

namespace yx {

class ScalarBlock;

// A scalar's data placed in a ScalarBlock: freeing it gives its cell back to the block.
template <typename Data>
class InBlock final : public Data {
public:
    template <typename V>
    InBlock(ScalarBlock* block, V v) : Data(v), block_(block)
    {}
    void freeData() override;

private:
    ScalarBlock* block_;
};

class ScalarBlock {
public:
    static constexpr uint32_t kCells = 16;

    // A new block held by its maker, or null when the heap refuses.
    static ScalarBlock* make()
    {
        void* room = yx_allocate(sizeof(ScalarBlock));
        return room ? ::new (room) ScalarBlock : nullptr;
    }
    bool full() const { return used_ == kCells; }
    // A new scalar's data in the next cell; the block must not be full.
    template <typename Data, typename V>
    Data* place(V v)
    {
        ++live_;
        return ::new (cells_[used_++].bytes) InBlock<Data>(this, v);
    }
    // The maker's hold, or a scalar's, is over.
    void drop()
    {
        if (--live_ == 0)
            yx_free(this);
    }

private:
    ScalarBlock() = default;

    struct alignas(InBlock<YxLongData>) Cell {
        unsigned char bytes[sizeof(InBlock<YxLongData>)];
    };
    static_assert(sizeof(InBlock<YxBooleanData>) <= sizeof(Cell) && sizeof(InBlock<YxShortData>) <= sizeof(Cell) &&
                      sizeof(InBlock<YxIntegerData>) <= sizeof(Cell) && sizeof(InBlock<YxDateTimeData>) <= sizeof(Cell),
                  "every scalar fits a cell");

    uint32_t live_ = 1;  // the maker's hold and every scalar placed
    uint32_t used_ = 0;
    Cell cells_[kCells];
};

template <typename Data>
void InBlock<Data>::freeData()
{
    ScalarBlock* block = block_;
    this->~InBlock();
    block->drop();
}

// The block a reading fills, one after another as each fills up.
class ScalarCells {
public:
    ScalarCells() = default;
    ScalarCells(const ScalarCells&) = delete;
    ScalarCells& operator=(const ScalarCells&) = delete;
    ~ScalarCells()
    {
        if (block_)
            block_->drop();
    }

    // A scalar's data, or null when the heap refuses a new block.
    template <typename Data, typename V>
    Data* make(V v)
    {
        if (!block_ || block_->full()) {
            ScalarBlock* fresh = ScalarBlock::make();
            if (!fresh)
                return nullptr;
            if (block_)
                block_->drop();
            block_ = fresh;
        }
        return block_->place<Data>(v);
    }

private:
    ScalarBlock* block_ = nullptr;
};

}  // namespace yx
