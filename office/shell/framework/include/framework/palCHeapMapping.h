// The address space the heap's regions live in. Every heap address is the mapping's base
// plus a 32-bit offset, so that the heap's links fit the 32-bit words its chunk and span
// headers keep (a free 4-byte object holds the next one in its only word) and its owner table
// of 2,048 megabytes covers the whole mapping on a 64-bit host.
#pragma once

#include <cstddef>
#include <cstdint>

namespace palheap {

using Offset = uint32_t;

// 2,048 megabytes: one owner-table entry each.
constexpr uint64_t kMappingBytes = uint64_t{2048} << 20;

class palCHeapMapping {
public:
    // Reserves the address space (only touched pages cost memory); false when it cannot.
    static bool Reserve();
    // Gives the whole space back; every address in it is invalid afterwards.
    static void Release();
    static bool Reserved() { return base_ != nullptr; }

    // A slot of `size` bytes starting on a megabyte, so that no three regions share one;
    // null when the space is used up.
    static uint8_t* Take(uint64_t size);
    // Returns a slot's pages to the system and its range for reuse.
    static void Give(uint8_t* slot, uint64_t size);

    static bool Contains(const void* p);
    static Offset Of(const void* p)
    {
        return p == nullptr ? 0 : static_cast<Offset>(static_cast<const uint8_t*>(p) - base_);
    }
    static uint8_t* At(Offset offset) { return offset == 0 ? nullptr : base_ + offset; }
    template <class T>
    static T* As(Offset offset)
    {
        return reinterpret_cast<T*>(At(offset));
    }

private:
    static uint8_t* base_;
};

}  // namespace palheap
