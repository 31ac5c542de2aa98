// The spreadsheet grid of a viewer page: rows of cells, row and column size ranges, merged
// ranges with their lookup, default sizes, margins and print header and footer.
#pragma once

#include <cstdint>

#include "model/kdw_data.h"

// A font run of a viewer cell's text: the characters from `end` on take `fontId`, up to the
// next run's. Named apart from the workbook model's run record, which has its own layout.
struct KDWCellFontRun {
    int16_t fontId;
    uint16_t end;
};

struct _SearchIndex {
    int32_t start;
    int32_t end;
};

class KDWRCInfo {
public:
    virtual ~KDWRCInfo() = default;
    virtual void GetSaveSize(int& total) { total += 18; }
    int Read(KDWStream* stream, uint32_t length);
    int Write(KDWStream* stream) const;

    int8_t isRow = 0;
    uint32_t first = 0;
    uint32_t last = 0;
    int16_t size16 = 0;
    int16_t formatId = 0;
    int8_t hidden = 0;
    int32_t size = 0;
};

class KDWCell {
public:
    KDWCell() = default;
    KDWCell(const KDWCell&) = delete;
    KDWCell& operator=(const KDWCell&) = delete;
    virtual ~KDWCell() { KDWDelete(runs); }
    virtual void GetSaveSize(int& total);
    int Read(KDWStream* stream, uint32_t length);
    int Write(KDWStream* stream);
    BString toString() const { return text; }
    void ResetFindMark();
    void AddSearchIndex(int32_t start, int32_t end);
    void SetSearchIndex(int32_t start, int32_t end);
    bool InSearchRange(int32_t i) const;
    bool InCurrentSearchRange(int32_t i) const { return i >= currentFirst && i <= currentLast; }

    int16_t formatWord = 0;
    int16_t charCount = 0;
    BString text;
    int8_t numeric = 0;
    int16_t cellValue = 0;
    BArray<KDWCellFontRun>* runs = nullptr;
    BArray<_SearchIndex> hits;
    int32_t currentFirst = -1;
    int32_t currentLast = -1;
    BArray<_TqRect> charRects;
};

class KDWRow {
public:
    KDWRow() = default;
    KDWRow(const KDWRow&) = delete;
    KDWRow& operator=(const KDWRow&) = delete;
    virtual ~KDWRow() { CellReSize(0); }
    virtual void GetSaveSize(int& total);
    int Read(KDWStream* stream, uint32_t length);
    int Write(KDWStream* stream);
    int GetCellSize() const { return static_cast<int>(cells.count()); }
    int CellReSize(int16_t n);
    void ResetFindMark();

    BArray<KDWCell*> cells;
};

class KDWMergedCell {
public:
    virtual ~KDWMergedCell() = default;
    virtual void GetSaveSize(int& total) { total += 16; }
    int Read(KDWStream* stream, uint32_t length);
    int Write(KDWStream* stream) const;
    bool Contains(int32_t row, int32_t col) const
    {
        return firstRow <= row && row <= lastRow && firstCol <= col && col <= lastCol;
    }

    int32_t firstCol = 0;
    int32_t firstRow = 0;
    int32_t lastCol = 0;
    int32_t lastRow = 0;
};

class KDWMergeCellsManage {
public:
    // The most entries the lookup table may have: a table of pointers over the bounds of
    // all ranges, taken only when it stays this small.
    static constexpr uint64_t kMaxTableEntries = 16384;

    KDWMergeCellsManage() = default;
    KDWMergeCellsManage(const KDWMergeCellsManage&) = delete;
    KDWMergeCellsManage& operator=(const KDWMergeCellsManage&) = delete;
    ~KDWMergeCellsManage();

    void SortMergedCells();
    KDWMergedCell* GetMergedCells(int32_t row, int32_t col) const;
    bool InBound(int32_t row, int32_t col) const
    {
        return minRow <= row && row <= maxRow && minCol <= col && col <= maxCol;
    }
    // Frees the ranges past n and sizes the list to n; the lookup is rebuilt on next sort.
    int ReSize(uint32_t n);
    int Add(KDWMergedCell* range);

    BArray<KDWMergedCell*> ranges;
    int32_t minCol = 0;
    int32_t maxCol = 0;
    int32_t minRow = 0;
    int32_t maxRow = 0;
    uint8_t listMode = 1;
    KDWMergedCell** table = nullptr;
    uint8_t sorted = 0;

private:
    void FreeTable();
    void BuildTable();
};

struct _tagKDWSheetPrintInfo {
    int8_t printGridLines = 0;
    int32_t leftMargin = 0;
    int32_t rightMargin = 0;
    int32_t topMargin = 0;
    int32_t bottomMargin = 0;
    int32_t headerMargin = 0;
    int32_t footerMargin = 0;
    uint16_t headerLength = 0;
    uint16_t footerLength = 0;
    BString header;
    BString footer;
};

class KDWSheet : public KDWData {
public:
    ~KDWSheet() override;
    int8_t GetType() override { return kKDWSheet; }
    int Read(KDWStream* stream, uint32_t length) override;
    int Write(KDWStream* stream) override;
    void GetSaveSize(int& total) override;
    virtual void GetSaveSizeSheetInfo(int& total);
    virtual void GetSaveSizeRCInfo(int& total);
    virtual void GetSaveSizeRows(int& total);
    virtual void GetSaveSizeMergedCells(int& total);

    int WriteSheetInfo(KDWStream* stream);
    int ReadSheetInfo(KDWStream* stream, uint32_t length);
    int WriteRCInfo(KDWStream* stream);
    int ReadRCInfo(KDWStream* stream, uint32_t length);
    int WriteRows(KDWStream* stream);
    int ReadRow(KDWStream* stream, uint32_t length);
    int WriteMergedCells(KDWStream* stream);
    int ReadMergedCell(KDWStream* stream, uint32_t length);

    uint32_t GetRowSize() const { return rows.count(); }
    int RowReSize(uint32_t n);
    int GetRCInfoSize() const { return static_cast<int>(rcInfos.count()); }
    int RCInfoReSize(uint32_t n);
    int GetMergedCellSize() const { return static_cast<int>(merged.ranges.count()); }
    int MergedCellReSize(uint32_t n) { return merged.ReSize(n); }
    KDWMergedCell* getMergedCells(uint32_t i) const { return i < merged.ranges.count() ? merged.ranges[i] : nullptr; }
    int AddMergeCell(KDWMergedCell* range) { return merged.Add(range); }
    KDWMergedCell* GetMergedCells(int32_t row, int32_t col) const { return merged.GetMergedCells(row, col); }
    void SortMergedCells() { merged.SortMergedCells(); }
    KDWRCInfo* GetRCInfo(uint32_t index, bool isRow) const;
    int GetTmpFormat(uint32_t row, uint32_t col) const;
    int GetFormat(uint32_t row, uint32_t col) const;
    void ResetFindMark();
    void setShowGridLines(int8_t on) { print.printGridLines = on; }
    int8_t isShowGridLines() const { return print.printGridLines; }
    void setMargin(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t header, int32_t footer);
    int32_t getLeftMargin() const { return print.leftMargin; }
    int32_t getRightMargin() const { return print.rightMargin; }
    int32_t getTopMargin() const { return print.topMargin; }
    int32_t getBottomMargin() const { return print.bottomMargin; }
    int32_t getHeaderMargin() const { return print.headerMargin; }
    int32_t getFooterMargin() const { return print.footerMargin; }
    void setHeader(const BString& text);
    void setFooter(const BString& text);
    BString getHeader() const { return print.header; }
    BString getFooter() const { return print.footer; }

    uint8_t work[3] = {};
    int8_t sheetFlag = 0;
    int16_t defaultColWidth = 255;
    int16_t defaultRowHeight = 255;
    int8_t showGridLines = 0;
    int16_t view1 = 0;
    int16_t view2 = 0;
    int16_t view3 = 0;
    int16_t view4 = 0;
    uint32_t rowCount = 0;
    int16_t sheetIndex = 0;
    int8_t viewFlag = 0;
    int32_t rowCursor = 0;
    BArray<KDWRCInfo*> rcInfos;
    BArray<KDWRow*> rows;
    _tagKDWSheetPrintInfo print;
    KDWMergeCellsManage merged;
};
