#include "wordproc/page_setup.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "rt/mem_pool.h"
#include "wordproc/app_config.h"
#include "wordproc/bullet.h"
#include "wordproc/util.h"

void CPaperSize::init()
{
    m_nWidth = 11906;
    m_nHeight = 16838;
    m_nKind = 4;
    m_nOrient = 0;
}

void CColumn::init()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    m_nTop = 1134;
    m_nBottom = 850;
    m_nLeft = 1701;
    m_nRight = 1701;
    m_cols[0] = 1;
    m_order[0][0] = 1;
    m_colLineStyle = m_rgnLineStyle = 1;
    m_nColLineColor = m_nRgnLineColor = -1;
    CPaperSize a4;
    m_height[0] = a4.m_nHeight - m_nTop - m_nBottom;
    m_width[0][0] = a4.m_nWidth - m_nLeft - m_nRight;
    m_nFace = 1;
}

void CColumn::initForWebPage(const CPaperSize* paper, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (paper == nullptr) {
        return;
    }
    m_nLeft = left;
    m_nTop = top;
    m_nRight = right;
    m_nBottom = bottom;
    m_height[0] = paper->m_nHeight - top - bottom;
    m_width[0][0] = paper->m_nWidth - left - right;
}

void CColumn::copyFromEnv(int kind)
{
    if (g_pAppConfig != nullptr) {
        *this = kind == 1 ? g_pAppConfig->mirroredColumns : g_pAppConfig->normalColumns;
    }
}

int32_t CColumn::getPaperMargin(int side) const
{
    switch (side) {
        case 0: return m_nLeft;
        case 1: return m_nRight;
        case 7: return m_nTop;
        case 8: return m_nBottom;
        default: return 0;
    }
}

void CPageNumItem::init()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    m_nFirstPage = 1;
    m_nStartNum = 1;
    m_nVPos = 2;
    m_nAlign = 1;
    m_nDistance = 113;
    m_nSize = 200;
    m_nColor2 = 0xFFFFFF;
}

CPagination::CPagination() { init(); }

CPagination::~CPagination() { TqFree(m_pItems); }

int CPagination::init()
{
    TqFree(m_pItems);
    m_pItems = nullptr;
    m_bFaces = 0;
    m_nFirstFace = 0;
    m_nItemSize = kItemSize;
    m_nCount = 0;
    void* block = TqMalloc(static_cast<int>(sizeof(CPageNumItem)));
    if (block == nullptr) {
        return 0;
    }
    m_pItems = new (block) CPageNumItem();
    m_nCount = 1;
    return 1;
}

CPagination& CPagination::operator=(const CPagination& other)
{
    if (this == &other) {
        return *this;
    }
    m_bFaces = other.m_bFaces;
    m_nFirstFace = other.m_nFirstFace;
    if (other.m_nCount != m_nCount) {
        void* block = other.m_nCount > 0 ? TqMalloc(static_cast<int>(sizeof(CPageNumItem)) * other.m_nCount) : nullptr;
        if (other.m_nCount > 0 && block == nullptr) {
            return *this;  // the old items stay
        }
        TqFree(m_pItems);
        m_pItems = static_cast<CPageNumItem*>(block);
        m_nCount = other.m_nCount;
    }
    if (m_nCount > 0) {
        std::memcpy(static_cast<void*>(m_pItems), other.m_pItems, sizeof(CPageNumItem) * static_cast<size_t>(m_nCount));
    }
    return *this;
}

CPageNumItem* CPagination::getItem(int i) const { return i >= 0 && i < m_nCount ? &m_pItems[i] : nullptr; }

void CPagination::initOneItem(int i)
{
    if (CPageNumItem* item = getItem(i)) {
        item->init();
    }
}

CPageNumItem* CPagination::getItemOfCurPage(int page) const
{
    for (int i = 0; i < m_nCount && m_pItems[i].m_nFirstPage >= 1; ++i) {
        const CPageNumItem& item = m_pItems[i];
        if (page >= item.m_nFirstPage && (item.m_nPageCount == 0 || page < item.m_nFirstPage + item.m_nPageCount)) {
            return &m_pItems[i];
        }
    }
    return getItem(0);
}

int CPagination::getDrawPageNum(int page, int pageCount) const
{
    if (page < 1 || pageCount < 1) {
        return 0;
    }
    const CPageNumItem* item = getItemOfCurPage(page);
    // A section may start at 0: its first page shows 0 and the next ones count on.
    if (item == nullptr || item->m_nStartNum < 0 || page < item->m_nFirstPage) {
        return 0;
    }
    // A start read from a file may stand near the largest number: the count stops there.
    const int64_t shown = int64_t{item->m_nStartNum} + page - item->m_nFirstPage;
    return static_cast<int>(std::min<int64_t>(shown, INT32_MAX));
}

int CPagination::restartAt(int32_t firstPage, int32_t start, uint8_t format)
{
    if (firstPage < 1) {
        return 0;
    }
    int at = 0;
    while (at < m_nCount && m_pItems[at].m_nFirstPage < firstPage) {
        ++at;
    }
    if (at == m_nCount || m_pItems[at].m_nFirstPage != firstPage) {
        void* block = TqMalloc(static_cast<int>(sizeof(CPageNumItem)) * (m_nCount + 1));
        if (block == nullptr) {
            return 0;
        }
        auto* items = static_cast<CPageNumItem*>(block);
        for (int i = 0, j = 0; i <= m_nCount; ++i) {
            // The new item takes the place and the look of the one before it.
            const CPageNumItem* from = i == at ? &m_pItems[at > 0 ? at - 1 : 0] : &m_pItems[j++];
            new (&items[i]) CPageNumItem();
            if (m_nCount > 0) {
                std::memcpy(static_cast<void*>(&items[i]), from, sizeof(CPageNumItem));
            }
        }
        TqFree(m_pItems);
        m_pItems = items;
        ++m_nCount;
    }
    CPageNumItem& item = m_pItems[at];
    item.m_nFirstPage = firstPage;
    item.m_nStartNum = start;
    item.m_nNumFormat = format;
    setPageCounts();
    return 1;
}

int CPagination::dropRestart(int32_t firstPage)
{
    for (int at = 1; at < m_nCount; ++at) {
        if (m_pItems[at].m_nFirstPage == firstPage) {
            std::memmove(static_cast<void*>(&m_pItems[at]), &m_pItems[at + 1],
                         sizeof(CPageNumItem) * static_cast<size_t>(m_nCount - at - 1));
            --m_nCount;
            setPageCounts();
            return 1;
        }
    }
    return 0;
}

void CPagination::setPageCounts()
{
    // Each item runs to the next one's first page, the last to the end.
    for (int i = 0; i < m_nCount; ++i) {
        m_pItems[i].m_nPageCount = i + 1 < m_nCount ? m_pItems[i + 1].m_nFirstPage - m_pItems[i].m_nFirstPage : 0;
    }
}

int CPagination::getCurrentFace(int page) const
{
    if (m_bFaces == 0) {
        return 0;
    }
    bool odd = page % 2 != 0;
    return m_nFirstFace == 1 ? (odd ? 1 : 0) : (odd ? 0 : 1);
}

int CPageNumItem::makeItemString(char* text, int size, int number, int leading, int trailing) const
{
    if (text == nullptr || size < 1 || number < 1) {
        return 0;
    }
    const int start = static_cast<int>(std::strlen(text));
    int n = start;
    auto put = [&](const char* piece) {
        for (; *piece != '\0' && n < size - 1; ++piece) {
            text[n++] = *piece;
        }
        text[n] = '\0';
    };
    if (leading == 1 && m_chDash != 0) {
        put("- ");
    }
    uint16_t units[CNumType::kMaxUnits + 1] = {};
    CNumType::getSpecialNumString(number, units, m_nNumFormat);
    char bytes[2 * CNumType::kMaxUnits + 1] = {};
    CUtil::WcsToMbsz(bytes, units, static_cast<int>(sizeof(bytes)));
    const char* from = bytes;
    while (*from == ' ' || *from == '\t') {
        ++from;
    }
    size_t length = std::strlen(from);
    while (length > 0 && (from[length - 1] == ' ' || from[length - 1] == '\t')) {
        --length;
    }
    const std::string digits(from, length);
    put(digits.c_str());
    if (trailing == 1 && m_chDash != 0) {
        put(" -");
    }
    return n - start;
}

int CPageNumItem::faceLength() const
{
    int n = 0;
    while (n < kFaceUnits && m_szFont[n] != 0) {
        ++n;
    }
    return n;
}

BString CPageNumItem::faceName() const
{
    BString name;
    name.setUnicodeCodes(m_szFont, static_cast<uint32_t>(faceLength()));
    return name;
}
