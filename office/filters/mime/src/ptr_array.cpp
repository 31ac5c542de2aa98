#include "mime/ptr_array.h"

#include <cstring>
#include <limits>

#include "rt/mem_pool.h"

namespace {

void** AllocSlots(int count)
{
    if (count <= 0 || static_cast<size_t>(count) > std::numeric_limits<int>::max() / sizeof(void*)) {
        return nullptr;
    }
    auto** slots = static_cast<void**>(TqMalloc(static_cast<int>(count * sizeof(void*))));
    if (slots != nullptr) {
        std::memset(slots, 0, count * sizeof(void*));
    }
    return slots;
}

}  // namespace

CHPtrArray::~CHPtrArray() { TqFree(m_pData); }

int CHPtrArray::AutomaticGrowBy() const
{
    if (m_nSize < 32) {
        return 4;
    }
    if (m_nSize > 8199) {
        return 1024;
    }
    return m_nSize / 8;
}

bool CHPtrArray::SetSize(int newSize, int growBy)
{
    if (newSize < 0) {
        return false;
    }
    if (growBy != -1) {
        m_nGrowBy = growBy;
    }
    if (newSize == 0) {
        TqFree(m_pData);
        m_pData = nullptr;
        m_nSize = m_nMaxSize = 0;
        return true;
    }
    if (m_pData == nullptr) {
        m_pData = AllocSlots(newSize);
        if (m_pData == nullptr) {
            return false;
        }
        m_nSize = m_nMaxSize = newSize;
        return true;
    }
    if (newSize <= m_nMaxSize) {
        if (newSize > m_nSize) {
            std::memset(m_pData + m_nSize, 0, (newSize - m_nSize) * sizeof(void*));
        }
        m_nSize = newSize;
        return true;
    }
    const int step = m_nGrowBy != 0 ? m_nGrowBy : AutomaticGrowBy();
    const long long wanted = static_cast<long long>(m_nMaxSize) + step;
    const int capacity = newSize > wanted                           ? newSize
                         : wanted > std::numeric_limits<int>::max() ? newSize
                                                                    : static_cast<int>(wanted);
    void** grown = AllocSlots(capacity);
    if (grown == nullptr) {
        return false;
    }
    std::memcpy(grown, m_pData, m_nSize * sizeof(void*));
    TqFree(m_pData);
    m_pData = grown;
    m_nSize = newSize;
    m_nMaxSize = capacity;
    return true;
}

bool CHPtrArray::SetAt(int index, void* value)
{
    if (!InRange(index)) {
        return false;
    }
    m_pData[index] = value;
    return true;
}

int CHPtrArray::Add(void* value)
{
    const int index = m_nSize;
    return SetAtGrow(index, value) ? index : -1;
}

bool CHPtrArray::SetAtGrow(int index, void* value)
{
    if (index < 0 || index == std::numeric_limits<int>::max()) {
        return false;
    }
    if (index >= m_nSize && !SetSize(index + 1)) {
        return false;
    }
    m_pData[index] = value;
    return true;
}

bool CHPtrArray::InsertAt(int index, void* value, int count)
{
    if (index < 0 || count <= 0 || count > std::numeric_limits<int>::max() - (index > m_nSize ? index : m_nSize)) {
        return false;
    }
    if (index >= m_nSize) {
        if (!SetSize(index + count)) {
            return false;
        }
    } else {
        const int oldSize = m_nSize;
        if (!SetSize(m_nSize + count)) {
            return false;
        }
        std::memmove(m_pData + index + count, m_pData + index, (oldSize - index) * sizeof(void*));
    }
    for (int i = 0; i < count; ++i) {
        m_pData[index + i] = value;
    }
    return true;
}

bool CHPtrArray::InsertAt(int index, const CHPtrArray* other)
{
    if (other == nullptr || other->m_nSize == 0) {
        return true;
    }
    const int count = other->m_nSize;
    if (!InsertAt(index, nullptr, count)) {
        return false;
    }
    std::memcpy(m_pData + index, other->m_pData, count * sizeof(void*));
    return true;
}

void CHPtrArray::RemoveAt(int index, int count)
{
    if (index < 0 || count <= 0 || index >= m_nSize) {
        return;
    }
    if (count > m_nSize - index) {
        count = m_nSize - index;
    }
    std::memmove(m_pData + index, m_pData + index + count, (m_nSize - index - count) * sizeof(void*));
    m_nSize -= count;
}

int CHPtrArray::Append(const CHPtrArray& other)
{
    const int start = m_nSize;
    InsertAt(m_nSize, &other);
    return start;
}

void CHPtrArray::Copy(const CHPtrArray& other)
{
    if (&other == this) {
        return;
    }
    if (SetSize(other.m_nSize) && other.m_nSize > 0) {
        std::memcpy(m_pData, other.m_pData, other.m_nSize * sizeof(void*));
    }
}

void CHPtrArray::FreeExtra()
{
    if (m_nSize == m_nMaxSize) {
        return;
    }
    if (m_nSize == 0) {
        SetSize(0);
        return;
    }
    void** shrunk = AllocSlots(m_nSize);
    if (shrunk == nullptr) {
        return;
    }
    std::memcpy(shrunk, m_pData, m_nSize * sizeof(void*));
    TqFree(m_pData);
    m_pData = shrunk;
    m_nMaxSize = m_nSize;
}
