// One worksheet: rows of cells created only where written, the row and column runs, merged
// ranges, hyperlinks, view and print settings and custom header texts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_trange.h"

class xlsBRegion;
class xlsBookListener;
class xlsCalcFixupListener;
class xlsGRIterator;
class xlsGRObject;
class xlsPosRange;
class xlsDataIO;
class xlsFormatBuffer;
class xlsGRObjList;
class xlsValueArray;
class xlsHdrNames;
class xlsHyperLink;
class xlsPrintInfo;
class xlsRCInfoItem;
class xlsRCInfoList;
class xlsSSFormat;
class xlsSheetViewInfo;
class xlsSizer;
class xlsTextLayout;
class xlsWndDC;

class xlsSheet : public xlsBaseArray {
public:
    static constexpr int32_t kLastRow = 0xFFFFF;
    static constexpr int32_t kLastCol = 0x3FFF;
    static constexpr int32_t kDefaultRowHeight = 300;
    static constexpr int32_t kDefaultColWidth = 1080;
    static constexpr int32_t kColHeaderHeight = 500;
    static constexpr int32_t kRowHeaderWidth = 600;
    static constexpr int kDefaultXf = 15;

    xlsSheet(xlsBook* book, int index, bool detached, bool twipAnchors);
    xlsSheet(const xlsSheet&) = delete;
    xlsSheet& operator=(const xlsSheet&) = delete;
    ~xlsSheet() override;

    using xlsArray::clear;
    void clear() override { clear(false); }
    void clear(bool alsoName);
    xlsObj* clone(xlsCopyInfo* info) const override;
    void copy(const xlsObj* source, xlsCopyInfo* info) override;
    void shrink() override;
    void setObject(int index, xlsObj* row) override;
    void shrinkArrayOfArrays() override;
    const char* className() const override { return "xlsSheet"; }
    virtual xlsRow* initRow(int row);

    void init(bool withCornerFormat);
    void copySheetInfo(const xlsSheet* source, xlsCopyInfo* info);
    // What a whole-sheet copy takes besides the cells: settings, runs, header texts, view and
    // print settings, the name, merged ranges and links.
    void copyAllButCells(const xlsSheet* source, xlsCopyInfo* info);
    // Both run lists back to one default run each.
    void initRCInfos();

    // Rows and cells; every position outside the sheet reads as nothing and writes nothing.
    xlsCell* getCell(int row, int col) const;
    xlsRow* getRow(int row) const { return static_cast<xlsRow*>(getObject(row)); }
    xlsCell* initCell(int row, int col);
    void setRow(int row, xlsRow* rowObject) { xlsArray::setObject(row, rowObject); }
    void setCell(int row, int col, xlsCell* cell);
    void deleteRow(int row);
    void growRows(int row) { growRows(row, true); }
    void growRows(int row, bool exact);
    int getLastColForRow(int row) const;
    void getActiveRange(xlsTRange& range) const;
    int getLastRow();
    int getLastCol();
    void shrinkRows(int first, int last);

    // Naming, protection, flags.
    int setName(const BString& name);
    int setName(const BString& name, bool notify, bool refreshReferences);
    BString getName() const { return m_name; }
    // Exact comparison of the names.
    bool equals(const BString& name) const { return m_name == name; }
    // Cells, runs, merged ranges, links and settings equal: a copy equals its source.
    bool equals(const xlsObj* other, xlsCopyInfo* info) const override;
    using xlsObj::equals;
    BString getRowText(int row) const;
    BString getColText(int col) const;
    void setRowText(int row, const BString& text);
    void setColText(int col, const BString& text);
    void setEnableProtection(bool on, bool markModified);
    bool isProtected() const { return m_protected; }
    void setLotusEvaluation(bool on);
    void setBGImageIndex(int index);
    int getBGImageIndex() const { return m_backgroundImage; }
    int getScale();
    int getVisibility() const { return m_visibility; }
    void setVisibility(int state) { m_visibility = static_cast<int16_t>(state); }
    bool isHidden() const { return m_visibility != 0; }
    bool isDetached() const { return m_detached; }
    void setDetached(bool on) { m_detached = on; }
    int getIndex() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    xlsBook* getBook() const { return m_book; }
    bool isLogicalShownAsNumeric() const { return m_lotusEvaluation; }
    uint16_t getProtectionVerifier() const { return m_verifier; }
    void setProtectionVerifier(uint16_t verifier) { m_verifier = verifier; }
    const BString& getTopLeftText() const { return m_cornerText; }
    void setTopLeftText(const BString& text);
    int getCornerFormat(int i) const { return m_cornerFormats[i]; }
    void setCornerFormat(int i, int xf) { m_cornerFormats[i] = xf; }
    bool isLoadMarked() const { return m_loadMark; }
    void setLoadMark(bool on) { m_loadMark = on; }
    // The kind of the binary file's substream the sheet was read from (its BOF's type word):
    // kChartSheet for a sheet that is one chart; 0 for a sheet of no such file.
    static constexpr int kChartSheet = 0x0020;
    int getSubstreamType() const { return m_substreamType; }
    void setSubstreamType(int type) { m_substreamType = type; }
    bool isChartSheet() const { return m_substreamType == kChartSheet; }
    // The extent the file recorded for the sheet (rows and columns in use), 0 when it gave
    // none: a count from the file, never checked against the sheet's limits.
    int32_t getRecordedRows() const { return m_recordedRows; }
    int32_t getRecordedCols() const { return m_recordedCols; }
    void setRecordedExtent(int32_t rows, int32_t cols)
    {
        m_recordedRows = rows;
        m_recordedCols = cols;
    }
    // Anchor offsets of the sheet's objects are twips (an OOXML sheet), not fractions.
    bool isAbsoluteAnchors() const { return m_twipAnchors; }

    // Row and column runs.
    xlsRCInfoList* getRowInfos() const { return m_rowInfo.get(); }
    xlsRCInfoList* getColInfos() const { return m_colInfo.get(); }
    xlsRCInfoItem* getRowInfo(int row) const;
    xlsRCInfoItem* getColInfo(int col) const;
    int getRowHeight(int row) const;
    int getColWidth(int col) const;
    bool isRowHidden(int row) const;
    bool isColHidden(int col) const;
    bool isRowHeightAutomatic(int row) const;
    bool isDefaultRowHeightAutomatic() const;
    int getDefaultRowHeight() const;
    int getDefaultColWidth() const;
    int getHdrHeight() const;
    int getHdrWidth() const;
    void setRowInfo(int first, int last, bool useDefault, bool automatic, int height, int xf, int outlineLevel,
                    bool collapsed, bool hidden);
    void setColInfo(int first, int last, bool useDefault, int width, int xf, int outlineLevel, bool collapsed,
                    bool hidden);
    void setRowHeight(int first, int last, int height, bool useDefault, bool automatic);
    void setColWidth(int first, int last, int width, bool useDefault);
    void setRowHidden(int first, int last, bool hidden);
    void setColHidden(int first, int last, bool hidden);
    void setDefaultRowHeight(int height, bool automatic);
    void setDefaultColWidth(int width);
    void setHdrHeight(int size, bool repaint);
    void setHdrWidth(int size, bool repaint);
    int modifiesColFormats(int xf) const;

    // Formats of positions without a cell.
    int combineFormats(int rowXf, int colXf, xlsCopyInfo* info);
    int newFormat(int row, int col);
    const xlsSSFormat* getTmpFormat(int row, int col, int slot);
    const xlsSSFormat* getTmpFormat(const xlsCell* cell, int row, int col, int slot);
    void checkTopLeftHdrFormat();

    // Change notification.
    void invalidateAll(bool structure, bool rowHeights, bool markModified);
    void invalidateAll(bool structure, bool rowHeights) { invalidateAll(structure, rowHeights, true); }
    void updateRows(int first, int last, bool headers, bool rowHeights);
    void updateRow(int row, bool headers, bool rowHeights) { updateRows(row, row, headers, rowHeights); }
    void invalidateRowHeight(int first, int last);
    void rowHeightUpdated();
    int getStaleRowsFrom() const { return m_staleFrom; }
    int getStaleRowsTo() const { return m_staleTo; }
    void invalidateRecalc();
    void invalidateOrder();
    void invalidateSupBooks();

    xlsSheetViewInfo* getViewInfo() const { return m_viewInfo.get(); }
    xlsPrintInfo* getPrintInfo() const { return m_printInfo.get(); }
    xlsHdrNames* getRowNames() const { return m_rowNames.get(); }
    xlsHdrNames* getColNames() const { return m_colNames.get(); }
    void addRowPageBreak(int row);
    void addColPageBreak(int col);
    void setPrintLandscape(bool landscape);

    // Merged ranges.
    const xlsMergedCells* getMergedCells(int row, int col) const { return m_merged.getMergedCells(row, col); }
    xlsMergedCells* getMergedCells(int index) const { return m_merged.getAt(index); }
    int getMergeCellSize() const { return m_merged.getSize(); }
    void addMergeCell(xlsMergedCells* range);
    int removeMergedCells(const xlsTRange& range);
    void sortMergedCells() { m_merged.sortMergedCells(); }
    void correctRangeWithMerged(xlsTRange& range) const;
    bool checkMergedCellsSize(xlsTRange& range, int* outRows, int* outCols, bool withHiddenRows,
                              bool withHiddenCols) const;
    void moveMergedCell(int firstRow, int firstCol, int lastRow, int lastCol, int rowDelta, int colDelta, bool insert,
                        bool wholeRows, bool wholeCols);
    const xlsMergeCellsManage& getMergeManager() const { return m_merged; }

    // Hyperlinks.
    int appendHyperLink(xlsHyperLink* link);
    xlsHyperLink* getHyperLink(int index) const;
    xlsHyperLink* getHyperLink(const xlsTRange& range) const;
    int getHyperLinkCount() const { return static_cast<int>(m_links.size()); }
    int removeHyperLink(int row, int col);
    int removeHyperLink(const xlsTRange& range);
    void moveHyperLink(const xlsTRange& range, int rowDelta, int colDelta, bool insert);
    void copyHyperLinks(const std::vector<xlsHyperLink*>& links);
    const std::vector<xlsHyperLink*>& getHyperLinks() const { return m_links; }

    // Drawing objects, in drawing order.
    xlsGRObjList* getObjList();
    // Null when the list has no free id.
    xlsGRObject* createObj(int type);
    // Position in pixels at 100 % (left, top, right, bottom).
    xlsGRObject* addGRObject(int type, double left, double top, double right, double bottom);
    xlsGRObject* getGRObject(int id);
    xlsGRObject* getGRObject(const BString& name);
    xlsGRObject* getGRObjectShapeID(int shapeId);
    xlsGRObject* getFirstGRObject();
    xlsGRIterator getGRIterator();
    void deleteGRObject(xlsGRObject* object);
    void bringToFront(xlsGRObject* object);
    void sendToBack(xlsGRObject* object);
    void updateObj(xlsGRObject* object, bool flag, bool flag2);
    void updateObjectLayout();

    // Anchors and rectangles in pixels at 100 % and 96 dpi (left, top, right, bottom), both
    // measured from the sheet's corner, header bands included.
    void rangeToPos(const xlsPosRange& anchor, int32_t rect[4], bool twipOffsets);
    void posToRange(xlsPosRange& anchor, const int32_t rect[4], bool twipOffsets);
    // One edge at a position in twips past the header band: its index and offset in 1/unit
    // of the index's size (twips with twipOffsets).
    void posToRange(xlsRCInfoList* list, int32_t position, int* index, uint16_t* offset, int unit, bool twipOffsets);
    // An edge found from a pixel (`pixel` counted as getRCSize counts) moved onto the grid line
    // that pixel shows, when it shows one.
    void snapToGridLine(xlsRCInfoList* list, int64_t pixel, int* index, uint16_t* offset) const;
    // The header band plus the visible sizes of the first `count` indices; the indices walked.
    int getRCSize(xlsRCInfoList* list, int count, int64_t* total) const;
    static int32_t addOffset(int32_t size, int32_t offset, int32_t start, int32_t unit);
    static int32_t subOffset(int32_t size, int32_t offset, int32_t end, int32_t unit);
    // Twips as pixels at 96 dpi, rounded; a sum past 32 bits of pixels gives the nearer end.
    static int32_t TwipsToPixels(int64_t twips);
    int32_t convertOffset(xlsRCInfoList* list, bool rows, int index, int32_t offset, int unit, bool keep) const;
    bool hasTwipAnchors() const { return m_twipAnchors; }

    // Column widths between characters and twips; columns and rows fitted to their cells
    // with the text layout a listener hands out (nothing happens without one).
    xlsSizer* getColSizer(xlsTextLayout* layout, xlsSheetViewInfo* viewInfo);
    int getDefaultCharWidth(xlsSheetViewInfo* viewInfo) const;
    int32_t charWidthToTwips(int32_t width);
    int32_t twipsToCharWidth(int32_t width);
    static constexpr int32_t kWidestColumn = 0xFF00;
    static constexpr int32_t kHighestRow = 28800;
    void setColWidthAuto(xlsWndDC* context, xlsSheetViewInfo* viewInfo, int firstRow, int firstCol, int lastRow,
                         int lastCol, bool repaint, bool onlyGrow);
    void setRowHeightAuto(xlsWndDC* context, xlsSizer* sizer, int firstRow, int firstCol, int lastRow, int lastCol,
                          bool atLeastDefault, bool automaticOnly);
    void checkLayout(xlsWndDC* context, xlsSizer* sizer);

    // The printed area: the Print_Area name, else the used cells widened to the objects,
    // from A1.
    void getPrintRegionFromName(xlsBRegion& region);
    void getPrintTitles(xlsBRegion& region);
    void getPrintRegion(xlsBRegion& region);

    // Cell values. Content types: 0 empty or no cell, 1 number, 2 text, 3 logical, 4 error,
    // negated for a formula cell; a position inside a merged range reads its first cell.
    xlsCell* newCell(int row, int col, bool keepValidated, bool withDefaultFormat, bool updateRow, bool formula);
    bool isValue(int row, int col) const;
    bool isArrayFormula(int row, int col) const;
    int getType(int row, int col);
    void getValue(int row, int col, xlsValue* value) const;
    int quickGetNumber(int row, int col, xlsValue* value) const;
    double getNumber(int row, int col, bool recalcFirst);
    bool getLogical(int row, int col, bool recalcFirst);
    void getText(int row, int col, bool recalcFirst, xlsCharBuffer* buffer);
    BString getText(int row, int col);
    BString getString(int row, int col, bool recalcFirst);
    void getFormattedText(int row, int col, bool recalcFirst, xlsFormatBuffer* buffer);
    BString getFormattedText(int row, int col);
    BString getFormula(int row, int col, int flag);
    // The text the edit bar shows for the cell.
    void getCellText(int row, int col, bool arrayBraces, xlsCharBuffer* buffer);
    BString getEntry(int row, int col);
    BString getEntry(const BString& reference);
    int getValueFormatType(int row, int col);
    int isRangeEmpty(int firstRow, int firstCol, int lastRow, int lastCol);
    int IsEmpty(int firstRow, int firstCol, int lastRow, int lastCol) const;
    void copyToArray(int firstRow, int firstCol, int lastRow, int lastCol, xlsValueArray* values) const;
    void copyDataToArray(int firstRow, int firstCol, int lastRow, int lastCol, double* numbers);

    // Setters; false when nothing was stored.
    static constexpr int kLongestText = 32767;
    bool setText(int row, int col, const BString& text);
    bool setText(int row, int col, const xlsCharBuffer* text);
    bool setNumber(int row, int col, double number);
    bool setLogical(int row, int col, bool flag);
    void copyDataFromArray(int firstRow, int firstCol, int lastRow, int lastCol, const double* numbers);
    int setFormula(int row, int col, const BString& text, bool arrayFormula, bool recalc);
    int setFormula(int row, int col, const BString& text, bool recalc)
    {
        return setFormula(row, col, text, false, recalc);
    }
    int IsValidFormula(int row, int col, const BString& text, bool arrayFormula) const;
    void setValFormat(const xlsTRange& range, int valueFormat);
    int insertFormatAfter(int row, int col);

    // Typed entry: 1 processed, 0 refused (too long, a formula that does not compile).
    int enter(xlsBookListener* listener, int row, int col, const BString& text);
    int setEntry(int row, int col, const BString& text) { return enter(nullptr, row, col, text); }
    int setEntry(const BString& reference, const BString& text);

    // Tab-separated text: a block to a byte stream in the book's code page (lines ending in
    // CR LF) or to a buffer (lines ending in LF); pasted text into the sheet at the range's
    // first cell, which the range then covers. A paste is cut at the sheet's edge, and stops
    // at a field longer than a cell holds; false when it was cut or stopped, or (nothing
    // written) when the range holds locked cells of a protected sheet or part of an array.
    void writeTabbedText(int firstRow, int firstCol, int lastRow, int lastCol, bool raw, std::string* stream,
                         xlsCharBuffer* buffer);
    BString getClipText(int firstRow, int firstCol, int lastRow, int lastCol, bool raw);
    bool pasteFromDataIO(xlsTRange& range, xlsDataIO* source, bool intoExisting);
    bool setClipText(const BString& text, xlsTRange& range, bool intoExisting);

    // Ctrl+arrow: direction 0 left, 1 right, 2 up, 3 down; whether it stopped on a value.
    bool getNextEdge(int direction, xlsTRange& cell);

    // Block shifts and clearing. Clear types: 1 formats, 3 contents and formats, others
    // contents only.
    using xlsArray::move;
    void move(int firstRow, int firstCol, int lastRow, int lastCol, int rowDelta, int colDelta, bool insert);
    void clear(int firstRow, int firstCol, int lastRow, int lastCol, bool deleteRows, int lockCheck, int type,
               bool keepDefaults);
    void clearRange(int firstRow, int firstCol, int lastRow, int lastCol, int type)
    {
        clear(firstRow, firstCol, lastRow, lastCol, false, 0, type, true);
    }
    // The source's cells copied onto the target range, repeated when the target is larger:
    // contents (values and formulas, which keep their relative offsets) with mode & 3,
    // formats with mode & 4. A position empty in the source empties the target's. Only rows
    // and cells that exist are visited, so a whole column costs the cells it holds.
    static constexpr int kCopyContents = 3;
    static constexpr int kCopyFormats = 4;
    void copyRange(const xlsTRange& target, const xlsSheet* source, const xlsTRange& sourceRange, int mode,
                   xlsCopyInfo* info);
    void createNewValueCells(int firstRow, int firstCol, int lastRow, int lastCol, int xf);
    void createNewValueCells(int firstRow, int firstCol, int lastRow, int lastCol, int rowXf, int colXf);
    // Whether the block holds a locked cell on a protected sheet (flag 1) or cuts an array
    // formula (flag 2).
    bool checkLocked(int firstRow, int firstCol, int lastRow, int lastCol, int flags) const;

    // ---- paste, numeric fill and sort (src/xls_sheet_paste.cpp, xls_sheet_numeric_fill.cpp,
    // xls_sheet_sort.cpp) ----
    // Paste types: formulas (which imply values), values, formats; kPasteAll is everything.
    static constexpr int kPasteFormulas = 1;
    static constexpr int kPasteValues = 2;
    static constexpr int kPasteFormats = 4;
    static constexpr int kPasteAll = 7;
    // Block src of `source` pasted onto dst (widened from a single cell to the source's size
    // with expandSingle), a smaller source repeated; a cut source has the references into the
    // block follow it. 1 when cells were written, 0 when the lock check refused, kCutShort
    // when the heap refused a cell's step (the block is then part written, the references
    // not moved).
    static constexpr int kCutShort = -1;
    int copyRange(xlsTRange& dst, xlsSheet* source, const xlsTRange& src, xlsSheet* cutSource, int lockCheck,
                  bool expandSingle, int type, xlsCalcFixupListener* listener);
    int copyRange(xlsTRange& dst, xlsSheet* source, const xlsTRange& src, xlsSheet* cutSource, int lockCheck,
                  bool expandSingle, int type)
    {
        return copyRange(dst, source, src, cutSource, lockCheck, expandSingle, type, nullptr);
    }
    int copyRange(int dstFirstRow, int dstFirstCol, int dstLastRow, int dstLastCol, xlsSheet* source, int srcFirstRow,
                  int srcFirstCol, int srcLastRow, int srcLastCol, int type);
    // Whether the paste fits: -1 no room below and right of dst's first cell, -2 merged cells
    // in the way, 1 otherwise.
    // dst widened from a single cell to src's size (with expandSingle), as copyRange widens it.
    static void WidenDestination(xlsTRange& dst, const xlsTRange& src, bool expandSingle);
    static constexpr int kNoRoom = -1;
    static constexpr int kMergedInTheWay = -2;
    int checkCopyRange(xlsTRange& dst, const xlsSheet* source, const xlsTRange& src, const xlsSheet* cutSource,
                       bool expandSingle);
    // The source block's last pasted copy and where it went.
    const xlsTRange& getLastCopySource() const { return m_lastCopySource; }
    const xlsTRange& getLastCopyDestination() const { return m_lastCopyDestination; }
    // src copied onto dst of the same size continuing number series up (Inc) or down (Dec);
    // 0 when dst is src or the sizes differ. A seriesExtent longer than src's extent along the
    // fill takes the steps over that many cells: src and dst are then the first cells of a
    // series block of that length and of the block it fills, cut short.
    int copyRangeWithNumericInc(xlsSheet* source, const xlsTRange& dst, const xlsTRange& src, int seriesExtent = 0);
    int copyRangeWithNumericDec(xlsSheet* source, const xlsTRange& dst, const xlsTRange& src, int seriesExtent = 0);
    // The block sorted by the keys (1-based offsets, negative descending): rows reordered by
    // column keys (byColumnKeys), else columns by row keys. 0 for no key or a key of 0 or
    // outside the block.
    int sort(int firstRow, int firstCol, int lastRow, int lastCol, bool byColumnKeys, const int16_t* keys,
             int keyCount);
    // The sort's order of two items (row or column numbers): the first differing key decides,
    // empties last, then the positions before the sort.
    int compare(int left, int right) const;
    using xlsBaseArray::compare;
    void qsort(std::vector<int32_t>& order, int low, int high);
    // How many comparisons the last sort made: what its running time grows with.
    uint64_t getSortComparisons() const { return m_sortFields.comparisons; }
    void fixupFormulaAfterSort(const xlsTRange& range);

private:
    bool HoldsLockedFormat(int firstRow, int firstCol, int lastRow, int lastCol) const;
    bool CutsArrayFormula(int firstRow, int firstCol, int lastRow, int lastCol) const;
    static bool InSheet(int row, int col) { return row >= 0 && row <= kLastRow && col >= 0 && col <= kLastCol; }
    bool IsDefaultFormat(int xf) const;
    void MarkModified(bool repaint);
    void DeleteRows();
    void RepaintAll() { invalidateAll(false, false, false); }
    void DeleteLinkAt(size_t index);
    // The first cell of the merged range holding the position, else the position.
    void MergedOrigin(int* row, int* col) const;
    // A reference to one cell ("B3", "$B$3", "Sheet2!B3", "'My sheet'!B3"); false for any
    // other text.
    bool LocateCell(const BString& reference, xlsSheet** sheet, int* row, int* col) const;
    // The cell, the book's pending calculation done first for a formula when asked.
    const xlsCell* ReadCell(int row, int col, bool recalcFirst);
    // The listener's answers to a refused entry.
    static constexpr int kShowMessage = 1;
    static constexpr int kAcceptAnyway = 2;
    static constexpr int kRetry = 3;
    // `ruleRefused` is set when the cell's rule refused the text.
    int EnterOnce(xlsBookListener* listener, int row, int col, const BString& text, bool validate, int* answer,
                  BString* edited, bool* ruleRefused);
    // Whether the cell's rule refuses the entry: the old cell is then back in place and the
    // listeners' answer in `answer`, the text as they left it in `edited`.
    bool Validate(xlsCell* cell, int row, int col, const BString& text, int* answer, BString* edited);
    int SetFormatVariant(int row, int col, const xlsSSFormat* base, int what, bool on);
    void ClearRowContents(xlsRow* row, int firstCol, int lastCol, int type);
    void MoveRowCells(int row, int firstCol, int lastCol, int rowDelta, int colDelta);
    // One target row of copyRange from the source row (null: empty).
    void CopyRowCells(int row, const xlsRow* from, const xlsTRange& target, const xlsTRange& sourceRange, int mode,
                      xlsCopyInfo* info);
    // The sort's fields while it runs.
    struct SortFields {
        xlsTRange range;
        bool byColumnKeys = true;
        std::vector<int16_t> keys;
        std::vector<int32_t> order;
        mutable uint64_t comparisons = 0;
    };
    const xlsCell* SortKeyCell(int item, int key) const;
    void QuickSort(std::vector<int32_t>& order, int low, int high, int depth);
    void HeapSort(std::vector<int32_t>& order, int low, int high);
    void PermuteSorted();
    // One step of a numeric fill: the cell at (row, col) of the source onto the destination
    // position, a number continuing its series.
    void FillNumericCell(xlsSheet* source, int row, int col, int dstRow, int dstCol, bool down, int extent,
                         bool increasing, xlsCopyInfo* info);
    double SeriesValue(const xlsCell* cell, int kind, int row, int col, int dstRow, int dstCol, bool down, int extent,
                       bool increasing);
    int NumberKind(int row, int col);
    void ReplaceCell(int row, int col, xlsCell* cell);
    int CopyRangeWithNumeric(xlsSheet* source, const xlsTRange& dst, const xlsTRange& src, int seriesExtent,
                             bool increasing);
    // A paste's pieces.
    int PasteRowLimit(const xlsSheet* source, const xlsTRange& dst, const xlsTRange& src) const;
    void PasteRow(int i, xlsSheet* source, const xlsTRange& dst, const xlsTRange& src, int type, xlsCopyInfo* info);
    // false: the rest of the destination row is skipped.
    bool PasteCell(int row, int col, xlsSheet* source, int srcRow, int srcCol, int type, xlsCopyInfo* info);
    void PasteMergedSource(int row, int col, const xlsMergedCells* from);
    void PasteCellContents(int row, int col, const xlsCell* from, int type, xlsCopyInfo* info);
    // A pasted formula cell's references moved past the sheet's edge made #REF!.
    void MovePastedFormula(const xlsCell* from, int row, int col);
    void PasteRowColumnRuns(xlsSheet* source, const xlsTRange& dst, const xlsTRange& src, int type);
    int32_t SizeInTwips(const xlsRCInfoList* list, int32_t size) const;
    int32_t ConvertWidth(int32_t width, bool toTwips);
    void EvaluateBuiltinName(int code, xlsBRegion& region);

    xlsTRange m_scratch;
    bool m_lotusEvaluation = false;
    xlsBook* m_book;
    int32_t m_index;
    bool m_protected = false;
    uint16_t m_verifier = 0;
    int32_t m_staleFrom = kLastRow;
    int32_t m_staleTo = 0;
    int32_t m_cornerFormats[3] = {};
    int16_t m_visibility = 0;
    BString m_cornerText;
    std::unique_ptr<xlsHdrNames> m_rowNames;
    std::unique_ptr<xlsHdrNames> m_colNames;
    BString m_name;
    std::unique_ptr<xlsRCInfoList> m_rowInfo;
    std::unique_ptr<xlsRCInfoList> m_colInfo;
    std::unique_ptr<xlsSheetViewInfo> m_viewInfo;
    std::unique_ptr<xlsPrintInfo> m_printInfo;
    std::unique_ptr<xlsSSFormat> m_composed[3];
    const xlsSSFormat* m_composedCols[3] = {};
    const xlsSSFormat* m_composedRows[3] = {};
    xlsMergeCellsManage m_merged;
    bool m_detached;
    bool m_twipAnchors;
    bool m_loadMark = false;
    int m_substreamType = 0;
    int32_t m_recordedRows = 0;
    int32_t m_recordedCols = 0;
    int16_t m_cachedZoom = 100;
    int32_t m_backgroundImage = -1;
    std::vector<xlsHyperLink*> m_links;
    std::unique_ptr<xlsGRObjList> m_objects;
    std::unique_ptr<xlsSizer> m_colSizer;
    SortFields m_sortFields;
    xlsTRange m_lastCopySource;
    xlsTRange m_lastCopyDestination;
    // The cell a validated entry replaced, put back when the entry is refused.
    std::unique_ptr<xlsCell> m_pendingValidation;
};
