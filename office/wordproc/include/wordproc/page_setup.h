// The records a page's set-up is made of: paper size, margins with the column layout, and
// the page numbering. New documents copy them from the engine configuration.
#pragma once

#include <cstdint>

class CPaperSize {
public:
    CPaperSize() { init(); }
    void init();

    int32_t m_nWidth;
    int32_t m_nHeight;
    uint8_t m_nKind;
    uint8_t m_nOrient;
};

class CColumn {
public:
    static constexpr int kMax = 14;

    CColumn() { init(); }
    void init();
    void initForWebPage(const CPaperSize* paper, int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The first region split into n equal columns across the paper's text width, with the
    // default gap between them; 0 for a count outside 1 to kMax.
    int resizeColumnByColNum(int n, const CPaperSize& paper);
    static constexpr int32_t kDefaultColumnGap = 425;
    void copyFromEnv(int kind);
    int32_t getPaperMargin(int side) const;
    int getRegionCount() const;

    int32_t m_nTop;
    int32_t m_nBottom;
    int32_t m_nLeft;
    int32_t m_nRight;
    uint8_t m_cols[kMax];
    uint8_t m_nTextDir;
    int32_t m_height[kMax];
    int32_t m_rgnGap[kMax];
    int32_t m_width[kMax][kMax];
    int32_t m_gap[kMax][kMax];
    uint8_t m_order[kMax][kMax];
    uint8_t m_colLineStyle;
    uint8_t m_rgnLineStyle;
    uint8_t m_orderDir;
    int32_t m_nColLineWidth;
    int32_t m_nRgnLineWidth;
    int32_t m_nColLineColor;
    int32_t m_nRgnLineColor;
    uint8_t m_bLtrFlag;
    // Not a field of the layout: which face of facing pages the set-up serves (1 normal).
    uint8_t m_nFace;
};

class CPageNumItem {
public:
    static constexpr int kFaceUnits = 32;

    CPageNumItem() { init(); }
    void init();

    int32_t m_nFirstPage;
    int32_t m_nPageCount;
    int32_t m_nStartNum;
    uint8_t m_nVPos;
    uint8_t m_nAlign;
    uint8_t m_nNumFormat;
    uint16_t m_nAttr;
    int32_t m_nDistance;
    int32_t m_nFlags;
    int32_t m_nSize;
    int32_t m_nColor2;
    int32_t m_nColor;
    uint16_t m_chDash;
    uint16_t m_szFont[kFaceUnits];
};

class CPagination {
public:
    static constexpr int32_t kItemSize = 108;

    CPagination();
    ~CPagination();
    CPagination(const CPagination&) = delete;
    CPagination& operator=(const CPagination& other);
    int init();
    CPageNumItem* getItem(int i) const;
    void initOneItem(int i);
    CPageNumItem* getItemOfCurPage(int page) const;
    int getDrawPageNum(int page, int pageCount) const;
    int getCurrentFace(int page) const;

    uint8_t m_bFaces = 0;
    uint8_t m_nFirstFace = 0;
    int32_t m_nCount = 0;
    int32_t m_nItemSize = kItemSize;
    CPageNumItem* m_pItems = nullptr;
};
