// The record a Word 97 or DOCX importer attaches to the first line of each section: the
// section's paper, margins and columns, and how it starts. The line owns it.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "wordproc/pool_object.h"

class CSectionInfomation : public WpPoolObject {
public:
    enum StartKind : uint8_t { kNewPage = 0, kNewColumn = 1, kContinuous = 2, kEvenPage = 3, kOddPage = 4 };

    CSectionInfomation() = default;
    virtual ~CSectionInfomation() = default;
    CSectionInfomation(const CSectionInfomation&) = delete;
    CSectionInfomation& operator=(const CSectionInfomation&) = delete;

    int32_t pageWidth = 11906;
    int32_t pageHeight = 16838;
    // Importers may give margins negative (a fixed rather than a minimum margin); the layout
    // uses their absolute values.
    int32_t left = 1701;
    int32_t top = 1134;
    int32_t right = 1701;
    int32_t bottom = 850;
    int32_t columnCount = 1;
    int32_t columnGap = 0;
    uint8_t startKind = kNewPage;
    uint8_t equalWidth = 1;
    // For columns of unequal width: each column's width and the gap after it.
    BArray<int32_t> columnWidths;
    BArray<int32_t> columnGaps;
    int32_t masterIndex = 1;
    // The document's header and footer set of the section's pages (CPageFurniture); -1:
    // its pages keep those of the pages before.
    int32_t furniture = -1;
    // The number the section's first page takes (-1: its pages go on counting) and the
    // format of its numbers (CPageNumItem::m_nNumFormat).
    int32_t pageNumberStart = -1;
    uint8_t pageNumberFormat = 0;
    // The layout's: the page its numbers start again on (CPagination's item), 0 for none yet;
    // an edit that moves the section takes the item off that page.
    int32_t numberedPage = 0;
};
