#include "html/html_text_pool.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "mime/html_util.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"

namespace {

// Most text nodes are a few letters: a page of short ones costs their letters, not a step
// each.
constexpr int kGrowStep = 8;

}  // namespace

CHtmlTextPool::~CHtmlTextPool() { TqFree(m_pBuffer); }

void CHtmlTextPool::Reserve(int capacity)
{
    if (capacity <= m_nCapacity) {
        return;
    }
    auto* grown = static_cast<uint16_t*>(
        TqRealloc(m_pBuffer, static_cast<int>(static_cast<size_t>(capacity) * sizeof(uint16_t))));
    if (grown == nullptr) {
        TqTerminate();
        return;
    }
    m_pBuffer = grown;
    m_nCapacity = capacity;
}

uint16_t* CHtmlTextPool::detach(int skip)
{
    if (getWSTR() == nullptr || m_pBuffer == nullptr || m_nLength + 1 > m_nCapacity) {
        return nullptr;
    }
    skip = std::clamp(skip, 0, m_nLength);
    std::memmove(m_pBuffer, m_pBuffer + skip, static_cast<size_t>(m_nLength - skip + 1) * sizeof(uint16_t));
    uint16_t* text = m_pBuffer;
    m_pBuffer = nullptr;
    m_nLength = m_nCapacity = 0;
    return text;
}

void CHtmlTextPool::addChar(uint16_t ch)
{
    if (ch == 0) {
        return;
    }
    if (m_nLength + 1 >= m_nCapacity) {
        // Doubling past the first step: a 10 MB attribute is not copied 300,000 times.
        Reserve(m_nCapacity + std::max(kGrowStep, m_nCapacity));
        if (m_nLength + 1 >= m_nCapacity) {
            return;  // the engine's stop came back: outside its frames nothing is written
        }
    }
    m_pBuffer[m_nLength++] = ch;
}

void CHtmlTextPool::addCWSTR(const uint16_t* text)
{
    if (text == nullptr) {
        return;
    }
    int n = 0;
    while (text[n] != 0) {
        ++n;
    }
    if (m_nLength + n + 1 > m_nCapacity) {
        // Doubled only when the text does not fit: a page's thousand runs are not a thousand
        // doublings of its buffer.
        Reserve(std::max(m_nLength + n + 1, m_nCapacity * 2));
        if (m_nLength + n + 1 > m_nCapacity) {
            return;
        }
    }
    std::copy(text, text + n, m_pBuffer + m_nLength);
    m_nLength += n;
}

void CHtmlTextPool::addString(const char* text)
{
    if (text == nullptr || *text == '\0') {
        return;
    }
    const int needed = CHtmlUtil::MultiByteToWideChar(0, 0, text, -1, nullptr, 0);
    if (needed <= 0) {
        return;
    }
    std::vector<uint16_t> units(static_cast<size_t>(needed) + 1, 0);
    CHtmlUtil::MultiByteToWideChar(0, 0, text, -1, units.data(), needed);
    addCWSTR(units.data());
}

const uint16_t* CHtmlTextPool::getWSTR()
{
    static const uint16_t kEmpty[1] = {0};
    Reserve(m_nLength + 1);
    if (m_nLength + 1 > m_nCapacity) {
        return kEmpty;
    }
    m_pBuffer[m_nLength] = 0;
    return m_pBuffer;
}

CHString CHtmlTextPool::getString() { return CHString(getWSTR()); }

int CHtmlTextPool::GetLengthA() { return getString().GetLength(); }

void CHtmlTextPool::SetWAt(int index, uint16_t ch)
{
    if (index >= 0 && index < m_nLength) {
        m_pBuffer[index] = ch;
    }
}

void CHtmlTextPool::deleteLastWChar()
{
    if (m_nLength > 0) {
        --m_nLength;
    }
}

void CHtmlTextPool::SetCount(unsigned count)
{
    if (count < static_cast<unsigned>(m_nLength)) {
        m_nLength = static_cast<int>(count);
    }
}

void CHtmlTextPool::reverse() { std::reverse(m_pBuffer, m_pBuffer + m_nLength); }
