// The records a page's set-up is made of: paper size, margins with the column layout, and
// the page numbering. New documents copy them from the engine configuration.
#pragma once

#include <cstdint>

#include "ebase/brect.h"
#include "ebase/bstring.h"

class CFrame;
class CPage;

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
    // Every region split into n equal columns across the paper's text width with the
    // default gap, then the columns numbered again; 0 (nothing changed) for a count outside
    // 1 to kMax or one the width cannot hold.
    int resizeColumnByColNum(const CPaperSize& paper, int n);
    int resizeColumnByColNum(const CPage* page, int n);
    static constexpr int32_t kDefaultColumnGap = 340;
    void copyFromEnv(int kind);
    int32_t getPaperMargin(int side) const;
    int getRegionCount() const;
    // A region's column count as the tables can hold it: importers set the byte, and the
    // width and gap rows have kMax places. 0 for a region outside the table.
    int columnCount(int region) const;

    void clearAllColumnsToZero(int from);
    // 1, or 0 (nothing changed) for a region or count outside the table.
    int splitColumnSub(int region, int count, int32_t total, int32_t gap);
    // region 1 to kMax splits that region, 0 every existing region; 1, or 0 when refused.
    int splitColumn(const BRect& body, int region, int count, int32_t gap);
    void updateRegionColumn(const BRect& body, int32_t rgnGap, int32_t colGap);
    void reSetColumnOrder();
    void keepLastRegionOnly();
    // Column j of region i at rects[i][j], page twips, right and bottom exclusive.
    void setAllColumnRect(BRect (&rects)[kMax][kMax]) const;
    int getLinePositionRgn(int region, const CPaperSize& paper, BPoint& p1, BPoint& p2) const;
    int getLinePositionCol(int region, int column, const CPaperSize& paper, BPoint& p1, BPoint& p2) const;
    // 1 when the centre of the frame lies in one of its page's column rectangles.
    int getRgnColIndex(const CFrame* frame) const;
    // Reading order runs right to left.
    bool ordersRightToLeft() const;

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
    // The dash character that puts the number between dashes.
    static constexpr uint16_t kDash = '-';

    CPageNumItem() { init(); }
    void init();
    // Appends the number in the item's format to the zero-ended bytes of `text` ("- "
    // before and " -" after when asked and the dash is set), never past its `size` bytes;
    // the characters appended, 0 (nothing appended) for a number below 1.
    int makeItemString(char* text, int size, int number, int leading, int trailing) const;
    // The face name: the field has no room for a terminator, so at most kFaceUnits units.
    int faceLength() const;
    BString faceName() const;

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
    // Numbering starts again at `start` on `firstPage`: an item of its own from there to the
    // next item's first page (one already there takes the new start). 0 when memory for the
    // item was refused, and nothing changed.
    int restartAt(int32_t firstPage, int32_t start, uint8_t format);
    // The numbering that started again on `firstPage` goes: its pages count on from the
    // item before. The first item stays. 1 when one went.
    int dropRestart(int32_t firstPage);
    // Whether a number placed by the page's face (placement 3 or 4) stands at the left.
    bool numberOnLeft(int page, uint8_t align) const;

    uint8_t m_bFaces = 0;
    uint8_t m_nFirstFace = 0;
    int32_t m_nCount = 0;
    int32_t m_nItemSize = kItemSize;
    CPageNumItem* m_pItems = nullptr;

private:
    void setPageCounts();
};
