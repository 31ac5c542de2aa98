#include <algorithm>
#include <new>

#include "persist_groups.h"
#include "ppt/ppt97_loader.h"

CPersistDirectory::~CPersistDirectory()
{
    for (CPPTDirEntry* entry = m_pFirst; entry != nullptr;) {
        CPPTDirEntry* next = entry->m_pNext;
        delete entry;
        entry = next;
    }
}

bool CPersistDirectory::AddEntry(uint32_t count, const uint32_t* words)
{
    auto* entry = new (std::nothrow) CPPTDirEntry;
    if (entry == nullptr) {
        return false;
    }
    entry->m_pWords = new (std::nothrow) uint32_t[count > 0 ? count : 1];
    if (entry->m_pWords == nullptr) {
        delete entry;
        return false;
    }
    std::copy(words, words + count, entry->m_pWords);
    entry->m_nCount = count;
    (m_pLast != nullptr ? m_pLast->m_pNext : m_pFirst) = entry;
    m_pLast = entry;
    return true;
}

uint32_t CPersistDirectory::GetPersistObjStreamPos(uint32_t persistId) const
{
    for (const CPPTDirEntry* entry = m_pFirst; entry != nullptr; entry = entry->m_pNext) {
        const uint32_t offset = PersistGroupOffset(entry->m_pWords, entry->m_nCount, persistId, kNotFound);
        if (offset != kNotFound) {
            return offset;
        }
    }
    return kNotFound;
}
