// Room for the small values one reading makes inside its containers: numbers, booleans,
// dates and short texts share a few heap blocks instead of taking one each (a mail record
// holds eleven scalars and eleven texts). Each value keeps its own count and behaves as any
// value; its block is given back when the last value in it is freed, so one kept value holds
// at most one block of kBytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "yx/base/allocator.h"
#include "yx/base/datetime.h"
#include "yx/base/scalars.h"
#include "yx/base/string.h"

namespace yx {

class ValueBlock;

// A scalar's data placed in a ValueBlock: freeing it gives its room back to the block.
template <typename Data>
class InBlock final : public Data {
public:
    template <typename V>
    InBlock(ValueBlock* block, V v) : Data(v), block_(block)
    {}
    void freeData() override;

private:
    ValueBlock* block_;
};

// A text's data placed in a ValueBlock with its units right after it, lent to the text
// until it must grow (it then moves to a buffer of its own, as any text in its own block).
class TextInBlock final : public YxStringData {
public:
    TextInBlock(ValueBlock* block, uint32_t units) : block_(block)
    {
        text.lendBuffer(reinterpret_cast<char16_t*>(this + 1), units);
    }
    void freeData() override;

private:
    ValueBlock* block_;
};

class ValueBlock {
public:
    static constexpr std::size_t kBytes = 1024;
    // Texts up to this many units share a block; longer ones take one of their own.
    static constexpr uint32_t kShortTextUnits = 64;

    // A new block held by its maker, or null when the heap refuses.
    static ValueBlock* make()
    {
        void* room = yx_allocate(sizeof(ValueBlock));
        return room ? ::new (room) ValueBlock : nullptr;
    }
    // Whether `bytes` more fit.
    bool fits(std::size_t bytes) const { return used_ + roundedUp(bytes) <= kBytes; }
    // A new scalar's data in the next room, which must fit.
    template <typename Data, typename V>
    Data* place(V v)
    {
        return ::new (take(sizeof(InBlock<Data>))) InBlock<Data>(this, v);
    }
    // A new text's data of `units` units (at most kShortTextUnits), which must fit.
    TextInBlock* placeText(uint32_t units) { return ::new (take(textBytes(units))) TextInBlock(this, units); }
    static std::size_t textBytes(uint32_t units) { return sizeof(TextInBlock) + (std::size_t{units} + 1) * 2; }
    // The maker's hold, or a value's, is over.
    void drop()
    {
        if (--live_ == 0)
            yx_free(this);
    }

private:
    ValueBlock() = default;
    static std::size_t roundedUp(std::size_t bytes) { return (bytes + kAlign - 1) / kAlign * kAlign; }
    void* take(std::size_t bytes)
    {
        ++live_;
        void* at = room_ + used_;
        used_ += roundedUp(bytes);
        return at;
    }

    static constexpr std::size_t kAlign = alignof(std::max_align_t);
    static_assert(ValueBlock::kAlign >= alignof(InBlock<YxLongData>) && kAlign >= alignof(TextInBlock),
                  "every value's room is aligned for it");

    uint32_t live_ = 1;  // the maker's hold and every value placed
    std::size_t used_ = 0;
    alignas(kAlign) unsigned char room_[kBytes];
};

template <typename Data>
void InBlock<Data>::freeData()
{
    ValueBlock* block = block_;
    this->~InBlock();
    block->drop();
}

inline void TextInBlock::freeData()
{
    ValueBlock* block = block_;
    this->~TextInBlock();
    block->drop();
}

// The block a reading fills, one after another as each fills up.
class ValueCells {
public:
    ValueCells() = default;
    ValueCells(const ValueCells&) = delete;
    ValueCells& operator=(const ValueCells&) = delete;
    ~ValueCells()
    {
        if (block_)
            block_->drop();
    }

    // A scalar's data, or null when the heap refuses a new block.
    template <typename Data, typename V>
    Data* make(V v)
    {
        return roomFor(sizeof(InBlock<Data>)) ? block_->place<Data>(v) : nullptr;
    }
    // A short text's data of `units` units for the caller to fill, or null when the heap
    // refuses a new block.
    YxStringData* makeText(uint32_t units)
    {
        return roomFor(ValueBlock::textBytes(units)) ? block_->placeText(units) : nullptr;
    }

private:
    bool roomFor(std::size_t bytes)
    {
        if (block_ && block_->fits(bytes))
            return true;
        ValueBlock* fresh = ValueBlock::make();
        if (!fresh)
            return false;
        if (block_)
            block_->drop();
        block_ = fresh;
        return true;
    }

    ValueBlock* block_ = nullptr;
};

}  // namespace yx
