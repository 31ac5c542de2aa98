// How one sheet is shown and what the user may do in it.
#pragma once

#include <cstdint>
#include <memory>

#include "sheetmodel/xls_obj.h"
#include "sheetmodel/xls_print_info.h"

class xlsBookListener;
class xlsSelection;

class xlsSheetViewInfo : public xlsBaseObj, public xlsSizerInfo {
public:
    xlsSheetViewInfo() : xlsSheetViewInfo(nullptr, nullptr) {}
    explicit xlsSheetViewInfo(xlsSheet* sheet) : xlsSheetViewInfo(sheet, nullptr) {}
    xlsSheetViewInfo(xlsSheet* sheet, xlsBookListener* listener);
    xlsSheetViewInfo(const xlsSheetViewInfo&) = delete;
    xlsSheetViewInfo& operator=(const xlsSheetViewInfo&) = delete;
    ~xlsSheetViewInfo() override;

    bool isShowColHeading() const override { return m_s.m_showColHeading; }
    bool isShowGridLines() const override { return m_s.m_showGridLines; }
    bool isShowRowHeading() const override { return m_s.m_showRowHeading; }
    void clear() override;
    xlsObj* clone(xlsCopyInfo* info) const override;
    const char* className() const override { return "xlsSheetViewInfo"; }

    void init();
    void copy(const xlsSheetViewInfo* other);
    // Every setting that `copy` takes equal (the selection takes no part).
    bool sameSettings(const xlsSheetViewInfo& other) const
    {
        return m_s == other.m_s && m_rightToLeft == other.m_rightToLeft &&
               m_showOutlineSymbols == other.m_showOutlineSymbols && m_defaultGridColour == other.m_defaultGridColour;
    }
    using xlsObj::copy;
    void modified();
    xlsSelection* getSelection() const { return m_selection.get(); }
    xlsSheet* getSheet() const { return m_sheet; }
    xlsBookListener* getBookListener() const { return m_listener; }
    int getMinScrollRow() const;
    int getMinScrollCol() const;

#define XLS_VIEW_FLAG(field, getter, setter) \
    bool getter() const { return field; }    \
    void setter(bool on) { Set(field, on); }
#define XLS_VIEW_NUMBER(type, field, getter, setter) \
    type getter() const { return field; }            \
    void setter(type value) { Set(field, value); }
    XLS_VIEW_FLAG(m_s.m_allowArrows, isAllowArrows, setAllowArrows)
    XLS_VIEW_FLAG(m_s.m_allowAutoFill, isAllowAutoFill, setAllowAutoFill)
    XLS_VIEW_FLAG(m_s.m_allowDelete, isAllowDelete, setAllowDelete)
    XLS_VIEW_FLAG(m_s.m_allowEditHeaders, isAllowEditHeaders, setAllowEditHeaders)
    XLS_VIEW_FLAG(m_s.m_allowFillRange, isAllowFillRange, setAllowFillRange)
    XLS_VIEW_FLAG(m_s.m_allowFormulas, isAllowFormulas, setAllowFormulas)
    XLS_VIEW_FLAG(m_s.m_allowInCellEditing, isAllowInCellEditing, setAllowInCellEditing)
    XLS_VIEW_FLAG(m_s.m_allowMoveRange, isAllowMoveRange, setAllowMoveRange)
    XLS_VIEW_FLAG(m_s.m_allowObjectSelections, isAllowObjectSelections, setAllowObjectSelections)
    XLS_VIEW_FLAG(m_s.m_allowResize, isAllowResize, setAllowResize)
    XLS_VIEW_FLAG(m_s.m_allowSelections, isAllowSelections, setAllowSelections)
    XLS_VIEW_FLAG(m_s.m_allowTabs, isAllowTabs, setAllowTabs)
    XLS_VIEW_FLAG(m_s.m_enterMovesDown, isEnterMovesDown, setEnterMovesDown)
    void setShowColHeading(bool on) { Set(m_s.m_showColHeading, on); }
    XLS_VIEW_FLAG(m_s.m_showFormulas, isShowFormulas, setShowFormulas)
    void setShowGridLines(bool on) { Set(m_s.m_showGridLines, on); }
    void setShowRowHeading(bool on) { Set(m_s.m_showRowHeading, on); }
    XLS_VIEW_FLAG(m_s.m_showZeroValues, isShowZeroValues, setShowZeroValues)
    XLS_VIEW_NUMBER(int16_t, m_s.m_showHScrollbar, getShowHScrollbar, setShowHScrollbar)
    XLS_VIEW_NUMBER(int16_t, m_s.m_showSelections, getShowSelections, setShowSelections)
    XLS_VIEW_NUMBER(int16_t, m_s.m_showVScrollbar, getShowVScrollbar, setShowVScrollbar)
    XLS_VIEW_NUMBER(int32_t, m_s.m_backColour, getBackColor, setBackColor)
    XLS_VIEW_NUMBER(int32_t, m_s.m_extraColour, getExtraColor, setExtraColor)
    XLS_VIEW_NUMBER(int32_t, m_s.m_fixedCol1, getFixedCol1, setFixedCol1)
    XLS_VIEW_NUMBER(int32_t, m_s.m_fixedCols, getFixedCols, setFixedCols)
    XLS_VIEW_NUMBER(int32_t, m_s.m_fixedRow1, getFixedRow1, setFixedRow1)
    XLS_VIEW_NUMBER(int32_t, m_s.m_fixedRows, getFixedRows, setFixedRows)
    XLS_VIEW_NUMBER(int32_t, m_s.m_leftCol, getLeftCol, setLeftCol)
    XLS_VIEW_NUMBER(int32_t, m_s.m_maxCol, getMaxCol, setMaxCol)
    XLS_VIEW_NUMBER(int32_t, m_s.m_maxRow, getMaxRow, setMaxRow)
    XLS_VIEW_NUMBER(int32_t, m_s.m_minCol, getMinCol, setMinCol)
    XLS_VIEW_NUMBER(int32_t, m_s.m_minRow, getMinRow, setMinRow)
    XLS_VIEW_NUMBER(int16_t, m_s.m_scale, getScale, setScale)
    XLS_VIEW_NUMBER(int32_t, m_s.m_topRow, getTopRow, setTopRow)
#undef XLS_VIEW_FLAG
#undef XLS_VIEW_NUMBER
    bool isRowMode() const { return m_s.m_rowMode; }
    void setRowMode(bool on);

    // Set by the file readers, read by the writers.
    bool m_rightToLeft = false;
    bool m_showOutlineSymbols = false;
    bool m_defaultGridColour = true;

private:
    // Every setting of the table, at its starting value.
    struct Settings {
        bool m_allowArrows = true;
        bool m_allowAutoFill = true;
        bool m_allowDelete = true;
        bool m_allowEditHeaders = true;
        bool m_allowFillRange = true;
        bool m_allowFormulas = true;
        bool m_allowInCellEditing = false;
        bool m_allowMoveRange = true;
        bool m_allowObjectSelections = true;
        bool m_allowResize = true;
        bool m_allowSelections = true;
        bool m_allowTabs = true;
        bool m_enterMovesDown = true;
        bool m_rowMode = false;
        bool m_showColHeading = true;
        bool m_showFormulas = false;
        bool m_showGridLines = true;
        bool m_showRowHeading = true;
        bool m_showZeroValues = true;
        int16_t m_showHScrollbar = 1;
        int16_t m_showSelections = 1;
        int16_t m_showVScrollbar = 1;
        int32_t m_backColour = 1;
        int32_t m_extraColour = 2;
        int32_t m_fixedCol1 = 0;
        int32_t m_fixedCols = 0;
        int32_t m_fixedRow1 = 0;
        int32_t m_fixedRows = 0;
        int32_t m_leftCol = 0;
        int32_t m_maxCol = 0x3FFF;
        int32_t m_maxRow = 0xFFFFF;
        int32_t m_minCol = 0;
        int32_t m_minRow = 0;
        int16_t m_scale = 100;
        int32_t m_topRow = 0;
        bool operator==(const Settings&) const = default;
    };

    // Stores the value and tells the listener; nothing when it is unchanged.
    template <class T>
    void Set(T& field, T value)
    {
        if (field != value) {
            field = value;
            modified();
        }
    }

    Settings m_s;
    std::unique_ptr<xlsSelection> m_selection;
    xlsSheet* m_sheet;
    xlsBookListener* m_listener;
};
