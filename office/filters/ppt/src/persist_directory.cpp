#include "ppt/qbimporter.h"

#include <algorithm>

namespace {

constexpr uint32_t kIdBits = 20;
constexpr uint32_t kIdMask = (1u << kIdBits) - 1;

}  // namespace

CPPersistDirectory::~CPPersistDirectory()
{
    for (CPPDirEntry* entry = first; entry != nullptr;) {
        CPPDirEntry* next = entry->pNext;
        delete[] entry->pOffsets;
        delete entry;
        entry = next;
    }
}

void CPPersistDirectory::AddFragment(uint32_t* words, uint32_t count)
{
    auto* entry = new CPPDirEntry;
    entry->pOffsets = words;
    entry->nCount = count;
    (last != nullptr ? last->pNext : first) = entry;
    last = entry;
}

uint32_t CPPersistDirectory::FragmentCount() const
{
    uint32_t n = 0;
    for (const CPPDirEntry* entry = first; entry != nullptr; entry = entry->pNext) {
        ++n;
    }
    return n;
}

// A group's count may claim more offsets than its fragment holds: those it lacks cover
// nothing.
uint32_t CPPersistDirectory::GetPersistObjStreamPos(uint32_t persistId) const
{
    for (const CPPDirEntry* entry = first; entry != nullptr; entry = entry->pNext) {
        for (uint32_t i = 0; i < entry->nCount;) {
            const uint32_t group = entry->pOffsets[i];
            const uint32_t firstId = group & kIdMask;
            const uint32_t count = group >> kIdBits;
            const uint32_t held = std::min(count, entry->nCount - i - 1);
            if (persistId >= firstId && persistId - firstId < held) {
                return entry->pOffsets[i + 1 + (persistId - firstId)];
            }
            i += 1 + held;
        }
    }
    return kNotFound;
}
