// The rows (or columns) a sheet painter shows: each laid-out index with its pixel span, the
// frozen ones first, and the scroll state; hit tests, invalidation spans, grid snapping and
// scroll deltas are answered from it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sheetmodel/xls_obj.h"
#include "sheetmodel/xls_sizer.h"

class xlsPageBreaks;
class xlsRCList;
class xlsSheet;

// What the list asks of the painter that owns it.
class xlsPainter {
public:
    virtual ~xlsPainter() = default;
    virtual xlsSheet* getSheet() const = 0;
    virtual xlsSizer* getRowSizer() = 0;
    virtual xlsSizer* getColSizer() = 0;
    virtual void selectionInvalid() {}
    virtual void scrollPositionInvalid() {}
    virtual void layoutChanged(xlsRCList*) {}
    virtual bool isLastScrollDisabled() const { return false; }
};

struct xlsRCListEntry {
    int32_t start = 0;
    int32_t end = 0;  // inclusive
    int32_t index = 0;
    int32_t marker = 0;
};

struct xlsStartEndPos {
    int32_t start = 0;
    int32_t end = 0;
    int32_t firstEntry = 0;
    int32_t lastEntry = 0;
    int32_t firstIndex = 0;
    int32_t lastIndex = 0;
};

class xlsRCList : public xlsObj {
public:
    xlsRCList() = default;
    xlsRCList(const xlsRCList& other) : xlsObj() { copy(other); }
    xlsRCList& operator=(const xlsRCList&) = delete;
    ~xlsRCList() override = default;
    const char* className() const override { return "xlsRCList"; }

    void init(bool flag);
    void init(xlsPainter* painter, bool rows, bool printing, int32_t lastIndex, bool dropPartialLast);
    void copy(const xlsRCList& other);
    using xlsObj::copy;
    void copyCells(const std::vector<xlsRCListEntry>& entries, int count);

    xlsSheet* getSheet() const;
    xlsSizer* getSizer() const;
    int32_t getFirstRC() const { return m_firstIndex; }
    int32_t getLastRC() const { return m_lastShown; }
    int32_t getLastCompleteRC() const { return m_lastComplete; }
    int32_t getMaxRC() const { return m_maxIndex; }
    int32_t getMinRC() const { return m_minIndex; }
    int32_t getOffset() const { return m_offset; }
    void setOffset(int32_t offset) { m_offset = offset; }
    void setNewOffset(int32_t offset) { m_newOffset = offset; }
    bool isPrinting() const { return m_printing; }
    int32_t getRCLPos1() const { return m_pos1; }
    int32_t getRCLPos2() const { return m_pos2; }
    int32_t getRCFromLPosRC() const { return m_hitIndex; }
    int16_t getRCFromLPosOffset() const { return m_hitFraction; }
    int32_t getRangeStart() const { return m_rangeStart; }
    int32_t getRangeEnd() const { return m_rangeEnd; }
    int32_t getEntryCount() const { return m_count; }
    int32_t getEntriesEnd() const { return m_entriesEnd; }
    int32_t getFrozenEnd() const { return m_frozenEnd; }
    // The entries of the frozen part, which come first.
    int getFrozenEntryCount() const { return m_frozenEntries; }
    int32_t getHeaderEnd() const { return m_headerEnd; }
    void setOrigin(int32_t origin) { m_origin = origin; }
    void setExtent(int32_t extent) { m_extent = extent; }
    void setIgnorePageBreaks(bool on) { m_ignoreBreaks = on; }
    xlsPageBreaks* getPageBreaks() const;
    xlsRCListEntry* getCell(int n);

    void setMaxRC(int32_t index);
    void setMinRC(int32_t index);
    void setFixedRCs(int32_t first, int32_t count);
    void ResetFixedRCInfo();
    void layoutFromStart(int32_t index);
    void layoutFromEnd(int32_t index);
    bool needsLayout() const { return m_fromStart || m_fromEnd; }
    void SetNeedLayoutRC();
    void layout();

    bool isVisible(int32_t index) const;
    bool isVisiblePos(int32_t first, int32_t firstFraction, int32_t last, int32_t lastFraction) const;
    int32_t getMinRC1() const;
    int32_t findVisibleRC(int32_t from, int32_t anchor) const;
    int showRC(int32_t index);
    // An index inside [low, high] moved by delta and kept within 0..last; any other as it is.
    static int32_t offset(int32_t index, int32_t low, int32_t high, int32_t delta, int32_t last);
    void offset(int32_t low, int32_t high, int32_t delta);
    // The index under a position into the cell's row (rows) or column; false, nothing set,
    // when no entry holds it and pastEnd is off.
    bool getRCFromPos(int32_t position, int32_t* index, bool pastEnd) const;
    void getRCFromLPos(int32_t position, int32_t* index, int16_t* fraction, int unit, bool fromFrozen);
    void calcRCFromLPos(int32_t position, int unit, bool fromFrozen);
    void getRCLPos(int32_t first, int32_t last, int32_t out[2], bool fromFrozenEnd, bool fromFrozenStart);
    void calcRCLPos(int32_t first, int32_t last, bool fromFrozenEnd, bool fromFrozenStart);
    bool getRCPos(int32_t first, int32_t last, bool visibleOnly);
    bool getStartEndPos(xlsStartEndPos* result, int32_t first, int32_t last, bool visibleOnly) const;
    int32_t getFirstNonFixedRC() const;
    int32_t pinPointToGrid(int32_t position, int unit);
    void updateLastScrollRC();
    int32_t getLastScrollRC() const { return m_lastScroll; }
    // Whether the view can move its pixels by the delta; the span to repaint.
    bool scroll(int32_t* delta, int32_t repaint[2]);

private:
    int32_t Size(int32_t index) const;
    // The entry holding the index, -1 when none.
    int EntryOf(int32_t index) const;
    // The position where the index starts, walking run by run from a known start.
    int32_t StartOf(int32_t index, int32_t fromIndex, int32_t fromPosition) const;
    int32_t NextBreak(int32_t after) const;
    // Moves the first index on past what the partial offset scrolls out whole.
    void SkipScrolledOut();

    bool m_fromEnd = false;
    bool m_fromStart = false;
    bool m_ignoreBreaks = false;
    bool m_printing = false;
    bool m_rows = false;
    bool m_lastScrollStale = false;
    bool m_dropPartialLast = false;
    std::vector<xlsRCListEntry> m_entries;
    int32_t m_entriesEnd = 0;
    int32_t m_frozenEnd = 0;
    int32_t m_firstFrozen = 0;
    int32_t m_frozenCount = 0;
    int32_t m_frozenEntries = 0;
    int32_t m_headerEnd = 0;
    int32_t m_lastComplete = 0;
    int32_t m_lastIndex = 0;
    int32_t m_lastScroll = 0;
    int32_t m_maxIndex = 0;
    int32_t m_minIndex = 0;
    int32_t m_anchor = 0;
    int32_t m_origin = 0;
    int32_t m_extent = 0;
    int32_t m_firstIndex = 0;
    int32_t m_lastShown = 0;
    int32_t m_rangeStart = 0;
    int32_t m_rangeEnd = 0;
    int32_t m_count = 0;
    std::unique_ptr<xlsRCList> m_saved;
    xlsPainter* m_painter = nullptr;
    int32_t m_offset = 0;
    int32_t m_newOffset = 0;
    xlsStartEndPos m_startEnd;
    int32_t m_pos1 = 0;
    int32_t m_pos2 = 0;
    int32_t m_hitIndex = 0;
    int16_t m_hitFraction = 0;
    int32_t m_pinIndex = 0;
    int16_t m_pinFraction = 0;
    int32_t m_pinPositions[2] = {};
};
