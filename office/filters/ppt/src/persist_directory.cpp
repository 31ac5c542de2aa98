#include "ppt/qbimporter.h"

#include <algorithm>

#include "persist_groups.h"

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

uint32_t PersistGroupOffset(const uint32_t* words, uint32_t count, uint32_t persistId, uint32_t notFound)
{
    for (uint32_t i = 0; i < count;) {
        const uint32_t group = words[i];
        const uint32_t firstId = group & kIdMask;
        const uint32_t held = std::min(group >> kIdBits, count - i - 1);
        if (persistId >= firstId && persistId - firstId < held) {
            return words[i + 1 + (persistId - firstId)];
        }
        i += 1 + held;
    }
    return notFound;
}

uint32_t CPPersistDirectory::GetPersistObjStreamPos(uint32_t persistId) const
{
    for (const CPPDirEntry* entry = first; entry != nullptr; entry = entry->pNext) {
        const uint32_t offset = PersistGroupOffset(entry->pOffsets, entry->nCount, persistId, kNotFound);
        if (offset != kNotFound) {
            return offset;
        }
    }
    return kNotFound;
}
